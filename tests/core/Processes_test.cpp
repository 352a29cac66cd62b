/*
 * Tests run Processes two ways: against a real runner that starts the pb-fakeprog helper, steered
 * by PB_FAKEPROG_* environment variables, and against fakes that record runs, waits, windows and
 * prompts. They cover argument and standard-input passing, exit codes and time limits, and start
 * retries logged in InstallErrors. They also check that a process is ended only when it runs the
 * expected program, and how windows are found by whole title. Finally, they cover the
 * installation-failure prompt and which links and files ShellOpen accepts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/InstallErrors.h"
#include "core/Processes.h"
#include "core/Waiter.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeTopLevelWindows.h"
#include "fakes/FakeWaiter.h"
#include "fakes/RecordingInstallationExit.h"

using namespace pb;

namespace {

QString fakeProgram()
{
    // The path is fixed at build time from PB_BINARY_DIR, and each RealProcesses test asserts in
    // SetUp that the helper exists there.
    return QStringLiteral(PB_BINARY_DIR "/testkit/fakeprog/pb-fakeprog");
}

// Sets an environment variable for the programs started while it lives.
class ScopedEnv
{
public:
    // Only the pointer to the name is kept, so the name must outlive the object; every use passes
    // a string literal. The destructor removes the variable, so each loop pass starts without it.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }

private:
    const char* m_name;
};

// Counts the starts that reach the real runner.
class CountingRunner final : public ProcessRunner
{
public:
    explicit CountingRunner(ProcessRunner& inner) : m_inner(inner) {}
    // Only runAndWait increments tries; the other calls are forwarded unchanged. Tries therefore
    // counts the attempts RunHiddenAndWait makes.
    Result<ProcessOutcome> runAndWait(const ProcessCommand& command) override
    {
        ++tries;
        return m_inner.runAndWait(command);
    }
    Result<ProcessId> start(const ProcessCommand& command) override { return m_inner.start(command); }
    bool isRunning(ProcessId pid) override { return m_inner.isRunning(pid); }
    std::optional<platform::ProcessStartTime> startTime(ProcessId pid) override
    {
        return m_inner.startTime(pid);
    }
    int tries = 0;

private:
    ProcessRunner& m_inner;
};

class RealProcesses : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QFile::exists(fakeProgram())) << fakeProgram().toStdString(); }

    // Members are built in declaration order, so runner and installErrors exist before processes
    // takes references to them.
    QtProcessRunner runner{defaultWaiter()};
    InstallErrors installErrors;
    Processes processes{runner, defaultWaiter(), installErrors};
};

class RecordingOpener final : public ShellOpener
{
public:
    // It always reports success, so the status ShellOpen returns reflects only its own checks. The
    // opened vector shows which URLs reached the opener.
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(RealProcesses, ArgumentsArriveIntactWhateverTheyHold)
{
    const QStringList arguments = {
        QStringLiteral("plain"),      QStringLiteral("with blank"),
        QStringLiteral("say \"hi\""), QStringLiteral("it's; $HOME && rm -rf / | `x`"),
        QStringLiteral(""),           QStringLiteral("-pnot-a-secret*?")};
    Result<ProcessOutcome> outcome = processes.RunHiddenAndWait({fakeProgram(), arguments, {}, {}});
    ASSERT_TRUE(outcome.ok()) << outcome.status().message().toStdString();

    QByteArray expected;
    for (const QString& argument : arguments) {
        // The helper echoes each argument as an "arg=[...]" line, and the empty argument must come
        // back as "arg=[]". The check uses startsWith because further lines, such as cmdline,
        // follow.
        expected += "arg=[" + argument.toUtf8() + "]\n";
    }
    EXPECT_TRUE(outcome->standardOutput.startsWith(expected)) << outcome->standardOutput.toStdString();
    EXPECT_TRUE(installErrors.isEmpty());
}

TEST_F(RealProcesses, ReturnsTheExitCodeSoCallersCanTellFailure)
{
    // Exit code 255 is the highest value an exit status can carry on POSIX systems.
    for (const int code : {0, 1, 2, 7, 255}) {
        ScopedEnv exitCode("PB_FAKEPROG_EXIT", QByteArray::number(code));
        Result<ProcessOutcome> outcome = processes.RunHiddenAndWait({fakeProgram(), {}, {}, {}});
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(outcome->exitCode, code);
        EXPECT_EQ(outcome->succeeded(), code == 0);
    }
}

TEST_F(RealProcesses, StandardInputReachesTheProgramButNotItsCommandLine)
{
    // This variable makes the helper echo what it read from standard input.
    ScopedEnv readInput("PB_FAKEPROG_STDIN", "1");
    ProcessCommand command{
        fakeProgram(), {QStringLiteral("x"), QStringLiteral("archive.7z")}, {}, "s3cret pass\n"};
    Result<ProcessOutcome> outcome = processes.RunHiddenAndWait(command);
    ASSERT_TRUE(outcome.ok());
    const QByteArray output = outcome->standardOutput;
    EXPECT_TRUE(output.contains("stdin=[s3cret pass\n]")) << output.toStdString();
    // What any other process could read of the child's command line.
    const qsizetype cmdline = output.indexOf("cmdline=[");
    ASSERT_GE(cmdline, 0);
    const QByteArray cmdlineText = output.mid(cmdline, output.indexOf(']', cmdline) - cmdline);
    EXPECT_TRUE(cmdlineText.contains("archive.7z"));
    EXPECT_FALSE(cmdlineText.contains("s3cret"));
    EXPECT_FALSE(command.commandLine().contains(QLatin1String("s3cret")));
}

TEST_F(RealProcesses, AProgramThatCannotStartIsTriedElevenTimesThenListedAbsent)
{
    CountingRunner counting(runner);
    Processes counted(counting, defaultWaiter(), installErrors);
    // This earlier entry shows that a new entry is appended after it rather than replacing it.
    installErrors.addItem(QStringLiteral("earlier problem"));

    const ProcessCommand command{
        QStringLiteral("/nonexistent/7zz"), {QStringLiteral("x"), QStringLiteral("a b.7z")}, {}, "pw"};
    Result<ProcessOutcome> outcome = counted.RunHiddenAndWait(command);

    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(counting.tries, Processes::kStartTries);
    // Each entry ends with ", ". The argument containing a blank is quoted, and the standard-input
    // text "pw" does not appear in the entry.
    EXPECT_EQ(installErrors.text(), QStringLiteral("earlier problem, /nonexistent/7zz x \"a b.7z\"absent, "));
}

TEST(Processes, RetriesAFailedStartAtOnceWithEventsInBetween)
{
    testkit::FakeProcessRunner runner;
    testkit::FakeWaiter waiter;
    InstallErrors installErrors;
    Processes processes(runner, waiter, installErrors);
    // With three failed starts followed by a success, there are four runs in total, and the
    // waiter's event loop runs three times, once between each pair of tries.
    runner.failNextStarts(3);
    runner.answerNext(ProcessOutcome{2, false, {}, {}});

    Result<ProcessOutcome> outcome = processes.RunHiddenAndWait({QStringLiteral("7zz"), {}, {}, {}});

    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->exitCode, 2);
    EXPECT_EQ(runner.runs().size(), 4u);
    EXPECT_EQ(waiter.eventRuns(), 3);
    EXPECT_TRUE(waiter.sleeps().empty()); // no pause between tries
    EXPECT_TRUE(installErrors.isEmpty());
}

TEST_F(RealProcesses, WaitsForTheEndOfAStartedProgram)
{
    // The 300 ms sleep keeps the helper alive long enough for the first isRunning check to see it.
    ScopedEnv sleep("PB_FAKEPROG_SLEEP_MS", "300");
    Result<ProcessId> pid = processes.StartProcess({fakeProgram(), {}, {}, {}});
    ASSERT_TRUE(pid.ok()) << pid.status().message().toStdString();
    EXPECT_TRUE(runner.isRunning(*pid));
    EXPECT_TRUE(processes.WaitForProcessExit(*pid, std::chrono::seconds(30)));
    EXPECT_FALSE(runner.isRunning(*pid));
}

// Neither a program that hangs nor a process that does not end holds the caller for ever.
TEST_F(RealProcesses, WaitsEndAtTheirLimit)
{
    ScopedEnv sleep("PB_FAKEPROG_SLEEP_MS", "600000");
    ProcessCommand hanging{fakeProgram(), {}, {}, {}};
    // The time limit is 500 ms against a ten-minute sleep. Reaching the limit gives an ok outcome
    // marked timedOut, not an error.
    hanging.timeLimit = std::chrono::milliseconds(500);
    const auto started = std::chrono::steady_clock::now();
    Result<ProcessOutcome> outcome = processes.RunHiddenAndWait(hanging);
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome->timedOut);
    EXPECT_FALSE(outcome->succeeded());
    // A guard, not a speed goal: the program sleeps ten minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_TRUE(installErrors.isEmpty());

    Result<ProcessId> pid = processes.StartProcess({fakeProgram(), {}, {}, {}});
    ASSERT_TRUE(pid.ok());
    // A wait that ends at its 300 ms limit returns false and leaves the process running; it is
    // then ended explicitly.
    EXPECT_FALSE(processes.WaitForProcessExit(*pid, std::chrono::milliseconds(300)));
    EXPECT_TRUE(runner.isRunning(*pid));
    EXPECT_TRUE(processes.TerminateProcessById(*pid, fakeProgram()));
    EXPECT_TRUE(processes.WaitForProcessExit(*pid, std::chrono::seconds(30)));
}

TEST_F(RealProcesses, EndsAProcessOnlyWhenItRunsTheExpectedProgram)
{
    ScopedEnv sleep("PB_FAKEPROG_SLEEP_MS", "60000");
    Result<ProcessId> pid = processes.StartProcess({fakeProgram(), {}, {}, {}});
    ASSERT_TRUE(pid.ok());

    // Process id 0 and the test's own process are both refused, even when the expected program
    // path matches.
    EXPECT_FALSE(processes.TerminateProcessById(0, fakeProgram()));
    EXPECT_FALSE(processes.TerminateProcessById(platform::currentProcessId(),
                                                QCoreApplication::applicationFilePath()));
    // A reused id now running another program is left alone.
    EXPECT_FALSE(processes.TerminateProcessById(*pid, QStringLiteral("/bin/sh")));
    EXPECT_TRUE(runner.isRunning(*pid));

    EXPECT_TRUE(processes.TerminateProcessById(*pid, fakeProgram()));
    EXPECT_TRUE(processes.WaitForProcessExit(*pid, std::chrono::seconds(30)));
    EXPECT_FALSE(runner.isRunning(*pid));
}

TEST_F(RealProcesses, EndsTheProcessOfAWindowFoundByItsTitle)
{
    ScopedEnv sleep("PB_FAKEPROG_SLEEP_MS", "60000");
    Result<ProcessId> pid = processes.StartProcess({fakeProgram(), {}, {}, {}});
    ASSERT_TRUE(pid.ok());
    const ProcessId gamePid = *pid;
    // Until setTopLevelWindows supplies a window list, no title can be found.
    EXPECT_FALSE(
        processes.KillProcessByWindowTitle(QStringLiteral("Richard Burns Rally - DirectX9"), fakeProgram()))
        << "no windows to look at: nothing is found";

    testkit::FakeTopLevelWindows windows;
    processes.setTopLevelWindows(windows);
    windows.open("Richard Burns Rally - DirectX9", gamePid);
    // The window owned by id 0 cannot be ended, and the shorter title "Richard Burns Rally" does
    // not match the longer window title.
    windows.open("Unowned", 0);
    EXPECT_FALSE(processes.KillProcessByWindowTitle(QStringLiteral("Unowned"), fakeProgram()));
    EXPECT_FALSE(processes.KillProcessByWindowTitle(QStringLiteral("Richard Burns Rally"), fakeProgram()));
    EXPECT_FALSE(processes.KillProcessByWindowTitle(QStringLiteral("Richard Burns Rally - DirectX9"),
                                                    QStringLiteral("/bin/sh")))
        << "another program's window owner is left alone";
    EXPECT_TRUE(runner.isRunning(gamePid));
    EXPECT_TRUE(
        processes.KillProcessByWindowTitle(QStringLiteral("Richard Burns Rally - DirectX9"), fakeProgram()));
    EXPECT_TRUE(processes.WaitForProcessExit(gamePid, std::chrono::seconds(30)));
    EXPECT_FALSE(runner.isRunning(gamePid));
    EXPECT_TRUE(windows.closeRequests.empty()) << "a kill asks no window anything";
}

// A program that may not be ended is asked through its window, and waited for a bounded time.
TEST(Processes, AsksAWindowToCloseAndWaitsForItAtMostTheLimit)
{
    using OnClose = testkit::FakeTopLevelWindows::OnCloseRequest;
    struct Case
    {
        const char* what;
        bool open;
        OnClose onClose;
        bool gone;
        std::vector<std::int64_t> sleeps;
    };
    // Here the limit is 300 ms and the window is checked every 100 ms. A window that stays open
    // therefore gives three sleeps of 100 ms before CloseWindowByTitle returns false.
    const Case cases[] = {
        {"no such window: nothing asked, no wait", false, OnClose::Closes, true, {}},
        {"a window that closes: gone at the first look", true, OnClose::Closes, true, {}},
        {"a window that stays: looked at every 100 ms up to the limit", true, OnClose::Stays, false,
         std::vector<std::int64_t>(3, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::FakeProcessRunner runner;
        testkit::FakeWaiter waiter;
        InstallErrors installErrors;
        Processes processes(runner, waiter, installErrors);
        testkit::FakeTopLevelWindows windows;
        processes.setTopLevelWindows(windows);
        // This window's title contains the searched title but is longer, so it must never be asked
        // to close.
        windows.open("Dunex RBR Manager - settings", 77);
        if (c.open) {
            windows.open("Dunex RBR Manager", 0, c.onClose);
        }

        EXPECT_EQ(
            processes.CloseWindowByTitle(QStringLiteral("Dunex RBR Manager"), std::chrono::milliseconds(300)),
            c.gone);
        EXPECT_EQ(windows.closeRequests,
                  c.open ? std::vector<std::string>{"Dunex RBR Manager"} : std::vector<std::string>{});
        EXPECT_EQ(waiter.sleeps(), c.sleeps);
        EXPECT_TRUE(windows.isOpen("Dunex RBR Manager - settings")) << "the whole title only";
    }
}

TEST(FailInstallation, ShowsTheDetailAboveTheSentenceAndEndsTheProgram)
{
    struct Case
    {
        QString detail;
        QString text;
    };
    // An empty detail gives the sentence alone; otherwise the detail comes first, then CR LF, then
    // the sentence.
    const Case cases[] = {
        {QString(), QStringLiteral("Your installation of Eyoda7698 is not valid !!!")},
        {QStringLiteral("Configuration File absent !"),
         QStringLiteral("Configuration File absent !\r\nYour installation of Eyoda7698 is not valid !!!")},
    };
    for (const Case& c : cases) {
        testkit::FakePrompter prompter;
        testkit::RecordingInstallationExit exit;
        // The recording exit counts end requests instead of ending the test process, so each case
        // expects exactly one.
        const Status failed = FailInstallation(prompter, exit, c.detail);
        EXPECT_EQ(exit.ends, 1) << "the program ends at the message";
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_EQ(prompter.prompts()[0].text, c.text);
        EXPECT_EQ(prompter.prompts()[0].icon, PromptIcon::Critical);
        EXPECT_EQ(prompter.prompts()[0].buttons, PromptButtons::Ok);
        EXPECT_TRUE(isBrokenInstallation(failed));
        EXPECT_EQ(failed.message(), c.detail);
    }
}

TEST(FailInstallation, NoOtherFailureIsABrokenInstallation)
{
    EXPECT_FALSE(isBrokenInstallation(Status::success()));
    EXPECT_FALSE(isBrokenInstallation(Status::failure(QStringLiteral("other"))));
    // A plain failure that carries kInvalidInstallationExitCode still does not count as a broken
    // installation; only a status from FailInstallation does.
    EXPECT_FALSE(
        isBrokenInstallation(Status::failure(kInvalidInstallationExitCode, QStringLiteral("code 3"))));
}

TEST(ShellOpen, LinksFromOutsideOpenOnlyAsHttpOrHttps)
{
    struct Case
    {
        const char* link;
        bool opened;
    };
    // The scheme is matched regardless of case, but a link also needs a host: "http:no-host" is
    // refused.
    const Case cases[] = {
        {"http://rally.example/live.asp?rallye=1", true},
        {"HTTPS://rally.example/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://rally.example/x", false},
        {"/usr/bin/xterm", false},
        {"http:no-host", false},
        {"", false},
    };
    for (const Case& c : cases) {
        RecordingOpener opener;
        const Status status = ShellOpenLink(opener, QString::fromUtf8(c.link));
        EXPECT_EQ(status.ok(), c.opened) << c.link;
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u) << c.link;
    }
}

TEST(ShellOpen, OpensFilesBelowTheGameFolderAndRefusesMissingOnes)
{
    QTemporaryDir game;
    ASSERT_TRUE(QDir(game.path()).mkpath(QStringLiteral("Eyoda7698/doc")));
    QFile file(game.path() + QStringLiteral("/Eyoda7698/doc/Help.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    RecordingOpener opener;
    // The backslashes and lower-case names resolve to the real Eyoda7698/doc/Help.html, which is
    // opened as a file URL under its actual name. The missing file is refused without reaching the
    // opener, so only two URLs are recorded.
    EXPECT_TRUE(ShellOpen(opener, QStringLiteral("eyoda7698\\doc\\help.html"), game.path()).ok());
    EXPECT_TRUE(ShellOpen(opener, QStringLiteral("https://rally.example/"), game.path()).ok());
    EXPECT_FALSE(ShellOpen(opener, QStringLiteral("Eyoda7698\\doc\\missing.html"), game.path()).ok());
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(file.fileName()));
    EXPECT_EQ(opener.opened[1], QUrl(QStringLiteral("https://rally.example/")));
}
