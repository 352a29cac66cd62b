/*
 * Tests the stage loader of an installed rally through a RallyRig. Each test sets rally and
 * session state, calls LoadRallyStage and advances the rig's scheduler so the load runs. It then
 * checks the choice panel controls, the window's live labels and call log, the itinerary rows and
 * buttons, and the recorded side calls. The load waits while a game window is present, so tests
 * that keep the game up see isLoading stay true until the window goes. Tests with several cases
 * build a fresh RallyRig for each one, so no state carries over between cases.
 */
#include "rally/StageLoader.h"

#include <gtest/gtest.h>

#include "rally/support/RallyRig.h"

namespace pb {
namespace {

class StageLoaderTest : public ::testing::Test
{
protected:
    InstalledRally& rally() { return r.flow.mutableState().rally; }
    // Starts a load and advances 100 ms of rig time, after which the tests expect the load to have
    // run when no game window is up; tests that keep the game present call LoadRallyStage directly
    // instead.
    void load()
    {
        r.flow.loader().LoadRallyStage();
        r.scheduler.advance(100);
    }

    rig::RallyRig r;
    // A reference into the rig's panel, so the tests read the same controls the loader writes, for
    // as long as the fixture lives.
    ChoicePanelControls& c = r.panel.c;
};

TEST_F(StageLoaderTest, TheFirstLoadForcesTheItineraryAndBuildsTheList)
{
    r.openRally(3);
    // Session arrays are indexed by stage number from 1, so these values configure SS1 and the
    // service park placed before it.
    rally().Session.ServicePark[1] = 1;
    rally().Session.Surface[1] = 0;
    rally().Session.Damage[1] = 3;
    rally().Session.Weather[1] = 2;
    rally().Session.Light[1] = 1;
    rally().Session.Assistance[3] = true; // left by an earlier session
    r.times.addRow(TimesRow{});
    load();

    EXPECT_EQ(c.txtPack.text(), "Legends");
    EXPECT_FALSE(c.cmbPack.isVisible());
    EXPECT_EQ(c.cmbCar.currentIndex(), 2);
    EXPECT_EQ(c.txtCar.text(), c.cmbCar.itemText(2));
    EXPECT_EQ(c.txtCountry.text(), "England");
    EXPECT_EQ(c.cmbStage.currentIndex(), 0);
    EXPECT_EQ(c.txtMod.text(), "Tarmac Mod") << "surface 0 is entry 1 of the mod list";
    EXPECT_EQ(c.cmbDamage.currentIndex(), 3);
    EXPECT_EQ(c.txtWeather.text(), "Bad conditions");
    EXPECT_EQ(c.txtNight.text(), "Night");
    for (const ChoiceList* list :
         {&c.cmbCar, &c.cmbCountry, &c.cmbStage, &c.cmbMod, &c.cmbDamage, &c.cmbWeather, &c.cmbNight}) {
        EXPECT_FALSE(list->isVisible());
    }
    EXPECT_TRUE(c.cmbTyre.isVisible() && c.cmbTyre.isEnabled()) << "tyres are chosen at a service park";

    EXPECT_EQ(r.window.live.stage, "SS1  " + c.cmbStage.currentText());
    EXPECT_EQ(r.window.live.surface, "Tarmac");
    EXPECT_EQ(r.window.live.rallyName, "Spring Rally");
    EXPECT_TRUE(r.window.calls.contains("go enabled 0"));

    const std::vector<ItineraryRow>& rows = r.flow.itinerary().rows();
    // Three stages give six rows: the start row, the service park set by ServicePark[1], the three
    // stage rows and the end row. The second field is 1 for the start and end rows, 3 for the
    // service park and 2 for a stage.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (ItineraryRow{"Start Spring Rally", 1}));
    EXPECT_EQ(rows[1], (ItineraryRow{"\u00BB\u00BB\u00BB SERVICE PARK \u00AB\u00AB\u00AB", 3}));
    EXPECT_EQ(rows[2],
              (ItineraryRow{"SS1 Harwood Forest (6.1 Km) - Tarmac Mod - Bad conditions - Night", 2}));
    EXPECT_EQ(rows[5], (ItineraryRow{"End Spring Rally", 1}));
    // The current stage's button is enabled and bold, a later stage's button is enabled but not
    // bold, and this rally has no stage 4, so that button is disabled.
    EXPECT_EQ(r.flow.itinerary().stageButton(1), (StageButton{.enabled = true, .bold = true}));
    EXPECT_EQ(r.flow.itinerary().stageButton(3), (StageButton{.enabled = true, .bold = false}));
    EXPECT_FALSE(r.flow.itinerary().stageButton(4).enabled);
    // The first load sets assistance for stage 1 and clears the value an earlier session left at
    // stage 3.
    EXPECT_TRUE(rally().Session.Assistance[1]);
    EXPECT_FALSE(rally().Session.Assistance[3]);
    EXPECT_TRUE(r.recorded.calls.contains("index Spring_Rally driver 0"));
    EXPECT_TRUE(r.window.calls.contains("itinerary pane"));
    EXPECT_EQ(r.times.rowCount(), 0) << "an official rally's table holds only its own runs";
    EXPECT_TRUE(r.times.isSessionOpen());
    EXPECT_EQ(r.panel.records.refreshes() > 0, true);
    EXPECT_EQ(r.window.calls.mid(r.window.calls.size() - 2), (QStringList{"driver", "held 0"}))
        << "no start begins before the driver panel's refresh ends the load";

    // Loading stage 1 again after its start window opened rebuilds nothing.
    rally().StartWindowOpened = true;
    r.times.addRow(TimesRow{});
    r.recorded.calls.clear();
    load();
    // The row added before this load is still there, which shows the table was not reset a second
    // time.
    EXPECT_EQ(r.times.rowCount(), 1);
    EXPECT_FALSE(r.recorded.calls.contains("index Spring_Rally driver 0"));
}

TEST_F(StageLoaderTest, OneLoadAtATimeOnceTheGameHasGone)
{
    r.openRally(3);
    r.game.setWindowPresent(true);
    r.flow.loader().LoadRallyStage();
    // A second call while the first load still waits does not add a load: once the game has gone,
    // exactly one "labels" call follows.
    r.flow.loader().LoadRallyStage();
    r.scheduler.advance(10'000);
    EXPECT_TRUE(r.window.live.stage.isEmpty()) << "nothing happens while the game runs";
    EXPECT_TRUE(r.flow.loader().isLoading());

    r.game.setWindowPresent(false);
    r.scheduler.advance(100);
    EXPECT_FALSE(r.flow.loader().isLoading());
    EXPECT_EQ(r.window.calls.filter("labels").size(), 1);
}

TEST_F(StageLoaderTest, AStageOutsideTheItineraryTouchesNothing)
{
    r.openRally(3);
    // A three-stage rally has no stage 4. The loader only holds and releases the window, leaves
    // the pack list visible and finishes its load.
    rally().CurrentStage = 4;
    load();
    EXPECT_EQ(r.window.calls, (QStringList{"held 1", "held 0"})) << "held while it looked, nothing else";
    EXPECT_TRUE(c.cmbPack.isVisible());
    EXPECT_FALSE(r.flow.loader().isLoading());
}

TEST_F(StageLoaderTest, AMissingPackOrTheStockCarsEndTheSession)
{
    struct Case
    {
        const char* name;
        const char* pack;
        int packBefore;
        const char* message; // "" when the stage loads
    };
    // Each case sets the pack both stages impose and the pack index chosen beforehand, with index
    // 0 used for the stock cars. An empty message marks a case where the stage loads and the rally
    // stays in progress.
    const Case cases[] = {
        {"a pack that differs in letter case is missing", "legends", 1,
         "a PACK legends not installed, update and install the pack of car to be able to play !"},
        {"the stock cars with a free pack", "", 0, "Choose your Pack and your Car !"},
        {"the stock cars, but the stage imposes a pack", "Legends", 0, ""},
        {"a free pack chosen", "", 1, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rig::RallyRig fresh;
        fresh.openRally(2);
        // Both stages of the two-stage rally get the same imposed pack, starting at index 1.
        for (int n = 1; n <= 2; ++n) {
            fresh.flow.mutableState().rally.Session.Pack[static_cast<std::size_t>(n)] = k.pack;
        }
        (void)fresh.panel.c.cmbPack.setCurrentIndex(k.packBefore);
        fresh.flow.loader().LoadRallyStage();
        fresh.scheduler.advance(100);
        // A refusal shows exactly one critical prompt with the case's text and ends the session,
        // leaving RallyInProgress false. A load that goes through shows no prompt.
        const bool refused = QString(k.message) != "";
        ASSERT_EQ(fresh.panel.prompter.prompts().size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_EQ(fresh.panel.prompter.prompts()[0].text, k.message);
            EXPECT_EQ(fresh.panel.prompter.prompts()[0].icon, PromptIcon::Critical);
        }
        EXPECT_EQ(fresh.flow.state().rally.RallyInProgress, !refused);
    }
}

TEST_F(StageLoaderTest, AfterStageOneTheServerIsAskedOnceAndMayEndTheRally)
{
    r.openRally(3);
    rally().LastStageNo = 1;
    rally().CurrentStage = 2;
    load();
    // The confirmation is counted only after a further second of rig time. The repeated load below
    // adds none, so the server is asked once per stage.
    r.scheduler.advance(1000);
    EXPECT_EQ(r.recorded.calls.count("confirm times"), 1);
    EXPECT_EQ(r.window.live.stage, "SS2  " + c.cmbStage.itemText(1));
    load(); // "Refresh Stage", say
    r.scheduler.advance(1000);
    EXPECT_EQ(r.recorded.calls.count("confirm times"), 1);

    rig::RallyRig refused;
    refused.openRally(3);
    refused.flow.mutableState().rally.LastStageNo = 1;
    refused.flow.mutableState().rally.CurrentStage = 2;
    // The queued false answer becomes the server's reply to the confirmation, and the load then
    // ends the rally without preparing stage 2.
    refused.recorded.confirmAnswers.push_back(false);
    refused.flow.loader().LoadRallyStage();
    // 1100 ms covers the load's 100 ms plus the one second the confirmation is given above.
    refused.scheduler.advance(1100);
    EXPECT_FALSE(refused.flow.state().rally.RallyInProgress);
    EXPECT_FALSE(refused.flow.state().rally.SessionOpenFlag);
    EXPECT_TRUE(refused.window.live.stage.isEmpty()) << "the stage is not prepared";
    EXPECT_TRUE(refused.recorded.calls.contains("live list 0 0 Spring_Rally"));
}

TEST_F(StageLoaderTest, AServiceParkEndsThePenaltiesAndTheCarChangeRuleFollowsTheSession)
{
    r.openRally(3, "public_");
    rally().DamageMode = 2;
    rally().CarChangeAllowed = true;
    r.config.mode = ConnectionMode::Public;
    rally().Session.ServicePark[3] = 1;
    // With no imposed pack or car for stages 2 and 3, and car changes allowed, the car and pack
    // lists stay shown and enabled.
    rally().Session.Pack[2] = rally().Session.Pack[3] = "";
    rally().Session.Car[2] = rally().Session.Car[3] = -1;
    rally().Retired = rally().StageJumped = true;
    (void)c.cmbPack.setCurrentIndex(1);

    rally().CurrentStage = 2;
    load();
    // Loading stage 2 records "repair 1" and offers assistance because the last stage was lost,
    // and Retired is still set at this point.
    EXPECT_TRUE(r.recorded.calls.contains("repair 1"));
    EXPECT_TRUE(r.recorded.calls.contains("assistance 2")) << "the last stage was lost: the jump is offered";
    EXPECT_TRUE(c.cmbCar.isVisible() && c.cmbCar.isEnabled());
    EXPECT_TRUE(c.cmbPack.isVisible() && c.cmbPack.isEnabled());
    EXPECT_TRUE(rally().Retired);

    rally().CurrentStage = 3;
    r.recorded.calls.clear();
    load();
    // Loading stage 3, which has a service park before it, records "repair 0" and "jump 0" and
    // clears Retired and StageJumped.
    EXPECT_TRUE(r.recorded.calls.contains("repair 0"));
    EXPECT_TRUE(r.recorded.calls.contains("jump 0"));
    EXPECT_FALSE(r.recorded.calls.contains("assistance 3"));
    EXPECT_FALSE(rally().Retired || rally().StageJumped);
}

TEST_F(StageLoaderTest, StageButtonsShowTheStageAndRefreshLetsAWaitingLoadGoOn)
{
    r.openRally(3);
    rally().Session.StartTime[2] = "1/5/2024 12:20";
    rally().Session.Light[2] = 5;
    load();
    // The stage button opens an info prompt built from the session record. The stored start time
    // is shown with two-digit day and month plus seconds, and a Light value of 5 gives an empty
    // Light field.
    r.flow.loader().cmdEs_Click(2);
    ASSERT_EQ(r.panel.prompter.prompts().size(), 1u);
    EXPECT_EQ(r.panel.prompter.prompts()[0].title, "Info stage");
    EXPECT_EQ(r.panel.prompter.prompts()[0].text,
              "Rally or Session: Spring Rally\r\nStage: SS2 " + c.cmbStage.itemText(1) +
                  "\r\nKm: " + r.panel.stages.at(1, 1).LengthKm +
                  "\r\nSurface: Gravel\r\nWeather: Good conditions\r\nLight:\r\nDate/time start:01/05/2024 "
                  "12:20:00\r\n");

    // A run had left the start when the game hung: "Refresh Stage" closes it and loads the stage.
    rally().LastStageNo = 2;
    rally().CurrentStage = 2;
    r.flow.mutableState().run.StartSeen = true;
    r.window.setGoButtons("GO  ss2", false);
    r.game.setWindowPresent(true);
    // With a start already seen and the game window up, this load only waits. The 500 ms of rig
    // time leave it still loading.
    r.flow.loader().LoadRallyStage();
    r.scheduler.advance(500);
    ASSERT_TRUE(r.flow.loader().isLoading());
    // Refresh ends the wait: it cancels one server request, loads stage 2 and enables the
    // countdown timer.
    r.flow.loader().Refresh_Click();
    r.scheduler.runDue();
    EXPECT_FALSE(r.flow.loader().isLoading());
    EXPECT_EQ(r.window.live.stage, "SS2  " + c.cmbStage.itemText(1));
    EXPECT_EQ(r.server.cancels(), 1);
    EXPECT_TRUE(r.flow.countdownTimer().isEnabled());
}

} // namespace
} // namespace pb
