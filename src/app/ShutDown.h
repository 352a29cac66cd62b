#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "core/Processes.h"
#include "core/Result.h"

namespace pb {

namespace platform {
class SettingsStore;
class SingleInstance;
} // namespace platform
class GameMemory;
class HttpTransfer;
class LivePages;
class MessageTexts;
class ProcessRunner;
class Processes;
class Prompter;
class RallyFlow;
class RallyServices;
class Waiter;

// The open rally as the shut-down sees it.
class ShutDownRally
{
public:
    virtual ~ShutDownRally() = default;
    virtual bool rallyInProgress() const = 0;
    virtual int currentStage() const = 0;
    // The rally is given up: RallyInProgress cleared, so that no timer acts on it any more.
    virtual void giveUp() = 0;
};

// The two pages that tell the server the driver left an open rally.
class ExitReports
{
public:
    virtual ~ExitReports() = default;
    // post_close_session.asp: the rally had started. Opened in the live pane as a live page, so
    // that the server takes it as the client's; the close that follows gives it time to go out.
    virtual Status closeSession() = 0;
    // post_close.asp, the exit's form, waited for at most 5 seconds, so that the program does not
    // end while it is on its way.
    virtual Status closeRally() = 0;
};

// What the shut-down asks of the game preparation's housekeeping. The set-up steps say whether
// they worked, so that a set-up that could not be put back keeps its record, and the exit after
// the next start tries again.
class ShutDownHousekeeping
{
public:
    virtual ~ShutDownHousekeeping() = default;
    virtual void stopRatioTool() = 0; // the 3D ratio tool's window "Tarvo3DRatio"
    virtual void RestoreBasicSounds() = 0;
    virtual void DeleteLightPlugin() = 0;
    virtual void CleanMiscFolder() = 0;
    virtual Status ExtractSystem() = 0;
    virtual Status StashSavedGames(const QString& pack, const QString& modWord) = 0;
    virtual Status RestoreNormalSavedGames() = 0;
    virtual Status StashTrackFolders(const QString& mode) = 0;
};

// The main window during the shut-down.
class ShutDownWindow
{
public:
    virtual ~ShutDownWindow() = default;
    virtual void hideLiveBar() = 0; // frmTemps
    // The window stays in view (the progress shows) but takes no more input.
    virtual void stopTakingInput() = 0;
    // Whether a step that waits while letting events run is under way (a start, the rally entry,
    // a manual send, a session's closing reports): it would go on after the shut-down, beside or
    // after the restore.
    virtual bool stepRunning() const = 0;
    virtual void beep() = 0;
    virtual void setProgress(int percent) = 0;
    // The profile settings with the window's place and state.
    virtual Status saveSettings() = 0;
};

// The game, which has to be gone before the shut-down touches its folder: unpacking the system
// archive would replace the executable it runs, and the game would play on unwatched.
class ShutDownGame
{
public:
    virtual ~ShutDownGame() = default;
    // Ends the game when it runs (its window, or the process the last start launched, whose window
    // may not be there yet) and waits for it to go, a bounded time, letting events run. Fails while
    // it still runs; succeeds at once when no game runs.
    virtual Status closeGame() = 0;
};

// How the program ends.
class ProgramExit
{
public:
    virtual ~ProgramExit() = default;
    virtual void releaseInstanceLock() = 0;
    // Starts this program again with "/restart", which brings the driver back to the login.
    virtual Status restart() = 0;
    // Ends the program at once.
    virtual void end() = 0;
};

// The shut-down's values.
struct ShutDownSetup
{
    QString gamePath;
    QString tempFolder;              // the program's private temporary folder
    QString computerName;            // the crash dumps the game writes start with it
    int pauseMode = 1000;            // milliseconds
    int loadingMode = 1;             // seconds
    bool restoreSetupOnExit = false; // a start prepared the game folder
    bool gameWasWindowed = false;    // the game's INI said windowed before a rally forced full screen
    bool daylightChosen = false;     // the light list stands on its first entry
};

struct ShutDownServices
{
    Prompter& prompter;
    const MessageTexts& messages;
    Waiter& waiter;
    ShutDownRally& rally;
    ExitReports& reports;
    ShutDownHousekeeping& housekeeping;
    platform::SettingsStore& store; // holds the preparation's set-up record
    ShutDownWindow& window;
    ProgramExit& exit;
    ShutDownGame& game;
};

// File > Exit and File > Index: leaves an open rally (when the driver confirms) with its close
// pages, closes a game that still runs, cleans the game folder, puts the game's set-up back, and
// ends the program or starts it again. The settings are saved before any step that could end the
// program. While another step runs (ShutDownWindow::stepRunning) it refuses with a beep, before
// and after its question; from the driver's answer on the window takes no input, so nothing starts
// beside it. A game that cannot be closed keeps its folder as it is: the driver is told, and the
// program still ends.
class ShutDown
{
public:
    ShutDown(ShutDownServices services, ShutDownSetup setup);

    // Returns false when the driver chose to stay in the open rally or another step runs (nothing
    // happened); otherwise
    // the program has been ended (or, with a test's exit, the steps have all run).
    bool QuitProgram(bool restart);

    // Undoes the pack and mod set-up of the last preparation. The record is emptied only when
    // every step worked; otherwise the driver is told, and the exit that follows the next start
    // (which prepares the folder again) tries again. A missing
    // system archive is a broken installation, which has ended the program: nothing more is done.
    Status RestoreGameSetup();

private:
    bool refusedWhileAStepRuns();
    void cleanGameFolder();
    void wait(int milliseconds);
    void tell(const QString& what, const Status& status);

    ShutDownServices m_s;
    ShutDownSetup m_setup;
};

// The open rally of the rally flow.
class FlowShutDownRally final : public ShutDownRally
{
public:
    explicit FlowShutDownRally(RallyFlow& flow) : m_flow(flow) {}
    bool rallyInProgress() const override;
    int currentStage() const override;
    void giveUp() override;

private:
    RallyFlow& m_flow;
};

// The exit's pages: the session's close in the live pane, the rally's close on the main window's
// transfer.
class TransferExitReports final : public ExitReports
{
public:
    TransferExitReports(RallyFlow& flow, HttpTransfer& transfer, LivePages& livePages)
        : m_flow(flow), m_transfer(transfer), m_livePages(livePages)
    {}
    Status closeSession() override;
    Status closeRally() override;

private:
    RallyFlow& m_flow;
    HttpTransfer& m_transfer;
    LivePages& m_livePages;
};

// The game as the rally flow and the starts know it: its window is closed as the end of a stage
// closes it (the flow's game closer), and the process the last start launched, which may still be
// starting, is ended once it runs one of the expected executables (a loader becomes the game a
// moment after its launch). That process is known by its start time too: once it has ended, a
// program the system gave its id is neither waited for nor ended.
class FlowShutDownGame final : public ShutDownGame
{
public:
    struct Deps
    {
        GameMemory& memory;      // the game's window
        RallyServices& services; // its game closer
        Processes& processes;    // whether the launched process still runs, and its end
        Waiter& waiter;
        std::optional<StartedProcess> launched; // the process the last start launched
        QStringList executables;                // what it may run to be ended
        std::chrono::milliseconds limit = std::chrono::seconds(10);
    };

    explicit FlowShutDownGame(Deps deps) : m_d(std::move(deps)) {}
    Status closeGame() override;

private:
    bool windowPresent();
    bool launchedRuns();
    void closeWindow(std::chrono::milliseconds within);
    void endLaunched();

    Deps m_d;
};

// Ends this process; a restart starts its own executable by an argument list.
class ProcessProgramExit final : public ProgramExit
{
public:
    ProcessProgramExit(platform::SingleInstance& instance, ProcessRunner& runner, QString executable,
                       std::function<void()> endProgram);
    void releaseInstanceLock() override;
    Status restart() override;
    void end() override;

private:
    platform::SingleInstance& m_instance;
    ProcessRunner& m_runner;
    QString m_executable;
    std::function<void()> m_end;
};

} // namespace pb
