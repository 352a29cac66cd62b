#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/Result.h"
#include "platform/ProcessIdentity.h"
#include "platform/TopLevelWindows.h"

namespace pb {

class InstallErrors;
class Prompter;
class Waiter;

using ProcessId = platform::ProcessId;

// An outside program to run: the program and its arguments as a list, never one shell string, so
// blanks, quotes and shell characters in an argument reach the program as they are.
struct ProcessCommand
{
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the program's own current folder
    // Written to the program's standard input, which is then closed. Secrets (archive passwords)
    // travel here, out of reach of other users' process listings and of commandLine().
    QByteArray standardInput;
    // How long a run-and-wait lets the program run before ending it: long enough for the largest
    // archive of a package, short enough that a program that hangs does not hold the caller.
    std::chrono::milliseconds timeLimit = std::chrono::minutes(30);

    // The program and its arguments as one line, for the installation-problem list; arguments
    // holding blanks or quotes are quoted. Never contains the standard input.
    QString commandLine() const;
};

struct ProcessOutcome
{
    int exitCode = 0;
    bool crashed = false; // ended by a signal: the exit code says nothing
    QByteArray standardOutput;
    QByteArray standardError;
    bool timedOut = false; // ended by the caller at its time limit (then crashed as well)

    bool succeeded() const { return !crashed && exitCode == 0; }
};

// The operating system's side of running programs. QtProcessRunner is the real one; tests use a
// recording fake (testkit/fakes/FakeProcessRunner.h).
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    // One start: runs the program without a window, feeds it its standard input, and waits for its
    // end while letting pending events run every 100 ms, at most the command's time limit (then
    // the program is ended and the outcome says so). Fails only when the program could not be
    // started; how it ended is in the outcome.
    virtual Result<ProcessOutcome> runAndWait(const ProcessCommand& command) = 0;

    // Starts the program and leaves it running on its own.
    virtual Result<ProcessId> start(const ProcessCommand& command) = 0;

    virtual bool isRunning(ProcessId pid) = 0;

    // When the process under this id started; nothing once it has ended.
    virtual std::optional<platform::ProcessStartTime> startTime(ProcessId pid) = 0;
};

// A started process as it can be known again later: the system hands an ended process's id out
// again, so the id alone may come to name another program; with the start time it names the one.
struct StartedProcess
{
    ProcessId id = 0;
    platform::ProcessStartTime startTime = 0;
};

class QtProcessRunner final : public ProcessRunner
{
public:
    explicit QtProcessRunner(Waiter& waiter);

    Result<ProcessOutcome> runAndWait(const ProcessCommand& command) override;
    Result<ProcessId> start(const ProcessCommand& command) override;
    bool isRunning(ProcessId pid) override;
    std::optional<platform::ProcessStartTime> startTime(ProcessId pid) override;

private:
    Waiter& m_waiter;
};

// The program's dealings with other programs: run and wait, start, wait for an end, end a process.
class Processes
{
public:
    // Starts tried before a command counts as absent.
    static constexpr int kStartTries = 11;

    Processes(ProcessRunner& runner, Waiter& waiter, InstallErrors& installErrors);

    // Other programs' windows, found by their title; without them no window is ever found.
    void setTopLevelWindows(platform::TopLevelWindows& windows) { m_windows = &windows; }

    // Runs the command hidden and waits for its end. A start that fails is tried again at once
    // (events run in between), up to kStartTries starts; after the last failure the command line
    // followed by "absent" is added to the installation problems and the failure returned.
    // Otherwise the outcome carries the exit code, so callers can tell a failed command.
    Result<ProcessOutcome> RunHiddenAndWait(const ProcessCommand& command);

    // Starts the command and does not wait for it.
    Result<ProcessId> StartProcess(const ProcessCommand& command);

    // The process now under this id, to be known again later; nothing when none runs (one that
    // has already ended). Taken right after a start, it names the started process.
    std::optional<StartedProcess> identify(ProcessId pid);
    // Whether the process still runs: a process under its id that started at another time is
    // another program.
    bool isRunning(const StartedProcess& process);

    // Returns once the process has ended or the time limit has passed, letting events run every
    // 100 ms meanwhile; whether it ended.
    [[nodiscard]] bool WaitForProcessExit(ProcessId pid, std::chrono::milliseconds limit);

    // Ends the process when it runs the expected executable (platform::terminateProcess, which
    // checks it on a held handle); a reused id or another program is left alone. Returns whether
    // the process was ended. Id 0 and the program itself are refused.
    bool TerminateProcessById(ProcessId pid, const QString& expectedExecutable);
    // The same for a process known by its start time: another process under its id is left alone.
    bool TerminateProcess(const StartedProcess& process, const QString& expectedExecutable);

    // Finds the window with exactly this title and ends its process, under the same check.
    // Nothing happens when no window has the title.
    bool KillProcessByWindowTitle(const QString& title, const QString& expectedExecutable);

    // For a program whose executable is not known, which therefore is never ended: asks the
    // window with exactly this title to close, as its own Close command does, and waits for the
    // title to go, at most the limit, letting events run every 100 ms. Whether no window has the
    // title at the end (true at once when none had it).
    [[nodiscard]] bool CloseWindowByTitle(const QString& title, std::chrono::milliseconds limit);

private:
    bool terminate(ProcessId pid, const QString& expectedExecutable,
                   std::optional<platform::ProcessStartTime> expectedStart);
    // Polls until the condition no longer holds or the limit has passed; whether it ended.
    bool waitWhile(const std::function<bool()>& condition, std::chrono::milliseconds limit);

    ProcessRunner& m_runner;
    Waiter& m_waiter;
    InstallErrors& m_installErrors;
    platform::TopLevelWindows* m_windows = nullptr;
};

// Opens documents, folders and web pages with the desktop's default handler.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// Opens one of the program's own targets: an http or https address, or an existing file or folder
// (a relative path is taken below the game folder).
Status ShellOpen(ShellOpener& opener, const QString& target, const QString& gamePath);

// Opens a link that came from outside (a server answer, a web page): http and https only, so a
// link can never start a program or open a local file.
Status ShellOpenLink(ShellOpener& opener, const QString& link);

// The exit code of a program ended by a broken installation.
constexpr int kInvalidInstallationExitCode = 3;
// The Status code of a broken installation; no other failure of the program uses it.
constexpr int kBrokenInstallationStatus = 0x1B51;

// "Your installation of Eyoda7698 is not valid !!!", after the detail line when there is one.
QString invalidInstallationText(const QString& detail);

// How the program ends over a broken installation. The program's top ends the process at once
// with kInvalidInstallationExitCode: no shut-down routine, no close report, and no further step
// of the road that met the failure, whichever road it was. Only a test's stand-in returns.
class BrokenInstallationExit
{
public:
    virtual ~BrokenInstallationExit() = default;
    virtual void endProgram() = 0;
};

// Shows the broken-installation message (critical icon, OK) and ends the program. Where the end
// returns (a test's stand-in), the result is the failure, with the detail as its message, and
// every caller passes it up unchanged and does nothing more.
Status FailInstallation(Prompter& prompter, BrokenInstallationExit& exit, const QString& detail);

// Whether the failure is a broken installation, which ends the program.
bool isBrokenInstallation(const Status& status);

} // namespace pb
