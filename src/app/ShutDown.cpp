/*
 * Carries out the program's exit. QuitProgram asks before abandoning a running rally, blocks input
 * and sends the closing reports. It then saves the settings, closes the game, and cleans and
 * restores the game folder. Last, it releases the single-instance lock and ends or restarts the
 * program. ShutDown works only through the interfaces in ShutDownServices and the values in
 * ShutDownSetup; the classes after it implement those interfaces over the rally flow, the report
 * transfer, the game process and the process runner. Its pauses use the profile's pause and
 * loading times.
 */
#include "app/ShutDown.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/GameMemory.h"
#include "core/GamePath.h"
#include "core/HttpTransfer.h"
#include "core/Ini.h"
#include "core/Messages.h"
#include "core/Processes.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "prep/PreparedSetupStore.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/RunReports.h"
#include "results/LivePages.h"

namespace pb {
namespace {

// Owner write permission is added first so a read-only file can be removed; a missing path is
// skipped and a failed removal is ignored.
void removeFile(const QString& path)
{
    if (QFileInfo::exists(path)) {
        QFile file(path);
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        (void)file.remove();
    }
}

// The game's crash dumps: the files of the game folder named after the computer and ending in
// ".dmp", hidden ones included. Without a name nothing is taken for one.
void deleteCrashDumps(const QString& gamePath, const QString& computerName)
{
    if (computerName.isEmpty()) {
        return;
    }
    const QDir folder(gamePath);
    const QStringList dumps =
        folder.entryList({QStringLiteral("*.dmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : dumps) {
        // Prefix match with letter case ignored; e.g. with the name "PC1", "pc1-a.dmp" is removed
        // and "x-PC1.dmp" is not.
        if (name.startsWith(computerName, Qt::CaseInsensitive)) {
            removeFile(folder.filePath(name));
        }
    }
}

// Both exit reports carry the same account, login and rally id.
ReportValues exitValues(const RallyFlow& flow)
{
    ReportValues values;
    values.account = flow.config().AccountNumber;
    values.login = flow.config().LoginName;
    values.rally = flow.state().rally.RallyId;
    return values;
}

} // namespace

ShutDown::ShutDown(ShutDownServices services, ShutDownSetup setup) : m_s(services), m_setup(std::move(setup))
{}

void ShutDown::wait(int milliseconds)
{
    m_s.waiter.sleep(std::chrono::milliseconds(milliseconds));
}

void ShutDown::tell(const QString& what, const Status& status)
{
    // The status message follows the text after a blank line.
    m_s.prompter.tell(what + QStringLiteral("\r\n\r\n") + status.message(), {}, PromptIcon::Exclamation);
}

// The beep tells the user the click was refused; the callers then return false before changing
// anything.
bool ShutDown::refusedWhileAStepRuns()
{
    if (!m_s.window.stepRunning()) {
        return false;
    }
    m_s.window.beep();
    return true;
}

// Returns false when it stopped before changing anything, that is when a step was running or the
// answer was not yes. Once the shut-down has run it returns true, including the early return after
// a broken installation.
bool ShutDown::QuitProgram(bool restart)
{
    if (refusedWhileAStepRuns()) {
        return false;
    }
    const bool leavingARally = m_s.rally.rallyInProgress();
    if (leavingARally) {
        const QString question = m_s.messages.GetMessageText(
            QStringLiteral("M10"),
            QStringLiteral("Do you want to really stop the rally or session in progress ?\r\n"
                           "You will not be able to continue the rally or session in progress "
                           "any more\r\nafter the start of the first stage!\r\n\r\n"
                           "To stop nevertheless?"));
        if (m_s.prompter.ask(question, QStringLiteral("Caution"), PromptButtons::YesNo,
                             PromptIcon::Critical) != PromptAnswer::Yes) {
            return false;
        }
        // The question let events run: a step may have begun meanwhile.
        if (refusedWhileAStepRuns()) {
            return false;
        }
    }
    // From here every step waits while letting events run (the close pages for the server): no
    // click may start anything beside the shut-down, or a second one.
    m_s.window.stopTakingInput();
    if (leavingARally) {
        m_s.window.hideLiveBar();
        // The session close is sent only when the current stage is past 1. Both report results are
        // discarded, so a failed report does not hold up the exit.
        if (m_s.rally.currentStage() > 1) {
            (void)m_s.reports.closeSession();
        }
        (void)m_s.reports.closeRally();
    }
    // Runs whether or not a rally was in progress.
    m_s.rally.giveUp();
    // Saved first: a later step (the system archive's check) may end the program by itself.
    if (const Status saved = m_s.window.saveSettings(); !saved) {
        tell(QStringLiteral("Your settings could not be saved."), saved);
    }

    // The ratio tool is stopped in every case, whether or not the game then closes.
    m_s.housekeeping.stopRatioTool();
    // The game's folder is touched only once the game has gone: under a running game the system
    // archive would be unpacked over the executable it runs, and the game would play on unwatched.
    if (const Status closed = m_s.game.closeGame(); !closed) {
        tell(QStringLiteral("The game could not be closed, so its folder was left as it is. Close the "
                            "game; the next start from Pitboard2010 prepares the folder again."),
             closed);
    } else {
        cleanGameFolder();
        // On a broken installation it returns true at once, skipping the progress, the lock
        // release and the end below.
        if (m_setup.restoreSetupOnExit && isBrokenInstallation(RestoreGameSetup())) {
            return true;
        }
    }
    m_s.window.setProgress(100);
    // The pause is the profile's pause setting in milliseconds, applied before and after the lock
    // release.
    wait(m_setup.pauseMode);

    m_s.exit.releaseInstanceLock();
    wait(m_setup.pauseMode);
    // A failed restart is only reported; the program ends either way.
    if (restart) {
        if (const Status started = m_s.exit.restart(); !started) {
            tell(QStringLiteral("Pitboard2010 could not be started again."), started);
        }
    }
    m_s.exit.end();
    return true;
}

void ShutDown::cleanGameFolder()
{
    const QString& game = m_setup.gamePath;
    deleteCrashDumps(game, m_setup.computerName);
    removeFile(gameFile(game, QStringLiteral("CRASHDUMP.TXT")));
    removeFile(gameFile(game, QStringLiteral("Eyoda7698\\pack.ini")));
    if (!m_setup.tempFolder.isEmpty()) {
        removeFile(joinPath(m_setup.tempFolder, QStringLiteral("QXM.ini")));
    }
    m_s.housekeeping.RestoreBasicSounds();
    if (m_setup.daylightChosen) {
        m_s.housekeeping.DeleteLightPlugin();
    }
    // For a game that was windowed, Fullscreen is written as " false", leading space included,
    // into the game's ini; the write result is ignored.
    if (m_setup.gameWasWindowed) {
        (void)WriteIniString(gameFile(game, QStringLiteral("richardburnsrally.ini")),
                             QStringLiteral("Settings"), QStringLiteral("Fullscreen"),
                             QStringLiteral(" false"));
    }
    m_s.housekeeping.CleanMiscFolder();
}

Status ShutDown::RestoreGameSetup()
{
    ShutDownWindow& window = m_s.window;
    ShutDownHousekeeping& house = m_s.housekeeping;
    // The loading setting is taken as seconds; e.g. 3 gives pauses of 3000 ms.
    const int loading = m_setup.loadingMode * 1000;
    window.setProgress(1);
    PreparedSetupStore record(m_s.store);
    const PreparedSetup setup = record.setup();
    window.setProgress(25);

    // A broken installation ends the restore at once with that status. Any other extraction
    // failure is kept as the first error while the later steps still run.
    Status restored = house.ExtractSystem();
    if (isBrokenInstallation(restored)) {
        return restored;
    }
    // A record without its pack or its mode names no saved games or track folders to move back.
    const bool setUp = !setup.package.isEmpty() && !setup.mode.isEmpty();
    // Keeps the first failure: once restored holds an error, later statuses are ignored.
    const auto step = [&restored](const Status& status) {
        if (restored && !status) {
            restored = status;
        }
    };
    if (setUp) {
        step(house.StashSavedGames(setup.package, modWord(setup.mode)));
        // This loading pause runs only with a set-up; the one after the 50 percent mark always
        // runs.
        wait(loading);
    }
    window.setProgress(40);
    if (setUp) {
        step(house.RestoreNormalSavedGames());
    }
    window.setProgress(50);
    wait(loading);
    if (setUp) {
        step(house.StashTrackFolders(setup.mode));
    }
    window.setProgress(85);
    // The record is cleared only when every step succeeded, so after a failure the same record is
    // used again next time.
    if (restored) {
        step(record.clearAll());
    }
    if (!restored) {
        tell(QStringLiteral("The game's set-up could not be put back completely. It will be tried again when "
                            "Pitboard2010 closes after its next start of the game."),
             restored);
    }
    window.setProgress(90);
    wait(loading);
    window.setProgress(100);
    return restored;
}

// Reads the flow's in-progress flag directly; giveUp clears that flag and changes nothing else in
// the rally state.
bool FlowShutDownRally::rallyInProgress() const
{
    return m_flow.state().rally.RallyInProgress;
}

int FlowShutDownRally::currentStage() const
{
    return m_flow.state().rally.CurrentStage;
}

void FlowShutDownRally::giveUp()
{
    m_flow.mutableState().rally.RallyInProgress = false;
}

// The session close goes through the live pane rather than a form post; a false from OpenLivePage
// becomes a failure, which QuitProgram discards.
Status TransferExitReports::closeSession()
{
    const ReportRequest form = buildReport(Report::IdleClose, exitValues(m_flow),
                                           {m_flow.config().ServerBaseUrl, m_flow.state().rally.PagePrefix});
    if (!m_livePages.OpenLivePage(HttpUrl(m_flow.config().ServerBaseUrl, form.page, form.body))) {
        return Status::failure(QStringLiteral("The live pane opens no page in play-alone mode."));
    }
    return Status::success();
}

Status TransferExitReports::closeRally()
{
    const ReportRequest request =
        buildReport(Report::ExitClose, exitValues(m_flow),
                    {m_flow.config().ServerBaseUrl, m_flow.state().rally.PagePrefix});
    // The timeout is cut to whole seconds; e.g. 2500 ms becomes 2.
    return InetPostForm(
        m_transfer, m_flow.config().mode, request.url, request.body,
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(request.timeout).count()));
}

bool FlowShutDownGame::windowPresent()
{
    return m_d.memory.IsGameWindowPresent();
}

bool FlowShutDownGame::launchedRuns()
{
    // False when nothing was launched.
    return m_d.launched && m_d.processes.isRunning(*m_d.launched);
}

void FlowShutDownGame::closeWindow(std::chrono::milliseconds within)
{
    // The closer answers from the event loop, perhaps after this wait has given up on it.
    const auto answered = std::make_shared<bool>(false);
    // A timed-out wait is ignored; closeGame looks at the game again afterwards.
    m_d.services.CloseGameProcess([answered](const Status&) { *answered = true; });
    (void)m_d.waiter.waitUntil([answered] { return *answered; }, within);
}

void FlowShutDownGame::endLaunched()
{
    // Tries each executable name in order and stops at the first one the terminate call reports as
    // ended.
    for (const QString& executable : m_d.executables) {
        if (m_d.processes.TerminateProcess(*m_d.launched, executable)) {
            return;
        }
    }
}

Status FlowShutDownGame::closeGame()
{
    // How often the launched process is looked at: a loader that does not run the game yet is
    // tried again at the next look.
    constexpr std::chrono::milliseconds kLook(100);
    const auto running = [this] { return windowPresent() || launchedRuns(); };
    // One deadline covers the whole close; e.g. a limit of 10000 ms at now 5000 gives 15000, and
    // left() never goes below 0.
    const std::int64_t deadline = m_d.waiter.nowMs() + m_d.limit.count();
    const auto left = [this, deadline] {
        return std::chrono::milliseconds(std::max<std::int64_t>(0, deadline - m_d.waiter.nowMs()));
    };
    // Each round asks the window to close within the time left, ends the launched process, then
    // waits up to 100 ms for both to be gone; e.g. with 40 ms left the wait is 40 ms.
    while (running() && left().count() > 0) {
        if (windowPresent()) {
            closeWindow(left());
        }
        if (launchedRuns()) {
            endLaunched();
        }
        (void)m_d.waiter.waitUntil([&running] { return !running(); }, std::min(kLook, left()));
    }
    // Checked once more after the loop, so a game that went away during the last wait counts as
    // closed.
    if (running()) {
        return Status::failure(QStringLiteral("The game still runs."));
    }
    return Status::success();
}

ProcessProgramExit::ProcessProgramExit(platform::SingleInstance& instance, ProcessRunner& runner,
                                       QString executable, std::function<void()> endProgram)
    : m_instance(instance), m_runner(runner), m_executable(std::move(executable)),
      m_end(std::move(endProgram))
{}

void ProcessProgramExit::releaseInstanceLock()
{
    m_instance.release();
}

// Starts the same executable with the restart argument; only the start result is reported.
Status ProcessProgramExit::restart()
{
    ProcessCommand command;
    command.program = m_executable;
    command.arguments = {QStringLiteral("/restart")};
    const Result<ProcessId> started = m_runner.start(command);
    return started ? Status::success() : started.status();
}

// Without an end callback nothing happens here.
void ProcessProgramExit::end()
{
    if (m_end) {
        m_end();
    }
}

} // namespace pb
