#include "app/ShutDown.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTimer>

#include "core/GameMemory.h"
#include "core/InstallErrors.h"
#include "core/Messages.h"
#include "core/Processes.h"
#include "core/Waiter.h"
#include "fakes/FakeGameProcess.h"
#include "fakes/FakeLiveBrowser.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeSingleInstance.h"
#include "fakes/FakeWaiter.h"
#include "fakes/RecordingShutDown.h"
#include "prep/support/GameFolder.h"
#include "rally/RallyServices.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

struct ShutDownRig
{
    ShutDownRig()
    {
        setup.gamePath = game.path();
        setup.tempFolder = game.file("tmp");
        setup.computerName = "RACEPC";
        setup.pauseMode = 250;
        setup.loadingMode = 2;
        for (const char* file : {"RACEPC-001.dmp", "racepc.dmp", "other.dmp", "CrashDump.txt",
                                 "Eyoda7698/pack.ini", "Eyoda7698/QXF.ini", "tmp/QXM.ini"}) {
            game.write(file, "x");
        }
        game.write("RichardBurnsRally.ini", "[Settings]\r\nFullscreen=true\r\n");
    }
    void record(const std::string& package, const std::string& dataMod, const std::string& mode)
    {
        store.set("SaveClass10", "settings", "package", package);
        store.set("SaveClass10", "settings", "DataMod", dataMod);
        store.set("SaveClass10", "settings", "mode", mode);
        store.set("SaveClass10", "settings", "special1", "s");
    }
    bool quit(bool restart = false)
    {
        ShutDown shutDown({prompter, messages, waiter, steps, steps, steps, store, steps, steps,
                           runningGame != nullptr ? *runningGame : static_cast<ShutDownGame&>(steps)},
                          setup);
        return shutDown.QuitProgram(restart);
    }

    ScratchGame game;
    ShutDownSetup setup;
    testkit::FakePrompter prompter;
    MessageTexts messages;
    testkit::FakeWaiter waiter;
    testkit::RecordingShutDown steps;
    testkit::FakeSettingsStore store;
    ShutDownGame* runningGame = nullptr; // the recorded steps' game unless set
};

TEST(ShutDownTest, WithoutARallyNothingIsAskedOrSentAndTheFolderIsCleaned)
{
    ShutDownRig rig;
    rig.setup.daylightChosen = true;
    rig.setup.gameWasWindowed = true;
    EXPECT_TRUE(rig.quit());
    EXPECT_EQ(rig.steps.calls,
              (QStringList{"no input", "give up", "save settings", "stop ratio tool", "sounds",
                           "light plug-in", "misc", "progress 100", "release lock", "end"}));
    EXPECT_TRUE(rig.prompter.prompts().empty());
    EXPECT_FALSE(rig.game.exists("RACEPC-001.dmp"));
    EXPECT_FALSE(rig.game.exists("racepc.dmp"));
    EXPECT_TRUE(rig.game.exists("other.dmp")) << "another computer's dump";
    EXPECT_FALSE(rig.game.exists("CrashDump.txt"));
    EXPECT_FALSE(rig.game.exists("Eyoda7698/pack.ini"));
    EXPECT_TRUE(rig.game.exists("Eyoda7698/QXF.ini"));
    EXPECT_FALSE(rig.game.exists("tmp/QXM.ini"));
    EXPECT_TRUE(rig.game.read("RichardBurnsRally.ini").contains("Fullscreen= false"));
    EXPECT_EQ(rig.waiter.sleeps(), (std::vector<std::int64_t>{250, 250}));
}

// Another step that lets events run (a start, the rally entry, a manual send, a session's close)
// would go on beside or after the shut-down: Exit and Index refuse with a beep, before the
// question and after it (a step may begin while it is asked).
TEST(ShutDownTest, NothingIsShutDownWhileAnotherStepRuns)
{
    struct Case
    {
        const char* what;
        bool rallyOpen;
        bool stepBefore;
        bool stepDuringTheQuestion;
        std::size_t questions;
    };
    const Case cases[] = {
        {"free play, a start under way", false, true, false, 0},
        {"a rally, a step under way", true, true, false, 0},
        {"a rally, a step begun during the question", true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutDownRig rig;
        rig.steps.rallyOpen = c.rallyOpen;
        rig.steps.stage = 3;
        rig.steps.stepUnderWay = c.stepBefore;
        rig.prompter.answerNext(PromptAnswer::Yes);
        rig.prompter.whileAsking([&] { rig.steps.stepUnderWay = c.stepDuringTheQuestion; });
        EXPECT_FALSE(rig.quit());
        EXPECT_EQ(rig.prompter.prompts().size(), c.questions);
        EXPECT_EQ(rig.steps.calls, QStringList{"beep"});
        EXPECT_EQ(rig.steps.rallyOpen, c.rallyOpen);
        EXPECT_TRUE(rig.game.exists("RACEPC-001.dmp")) << "nothing cleaned";
    }
}

TEST(ShutDownTest, AnOpenRallyIsConfirmedAndItsClosePagesAreSentFirst)
{
    struct Case
    {
        const char* what;
        int stage;
        PromptAnswer answer;
        bool leaves;
        QStringList firstCalls;
    };
    const Case cases[] = {
        {"before the first stage", 1, PromptAnswer::Yes, true, {"no input", "hide live bar", "close rally"}},
        {"after it",
         3,
         PromptAnswer::Yes,
         true,
         {"no input", "hide live bar", "close session", "close rally"}},
        {"the driver stays", 3, PromptAnswer::No, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutDownRig rig;
        rig.steps.rallyOpen = true;
        rig.steps.stage = c.stage;
        rig.prompter.answerNext(c.answer);
        EXPECT_EQ(rig.quit(), c.leaves);
        ASSERT_EQ(rig.prompter.prompts().size(), 1u);
        EXPECT_EQ(rig.prompter.prompts()[0].title, "Caution");
        EXPECT_EQ(rig.prompter.prompts()[0].icon, PromptIcon::Critical);
        EXPECT_EQ(rig.steps.calls.mid(0, c.firstCalls.size()), c.firstCalls);
        EXPECT_EQ(rig.steps.rallyOpen, !c.leaves);
        EXPECT_EQ(rig.game.exists("RACEPC-001.dmp"), !c.leaves) << "staying deletes nothing";
        if (!c.leaves) {
            EXPECT_TRUE(rig.steps.calls.isEmpty());
        }
    }
}

TEST(ShutDownTest, TheGameSetupIsRestoredAndItsRecordEmptiedOnlyWhenEveryStepWorked)
{
    struct Case
    {
        const char* what;
        std::string package;
        std::string mode;
        QString failing;
        QStringList steps;
        bool cleared;
    };
    const Case cases[] = {
        {"a pack and a mod",
         "Legends",
         "Gravel Mod",
         "",
         {"extract system", "stash Legends Gravel", "normal saved games", "tracks Gravel Mod"},
         true},
        {"no record: the stash and restore are skipped", "", "", "", {"extract system"}, true},
        {"a pack without a mode", "Legends", "", "", {"extract system"}, true},
        {"a step fails",
         "Legends",
         "Gravel Mod",
         "normal saved games",
         {"extract system", "stash Legends Gravel", "normal saved games", "tracks Gravel Mod"},
         false},
        {"the system archive fails",
         "Legends",
         "Gravel Mod",
         "extract system",
         {"extract system", "stash Legends Gravel", "normal saved games", "tracks Gravel Mod"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutDownRig rig;
        rig.setup.restoreSetupOnExit = true;
        rig.record(c.package, "dm", c.mode);
        if (!c.failing.isEmpty()) {
            rig.steps.failing.insert(c.failing);
        }
        EXPECT_TRUE(rig.quit());
        QStringList setupSteps;
        for (const QString& call : rig.steps.calls) {
            if (!call.startsWith("progress") && c.steps.contains(call)) {
                setupSteps << call;
            }
        }
        EXPECT_EQ(setupSteps, c.steps);
        const int firstSetup = static_cast<int>(rig.steps.calls.indexOf("extract system"));
        EXPECT_LT(rig.steps.calls.indexOf("save settings"), firstSetup)
            << "saved before anything can end the program";
        EXPECT_EQ(rig.steps.calls.mid(firstSetup - 2, 2), (QStringList{"progress 1", "progress 25"}));
        EXPECT_EQ(rig.store.get("SaveClass10", "settings", "package") == std::optional<std::string>(""),
                  c.cleared);
        EXPECT_EQ(rig.store.get("SaveClass10", "settings", "special1") == std::optional<std::string>(""),
                  c.cleared);
        ASSERT_EQ(rig.prompter.prompts().size(), c.cleared ? 0u : 1u) << "the driver is told";
        if (!c.cleared) {
            // Only a start prepares the folder and asks for a restore at the exit after it: a
            // plain exit of the next run leaves the set-up as it is.
            EXPECT_TRUE(
                rig.prompter.prompts()[0].text.contains("when Pitboard2010 closes after its next start"))
                << rig.prompter.prompts()[0].text.toStdString();
        }
        EXPECT_TRUE(rig.steps.calls.endsWith("end"));
    }
}

// A game still running (launched a moment before Exit, its window perhaps not there yet) is closed
// before anything of its folder is touched: the system archive would be unpacked over the
// executable it runs, and it would play on with no program watching it.
TEST(ShutDownTest, ARunningGameIsClosedBeforeItsFolderIsTouched)
{
    ShutDownRig rig;
    rig.setup.restoreSetupOnExit = true;
    rig.setup.daylightChosen = true;
    rig.record("Legends", "dm", "Gravel Mod");
    rig.steps.gameRuns = true;
    EXPECT_TRUE(rig.quit());
    const QStringList calls = rig.steps.calls;
    EXPECT_EQ(calls.mid(0, 6), (QStringList{"no input", "give up", "save settings", "stop ratio tool",
                                            "close game", "sounds"}));
    EXPECT_LT(calls.indexOf("close game"), calls.indexOf("extract system"));
    EXPECT_TRUE(calls.endsWith("end"));
    EXPECT_EQ(rig.store.get("SaveClass10", "settings", "package"), std::optional<std::string>(""));
    EXPECT_TRUE(rig.prompter.prompts().empty());
}

// A game that cannot be closed keeps its folder as it is: nothing is deleted, written or unpacked
// under it, and the preparation's record stays for the next start. The driver, who asked to leave,
// is told, and the program still ends (or starts again): staying would not close the game either,
// and the open rally has already been given up.
TEST(ShutDownTest, AGameThatCannotBeClosedKeepsItsFolderAndTheDriverIsTold)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "Index" : "Exit");
        ShutDownRig rig;
        rig.setup.restoreSetupOnExit = true;
        rig.setup.daylightChosen = true;
        rig.setup.gameWasWindowed = true;
        rig.record("Legends", "dm", "Gravel Mod");
        rig.steps.gameRuns = true;
        rig.steps.failing.insert("close game");
        EXPECT_TRUE(rig.quit(restart));
        QStringList expected{"no input",   "give up",      "save settings", "stop ratio tool",
                             "close game", "progress 100", "release lock"};
        if (restart) {
            expected << "restart";
        }
        expected << "end";
        EXPECT_EQ(rig.steps.calls, expected);
        EXPECT_EQ(rig.store.get("SaveClass10", "settings", "package"), std::optional<std::string>("Legends"));
        EXPECT_TRUE(rig.game.exists("RACEPC-001.dmp"));
        EXPECT_TRUE(rig.game.exists("CrashDump.txt"));
        EXPECT_TRUE(rig.game.exists("Eyoda7698/pack.ini"));
        EXPECT_TRUE(rig.game.read("RichardBurnsRally.ini").contains("Fullscreen=true"));
        ASSERT_EQ(rig.prompter.prompts().size(), 1u);
        EXPECT_TRUE(rig.prompter.prompts()[0].text.contains("could not be closed"));
        EXPECT_TRUE(rig.prompter.prompts()[0].text.contains("close game failed"));
    }
}

TEST(ShutDownTest, AMissingSystemArchiveEndsTheProgramAtItsMessage)
{
    ShutDownRig rig;
    rig.setup.restoreSetupOnExit = true;
    rig.record("Legends", "dm", "Gravel Mod");
    rig.steps.broken.insert("extract system");
    EXPECT_TRUE(rig.quit(true));
    // The broken installation's message has ended the program: nothing of the set-up moves, the
    // record stays for the next run, and there is no restart and nothing more to tell.
    EXPECT_EQ(rig.steps.calls.mid(rig.steps.calls.indexOf("extract system")), QStringList{"extract system"});
    EXPECT_EQ(rig.store.get("SaveClass10", "settings", "package"), std::optional<std::string>("Legends"));
    EXPECT_TRUE(rig.prompter.prompts().empty());
}

TEST(ShutDownTest, IndexStartsTheProgramAgainAndAFailedRestartIsTold)
{
    ShutDownRig rig;
    EXPECT_TRUE(rig.quit(true));
    EXPECT_EQ(rig.steps.calls.mid(rig.steps.calls.size() - 3),
              (QStringList{"release lock", "restart", "end"}));
    EXPECT_TRUE(rig.prompter.prompts().empty());

    ShutDownRig failing;
    failing.steps.failing.insert("restart");
    EXPECT_TRUE(failing.quit(true));
    ASSERT_EQ(failing.prompter.prompts().size(), 1u);
    EXPECT_TRUE(failing.prompter.prompts()[0].text.contains("restart failed"));
    EXPECT_TRUE(failing.steps.calls.endsWith("end"));
}

TEST(ShutDownTest, AnEmptyComputerNameDeletesNoDump)
{
    ShutDownRig rig;
    rig.setup.computerName.clear();
    EXPECT_TRUE(rig.quit());
    EXPECT_TRUE(rig.game.exists("RACEPC-001.dmp"));
    EXPECT_TRUE(rig.game.exists("other.dmp"));
}

TEST(ShutDownTest, TheSessionCloseOpensInTheLivePaneAndTheRallyCloseIsWaitedFor)
{
    struct Case
    {
        const char* what;
        int stage;
        bool sessionClosed;
    };
    const Case cases[] = {
        {"stage 1 next: only the close POST", 1, false},
        {"after the first stage", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::RallyRig r;
        r.openRally(3, "public_");
        r.flow.mutableState().rally.CurrentStage = c.stage;
        ShutDownRig rig;
        FlowShutDownRally rally(r.flow);
        testkit::FakeLiveBrowser browser;
        LivePages livePages(browser, [] { return LiveConnection{.connectionMode = 1}; });
        TransferExitReports reports(r.flow, r.server, livePages);
        ShutDown shutDown({rig.prompter, rig.messages, rig.waiter, rally, reports, rig.steps, rig.store,
                           rig.steps, rig.steps, rig.steps},
                          rig.setup);
        EXPECT_TRUE(shutDown.QuitProgram(false));
        EXPECT_FALSE(r.flow.state().rally.RallyInProgress);
        EXPECT_EQ(r.pages(), std::vector<QString>{"public_post_close.asp"});
        const auto& sent = r.server.requests();
        EXPECT_EQ(sent.back().method, "POST");
        EXPECT_EQ(rig::keysOf(sent.back()),
                  (QStringList{"pseudo=driver", "rallye=Spring_Rally", "numero=4711"}));
        EXPECT_EQ(sent.back().timeout, std::chrono::seconds(5));
        // The session's close is a live page: opened in the live pane with the client header.
        ASSERT_EQ(browser.navigations().size(), c.sessionClosed ? 1u : 0u);
        if (c.sessionClosed) {
            const LiveNavigation& how = browser.navigations()[0].how;
            EXPECT_EQ(browser.lastUrl(),
                      "http://server.test/public_post_close_session.asp?rallye=Spring_Rally"
                      "&pseudo=driver&numero=4711");
            EXPECT_EQ(how.extraHeaders, "TarvoLive: Active\r\n");
            EXPECT_EQ(how.targetFrame, "_top");
            EXPECT_TRUE(how.noHistory);
            EXPECT_TRUE(how.noCache);
        }
    }
}

TEST(ShutDownTest, TheRestartStartsThisProgramByAnArgumentList)
{
    testkit::FakeSingleInstance instance;
    (void)instance.acquire("Eyoda7698", "/tmp/pitboard2010-1000");
    testkit::FakeProcessRunner runner;
    int ended = 0;
    ProcessProgramExit exit(instance, runner, "/opt/pb dir/Pitboard2010", [&] { ++ended; });
    exit.releaseInstanceLock();
    EXPECT_EQ(instance.releases(), 1);
    EXPECT_TRUE(exit.restart().ok());
    ASSERT_EQ(runner.starts().size(), 1u);
    EXPECT_EQ(runner.starts()[0].program, "/opt/pb dir/Pitboard2010");
    EXPECT_EQ(runner.starts()[0].arguments, QStringList{"/restart"});
    exit.end();
    EXPECT_EQ(ended, 1);
}

// The flow's game closer as the shut-down meets it: it answers from the event loop, and the
// game's window goes when its process could be ended.
class AnsweringCloser final : public RallyServices
{
public:
    explicit AnsweringCloser(testkit::FakeGameProcess& game) : m_game(game) {}
    void EndSession(bool, Done) override {}
    bool sendingCloseReports() const override { return false; }
    void CloseGameProcess(Done done) override
    {
        ++asked;
        QTimer::singleShot(20, &m_context, [this, done] {
            if (windowGoes) {
                m_game.setWindowPresent(false);
            }
            if (done) {
                done(windowGoes ? Status::success() : Status::failure(QStringLiteral("still there")));
            }
        });
    }

    bool windowGoes = true;
    int asked = 0;

private:
    testkit::FakeGameProcess& m_game;
    QObject m_context; // the answers due go with the closer
};

// A real process stands for the game the last start launched: "sleep" is the game's executable.
struct RunningGameRig
{
    static QString gameProgram() { return QStandardPaths::findExecutable(QStringLiteral("sleep")); }

    RunningGameRig() { game.setWindowPresent(false); }
    ~RunningGameRig()
    {
        if (launched) {
            (void)processes.TerminateProcessById(launched->id, gameProgram());
        }
    }
    void launch(const QString& program, const QStringList& arguments)
    {
        const Result<ProcessId> pid = processes.StartProcess({program, arguments, {}, {}});
        ASSERT_TRUE(pid.ok());
        launched = processes.identify(*pid);
        ASSERT_TRUE(launched.has_value());
    }
    // The launched game has ended, and the system has given its id to the process now running:
    // the game's start time was another.
    void idTakenByAnotherProcess() { --launched->startTime; }
    FlowShutDownGame shutDownGame(const QStringList& executables, std::chrono::milliseconds limit,
                                  Waiter& waiter = defaultWaiter())
    {
        return FlowShutDownGame({memory, closer, processes, waiter, launched, executables, limit});
    }
    Status close(const QStringList& executables, std::chrono::milliseconds limit)
    {
        return shutDownGame(executables, limit).closeGame();
    }
    bool launchedIdRuns() { return launched && platform::processIsRunning(launched->id); }

    testkit::FakeGameProcess game;
    GameMemory memory{game};
    AnsweringCloser closer{game};
    InstallErrors errors;
    QtProcessRunner runner{defaultWaiter()};
    Processes processes{runner, defaultWaiter(), errors};
    std::optional<StartedProcess> launched;
};

constexpr std::chrono::milliseconds kShortLimit(300);
constexpr std::chrono::seconds kAmpleLimit(20);

TEST(FlowShutDownGameTest, NoGameNothingIsClosed)
{
    RunningGameRig rig;
    EXPECT_TRUE(rig.close({RunningGameRig::gameProgram()}, kAmpleLimit).ok());
    EXPECT_EQ(rig.closer.asked, 0);

    // A launched game that has ended is no game either.
    rig.launch(RunningGameRig::gameProgram(), {QStringLiteral("1")});
    ASSERT_TRUE(rig.processes.WaitForProcessExit(rig.launched->id, std::chrono::seconds(20)));
    EXPECT_TRUE(rig.close({RunningGameRig::gameProgram()}, kAmpleLimit).ok());
    EXPECT_EQ(rig.closer.asked, 0);
}

TEST(FlowShutDownGameTest, TheGamesWindowIsClosedByTheGameCloser)
{
    for (const bool goes : {true, false}) {
        SCOPED_TRACE(goes ? "the window goes" : "the window stays");
        RunningGameRig rig;
        rig.game.setWindowPresent(true);
        rig.closer.windowGoes = goes;
        EXPECT_EQ(rig.close({RunningGameRig::gameProgram()}, goes ? kAmpleLimit : kShortLimit).ok(), goes);
        EXPECT_GE(rig.closer.asked, 1);
        EXPECT_EQ(rig.game.isGameWindowPresent(), !goes);
    }
}

// Just after its launch the game has no window yet, and its process may still run a loader that
// becomes the game a moment later: it is ended as soon as it runs the game's executable.
TEST(FlowShutDownGameTest, TheLaunchedProcessIsEndedBeforeItsWindowIsThere)
{
    RunningGameRig rig;
    rig.launch(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                QStringLiteral("sleep 0.3; exec \"%1\" 60").arg(RunningGameRig::gameProgram())});
    EXPECT_TRUE(
        rig.close({QStringLiteral("/nowhere/RBRdll.exe"), RunningGameRig::gameProgram()}, kAmpleLimit).ok());
    EXPECT_FALSE(rig.launchedIdRuns());
    EXPECT_EQ(rig.closer.asked, 0) << "no window to close";
}

// A launched id that another program runs (the id reused, or a loader that never became the game)
// is never ended: the game counts as not closed.
TEST(FlowShutDownGameTest, AnotherProgramUnderTheLaunchedIdIsLeftAlone)
{
    RunningGameRig rig;
    rig.launch(RunningGameRig::gameProgram(), {QStringLiteral("60")});
    const Status closed = rig.close({QStringLiteral("/bin/sh")}, kShortLimit);
    EXPECT_FALSE(closed.ok());
    EXPECT_TRUE(rig.launchedIdRuns());
}

// The game the last start launched has ended (perhaps while nothing watched it), and the system
// has given its id to another program, even one of the game's executable: the shut-down neither
// waits for that program nor ends it, and cleans the folder and puts its set-up back as after any
// start, with nothing to tell.
TEST(FlowShutDownGameTest, AProgramThatTookTheEndedGamesIdHoldsNothingUp)
{
    RunningGameRig running;
    running.launch(RunningGameRig::gameProgram(), {QStringLiteral("60")});
    running.idTakenByAnotherProcess();

    testkit::FakeWaiter clock;
    const std::int64_t before = clock.nowMs();
    EXPECT_TRUE(running.shutDownGame({RunningGameRig::gameProgram()}, kAmpleLimit, clock).closeGame().ok());
    EXPECT_EQ(clock.nowMs(), before) << "no wait";
    EXPECT_TRUE(running.launchedIdRuns());

    ShutDownRig noGame;
    noGame.setup.restoreSetupOnExit = true;
    noGame.record("Legends", "dm", "Gravel Mod");
    EXPECT_TRUE(noGame.quit());

    ShutDownRig rig;
    rig.setup.restoreSetupOnExit = true;
    rig.record("Legends", "dm", "Gravel Mod");
    FlowShutDownGame game = running.shutDownGame({RunningGameRig::gameProgram()}, kAmpleLimit, rig.waiter);
    rig.runningGame = &game;
    EXPECT_TRUE(rig.quit());
    EXPECT_TRUE(rig.prompter.prompts().empty());
    EXPECT_EQ(rig.steps.calls, noGame.steps.calls);
    EXPECT_TRUE(rig.steps.calls.contains("extract system"));
    EXPECT_FALSE(rig.game.exists("RACEPC-001.dmp"));
    EXPECT_EQ(rig.store.get("SaveClass10", "settings", "package"), std::optional<std::string>(""));
    EXPECT_EQ(rig.waiter.nowMs(), noGame.waiter.nowMs()) << "no wait beyond the shut-down's own";
    EXPECT_TRUE(running.launchedIdRuns());
}

} // namespace
} // namespace pb
