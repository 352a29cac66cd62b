/*
 * Drives RallyServices through a RallyRig whose game window is present and attached before each
 * test, so EndSession always has a running game to wait for until a test removes it. Time moves
 * only when a test calls rig.scheduler.advance or runDue, so each test decides when the 100 ms
 * look at the game window runs. The tests cover ending a session: waiting for the game, joining a
 * second call, clearing the rally and run state while keeping results, and the exact order of
 * window calls. They also cover a play-alone start, ending outside a rally, PartsNotYetBuilt
 * answers and the built-in damage offset list.
 */
#include "rally/RallyServices.h"

#include <gtest/gtest.h>

#include "rally/RallyParts.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

class RallyServicesTest : public ::testing::Test
{
protected:
    RallyServicesTest()
    {
        rig.game.setWindowPresent(true);
        rig.game.attachGameWindow();
    }

    rig::RallyRig rig;
    // References into the rig; rig is declared first, so it is built before them and stays valid
    // as long as they do.
    testkit::FakeGameProcess& game = rig.game;
    RallyServices& services = rig.flow.services();
};

TEST_F(RallyServicesTest, EndSessionGoesOnOnceTheGameHasGoneAndClearsTheRally)
{
    // Fills every rally and run field EndSession must clear, plus a stage time and the
    // session-open flags, so each reset can be checked one by one below.
    rig.openRally(6, "public_");
    RallyState& state = rig.flow.mutableState();
    state.rally.CurrentStage = 3;
    state.rally.LastStageNo = 2;
    state.rally.InfoReport = "x, ";
    state.rally.Retired = state.rally.StageJumped = true;
    state.rally.DamageMode = 2;
    state.rally.Session.Time[1] = "05:00.00";
    state.run.RunPending = state.run.StageFinished = state.run.BtbStart = true;
    state.run.StartSeen = true;
    rig.flow.countdownTimer().setEnabled(true);
    rig.times.setSessionOpen(true);

    std::vector<Status> done;
    services.EndSession(true, [&](Status s) { done.push_back(s); });
    // The second call, with a different flag, attaches its callback to the end already running;
    // both callbacks fire together once the game has gone.
    services.EndSession(false, [&](Status s) { done.push_back(s); }); // joins the one under way
    // Ending takes effect at once: the countdown timer is disabled and GO shows Standby before any
    // game check has run.
    EXPECT_FALSE(rig.flow.countdownTimer().isEnabled());
    EXPECT_EQ(rig.window.goCaption, "Standby");

    // While the game runs nothing more happens, however long it takes, and nothing loops.
    rig.scheduler.advance(60'000);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(state.rally.RallyInProgress);
    // The check reschedules itself, so exactly one task is pending after a minute rather than a
    // pile of them.
    EXPECT_EQ(rig.scheduler.pending(), 1u) << "one look at the game every 100 ms, no more";

    rig.window.calls.clear();
    // With the window gone, the next 100 ms check sees the game closed and runs the reset.
    game.setWindowPresent(false);
    rig.scheduler.advance(100);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_TRUE(done[0].ok());
    EXPECT_EQ(rig.recorded.calls.count("close reports"), 1);
    EXPECT_FALSE(state.rally.RallyInProgress);
    EXPECT_EQ(state.rally.CurrentStage, 0);
    EXPECT_EQ(state.rally.LastStageNo, 0);
    EXPECT_EQ(state.rally.StageCount, 0);
    EXPECT_EQ(state.rally.DamageMode, 0) << "free play's own box decides from now on";
    EXPECT_TRUE(state.rally.RallyId.isEmpty());
    EXPECT_TRUE(state.rally.PagePrefix.isEmpty());
    EXPECT_TRUE(state.rally.InfoReport.isEmpty());
    EXPECT_FALSE(state.rally.Retired || state.rally.StageJumped);
    EXPECT_FALSE(state.run.RunPending || state.run.StageFinished || state.run.BtbStart ||
                 state.run.StartSeen);
    EXPECT_EQ(state.rally.Session.Time[1], "05:00.00") << "the results stay readable";
    EXPECT_TRUE(state.rally.SessionOpenFlag) << "left to those who drop the session";
    EXPECT_FALSE(rig.times.isSessionOpen());
    EXPECT_TRUE(rig.flow.countdownTimer().isEnabled());
    EXPECT_EQ(rig.recorded.calls.filter("live list").join(','), "live list 1 6 Spring_Rally")
        << "the last run left its start line";
    EXPECT_TRUE(rig.recorded.calls.contains("drivers 0"));
    // Compared as an exact list in order, so adding, dropping or reordering a reset step fails
    // this test.
    EXPECT_EQ(rig.window.calls,
              (QStringList{"tools", "panes", "SaveOfficialFile 0", "hour 1", "simple 1", "go GO 1", "local 1",
                           "unlock", "driver", "hide live", "held 0"}))
        << "no start begins until the reset is done";
    EXPECT_TRUE(rig.recorded.calls.contains("idle timer"));
}

TEST_F(RallyServicesTest, APlayAloneStartLeavesTheWindowToItsPreparation)
{
    game.setWindowPresent(false);
    rig.panel.c.cmbNight.setCurrentIndex(1);
    rig.flow.countdownTimer().setEnabled(true);
    rig.window.calls.clear();

    rig.flow.beginSimplePlay();
    rig.scheduler.advance(1000); // the folder is being prepared
    const CurrentRun& run = rig.flow.state().run;
    EXPECT_TRUE(run.RunPending) << "a second start must not begin meanwhile";
    EXPECT_TRUE(run.SkipInGame);
    EXPECT_EQ(rig.panel.c.cmbNight.currentIndex(), 1) << "a night choice gives a night game";
    // beginSimplePlay turns off the countdown that was enabled above.
    EXPECT_FALSE(rig.flow.countdownTimer().isEnabled());
    EXPECT_TRUE(rig.window.calls.isEmpty())
        << "no session reset unlocks the panel or frees GO: " << rig.window.calls.join(", ").toStdString();
}

TEST_F(RallyServicesTest, EndSessionOutsideARallySendsNothing)
{
    game.setWindowPresent(false);
    bool ok = false;
    // Outside a rally and with no game window, one runDue is enough for a successful callback, and
    // neither the close reports nor the hide-live call are made.
    services.EndSession(false, [&](Status s) { ok = s.ok(); });
    rig.scheduler.runDue();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(rig.recorded.calls.contains("close reports"));
    EXPECT_FALSE(rig.window.calls.contains("hide live"));
}

TEST_F(RallyServicesTest, WithoutTheSessionCloseTheResetSaysTheReportsWereNotSent)
{
    // PartsNotYetBuilt answers synchronously: ConfirmSessionTimes calls back at once with nullopt
    // rather than true or false, and PostSessionClose reports a failure.
    PartsNotYetBuilt missing;
    bool asked = false;
    std::optional<bool> answer = true;
    missing.ConfirmSessionTimes([&](std::optional<bool> a) {
        asked = true;
        answer = a;
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(answer, std::nullopt);
    Status reports = Status::success();
    missing.PostSessionClose([&](Status s) { reports = s; });
    EXPECT_FALSE(reports.ok());
}

TEST_F(RallyServicesTest, DamageOffsetsAreTheBuiltInListInOrder)
{
    // Loads the built-in list into the damage state; every one of the 260 entries starts with
    // value 0.
    loadDamageOffsets(rig.flow.mutableState().damage);
    const auto& table = rig.flow.state().damage.Table;
    ASSERT_EQ(table.size(), 260u);
    EXPECT_EQ(table.front().offset, 1161);
    EXPECT_EQ(table[44].offset, 985);
    EXPECT_EQ(table[45].offset, 969);
    EXPECT_EQ(table.back().offset, 1);
    int notOnePastFour = 0;
    for (const auto& entry : table) {
        EXPECT_EQ(entry.value, 0);
        // Counts offsets whose remainder modulo 4 is not 1; for example 1161 % 4 is 1, so the
        // first entry is not counted.
        notOnePastFour += entry.offset % 4 != 1;
    }
    EXPECT_EQ(notOnePastFour, 1); // only 120, which the restore patch tests
    // Spaces around each comma-separated number are trimmed; a single entry that is not a number
    // turns the whole result into nullopt.
    EXPECT_EQ(parseDamageOffsets(QStringLiteral(" 5, 9 ,13 ")), (std::vector<std::int32_t>{5, 9, 13}));
    EXPECT_EQ(parseDamageOffsets(QStringLiteral("5,x")), std::nullopt);
}

} // namespace
} // namespace pb
