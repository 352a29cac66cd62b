/*
 * Exercises the start roads of StageStart, PlayAloneStart and ToolLaunchers through StartRig,
 * which wires them to fakes: a process runner that records each start, a waiter that records
 * sleeps, a prompter, top-level windows, a preparer with hooks, a host for the rally side, and a
 * log of the steps taken. Each case builds a fresh rig, chooses free play, clicks one start and
 * then checks the log's exact order, the recorded command, the sleeps, the start report handed to
 * the host and the state of the panel controls. The preparer's during hook runs inside
 * PrepareStageFiles, so a test can look at the state in the middle of a start.
 */
#include <gtest/gtest.h>

#include "fakes/RecordingInstallationExit.h"
#include "prep/PanelFreeze.h"
#include "prep/support/StartRig.h"

using namespace pb;

namespace {

// Every recorded command has the runner as its program and the real executable as argument 1 (the
// game runs as "--x" plus its path), so taking the file name of argument 1 gives the tools and
// games started, in order; value(1) yields an empty string for a shorter list.
QStringList started(const testkit::FakeProcessRunner& runner)
{
    QStringList programs;
    for (const ProcessCommand& command : runner.starts()) {
        programs << QFileInfo(command.arguments.value(1)).fileName();
    }
    return programs;
}

} // namespace

TEST(StageStart, FreePlayGoPreparesRecordsAndStartsTheGameInOrder)
{
    StartRig rig;
    rig.chooseFreePlay();
    rig.c().cmbWeather.setCurrentIndex(7); // Cloudy 'Dry': recorded as weather 0
    rig.start.cmdLocal_Click();

    // The whole list must match, so any extra, missing or reordered step fails; in free play
    // leaveSession and hideLivePanes follow beginRun, while the rally test below ends at beginRun
    // because it keeps the session.
    EXPECT_EQ(rig.log, QStringList({"beginStart FreePlayGo", "CloseGameProcess", "showBaseCaption",
                                    "focusTimesList", "stopPageLoads", "PrepareStageFiles", "saveSettings",
                                    "beginRun FreePlayGo fresh car", "leaveSession", "hideLivePanes"}));
    // The game is opened through the runner, with the game folder as working folder.
    ASSERT_EQ(rig.runner.starts().size(), 1u);
    const ProcessCommand& game = rig.runner.starts()[0];
    EXPECT_EQ(game.program, "/opt/runner");
    EXPECT_EQ(game.arguments, QStringList({"--x", rig.panel.game.file("RichardBurnsRally_SSE.exe")}));
    EXPECT_EQ(game.workingDirectory, rig.panel.game.path());
    // The process is kept as its id paired with its start time; both must equal what the fake
    // runner handed out for this single start.
    ASSERT_TRUE(rig.state.GameProcess.has_value());
    EXPECT_EQ(rig.state.GameProcess->id, 1000u);
    EXPECT_EQ(rig.state.GameProcess->startTime, rig.runner.startTime(1000));
    // A start sets RestoreSetupOnExit; the refused-start test checks that it stays false when
    // nothing starts.
    EXPECT_TRUE(rig.state.RestoreSetupOnExit);
    // The waits of the road: LoadingMode after the preparation, PauseMode before the game.
    EXPECT_EQ(rig.panel.waiter.sleeps(), (std::vector<std::int64_t>{2000, 500}));

    ASSERT_TRUE(rig.host.started.has_value());
    EXPECT_FALSE(rig.host.started->btbFixedChoice);
    const RunRecord& id = rig.host.started->identity;
    EXPECT_EQ(id.RunDriver, "4711 - driver");
    EXPECT_EQ(id.RunStageKey, "1_1");
    EXPECT_EQ(id.RunCar, "Quattro");
    EXPECT_EQ(id.RunPack, "Legends");
    // Slot and mod come from the panel as chooseFreePlay leaves it; mod index 2 matches the
    // "Gravel Mod" text in the row below.
    EXPECT_EQ(id.RunCarSlot, 2);
    EXPECT_EQ(id.RunMod, 2);
    EXPECT_EQ(id.RunWeather, 0);
    // Outside a rally the session is empty; the rally test expects the live caption without its
    // "Live: " part.
    EXPECT_EQ(id.RunSession, "");
    EXPECT_EQ(id.RunTyre, rig.c().cmbTyre.currentIndex());

    const TimesRow& row = rig.host.started->row;
    EXPECT_EQ(row[TimesColumn::Name], "4711 - driver");
    EXPECT_EQ(row[TimesColumn::Pack], "Legends");
    EXPECT_EQ(row[TimesColumn::Mod], "Gravel Mod");
    EXPECT_EQ(row[TimesColumn::Weather], "Cloudy 'Dry'");
    // A fresh row carries placeholder times "--:--.--", percent 0 and, outside a rally, stage
    // number 0.
    EXPECT_EQ(row[TimesColumn::Split1], "--:--.--");
    EXPECT_EQ(row[TimesColumn::Time], "--:--.--");
    EXPECT_EQ(row[TimesColumn::Percent], "0");
    EXPECT_EQ(row[TimesColumn::DateAndHour], "07/03/2026 21:05:09");
    EXPECT_EQ(row[TimesColumn::StageNumber], "0");
    // The penalty is a single space while the status is empty; exact comparison tells the two
    // apart.
    EXPECT_EQ(row[TimesColumn::Penalty], " ");
    EXPECT_EQ(row[TimesColumn::Status], "");
    EXPECT_EQ(row[TimesColumn::Light], "Daylight");

    // The run goes on: panel frozen, GO buttons and menu entries off until the rally flow frees them.
    EXPECT_FALSE(rig.c().cmbStage.isVisible());
    // All five start controls are checked, the play-alone entries among them, so no second run can
    // begin while the game runs.
    for (PanelControl* control : {&rig.starts.cmdGo, &rig.starts.cmdGoP, &rig.starts.cmdLocal,
                                  &rig.starts.SimplePlay0, &rig.starts.SimplePlay1}) {
        EXPECT_FALSE(control->isEnabled());
    }
    EXPECT_FALSE(rig.c().ProgressBar1.isVisible());
}

TEST(StageStart, RallyGoReportsTheStartOfItsStageAndKeepsTheSession)
{
    struct Case
    {
        int stage;
        bool official;
    };
    // Stage 1 official and stage 2 not, so both the stage number and the official flag vary.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.stage);
        StartRig rig;
        rig.chooseFreePlay();
        rig.host.rally = true;
        rig.host.official = c.official;
        rig.host.stage = c.stage;
        rig.host.liveCaption = "Live: Rallye des Tests";
        rig.start.cmdGo_Click();
        // The rally side posts the stage's start report as it takes the run over.
        EXPECT_EQ(rig.log,
                  QStringList({"beginStart RallyGo", "CloseGameProcess", "showBaseCaption", "focusTimesList",
                               "stopPageLoads", "PrepareStageFiles", "saveSettings", "beginRun RallyGo"}));
        // The session is the live caption with "Live: " taken off, while the row keeps the whole
        // caption.
        EXPECT_EQ(rig.host.started->identity.RunSession, "Rallye des Tests");
        // The stage number is the host's stage as decimal text, e.g. stage 2 gives "2".
        EXPECT_EQ(rig.host.started->row[TimesColumn::StageNumber], QString::number(c.stage));
        EXPECT_EQ(rig.host.started->row[TimesColumn::LiveSession], "Live: Rallye des Tests");
        // In a rally the tyre is frozen too, and the tool icons are off.
        EXPECT_EQ(rig.c().txtTyre.text(), rig.c().cmbTyre.currentText());
        EXPECT_FALSE(rig.c().cmbTyre.isEnabled());
        EXPECT_FALSE(rig.c().cmdRandom.isEnabled());
        // A rally start sleeps once more, 500 ms, than free play's 2000 and 500.
        EXPECT_EQ(rig.panel.waiter.sleeps(), (std::vector<std::int64_t>{2000, 500, 500}));
    }
}

// The other manager tool may hold the files the preparation rewrites. Its executable is not
// known, so it is asked to close through its window, never ended; one that stays holds the start
// for a bounded moment only.
TEST(StageStart, TheManagerToolIsAskedToCloseBeforeThePreparation)
{
    using OnClose = testkit::FakeTopLevelWindows::OnCloseRequest;
    // Both behaviours of the window are run: one that closes on request and one that ignores it.
    for (const OnClose onClose : {OnClose::Closes, OnClose::Stays}) {
        SCOPED_TRACE(onClose == OnClose::Closes ? "closes" : "stays");
        StartRig rig;
        rig.chooseFreePlay();
        rig.windows.open("Dunex RBR Manager", 4242, onClose);
        std::vector<std::string> requestsBeforePreparation;
        // The hook copies the close requests at the moment preparation runs, which proves the
        // request came before it.
        rig.preparer.during = [&] { requestsBeforePreparation = rig.windows.closeRequests; };
        rig.start.cmdLocal_Click();

        EXPECT_EQ(requestsBeforePreparation, std::vector<std::string>{"Dunex RBR Manager"});
        // The window is still open only when it ignored the request, so it is never ended by
        // force.
        EXPECT_EQ(rig.windows.isOpen("Dunex RBR Manager"), onClose == OnClose::Stays);
        // A window that stays is looked at every 100 ms for three seconds; then the usual waits.
        std::vector<std::int64_t> sleeps = rig.panel.waiter.sleeps();
        ASSERT_GE(sleeps.size(), 2u);
        EXPECT_EQ(std::vector<std::int64_t>(sleeps.end() - 2, sleeps.end()),
                  (std::vector<std::int64_t>{2000, 500}));
        // The usual two are dropped so that what remains is compared with the polling list alone.
        sleeps.resize(sleeps.size() - 2);
        EXPECT_EQ(sleeps, std::vector<std::int64_t>(onClose == OnClose::Stays ? 30 : 0, 100));
        EXPECT_EQ(rig.runner.starts().size(), 1u) << "the game starts either way";
    }
}

TEST(StageStart, RefusedPackOrCarChangesNothing)
{
    struct Case
    {
        const char* name;
        int pack;
        int car;
        const char* message;
    };
    // Pack 0 is the game's own cars: no installed pack has its name.
    for (const Case c : {Case{"own cars", 0, 0, "[M67] a PACK Choose Pack [M68] not installed"},
                         Case{"separator", 1, 1, "[M20] Car nonin conformity!"}}) {
        SCOPED_TRACE(c.name);
        StartRig rig;
        rig.chooseFreePlay();
        rig.c().cmbPack.setCurrentIndex(c.pack);
        rig.c().cmbMod.setCurrentIndex(0);
        // The click handler is cleared so that setting car 1 does not move the panel to slot 5;
        // the separator stays chosen as if set from outside.
        if (c.pack == 1) {
            // Picking the separator moves the panel to slot 5; a list set from outside keeps it.
            rig.c().cmbCar.setClickHandler({});
            rig.c().cmbCar.setCurrentIndex(c.car);
        }
        // Prompts left from setting the rig up are cleared so that only the refusal's prompt is
        // counted.
        rig.panel.prompter.clear();
        rig.start.cmdLocal_Click();
        ASSERT_EQ(rig.panel.prompter.prompts().size(), 1u);
        // Only the start of the message is compared, so text after the coded prefix may vary.
        EXPECT_TRUE(rig.panel.prompter.prompts()[0].text.startsWith(QLatin1String(c.message)))
            << rig.panel.prompter.prompts()[0].text.toStdString();
        // An empty log shows the refusal comes before beginStart, so not even the running game is
        // closed.
        EXPECT_TRUE(rig.log.isEmpty());
        EXPECT_TRUE(rig.runner.starts().empty());
        EXPECT_TRUE(rig.c().cmbStage.isVisible());
        EXPECT_TRUE(rig.starts.cmdLocal.isEnabled());
        EXPECT_FALSE(rig.state.RestoreSetupOnExit);
        // The pack check comes first and leaves "Choose Mod"; a car check finds it already normal.
        EXPECT_EQ(rig.c().cmbMod.currentIndex(), c.pack == 0 ? 0 : 4);
    }
}

TEST(StageStart, ChooseModBecomesTheNormalModBeforeAnythingIsPrepared)
{
    StartRig rig;
    rig.chooseFreePlay();
    rig.c().cmbMod.setCurrentIndex(0);
    int modSeenByPreparation = -1;
    // The hook reads the mod index while preparation runs; 4 there shows "Choose Mod" was replaced
    // before any file was prepared.
    rig.preparer.during = [&] { modSeenByPreparation = rig.c().cmbMod.currentIndex(); };
    rig.start.cmdTarvo_Click();
    EXPECT_EQ(modSeenByPreparation, 4);
    EXPECT_EQ(rig.host.started->identity.RunMod, 4);
    EXPECT_EQ(rig.host.started->row[TimesColumn::Mod], "Normal Mod");
    EXPECT_TRUE(rig.log.contains("beginRun PackageGo"));
}

TEST(StageStart, FailedPreparationEndsTheSession)
{
    StartRig rig;
    rig.chooseFreePlay();
    rig.preparer.fail = true;
    rig.start.cmdLocal_Click();
    // Everything from PrepareStageFiles on must be exactly that step and EndSession false: no
    // game, no start report.
    EXPECT_EQ(rig.log.mid(rig.log.indexOf("PrepareStageFiles")),
              QStringList({"PrepareStageFiles", "EndSession false"}));
    EXPECT_TRUE(rig.runner.starts().empty());
    EXPECT_FALSE(rig.host.started.has_value());
}

TEST(StageStart, ABrokenInstallationEndsTheProgramOnEveryStartRoadAndEndsNoSession)
{
    struct Road
    {
        const char* name;
        bool rally;
        std::function<void(StartRig&)> click;
    };
    // Three roads run inside a rally and three outside, so both sides of the rally flag reach the
    // installation failure.
    const Road roads[] = {
        {"GO of the rally panel", true, [](StartRig& rig) { rig.start.cmdGo_Click(); }},
        {"GO of the session panel", true, [](StartRig& rig) { rig.start.cmdGoP_Click(); }},
        {"free-play GO", false, [](StartRig& rig) { rig.start.cmdLocal_Click(); }},
        {"package start", false, [](StartRig& rig) { rig.start.cmdTarvo_Click(); }},
        {"test-track start", false,
         [](StartRig& rig) { rig.start.StartStage(StartKind::TestTrack, "Forest Sprint"); }},
        {"play alone in a rally", true, [](StartRig& rig) { rig.playAlone.Simple_play_Click(0); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        StartRig rig;
        rig.chooseFreePlay();
        rig.host.rally = road.rally;
        testkit::RecordingInstallationExit exit;
        // The preparation ends in FailInstallation, which prompts and asks the recording exit to
        // end; the exit only counts, so the test goes on to inspect what followed.
        rig.preparer.outcome = [&] {
            return FailInstallation(rig.panel.prompter, exit, QStringLiteral("Pack File absent !"));
        };
        road.click(rig);
        // Each road must end the program exactly once.
        EXPECT_EQ(exit.ends, 1);
        // Nothing of the road runs after the message: no return to idle, which would close an
        // open rally, no start report, no game.
        EXPECT_EQ(rig.log.last(), "PrepareStageFiles");
        EXPECT_FALSE(rig.log.contains("EndSession false"));
        EXPECT_FALSE(rig.host.started.has_value());
        EXPECT_TRUE(rig.runner.starts().empty());
    }
}

TEST(StageStart, FailedGameStartFreesTheButtonsAndLeavesAnOpenRallyAsItWas)
{
    for (const bool rally : {false, true}) {
        SCOPED_TRACE(rally);
        StartRig rig;
        rig.chooseFreePlay();
        rig.host.rally = rally;
        // Removing the game executable makes the game start fail after preparation.
        QFile::remove(rig.panel.game.file("RichardBurnsRally_SSE.exe"));
        // GO is clicked with and without a rally, so the log is taken after "beginRun RallyGo"; if
        // that entry were missing, indexOf gives -1 and mid(0) keeps the whole log, failing the
        // comparison.
        rig.start.cmdGo_Click();
        const QStringList after = rig.log.mid(rig.log.indexOf("beginRun RallyGo") + 1);
        // Outside a rally the session went with the start already and goes again; a rally stays.
        EXPECT_EQ(after, rally ? QStringList({"abandonRun"})
                               : QStringList({"leaveSession", "hideLivePanes", "leaveSession",
                                              "hideLivePanes", "abandonRun"}));
        // pending is cleared, so the rally side no longer sees a start under way.
        EXPECT_FALSE(rig.host.pending);
        ASSERT_FALSE(rig.panel.prompter.prompts().empty());
        EXPECT_EQ(rig.panel.prompter.prompts().back().text, "[M17] Your RBR Game Program is not valid !");
        EXPECT_EQ(rig.panel.prompter.prompts().back().icon, PromptIcon::Critical);
        EXPECT_TRUE(rig.starts.cmdGo.isEnabled());
        EXPECT_TRUE(rig.starts.SimplePlay1.isEnabled());
        EXPECT_TRUE(rig.c().cmbStage.isVisible());
        // No game process is kept after the failed start.
        EXPECT_FALSE(rig.state.GameProcess.has_value());
    }
}

TEST(StageStart, RatioToolRunsWithAFullScreenGameOnly)
{
    struct Case
    {
        int ratio;
        const char* fullscreen;
        QStringList programs;
    };
    // Ratio 0 with a true value starts the game only, and so does ratio 1 with false; ratio 1 with
    // " TRUE " starts the tool before the game, so the value is matched with spaces and case
    // ignored.
    for (const Case& c :
         {Case{0, " true", {"RichardBurnsRally_SSE.exe"}}, Case{1, " false", {"RichardBurnsRally_SSE.exe"}},
          Case{1, " TRUE ", {"Tarvo3DRatio.exe", "RichardBurnsRally_SSE.exe"}}}) {
        SCOPED_TRACE(c.fullscreen);
        StartRig rig;
        rig.chooseFreePlay();
        rig.window.values.Ratio = c.ratio;
        // The ini is written with CRLF line ends and the value's own spaces, as each case gives
        // it.
        rig.panel.game.write("RichardBurnsRally.ini",
                             "[Settings]\r\nFullscreen=" + QByteArray(c.fullscreen) + "\r\n");
        rig.start.cmdLocal_Click();
        EXPECT_EQ(started(rig.runner), c.programs);
    }
}

TEST(StageStart, EveryStartBeginsItsRunAndLocksTheStartsBeforeThePreparation)
{
    struct Case
    {
        const char* name;
        // Each case holds a pointer to a StageStart member, called below through .* on the rig's
        // start.
        void (StageStart::*click)();
        StartKind kind;
    };
    const Case cases[] = {
        {"GO", &StageStart::cmdGo_Click, StartKind::RallyGo},
        {"GO of a public session", &StageStart::cmdGoP_Click, StartKind::RallyGo},
        {"local GO", &StageStart::cmdLocal_Click, StartKind::FreePlayGo},
        {"package start", &StageStart::cmdTarvo_Click, StartKind::PackageGo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRig rig;
        rig.chooseFreePlay();
        // Only the RallyGo roads run in a rally, so the rally GO buttons are not refused for lack
        // of one.
        rig.host.rally = c.kind == StartKind::RallyGo;
        bool lockedWhilePreparing = false;
        // The hook records whether the run was already begun with this kind and pending, with btb
        // false, and ANDs whether each of the five start controls was disabled during preparation.
        rig.preparer.during = [&] {
            // What the preparation reads of the run (the BTB graphics set) is there already, and
            // nothing can start a second run meanwhile.
            EXPECT_EQ(rig.host.begun, std::optional<StartKind>(c.kind));
            EXPECT_TRUE(rig.host.pending);
            EXPECT_FALSE(rig.host.btb);
            lockedWhilePreparing = true;
            for (PanelControl* control : {&rig.starts.cmdGo, &rig.starts.cmdGoP, &rig.starts.cmdLocal,
                                          &rig.starts.SimplePlay0, &rig.starts.SimplePlay1}) {
                lockedWhilePreparing = lockedWhilePreparing && !control->isEnabled();
            }
        };
        (rig.start.*c.click)();
        EXPECT_TRUE(lockedWhilePreparing);
        // The first log entry names the kind, e.g. "beginStart FreePlayGo" for the local GO.
        EXPECT_EQ(rig.log.first(), QStringLiteral("beginStart %1").arg(testkit::kindName(c.kind)));
    }
}

// A start lets events run while it prepares the folder: it is known as under way (the program
// does not end meanwhile) and a second start of either road does nothing.
TEST(StageStart, SecondClickWhileAStartRunsIsIgnored)
{
    for (const bool playAlone : {false, true}) {
        SCOPED_TRACE(playAlone ? "play alone" : "GO");
        StartRig rig;
        rig.chooseFreePlay();
        bool starting = false;
        // During preparation the hook clicks both roads again; those nested clicks must do
        // nothing.
        rig.preparer.during = [&] {
            starting = rig.state.Starting;
            rig.start.cmdLocal_Click();
            rig.playAlone.Simple_play_Click(0);
        };
        if (playAlone) {
            rig.playAlone.Simple_play_Click(0);
        } else {
            rig.start.cmdLocal_Click();
        }
        EXPECT_TRUE(starting);
        // Starting is true during preparation and cleared once the start is over.
        EXPECT_FALSE(rig.state.Starting);
        // One preparation run and one game start show the nested clicks were ignored.
        EXPECT_EQ(rig.preparer.runs, 1);
        EXPECT_EQ(rig.runner.starts().size(), 1u);
    }
}

TEST(PlayAloneStart, PreparesAndOpensTheGameOrRbrDllWithTheWatchersIdle)
{
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        StartRig rig;
        rig.chooseFreePlay();
        rig.c().cmbMod.setCurrentIndex(0);
        rig.playAlone.Simple_play_Click(index);
        // Play alone takes its own road: the countdown is switched off, settings are saved with
        // placement, and the base caption comes after preparation.
        EXPECT_EQ(rig.log,
                  QStringList({"beginSimplePlay", "countdown off", "CloseGameProcess", "PrepareStageFiles",
                               "saveSettings with placement", "showBaseCaption"}));
        EXPECT_EQ(started(rig.runner),
                  QStringList({index == 0 ? "RichardBurnsRally_SSE.exe" : "RBRdll.exe"}));
        // "Choose Mod" became the normal mod, as for GO; nothing of a run is recorded or sent.
        EXPECT_EQ(rig.c().cmbMod.currentIndex(), 4);
        EXPECT_FALSE(rig.host.started.has_value());
        // Ratio 0: a ratio tool left running is looked for by its window.
        EXPECT_EQ(rig.windows.searches, std::vector<std::string>{"Tarvo3DRatio"});
        // Started: the panel is free again, the GO buttons stay off until the countdown frees them.
        EXPECT_TRUE(rig.c().cmbStage.isVisible());
        EXPECT_FALSE(rig.starts.cmdLocal.isEnabled());
        // pending stays set after a play-alone start that succeeded, unlike after a failed one.
        EXPECT_TRUE(rig.host.pending);
        // Play alone sleeps 500 and then 1000, not the GO road's 2000 and 500.
        EXPECT_EQ(rig.panel.waiter.sleeps(), (std::vector<std::int64_t>{500, 1000}));
    }
}

TEST(PlayAloneStart, RefusesWhileAGameRunsAndKeepsRbrDllFromTheNightButton)
{
    StartRig rig;
    rig.chooseFreePlay();
    // With a game window open the start button does nothing.
    rig.host.gameWindow = true;
    rig.playAlone.cmdRBRPlay_Click(0);
    rig.host.gameWindow = false;
    // With a start pending the menu entry does nothing; the empty log covers both refusals.
    rig.host.pending = true;
    rig.playAlone.Simple_play_Click(0);
    EXPECT_TRUE(rig.log.isEmpty());

    rig.host.pending = false;
    // Night index 1 makes the second button beep and switch itself off instead of starting.
    rig.c().cmbNight.setCurrentIndex(1);
    rig.playAlone.cmdRBRPlay_Click(1);
    EXPECT_EQ(rig.log, QStringList({"beep"}));
    EXPECT_FALSE(rig.c().cmdRBRPlay1.isEnabled());
    // The menu entry has no such rule.
    rig.playAlone.Simple_play_Click(1);
    EXPECT_EQ(started(rig.runner), QStringList({"RBRdll.exe"}));
}

TEST(PlayAloneStart, GameThatCannotStartFreesEverything)
{
    StartRig rig;
    rig.chooseFreePlay();
    rig.window.values.Ratio = 1;
    // cmdHour is disabled first, so seeing it enabled again shows the failure frees it as well.
    rig.starts.cmdHour.setEnabled(false);
    QFile::remove(rig.panel.game.file("RichardBurnsRally_SSE.exe"));
    rig.playAlone.Simple_play_Click(0);
    // Ratio 1 starts the ratio tool, which is the only start recorded once the game cannot start.
    EXPECT_EQ(started(rig.runner), QStringList({"Tarvo3DRatio.exe"}));
    EXPECT_EQ(rig.log.back(), "abandonRun");
    EXPECT_FALSE(rig.host.pending);
    EXPECT_EQ(rig.panel.prompter.prompts().back().text, "[M17] Your RBR Game Program is not valid !");
    EXPECT_TRUE(rig.starts.cmdLocal.isEnabled());
    EXPECT_TRUE(rig.starts.cmdHour.isEnabled());
    EXPECT_TRUE(rig.c().cmbStage.isVisible());
}

TEST(ToolLaunchers, EachOpensItsProgramThroughTheRunner)
{
    StartRig rig;
    ToolLaunchers tools(rig.launcher);
    struct Case
    {
        void (ToolLaunchers::*click)();
        const char* program;
    };
    for (const Case& c : {Case{&ToolLaunchers::cmdRBRWrong_Click, "RBRWRONG+TYRE.exe"},
                          Case{&ToolLaunchers::PaceNotes_Click, "PaceNotesManager.exe"},
                          Case{&ToolLaunchers::SetupManager_Click, "SETUP_MANAGER2.exe"},
                          Case{&ToolLaunchers::SkinManager_Click, "SKINS_MANAGER2.exe"},
                          Case{&ToolLaunchers::SendReplays_Click, "SendReplays.exe"},
                          Case{&ToolLaunchers::SendTimes_Click, "SendTimes.exe"}}) {
        SCOPED_TRACE(c.program);
        (tools.*c.click)(); // missing: nothing opens
        // Writing the file makes the program exist, so the second click starts it.
        rig.panel.game.write(c.program, "tool");
        (tools.*c.click)();
        EXPECT_EQ(started(rig.runner).back(), c.program);
    }
    // Six starts for six tools show the first click of each case started nothing.
    EXPECT_EQ(rig.runner.starts().size(), 6u);
}
