/*
 * Tests the stage timing loop through a RallyRig whose simulated run (go, split, finish) writes
 * the game's memory and whose tick runs the loop. Tests then check the pages sent to the server
 * with their keys, the times table's last row, the session record, the saved records and the
 * recorded side calls. startStage opens a rally, loads and starts stage 1 and clears the server
 * log, so r.pages() lists only the reports of the run itself. The cases cover finishes,
 * retirements, games closed mid-run or in their menus, failing or relocated memory, ticks that
 * arrive during another tick, refreshes, the last stage and free play without a rally.
 */
#include "rally/StageTimingLoop.h"

#include <gtest/gtest.h>

#include "rally/StartFence.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

using rig::keysOf;

// A rally of `stages` stages with stage 1 loaded and started, the game up at the start line, in
// its menus, and patched.
void startStage(rig::RallyRig& r, int stages, const QString& prefix = {})
{
    r.openRally(stages, prefix);
    r.startCurrentStage();
    // Clearing the server log drops the requests sent while the rally was opened and the stage
    // loaded.
    r.server.clear();
}

class StageTimingLoopTest : public ::testing::Test
{
protected:
    void startStage(int stages, const QString& prefix = {}) { pb::startStage(r, stages, prefix); }
    // Index 2 of the car list is the car the stage load selects in these rigs; pm() joins the
    // current mod's text with the pack name, as the PM key expects.
    QString car() const { return r.panel.c.cmbCar.itemText(2); }
    QString pm() const { return r.panel.c.cmbMod.currentText() + " - Legends"; }

    rig::RallyRig r;
};

TEST_F(StageTimingLoopTest, AnOfficialStageIsReportedEventByEventAndTheRallyMovesOn)
{
    startStage(3);
    const SessionRecord& session = r.flow.state().rally.Session;

    r.run.go(1000);
    r.tick();
    // The stage length here is 5000, so a distance of 1000 gives 20 percent; a distance of 4000
    // gives 80 percent in the test further down.
    EXPECT_EQ(r.lastRow()[TimesColumn::Percent], "20");
    r.run.split(1, 41.37f);
    r.tick();
    r.run.split(2, 83.5f);
    r.run.go(3000);
    r.tick();
    EXPECT_EQ(session.Status[1], StageStatusUnderWay);
    // Split times are formatted as minutes, seconds and hundredths, so 83.5 s becomes "01:23.50"
    // and the finish of 125.42 s becomes "02:05.42".
    EXPECT_EQ(session.Split2[1], "01:23.50");
    r.run.go(5000);
    r.run.finish(125.42f);
    r.server.answer("post_end.asp", "Leader 02:01.00|+00:04.42");
    r.tick();

    // One page per event in order: the start, each of the two splits and the finish.
    ASSERT_EQ(r.pages(),
              (std::vector<QString>{"post_start.asp", "post_split.asp", "post_split.asp", "post_end.asp"}));
    const QString base = "numero=4711,pseudo=driver,rallye=Spring_Rally,ES=1,";
    EXPECT_EQ(keysOf(r.server.requests()[0]).join(','),
              base + "statut=2,forfait=08:27.00,auto=" + car() + ",PM=" + pm() + ",IDCar=901");
    EXPECT_EQ(keysOf(r.server.requests()[1]).join(','), base + "statut=2,temps=00:41.37,auto=" + car() +
                                                            ",PM=" + pm() +
                                                            ",split=1,OptTimes=0,DriverNumber=0");
    EXPECT_EQ(keysOf(r.server.requests()[2]).join(','), base + "statut=2,temps=01:23.50,auto=" + car() +
                                                            ",PM=" + pm() +
                                                            ",split=2,OptTimes=0,DriverNumber=0");
    EXPECT_EQ(keysOf(r.server.requests()[3]).join(','),
              base + "statut=0,temps=02:05.42,auto=" + car() + ",PM=" + pm() +
                  ",split1=00:41.37,split2=01:23.50,IDCar=901,OptTimes=0,DriverNumber=0");

    // The run's row, the session record, the records and the in-game answers.
    const TimesRow& row = r.lastRow();
    EXPECT_EQ(row[TimesColumn::Split1], "00:41.37");
    EXPECT_EQ(row[TimesColumn::Split2], "01:23.50");
    EXPECT_EQ(row[TimesColumn::Time], "02:05.42");
    EXPECT_EQ(row[TimesColumn::Percent], "100");
    EXPECT_EQ(row[TimesColumn::Status], "Finished");
    EXPECT_EQ(session.Status[1], StageStatusFinished);
    EXPECT_EQ(session.Time[1], "02:05.42");
    EXPECT_EQ(session.CarName[1], car());
    EXPECT_EQ(session.PackMod[1], pm());
    ASSERT_EQ(r.recorded.saved.size(), 1u);
    EXPECT_EQ(r.recorded.saved[0].RunTime, "02:05.42");
    EXPECT_EQ(r.recorded.saved[0].RunProgress, 100);
    const QStringList& calls = r.recorded.calls;
    EXPECT_TRUE(calls.contains("leader [Leader 02:01.00|+00:04.42] 02:05.42"));
    EXPECT_TRUE(calls.contains("leader [] 00:41.37")) << "an empty answer goes to the display as it is";
    // The live page opens once the finish report was answered.
    EXPECT_GT(calls.indexOf("live ES=1 pays=1 voiture=" + car() + " PM=" + pm()),
              calls.indexOf("save damage"));
    EXPECT_TRUE(calls.contains("live list 1 1 Spring_Rally"));
    EXPECT_TRUE(r.window.calls.contains("PostTime 1"));

    // Stage 2 is current; it is loaded once the game has gone.
    const InstalledRally& rally = r.flow.state().rally;
    // The finish moves the rally to stage 2, records stage 1 as the last stage driven and takes
    // away stage 1's button.
    EXPECT_EQ(rally.CurrentStage, 2);
    EXPECT_EQ(rally.LastStageNo, 1);
    EXPECT_FALSE(r.flow.state().run.RunPending);
    EXPECT_FALSE(r.flow.itinerary().stageButton(1).enabled);
    EXPECT_TRUE(r.flow.loader().isLoading());
    r.game.setWindowPresent(false);
    // With the game gone, the next ticks let the waiting load of stage 2 run, and that load asks
    // the server to confirm stage 1's times.
    r.tick(2);
    r.scheduler.advance(1000);
    EXPECT_TRUE(r.recorded.calls.contains("confirm times")) << "the server is asked after stage 1";
    EXPECT_FALSE(r.flow.loader().isLoading());
    EXPECT_EQ(r.panel.c.txtStage.text(), r.panel.c.cmbStage.itemText(1));
    EXPECT_EQ(r.pages().size(), 4u) << "the game closed after the finish: nothing more is reported";
}

TEST_F(StageTimingLoopTest, AfterARetirementAFinishPostsTheTimeDrivenAndBooksTheForfeit)
{
    startStage(3);
    r.flow.mutableState().rally.Retired = true; // a restart counted by the menu driver
    r.run.go(5000);
    r.run.split(1, 40.0f);
    r.run.split(2, 80.0f);
    r.run.finish(120.0f);
    r.tick();

    ASSERT_EQ(r.pages().back(), "post_end.asp");
    const auto& finish = r.server.requests().back();
    EXPECT_EQ(finish.method, "POST");
    EXPECT_TRUE(keysOf(finish).contains("statut=1"));
    // The report carries the 120 s actually driven, as "02:00.00", but the session books the
    // forfeit, and OptTimes is left out of a retired finish.
    EXPECT_TRUE(keysOf(finish).contains("temps=02:00.00")) << "the time driven";
    EXPECT_FALSE(keysOf(finish).join(',').contains("OptTimes"));
    const SessionRecord& session = r.flow.state().rally.Session;
    EXPECT_EQ(session.Status[1], StageStatusRetired);
    EXPECT_EQ(session.Time[1], "08:27.00") << "the forfeit";
    EXPECT_EQ(r.lastRow()[TimesColumn::Status], "Retired");
    EXPECT_EQ(r.lastRow()[TimesColumn::Penalty], "Yes");
    EXPECT_FALSE(r.recorded.calls.contains("leader [] 02:00.00")) << "no in-game answer to the finish";
}

TEST_F(StageTimingLoopTest, TheGameClosedDuringTheRunIsAForfeit)
{
    // Runs once for an official rally and once with the "public_" prefix, which also prefixes the
    // page name of the report.
    for (const QString& prefix : {QString(), QStringLiteral("public_")}) {
        SCOPED_TRACE(prefix.toStdString());
        rig::RallyRig r;
        pb::startStage(r, 3, prefix);
        const QString car = r.panel.c.cmbCar.itemText(2);
        const QString pm = r.panel.c.cmbMod.currentText() + " - Legends";
        r.run.go(1000);
        r.tick();
        r.game.setWindowPresent(false);
        r.tick();

        const InstalledRally& rally = r.flow.state().rally;
        // Closing the game mid-run sends a retry report with statut=1 and the forfeit, marks the
        // stage retired and moves the rally on to stage 2.
        EXPECT_EQ(r.pages().back(), prefix + "post_retry.asp");
        EXPECT_EQ(keysOf(r.server.requests().back()).join(','),
                  "numero=4711,pseudo=driver,rallye=Spring_Rally,ES=1,statut=1,forfait=08:27.00,auto=" + car +
                      ",PM=" + pm);
        EXPECT_EQ(rally.Session.Status[1], StageStatusRetired);
        EXPECT_EQ(rally.Session.Time[1], "08:27.00");
        EXPECT_TRUE(rally.Retired);
        EXPECT_EQ(rally.StageJumped, prefix.isEmpty()) << "only an official rally counts the stage as jumped";
        EXPECT_EQ(r.lastRow()[TimesColumn::Status], "Retired");
        EXPECT_EQ(rally.CurrentStage, 2);
    }
}

// The game of a start comes up in its menus, before any run stands at its start line, and is
// closed there.
void gameClosedInItsMenus(rig::RallyRig& r)
{
    r.run.atStart();
    r.game.pokeFloat(rig::kBase + game::GameBaseStartPhase, 9.0f);
    r.game.pokeLong(rig::kBase + game::GameBaseStatus, 1);
    r.game.setWindowPresent(true);
    // Three ticks with the window up let the loop see the game, then two ticks with it gone let
    // the loop handle the closing.
    r.tick(3);
    r.game.setWindowPresent(false);
    r.tick(2);
}

TEST_F(StageTimingLoopTest, AfterAFinishedStageTheNextGameClosedInItsMenusReportsNothing)
{
    startStage(3);
    r.run.go(5000);
    r.run.finish(125.42f);
    r.tick();
    r.game.setWindowPresent(false);
    r.tick(2);
    r.scheduler.advance(1000);
    ASSERT_FALSE(r.flow.loader().isLoading());
    // Setting the rig clock and firing the countdown timer once offers GO for stage 2.
    r.clock.set(QDateTime(QDate(2024, 5, 1), QTime(12, 15), Qt::UTC));
    r.flow.countdown().TimeTimer_Timer();
    ASSERT_EQ(r.window.goCaption, "GO  ss2");
    r.server.clear();

    // GO on stage 2; its game is closed before its start line.
    r.begin();
    gameClosedInItsMenus(r);
    const InstalledRally& rally = r.flow.state().rally;
    // A game closed in its menus after a finished stage sends only its start page and books
    // nothing, so stage 2 stays current.
    EXPECT_EQ(r.pages(), std::vector<QString>{"post_another.asp"}) << "only the start";
    EXPECT_EQ(rally.Session.Time[2], "") << "nothing booked";
    EXPECT_FALSE(rally.Retired);
    EXPECT_EQ(rally.CurrentStage, 2);
    EXPECT_EQ(r.lastRow()[TimesColumn::Status], "");

    // "Refresh Stage" offers GO again, and stage 2 is driven.
    r.window.setGoButtons("GO  ss2", false);
    // Refresh offers GO again and lowers the start fence, so the same stage can be started anew.
    r.flow.loader().Refresh_Click();
    EXPECT_TRUE(r.window.goEnabled);
    EXPECT_FALSE(r.flow.startFence().isUp());
    r.begin();
    r.run.atStart();
    r.game.pokeLong(rig::kBase + game::GameBaseStatus, 1);
    r.game.setWindowPresent(true);
    r.tick(2);
    r.run.go(5000);
    r.run.finish(110.0f);
    r.tick();
    // The second start sends a second post_another.asp, and then the run reports its start and
    // finish as usual.
    EXPECT_EQ(r.pages(), (std::vector<QString>{"post_another.asp", "post_another.asp", "post_start.asp",
                                               "post_end.asp"}));
    EXPECT_EQ(rally.Session.Time[2], "01:50.00");
    EXPECT_EQ(rally.CurrentStage, 3);

    // The first run after the program started has nothing before it: closed there, it forfeits.
    rig::RallyRig first;
    first.openRally(3);
    first.flow.loader().LoadRallyStage();
    first.scheduler.runDue();
    first.begin();
    gameClosedInItsMenus(first);
    // With no finished stage before it, a game closed in its menus is reported with a retry page
    // after the first start page.
    EXPECT_EQ(first.pages(), (std::vector<QString>{"first_start.asp", "post_retry.asp"}));
}

TEST_F(StageTimingLoopTest, AReadThatFailsMidTickGivesNoFinishUntilTheGameAnswersAgain)
{
    startStage(3);
    r.run.go(5000);
    r.run.finish(125.42f);
    r.game.failReadsAt(rig::kBase + game::GameBaseFinalTime);
    // While the final time cannot be read, three ticks book nothing: no time in the row, no save
    // and no move to stage 2.
    r.tick(3);
    EXPECT_EQ(r.lastRow()[TimesColumn::Time], "");
    EXPECT_EQ(r.flow.state().rally.CurrentStage, 1);
    EXPECT_TRUE(r.recorded.saved.empty());

    r.game.restoreReadsAt(rig::kBase + game::GameBaseFinalTime);
    // Once reads work again, a single tick handles the finish, and the records are saved exactly
    // once.
    r.tick();
    EXPECT_EQ(r.lastRow()[TimesColumn::Time], "02:05.42");
    EXPECT_EQ(r.recorded.saved.size(), 1u);
}

TEST_F(StageTimingLoopTest, WhenTheGameMovesItsRunStructureTheNextTickReadsItWhereItIsNow)
{
    startStage(3);
    r.run.go(1000);
    r.tick(2);
    EXPECT_EQ(r.lastRow()[TimesColumn::Percent], "20");

    // The run and the track now lie elsewhere; what is left at the old places is stale.
    constexpr game::Address kMovedBase = rig::kBase + 0x10000;
    constexpr game::Address kMovedTrack = rig::kTrack + 0x10000;
    r.game.pokeFloat(kMovedBase + game::GameBaseStartPhase, 0.0f);
    r.game.pokeLong(kMovedBase + game::GameBaseStatus, 0);
    r.game.pokeFloat(kMovedBase + game::GameBaseDistance, 3000);
    r.game.pokeFloat(kMovedBase + game::GameBaseSplit1, 41.37f);
    r.game.pokeLong(kMovedBase + game::GameBaseSplitCounter, 1);
    r.game.pokeLong(kMovedTrack + game::StageLengthOffset, 4000);
    // The loop follows both pointers on each tick, so after repointing it reads the new block: a
    // distance of 3000 on a 4000 length gives 75 percent, and the split found there is booked.
    r.game.pokeLong(game::GameBasePointer, static_cast<std::int32_t>(kMovedBase));
    r.game.pokeLong(game::StageLengthPointer, static_cast<std::int32_t>(kMovedTrack));
    r.tick();
    EXPECT_EQ(r.flow.state().rally.Session.Split1[1], "00:41.37");
    EXPECT_EQ(r.lastRow()[TimesColumn::Percent], "75");

    // And back: the old places, written again, are read again.
    r.run.go(4000);
    r.run.split(2, 83.5f);
    r.game.pokeLong(game::GameBasePointer, static_cast<std::int32_t>(rig::kBase));
    r.game.pokeLong(game::StageLengthPointer, static_cast<std::int32_t>(rig::kTrack));
    // Pointing back at the old block, where go(4000) and split 2 were written, gives 4000 of 5000,
    // which is 80 percent.
    r.tick();
    EXPECT_EQ(r.flow.state().rally.Session.Split2[1], "01:23.50");
    EXPECT_EQ(r.lastRow()[TimesColumn::Percent], "80");
}

TEST_F(StageTimingLoopTest, ATickThatComesWhileOneIsHandledHandlesNothing)
{
    startStage(3);
    // The records save lets events run (a message box, say): the next tick arrives inside it.
    r.recorded.onSave = [this] { r.flow.timingLoop().sndTimer_Timer(); };
    r.run.go(5000);
    r.run.finish(125.42f);
    r.tick();
    r.recorded.onSave = {};
    r.tick(3);
    EXPECT_EQ(r.recorded.saved.size(), 1u);
    const std::vector<QString> pages = r.pages();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), QString("post_end.asp")), 1);
    EXPECT_EQ(r.flow.state().rally.CurrentStage, 2);
}

// "Refresh Stage" clicked while the finish report waits for the server's answer: the report is
// not cancelled (nothing would send it again); the answer comes back and is shown in the game.
TEST_F(StageTimingLoopTest, RefreshWhileTheFinishReportIsOnItsWayLeavesItToTheServer)
{
    startStage(3);
    r.server.answer("post_end.asp", "Leader 02:01.00|+00:04.42");
    // The refresh is triggered while post_end.asp is being sent. No request is cancelled, and the
    // answer still reaches the in-game display.
    r.server.duringRequest([this](const auto& request) {
        if (request.page() == "post_end.asp") {
            r.flow.loader().Refresh_Click();
        }
    });
    r.run.go(5000);
    r.run.finish(125.42f);
    r.tick();
    EXPECT_EQ(r.server.cancels(), 0);
    EXPECT_TRUE(r.recorded.calls.contains("leader [Leader 02:01.00|+00:04.42] 02:05.42"))
        << r.recorded.calls.join('\n').toStdString();
    EXPECT_EQ(r.flow.state().rally.Session.Time[1], "02:05.42");
}

TEST_F(StageTimingLoopTest, TheLastStageEndsTheRallyAfterTheServerIsAsked)
{
    startStage(1);
    r.server.duringRequest([this](const auto& request) { r.recorded.calls << "sent " + request.page(); });
    r.run.go(5000);
    r.run.finish(60.0f);
    // With a single stage, the finish asks the server to confirm the times only after post_end.asp
    // went out, as the recorded order below shows.
    r.tick();
    EXPECT_TRUE(r.window.calls.contains("PostAllTimes 1"));
    const QStringList& calls = r.recorded.calls;
    ASSERT_TRUE(calls.contains("confirm times"));
    EXPECT_LT(calls.indexOf("sent post_end.asp"), calls.indexOf("confirm times"))
        << "the server is asked once it has the time";
    EXPECT_EQ(r.flow.state().rally.CurrentStage, 1) << "not moved past the last stage";
    EXPECT_FALSE(r.flow.itinerary().stageButton(1).enabled) << "its start took it away";
    // The session reset waits for the game, then sends the close reports.
    EXPECT_TRUE(r.flow.state().rally.RallyInProgress);
    // The rally stays in progress until the game has gone. Then the session is reset and the close
    // reports are sent.
    r.game.setWindowPresent(false);
    r.tick(2);
    EXPECT_FALSE(r.flow.state().rally.RallyInProgress);
    EXPECT_TRUE(r.recorded.calls.contains("close reports"));
}

TEST_F(StageTimingLoopTest, FreePlayTimesTheRunAndSendsNothing)
{
    // Builds the loader without opening a rally, so the run is timed in free play and no report is
    // sent.
    r.flow.loader(); // no rally
    r.begin();
    r.game.setWindowPresent(true);
    r.tick(2);
    r.run.go(2000);
    r.run.split(1, 30.0f);
    r.tick();
    r.run.go(5000);
    r.run.finish(61.5f);
    r.tick();
    EXPECT_TRUE(r.server.requests().empty());
    // Free play keeps best times under their own names, for the split and for the full time, and
    // leaves the status column empty.
    EXPECT_TRUE(r.recorded.calls.contains("best 00:30.00 MSplit1"));
    EXPECT_TRUE(r.recorded.calls.contains("best 01:01.50 MTime"));
    EXPECT_EQ(r.recorded.saved.size(), 1u);
    EXPECT_EQ(r.lastRow()[TimesColumn::Time], "01:01.50");
    EXPECT_EQ(r.lastRow()[TimesColumn::Status], "");
    // The session reset follows once the game is gone.
    r.game.setWindowPresent(false);
    // Once the game has gone, five ticks let the session reset run, after which GO is offered
    // again.
    r.tick(5);
    EXPECT_TRUE(r.window.calls.contains("go GO 1"));
}

} // namespace
} // namespace pb
