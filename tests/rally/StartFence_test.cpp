#include "rally/StartFence.h"

#include <functional>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rally/ServiceParks.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

// The rally flow between two stages, as a driver can reach it.
struct Gap
{
    InstalledRally& rally() { return r.flow.mutableState().rally; }
    bool up() const { return r.flow.startFence().isUp(); }

    // The rally's stage 1 loaded (with cumulative damage, so that Repair is offered).
    void open(int stages, const QString& prefix = {})
    {
        r.openRally(stages, prefix);
        rally().DamageMode = 2;
        r.flow.loader().LoadRallyStage();
        r.scheduler.runDue();
    }
    // The current stage started and its game up, in its menus at the start line, patched.
    void start()
    {
        r.begin();
        r.game.setWindowPresent(true);
        r.game.pokeLong(rig::kBase + game::GameBaseStatus, 1);
        r.tick(2);
    }
    // The tick that ends a stage, without the event loop's turn after it: the starts are held
    // from that tick on, before a report is answered.
    void endingTick() { r.flow.timingLoop().sndTimer_Timer(); }
    void finishStage()
    {
        start();
        r.run.go(5000);
        r.run.finish(125.42f);
        endingTick();
    }
    void at(int minute, int second)
    {
        r.clock.set(QDateTime(QDate(2024, 5, 1), QTime(12, minute, second), Qt::UTC));
    }
    void countdownTick()
    {
        r.flow.countdown().TimeTimer_Timer();
        r.scheduler.runDue();
    }
    // The game goes; the load asks the server about stage 1 a second later.
    void gameGoes()
    {
        r.game.setWindowPresent(false);
        r.tick(2);
        r.scheduler.advance(1500);
    }
    // What the driver reaches between the stages besides the held buttons: Repair (answered Yes)
    // and Jump, and the countdown's ticks. None of them starts or books anything.
    void tryEveryStart()
    {
        r.scheduler.runDue(); // what the stage's end left for the event loop
        const std::size_t prompts = r.panel.prompter.prompts().size();
        const std::vector<QString> pages = r.pages();
        const int stage = rally().CurrentStage;
        const int rows = r.times.rowCount();
        const bool jumped = rally().StageJumped;
        rally().StageJumped = true; // the jump would have something to skip
        r.panel.prompter.whileAsking([this] { ADD_FAILURE() << "Repair asked its question"; });
        r.flow.serviceParks().cmdRepair_Click();
        r.panel.prompter.whileAsking({});
        r.flow.serviceParks().cmdJump_Click();
        rally().StageJumped = jumped;
        countdownTick();
        EXPECT_EQ(r.panel.prompter.prompts().size(), prompts);
        EXPECT_EQ(r.pages(), pages);
        EXPECT_EQ(rally().CurrentStage, stage);
        EXPECT_EQ(r.times.rowCount(), rows);
        EXPECT_TRUE(up());
    }

    rig::RallyRig r;
};

struct GapCase
{
    const char* name;
    std::function<void(Gap&)> end;    // the stage's end, after stage 1 was loaded
    std::function<void(Gap&)> finish; // the gap runs its course
    int stages = 3;
    QString prefix;
    int stageAfter = 2; // CurrentStage once it is over; 0 once the session is reset
};

TEST(StartFenceTest, NoStartBeginsFromAStageEndUntilTheNextStageIsLoaded)
{
    const auto gameGoes = [](Gap& g) { g.gameGoes(); };
    const auto loadRuns = [](Gap& g) { g.r.scheduler.advance(1500); };
    // After the last stage the session is reset once its close reports are out.
    const auto closeReportsGo = [](Gap& g) {
        g.gameGoes();
        ASSERT_TRUE(g.up());
        ASSERT_TRUE(g.r.recorded.heldClose);
        g.r.recorded.heldClose(Status::success());
    };
    const auto missedStart = [](Gap& g) {
        g.at(11, 0); // loaded a minute late: booked on the second tick of the window
        g.countdownTick();
        g.r.flow.countdown().TimeTimer_Timer();
    };
    const GapCase cases[] = {
        {"a finish", [](Gap& g) { g.finishStage(); }, gameGoes},
        {"the game closed during the run",
         [](Gap& g) {
             g.start();
             g.r.run.go(1000);
             g.r.tick();
             g.r.game.setWindowPresent(false);
             g.endingTick();
         },
         loadRuns},
        {"a missed start", missedStart, loadRuns},
        {"a repair",
         [](Gap& g) {
             g.r.panel.prompter.answerNext(PromptAnswer::Yes);
             g.r.flow.serviceParks().cmdRepair_Click();
         },
         loadRuns},
        {"a jump to the stage after the service park",
         [](Gap& g) {
             g.rally().Session.Assistance[3] = true;
             g.rally().StageJumped = true;
             g.r.game.setWindowPresent(true); // the game of the stage lost is still closing
             g.r.flow.serviceParks().cmdJump_Click();
         },
         gameGoes,
         3,
         {},
         3},
        {"a public session's pass-over",
         [](Gap& g) {
             g.rally().CarChangeAllowed = true;
             g.rally().StartWindowOpened = false;
             g.at(11, 30); // 90 s past stage 1's start
             g.r.flow.countdown().TimeTimer_Timer();
         },
         loadRuns, 3, QStringLiteral("public_")},
        {"the last stage's finish", [](Gap& g) { g.finishStage(); }, closeReportsGo, 1, {}, 0},
        {"the last stage's missed start", missedStart, closeReportsGo, 1, {}, 0},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gap g;
        g.r.recorded.holdCloseReports = true;
        g.open(c.stages, c.prefix);
        ASSERT_FALSE(g.up());
        const qsizetype before = g.r.window.calls.size();
        c.end(g);
        EXPECT_TRUE(g.up());
        EXPECT_TRUE(g.r.window.startsHeld);
        g.tryEveryStart();

        c.finish(g);
        EXPECT_FALSE(g.up());
        EXPECT_FALSE(g.r.window.startsHeld);
        EXPECT_EQ(g.rally().CurrentStage, c.stageAfter);
        EXPECT_EQ(g.rally().RallyInProgress, c.stageAfter != 0);
        // Held once, from the stage's end, and released right after the driver panel's refresh
        // that ends the next stage's load or the session's reset.
        const QStringList calls = g.r.window.calls.mid(before);
        EXPECT_EQ(calls.filter(QRegularExpression("^held ")), (QStringList{"held 1", "held 0"}));
        const qsizetype released = calls.indexOf("held 0");
        ASSERT_GT(released, 0);
        EXPECT_EQ(calls[released - 1], "driver") << calls.join(", ").toStdString();
    }
}

TEST(StartFenceTest, AFreePlayRunEndsWithTheStartsHeldUntilTheReset)
{
    Gap g;
    g.finishStage();
    EXPECT_TRUE(g.up()) << "the reset that follows would clear a run started meanwhile";
    g.gameGoes();
    EXPECT_FALSE(g.up());
}

TEST(StartFenceTest, ASessionEndedByTheNextLoadHoldsTheStartsUntilItsReset)
{
    // Stage 2 imposes a pack that is not installed: its load ends the session. While the close
    // reports go out the load is over, but no start may begin yet.
    Gap g;
    g.open(3);
    g.rally().Session.Pack[2] = QStringLiteral("Not Installed");
    g.r.recorded.holdCloseReports = true;
    g.finishStage();
    g.gameGoes();
    ASSERT_TRUE(g.r.recorded.heldClose) << g.r.recorded.calls.join(", ").toStdString();
    EXPECT_FALSE(g.r.flow.loader().isLoading());
    EXPECT_TRUE(g.up());
    EXPECT_TRUE(g.r.window.startsHeld);
    g.r.recorded.heldClose(Status::success());
    EXPECT_FALSE(g.up());
    EXPECT_FALSE(g.r.window.startsHeld);
}

} // namespace
} // namespace pb
