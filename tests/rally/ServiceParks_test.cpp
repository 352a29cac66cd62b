/*
 * Tests for the service-park buttons and commands. A table-driven test checks which buttons
 * UpdateAssistanceButtons turns on or off for each layout of service parks. The fixture tests then
 * drive repair and jump through a RallyRig and check the results: the session record, the times
 * table, the server posts, the live-page calls and the stage that is loaded. Each fixture test
 * starts from openAt, which loads the rally twice and then clears the recorded traffic. Scheduler
 * advances let the delayed posts and stage loads run before the checks.
 */
#include "rally/ServiceParks.h"

#include <gtest/gtest.h>

#include "rally/support/RallyRig.h"

namespace pb {
namespace {

TEST(ServiceParkButtonsTest, TheJumpIsOfferedTowardsTheNextServicePark)
{
    // One row of the button table. parks lists the stage indexes whose Assistance flag is set, and
    // stage is passed to the update. jump and repair are compared with the buttons after the call.
    // Every case starts with repair switched on.
    struct Case
    {
        const char* name;
        QString prefix;
        std::vector<int> parks; // stages that follow a service park
        int stage;
        bool jump;
        bool repair; // enabled before the call
    };
    // From stage 4, "park right after" (park at 5) offers the jump and turns repair off. "park
    // further on" (park at 7) offers the jump and leaves repair on. A park only behind the stage,
    // a park that stage 4 itself follows, or a public prefix offers no jump.
    const Case cases[] = {
        {"park right after", "", {5}, 4, true, false},
        {"park further on", "", {7}, 4, true, true},
        {"no later park", "", {2}, 4, false, true},
        {"the stage itself follows a park", "", {4, 7}, 4, false, true},
        {"public session", "public_", {5}, 4, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledRally rally;
        rig::installRally(rally, 8, c.prefix);
        for (const int park : c.parks) {
            // Assistance is indexed directly by stage number, so slot 0 is never set here. The
            // cast only matches the container's size_t index.
            rally.Session.Assistance[static_cast<std::size_t>(park)] = true;
        }
        ServiceParkButtons buttons;
        buttons.setRepairEnabled(true);
        int changes = 0;
        // Counts changed signals, so the test can tell whether the update signals only the buttons
        // it actually turns.
        QObject::connect(&buttons, &ServiceParkButtons::changed, [&] { ++changes; });
        buttons.UpdateAssistanceButtons(rally, c.stage);
        EXPECT_EQ(buttons.jumpEnabled(), c.jump);
        EXPECT_EQ(buttons.repairEnabled(), c.repair);
        // The expected count is one per button the update turned: jump on, or repair off. "park
        // right after" expects 1 + 1 = 2, and "no later park" expects 0 + 0 = 0.
        EXPECT_EQ(changes, int(c.jump) + int(!c.repair));
    }
}

class ServiceParksTest : public ::testing::Test
{
protected:
    // An official rally of `stages` stages with cumulative damage, loaded at `stage`.
    void openAt(int stages, int stage, const QString& prefix = {})
    {
        // The rig opens a rally of the given stage count under the given page prefix: "" for an
        // official rally, "public_" for a public session.
        r.openRally(stages, prefix);
        rally().DamageMode = 2;
        // The first load and the 100 ms advance settle the rally as opened. Setting CurrentStage
        // with LastStageNo one behind makes `stage` the next one to run, and the second load
        // brings it in.
        r.flow.loader().LoadRallyStage();
        r.scheduler.advance(100);
        rally().CurrentStage = stage;
        rally().LastStageNo = stage - 1;
        r.flow.loader().LoadRallyStage();
        r.scheduler.advance(1100); // after stage 1 the server is asked a second later
        // Clearing the times, recorded calls and window calls left by the loads means each test's
        // assertions see only what its own command produced.
        r.times.clear();
        r.recorded.calls.clear();
        r.window.calls.clear();
    }
    // Gives mutable access to the flow's rally state, so tests can set stage numbers, flags and
    // session slots directly.
    InstalledRally& rally() { return r.flow.mutableState().rally; }
    ServiceParkCommands& parks() { return r.flow.serviceParks(); }

    rig::RallyRig r;
};

TEST_F(ServiceParksTest, ARepairBooksTheStageAsADropoutAndLoadsTheNext)
{
    openAt(4, 2);
    // Both flags are set so the test can check that a repair clears them.
    r.flow.mutableState().damage.DamageSaved = true;
    r.flow.mutableState().run.DamageRestored = true;
    const QString car = r.panel.c.cmbCar.currentText();
    const QString pm = r.panel.c.cmbMod.currentText() + " - Legends";
    const QString forfeit = r.panel.stages.at(1, 1).ForfeitTime; // stage 2's, as loaded
    ASSERT_FALSE(forfeit.isEmpty());

    // No answer is queued, so the prompt takes its default and the repair goes on.
    parks().cmdRepair_Click();
    ASSERT_EQ(r.panel.prompter.prompts().size(), 1u);
    const auto& asked = r.panel.prompter.prompts()[0];
    EXPECT_EQ(asked.title, "Attention");
    EXPECT_EQ(asked.buttons, PromptButtons::YesNo);
    EXPECT_TRUE(asked.text.startsWith("Warning: You chose to repair all damages of your car!"));

    const SessionRecord& session = rally().Session;
    // The repaired stage is the current one, stage 2. Its slot gets the repaired status, the
    // forfeit time loaded for it, and the mod name followed by " - Legends".
    EXPECT_EQ(session.Status[2], StageStatusRepaired);
    EXPECT_EQ(session.Time[2], forfeit);
    EXPECT_EQ(session.PackMod[2], pm);
    EXPECT_FALSE(r.flow.state().damage.DamageSaved);
    EXPECT_FALSE(r.flow.state().run.DamageRestored);
    EXPECT_TRUE(r.recorded.calls.contains("repair 0"));
    EXPECT_FALSE(r.flow.itinerary().stageButton(2).enabled);
    // The repair adds exactly one times row: stage 2, booked as a car repair with a penalty and
    // the forfeit time.
    ASSERT_EQ(r.times.rowCount(), 1);
    EXPECT_EQ(r.lastRow()[TimesColumn::Status], "Car repair");
    EXPECT_EQ(r.lastRow()[TimesColumn::Penalty], "Yes");
    EXPECT_EQ(r.lastRow()[TimesColumn::Time], forfeit);
    EXPECT_EQ(r.lastRow()[TimesColumn::StageNumber], "2");

    // The post to the server goes out only after this 1000 ms delay. Its keys are checked in
    // order, with the car and the pack/mod read from the panel before the click.
    r.scheduler.advance(1000);
    ASSERT_EQ(r.pages(), std::vector<QString>{"post_retry.asp"});
    EXPECT_EQ(rig::keysOf(r.server.requests()[0]),
              (QStringList{"numero=4711", "pseudo=driver", "rallye=Spring_Rally", "ES=2", "statut=4",
                           "forfait=" + forfeit, "auto=" + car, "PM=" + pm}));
    EXPECT_TRUE(r.recorded.calls.contains("live ES=2 pays=- voiture=" + car + " PM=" + pm));
    EXPECT_TRUE(r.recorded.calls.contains("live list 1 2 Spring_Rally"));
    // After the repair, stage 2 counts as the last run and stage 3 is current and loaded, as the
    // live stage text shows.
    EXPECT_EQ(rally().LastStageNo, 2);
    EXPECT_EQ(rally().CurrentStage, 3);
    EXPECT_EQ(r.window.live.stage.left(5), "SS3  ") << "stage 3 was loaded";
}

TEST_F(ServiceParksTest, AStartTakesRepairAndJumpAwayAndItsStageButtonOnceItRuns)
{
    openAt(4, 2);
    ASSERT_TRUE(r.flow.itinerary().stageButton(2).enabled);
    // The countdown is enabled and showing text, so the test can see beginStart stop it and blank
    // it.
    r.flow.countdownTimer().setEnabled(true);
    r.window.countdown = "GO  30'";

    // beginStart disables both service-park buttons, which shows up as the two recorded calls in
    // this order.
    r.flow.beginStart({});
    // A stage under way can be neither given up nor jumped over.
    EXPECT_EQ(r.recorded.calls, (QStringList{"repair 0", "jump 0"}));
    EXPECT_EQ(r.window.countdown, "- -:- -");
    EXPECT_FALSE(r.flow.countdownTimer().isEnabled());
    EXPECT_TRUE(r.flow.state().run.RunPending);
    EXPECT_TRUE(r.flow.itinerary().stageButton(2).enabled) << "nothing of the stage before the preparation";

    // Only beginRun moves the itinerary on: stage 2's button turns off and stage 3's turns on.
    r.flow.beginRun({});
    EXPECT_FALSE(r.flow.itinerary().stageButton(2).enabled);
    EXPECT_TRUE(r.flow.itinerary().stageButton(3).enabled);
}

TEST_F(ServiceParksTest, ARepairAnsweredNoOrOverAStageThatMovedDoesNothing)
{
    openAt(4, 2);
    // The first click is answered No and must book nothing.
    r.panel.prompter.answerNext(PromptAnswer::No);
    parks().cmdRepair_Click();
    // A missed start is booked while the question is open: the stage agreed on is gone.
    r.panel.prompter.whileAsking([&] {
        rally().LastStageNo = 2;
        rally().CurrentStage = 3;
    });
    parks().cmdRepair_Click();
    r.scheduler.advance(1000);
    // Neither stage is booked as repaired, no row is added, nothing is posted and the repair
    // button is never disabled.
    EXPECT_EQ(rally().Session.Status[2], StageStatusFinished);
    EXPECT_EQ(rally().Session.Status[3], StageStatusFinished);
    EXPECT_EQ(r.times.rowCount(), 0);
    EXPECT_TRUE(r.pages().empty());
    EXPECT_FALSE(r.recorded.calls.contains("repair 0"));
}

TEST_F(ServiceParksTest, RepairingTheLastStageEndsTheRally)
{
    struct Case
    {
        const char* name;
        QString prefix;
        bool postAllTimes;
    };
    // Both kinds of rally post the retry page under their own prefix. Only the official one also
    // sends all times.
    for (const Case& c : {Case{"official", "", true}, Case{"public", "public_", false}}) {
        SCOPED_TRACE(c.name);
        rig::RallyRig fresh;
        // Each case uses its own rig. CurrentStage is set to 3 of 3 with no stage load, which is
        // enough for the repair to treat the stage as the last.
        fresh.openRally(3, c.prefix);
        fresh.flow.mutableState().rally.CurrentStage = 3;
        fresh.flow.serviceParks().cmdRepair_Click();
        fresh.scheduler.advance(1000);
        EXPECT_EQ(fresh.pages(), std::vector<QString>{c.prefix + "post_retry.asp"});
        EXPECT_EQ(fresh.window.calls.contains("PostAllTimes 1"), c.postAllTimes);
        EXPECT_FALSE(fresh.flow.state().rally.RallyInProgress) << "the session ended";
    }
}

// Stage 4 was lost; stage 7 follows the next service park: 4, 5 and 6 are skipped, 7 is loaded.
TEST_F(ServiceParksTest, AJumpSkipsEveryStageUpToTheNextServicePark)
{
    openAt(8, 4);
    // Marks stage 7 as the first stage after a service park, which makes it the jump's target.
    rally().Session.Assistance[7] = true;
    // StageJumped and DamageSaved are set so the test can check that the jump clears both.
    rally().StageJumped = true;
    r.flow.mutableState().damage.DamageSaved = true;
    parks().cmdJump_Click();
    r.scheduler.advance(1000);

    EXPECT_TRUE(r.recorded.calls.contains("jump 0"));
    // Stages 4, 5 and 6 each get one "Skipped" row, with "-" for car and light and the skipped
    // status in the session record.
    ASSERT_EQ(r.times.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const TimesRow& skipped = r.times.rowAt(row);
        EXPECT_EQ(skipped[TimesColumn::StageNumber], QString::number(4 + row));
        EXPECT_EQ(skipped[TimesColumn::Status], "Skipped");
        EXPECT_EQ(skipped[TimesColumn::Car], "-");
        EXPECT_EQ(skipped[TimesColumn::Light], "-");
        EXPECT_EQ(rally().Session.Status[static_cast<std::size_t>(4 + row)], StageStatusSkipped);
    }
    // The last skipped row, stage 6, carries the forfeit time the stage table holds at column 5.
    EXPECT_EQ(r.times.rowAt(2)[TimesColumn::Time], r.panel.stages.at(1, 5).ForfeitTime);
    EXPECT_EQ(rally().Session.Status[7], StageStatusFinished);
    EXPECT_EQ(rally().CurrentStage, 7);
    EXPECT_FALSE(rally().StageJumped);
    EXPECT_FALSE(r.flow.state().damage.DamageSaved);
    // Every button up to stage 6 is off, and only stage 7's is on.
    for (int stage = 1; stage <= 6; ++stage) {
        EXPECT_FALSE(r.flow.itinerary().stageButton(stage).enabled) << stage;
    }
    EXPECT_TRUE(r.flow.itinerary().stageButton(7).enabled);
    // The live list runs up to stage 6, and a live page is opened once, for stage 6 only.
    EXPECT_TRUE(r.recorded.calls.contains("live list 1 6 Spring_Rally"));
    EXPECT_TRUE(r.recorded.calls.filter("live ES=6 pays=-").size() == 1);
    EXPECT_TRUE(r.pages().empty()) << "nothing is posted at a jump";
    EXPECT_EQ(r.window.live.stage.left(5), "SS7  ");
}

TEST_F(ServiceParksTest, AJumpWithoutALaterServiceParkSkipsToTheEnd)
{
    // Six stages with no park flagged: the jump from 4 skips 4, 5 and 6, giving three rows.
    openAt(6, 4);
    parks().cmdJump_Click();
    r.scheduler.advance(1000);
    EXPECT_EQ(r.times.rowCount(), 3);
    EXPECT_EQ(rally().Session.Status[6], StageStatusSkipped);
    EXPECT_EQ(rally().CurrentStage, 4) << "the current stage stays loaded";

    rig::RallyRig open;
    // A public session run on a fresh rig, again at stage 4 of 6.
    open.openRally(6, "public_");
    open.flow.mutableState().rally.CurrentStage = 4;
    open.flow.serviceParks().cmdJump_Click();
    EXPECT_EQ(open.recorded.calls, QStringList{"jump 0"}) << "a public session only disables its buttons";
    EXPECT_EQ(open.times.rowCount(), 0);
}

} // namespace
} // namespace pb
