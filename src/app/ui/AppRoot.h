#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "app/AppStartup.h"
#include "app/LoginState.h"
#include "app/Main.h"
#include "app/ui/BrowserPane.h"
#include "app/ui/DialogServices.h"
#include "app/ui/IndexForm.h"
#include "app/ui/QtFileChooser.h"
#include "app/ui/QtShellOpener.h"
#include "app/ui/QtSoundPlayer.h"
#include "core/HttpTransfer.h"
#include "core/InstallErrors.h"
#include "core/OpenFileDialog.h"
#include "core/Processes.h"
#include "core/Waiter.h"

namespace pb {

class MainWindow;
class MainWindowController;
class RallyWiring;
class ResultsWiring;
class SystemClockSetter;

namespace platform {
class SettingsStore;
class SingleInstance;
} // namespace platform

// The program's one owner of its services, its settings, its connection and its rally state: it
// builds the login window, and the main window with its controllers once a login succeeds.
class AppRoot
{
public:
    struct Platform
    {
        platform::SettingsStore& store;
        platform::SingleInstance& instance;
        Prompter& prompter;
        // Sets the PC's clock to the server's; empty: the system's. (Tests never touch the clock.)
        std::function<std::unique_ptr<SystemClockSetter>()> makeClockSetter = {};
        // Ends the process at once with the exit code, over a broken installation; empty: the
        // process ends there. Tests record the code instead.
        std::function<void(int exitCode)> endProcess = {};
    };

    AppRoot(EntryOptions options, Platform platform, BrowserPaneFactory makeBrowser);
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    // Shows the splash (on a start without arguments) and the login window, and runs the program
    // until it ends; the exit code.
    int run();

    // The login window's load, without the event loop (run() calls it).
    void showLoginWindow();

    IndexForm* loginWindow() const { return m_index.data(); }
    MainWindow* mainWindow() const;
    MainWindowController* mainController() const;
    const ConnectionState& connection() const { return m_connection; }
    ProfileSettings& settings() { return m_startup.settings; }
    // The rally side of the main window, once it is open.
    RallyWiring* rally() const;
    // The results side of the main window (the times table, the records), once it is open.
    ResultsWiring* results() const;

private:
    struct MainScreen;

    // Every road that meets a broken installation ends the program through this one end.
    class InstallationExit final : public BrokenInstallationExit
    {
    public:
        explicit InstallationExit(AppRoot& root) : m_root(root) {}
        void endProgram() override { m_root.endForBrokenInstallation(); }

    private:
        AppRoot& m_root;
    };

    void openMainWindow();
    LoginServices loginServices();
    // The new-version notice over the main window, when entering a rally finds a newer version.
    void showUpdateNotice();
    // The application start-up; a broken installation ends the program.
    void initApplication();
    // After the broken-installation message: the program ends at once with
    // kInvalidInstallationExitCode, without the shut-down routine.
    void endForBrokenInstallation();
    // File > Exit and File > Index: the shut-down, which may leave an open rally, clean the game
    // folder and put its set-up back.
    void quitProgram(bool restart);
    // The main window's place and state in twips, as the settings keep it; nothing without it.
    std::optional<WindowPlacement> windowPlacement() const;
    DialogServices dialogServices();

    EntryOptions m_options;
    Platform m_platform;
    BrowserPaneFactory m_makeBrowser;

    StartupState m_startup;
    InstallErrors m_installErrors;
    InstallationExit m_installationExit{*this};
    QtProcessRunner m_processRunner;
    // Other programs' windows by their title: the ratio tool's and the manager tool's.
    std::unique_ptr<platform::TopLevelWindows> m_windows = platform::createTopLevelWindows();
    Processes m_processes;
    StartupServices m_startupServices;
    ConnectionState m_connection;
    ServerAddresses m_addresses;
    QtShellOpener m_shell;
    QtSoundPlayer m_sound;
    QtFileChooser m_files;
    OpenFileDialog m_openFile;
    EventLoopWaiter m_transferWaiter;
    QtHttpTransfer m_mainTransfer{m_transferWaiter};

    bool m_brokenInstallation = false;
    bool m_shuttingDown = false; // File > Exit or Index is under way, or has ended the program
    QPointer<IndexForm> m_index; // deletes itself when it closes
    std::unique_ptr<MainScreen> m_main;
};

// The game folder: the program's own folder, unless the setting "Program"/"GamePath" names one (a
// Linux install, the demo).
QString programGameFolder(platform::SettingsStore& store, const QString& applicationFolder);

// The runner of the game folder's programs from the setting "Program"/"Launcher" (an argument
// list, never passed to a shell); without the setting, the system's default.
QStringList launcherCommand(platform::SettingsStore& store);

} // namespace pb
