/*
 * Runs, watches and ends outside programs, and opens targets with the desktop handler.
 * QtProcessRunner does the system work through QProcess and the platform layer. Processes builds
 * on any ProcessRunner: it retries failed starts, records commands that never start in
 * InstallErrors, polls through the Waiter, and ends processes only through
 * platform::terminateProcess; window lookups need setTopLevelWindows first. ShellOpen and
 * ShellOpenLink check targets before the ShellOpener sees them.
 */
#include "core/Processes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/GamePath.h"
#include "core/InstallErrors.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "platform/ProcessMemory.h"

namespace pb {
namespace {

// Poll slice used for waiting on a run, a process end or a window close.
constexpr int kPollMs = 100;
// Starting a program is the system's work of a moment; a start that takes longer has failed.
constexpr int kStartMs = 30'000;

QString quotedArgument(const QString& argument)
{
    // An argument without blanks, tabs or quotes passes unchanged. Any other argument, including
    // an empty one, is wrapped in quotes with each inner quote backslash-escaped, so a "b" becomes
    // "a \"b\"".
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
        !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"'))) {
        return argument;
    }
    QString escaped = argument;
    escaped.replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void prepare(QProcess& process, const ProcessCommand& command)
{
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    if (!command.workingDirectory.isEmpty()) {
        process.setWorkingDirectory(command.workingDirectory);
    }
}

} // namespace

QString ProcessCommand::commandLine() const
{
    QStringList parts;
    parts.reserve(arguments.size() + 1);
    parts.append(quotedArgument(program));
    for (const QString& argument : arguments) {
        parts.append(quotedArgument(argument));
    }
    return parts.join(QLatin1Char(' '));
}

QtProcessRunner::QtProcessRunner(Waiter& waiter) : m_waiter(waiter) {}

Result<ProcessOutcome> QtProcessRunner::runAndWait(const ProcessCommand& command)
{
    QProcess process;
    prepare(process, command);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(kStartMs)) {
        return Status::failure(
            QStringLiteral("Cannot start %1: %2").arg(command.program, process.errorString()));
    }
    if (!command.standardInput.isEmpty()) {
        // A program that ends without reading its input makes this write fail; its outcome tells.
        process.write(command.standardInput);
    }
    // Closing the write side gives the program end of input even when nothing was written, so a
    // program that reads to the end does not wait for more.
    process.closeWriteChannel();

    // waitForFinished both reads the program's output (so a full pipe never stalls it) and
    // notices its end; between slices the window's events run. A program that outlives its
    // limit is ended: it is this process's own child, held by QProcess until it is collected.
    const std::int64_t deadline = m_waiter.nowMs() + command.timeLimit.count();
    bool timedOut = false;
    while (process.state() != QProcess::NotRunning) {
        if (process.waitForFinished(kPollMs)) {
            break;
        }
        if (m_waiter.nowMs() >= deadline) {
            timedOut = true;
            process.kill();
            // After the kill the program is waited for again, at most 30 s, so its exit status and
            // remaining output can be read below.
            process.waitForFinished(kStartMs);
            break;
        }
        m_waiter.processEvents();
    }

    ProcessOutcome outcome;
    outcome.timedOut = timedOut;
    // A timed-out run counts as crashed and gets exit code -1, so succeeded() is false whatever
    // the program would have returned.
    outcome.crashed = timedOut || process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = outcome.crashed ? -1 : process.exitCode();
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    return outcome;
}

Result<ProcessId> QtProcessRunner::start(const ProcessCommand& command)
{
    QProcess process;
    prepare(process, command);
    qint64 pid = 0;
    // A start that reports success but gives no positive process id is treated as failed.
    if (!process.startDetached(&pid) || pid <= 0) {
        return Status::failure(
            QStringLiteral("Cannot start %1: %2").arg(command.program, process.errorString()));
    }
    return static_cast<ProcessId>(pid);
}

bool QtProcessRunner::isRunning(ProcessId pid)
{
    return platform::processIsRunning(pid);
}

std::optional<platform::ProcessStartTime> QtProcessRunner::startTime(ProcessId pid)
{
    return platform::processStartTime(pid);
}

Processes::Processes(ProcessRunner& runner, Waiter& waiter, InstallErrors& installErrors)
    : m_runner(runner), m_waiter(waiter), m_installErrors(installErrors)
{}

Result<ProcessOutcome> Processes::RunHiddenAndWait(const ProcessCommand& command)
{
    Status lastFailure = Status::failure(QStringLiteral("Not started"));
    // Only start failures repeat; a program that starts and exits with an error code returns at
    // once as ok.
    for (int attempt = 1; attempt <= kStartTries; ++attempt) {
        Result<ProcessOutcome> outcome = m_runner.runAndWait(command);
        if (outcome.ok()) {
            return outcome;
        }
        lastFailure = outcome.status();
        m_waiter.processEvents();
    }
    // Reached only after all kStartTries starts have failed; the result is the last start's
    // failure.
    m_installErrors.addItem(command.commandLine() + QStringLiteral("absent"));
    return lastFailure;
}

Result<ProcessId> Processes::StartProcess(const ProcessCommand& command)
{
    return m_runner.start(command);
}

std::optional<StartedProcess> Processes::identify(ProcessId pid)
{
    const std::optional<platform::ProcessStartTime> started = m_runner.startTime(pid);
    if (!started) {
        return std::nullopt;
    }
    return StartedProcess{pid, *started};
}

bool Processes::isRunning(const StartedProcess& process)
{
    // An ended process gives no start time, which never equals the recorded one. Both an ended
    // process and an id now held by a newer process therefore read as not running.
    return m_runner.startTime(process.id) == process.startTime;
}

bool Processes::WaitForProcessExit(ProcessId pid, std::chrono::milliseconds limit)
{
    return waitWhile([this, pid] { return m_runner.isRunning(pid); }, limit);
}

bool Processes::waitWhile(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const std::int64_t deadline = m_waiter.nowMs() + limit.count();
    // The condition is tested before the clock, so a condition that is already false returns true
    // even with a zero limit. Otherwise it is tested again after each 100 ms sleep until the
    // deadline.
    while (condition()) {
        if (m_waiter.nowMs() >= deadline) {
            return false;
        }
        m_waiter.sleep(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

bool Processes::TerminateProcessById(ProcessId pid, const QString& expectedExecutable)
{
    return terminate(pid, expectedExecutable, std::nullopt);
}

bool Processes::TerminateProcess(const StartedProcess& process, const QString& expectedExecutable)
{
    return terminate(process.id, expectedExecutable, process.startTime);
}

bool Processes::terminate(ProcessId pid, const QString& expectedExecutable,
                          std::optional<platform::ProcessStartTime> expectedStart)
{
    // Refused before any platform call: id 0, this program's own id, or an empty executable to
    // check against.
    if (pid == 0 || pid == platform::currentProcessId() || expectedExecutable.isEmpty()) {
        return false;
    }
    // The one way a process is ended: the platform checks the executable (and the start time) on
    // a handle it holds, so a process id reused between the check and the end cannot be hit.
    return platform::terminateProcess(pid, QFile::encodeName(expectedExecutable).toStdString(),
                                      expectedStart);
}

bool Processes::KillProcessByWindowTitle(const QString& title, const QString& expectedExecutable)
{
    if (m_windows == nullptr) {
        return false;
    }
    const std::optional<platform::TitledWindow> window = m_windows->find(title.toStdString());
    if (!window || !window->owner) {
        return false;
    }
    return TerminateProcessById(*window->owner, expectedExecutable);
}

bool Processes::CloseWindowByTitle(const QString& title, std::chrono::milliseconds limit)
{
    if (m_windows == nullptr) {
        // Without a window list no title can ever be found, which here counts as closed.
        return true;
    }
    const std::string name = title.toStdString();
    const std::optional<platform::TitledWindow> window = m_windows->find(name);
    if (!window) {
        return true;
    }
    if (!m_windows->requestClose(window->handle)) {
        return false;
    }
    // name lives until waitWhile returns, so the lambda may hold it by reference; each poll looks
    // the title up again.
    return waitWhile([this, &name] { return m_windows->find(name).has_value(); }, limit);
}

Status ShellOpen(ShellOpener& opener, const QString& target, const QString& gamePath)
{
    const QString trimmed = target.trimmed();
    // Web addresses are detected before the emptiness check and go through ShellOpenLink, so they
    // get the same scheme and host checks as outside links.
    if (trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return ShellOpenLink(opener, trimmed);
    }
    if (trimmed.isEmpty()) {
        return Status::failure(QStringLiteral("Nothing to open"));
    }
    const QString asWritten = QDir::fromNativeSeparators(trimmed);
    // A relative target goes to gameFile in its trimmed form with separators as written; only an
    // absolute one is converted to forward slashes first.
    const QString path =
        QDir::isAbsolutePath(asWritten) ? resolvePath(asWritten) : gameFile(gamePath, trimmed);
    if (!QFileInfo::exists(path)) {
        return Status::failure(QStringLiteral("%1 does not exist").arg(path));
    }
    if (!opener.openUrl(QUrl::fromLocalFile(path))) {
        return Status::failure(QStringLiteral("Cannot open %1").arg(path));
    }
    return Status::success();
}

Status ShellOpenLink(ShellOpener& opener, const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return Status::failure(
            QStringLiteral("Refused to open %1: only http and https links are opened").arg(link));
    }
    if (!opener.openUrl(url)) {
        return Status::failure(QStringLiteral("Cannot open %1").arg(link));
    }
    return Status::success();
}

QString invalidInstallationText(const QString& detail)
{
    const QString sentence = QStringLiteral("Your installation of Eyoda7698 is not valid !!!");
    if (detail.isEmpty()) {
        return sentence;
    }
    return detail + QStringLiteral("\r\n") + sentence;
}

Status FailInstallation(Prompter& prompter, BrokenInstallationExit& exit, const QString& detail)
{
    prompter.tell(invalidInstallationText(detail), QString(), PromptIcon::Critical);
    // The message is shown before endProgram; the returned failure is reached only when endProgram
    // returns.
    exit.endProgram();
    return Status::failure(kBrokenInstallationStatus, detail);
}

bool isBrokenInstallation(const Status& status)
{
    return status.code() == kBrokenInstallationStatus;
}

} // namespace pb
