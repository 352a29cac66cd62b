/*
 * Builds and owns the program's windows: run shows the splash and the login window, openMainWindow
 * assembles the main screen's wiring objects when the login asks for it, and quitProgram builds a
 * shut-down from that screen's parts for each exit request. The startup and login services carry
 * callbacks back into this root, so the start-up routine, the main window and the program's end
 * are reached from the login window. MainScreen exists only once openMainWindow has run; before
 * that the accessors return null.
 */
#include "app/ui/AppRoot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>

#include "app/MainChoicePanelHost.h"
#include "app/ShutDown.h"
#include "app/ShutDownHousekeeping.h"
#include "app/TransferPageFetcher.h"
#include "app/ui/IndexForm.h"
#include "app/ui/MainPaneAdapters.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "app/ui/RallyWiring.h"
#include "app/ui/ResultsWiring.h"
#include "app/ui/SettingsDialog.h"
#include "app/ui/SoftwareUpdateForm.h"
#include "app/ui/SplashWindow.h"
#include "app/ui/StartsWiring.h"
#include "core/MachineId.h"
#include "core/PackVersions.h"
#include "core/ProgramLauncher.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "platform/MachineIdentity.h"
#include "platform/RegistryReader.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "prep/ChoicePanel.h"
#include "prep/StageStart.h"
#include "prep/StartButtonControls.h"
#include "prep/ui/ChoicePanelView.h"
#include "rally/CountdownTimer.h"
#include "rally/RallyFlow.h"
#include "rally/RallySession.h"
#include "rally/SystemClockSetter.h"

namespace pb {
namespace {

// The main window during the shut-down: the live bar goes, the window stays in view with its
// progress bar but takes no more input.
class MainShutDownWindow final : public ShutDownWindow
{
public:
    MainShutDownWindow(MainWindow& window, MainWindowController& controller, ChoicePanelControls& controls,
                       std::function<Status()> save, std::function<bool()> stepRunning)
        : m_window(window), m_controller(controller), m_controls(controls), m_save(std::move(save)),
          m_stepRunning(std::move(stepRunning))
    {}

    void hideLiveBar() override { m_controller.hideLiveBar(); }
    // A disabled window takes no input but is still drawn, so the progress bar stays visible
    // during the shut-down.
    void stopTakingInput() override { m_window.setEnabled(false); }
    bool stepRunning() const override { return m_stepRunning(); }
    void beep() override { QApplication::beep(); }
    // The bar is made visible on every call, whatever its state before the first step.
    void setProgress(int percent) override
    {
        m_controls.ProgressBar1.setVisible(true);
        m_controls.ProgressBar1.setValue(percent);
    }
    Status saveSettings() override { return m_save(); }

private:
    MainWindow& m_window;
    MainWindowController& m_controller;
    ChoicePanelControls& m_controls;
    std::function<Status()> m_save;
    std::function<bool()> m_stepRunning;
};

constexpr const char* kGamePathKey = "GamePath";
constexpr const char* kLauncherKey = "Launcher";

// A missing value and an empty one count the same: both give nothing, so the callers fall back to
// their defaults.
std::optional<QString> programSetting(platform::SettingsStore& store, const char* key)
{
    const auto value = store.readValue(kSettingsApplication, kProgramSettingsSection, key);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(*value);
}

} // namespace

QString programGameFolder(platform::SettingsStore& store, const QString& applicationFolder)
{
    // With no GamePath setting the game folder is the application's own folder.
    return programSetting(store, kGamePathKey).value_or(applicationFolder);
}

QStringList launcherCommand(platform::SettingsStore& store)
{
    const std::optional<QString> setting = programSetting(store, kLauncherKey);
    // A present setting is parsed; only a missing or empty one gives the default launcher command.
    return setting ? parseLauncherCommand(*setting) : defaultLauncherCommand();
}

// Everything that lives as long as the main window, in the order it is built; it goes in the
// reverse order, the window before the models its views watch.
struct AppRoot::MainScreen
{
    // The destructor body runs before any member is destroyed, so the panes are taken out of the
    // window while the rally and the results still exist; the window itself is destroyed after
    // them, being declared before them.
    ~MainScreen()
    {
        // The panes watch the rally's and the results' models, which go before the window.
        if (window) {
            window->removePanes();
        }
    }

    ChoicePanelControls controls;
    StageTable stages;
    CarTable cars;
    std::unique_ptr<platform::RegistryReader> registry;
    std::unique_ptr<PageFetcher> fetcher;
    StartButtonControls starts;
    std::unique_ptr<ProgramLauncher> launcher;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ResultsWiring> results;
    std::unique_ptr<RallyWiring> rally;
    std::unique_ptr<StartsWiring> starting;
    std::unique_ptr<MainChoicePanelHost> host;
    std::unique_ptr<ChoicePanel> panel;
    MainWindowController* controller = nullptr; // owned by the window
    // The QPointer turns null when the window deletes the form, so a later showUpdateNotice never
    // reaches a deleted notice.
    QPointer<SoftwareUpdateForm> notice;        // owned by the window
};

// programFolder is read from the settings once, here; onFirstStart stays empty until the body sets
// it, once every member exists, since its dialog uses dialogServices.
AppRoot::AppRoot(EntryOptions options, Platform platform, BrowserPaneFactory makeBrowser)
    : m_options(std::move(options)), m_platform(platform), m_makeBrowser(std::move(makeBrowser)),
      m_processRunner(defaultWaiter()), m_processes(m_processRunner, defaultWaiter(), m_installErrors),
      m_startupServices{.store = m_platform.store,
                        .processes = m_processes,
                        .prompter = m_platform.prompter,
                        .waiter = defaultWaiter(),
                        .installErrors = m_installErrors,
                        .installationExit = m_installationExit,
                        .onFirstStart = {},
                        .programFolder =
                            programGameFolder(m_platform.store, QCoreApplication::applicationDirPath()),
                        // The folder the instance lock was taken in.
                        .systemTempFolder = m_options.systemTempFolder},
      m_addresses(loadServerAddresses(m_platform.store)), m_files(nullptr), m_openFile(m_files)
{
    m_processes.setTopLevelWindows(*m_windows);
    // A profile's first start asks for its settings before anything else.
    m_startupServices.onFirstStart = [this] {
        QApplication::beep();
        SettingsDialog dialog(dialogServices());
        dialog.exec();
    };
}

AppRoot::~AppRoot() = default;

// A fresh set of references to this root's members on each call; nothing is copied out of them.
DialogServices AppRoot::dialogServices()
{
    return DialogServices{m_startup.settings, m_platform.store, m_platform.prompter,
                          defaultWaiter(),    m_sound,          m_openFile};
}

MainWindow* AppRoot::mainWindow() const
{
    return m_main ? m_main->window.get() : nullptr;
}

RallyWiring* AppRoot::rally() const
{
    return m_main ? m_main->rally.get() : nullptr;
}

ResultsWiring* AppRoot::results() const
{
    return m_main ? m_main->results.get() : nullptr;
}

MainWindowController* AppRoot::mainController() const
{
    return m_main ? m_main->controller : nullptr;
}

// Each call makes a new set of callbacks bound to this root; makeFetcher gives every caller a
// fetcher with its own transfer, and endProgram only leaves the event loop, after which run
// releases the instance lock.
LoginServices AppRoot::loginServices()
{
    LoginServices services{m_platform.store,   m_platform.prompter, defaultWaiter(), m_shell,
                           m_startup.settings, m_connection,        m_addresses};
    services.makeFetcher = [] { return makeTransferPageFetcher(defaultWaiter()); };
    services.machineId = [] { return BuildMachineId(); };
    services.initApplication = [this] {
        initApplication();
        return m_startup.ConfigVersion;
    };
    services.openMainWindow = [this] { openMainWindow(); };
    services.releaseInstance = [this] { m_platform.instance.release(); };
    services.endProgram = [] { QCoreApplication::quit(); };
    return services;
}

void AppRoot::showUpdateNotice()
{
    // Dereferences m_main, so it is only reached through the rally wiring's callback, which exists
    // once the main screen is built.
    SoftwareUpdateForm::showOnce(m_main->notice, loginServices(), *m_main->window);
}

void AppRoot::showLoginWindow()
{
    // The login window deletes itself when it closes; m_index is then left pointing at it, which
    // closeLoginWindow checks only for null.
    m_index = new IndexForm(loginServices());
    m_index->setAttribute(Qt::WA_DeleteOnClose);
    m_index->load(m_options.executableName);
}

int AppRoot::run()
{
    // A restart comes back with an argument and shows no splash.
    QPointer<SplashWindow> splash;
    // Only a start without arguments shows the splash; a restart passes "/restart" and goes
    // straight to the login.
    if (m_options.commandLine.isEmpty()) {
        splash = new SplashWindow;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        // Processing events here lets the splash be drawn before the login window's load, which
        // may take a while.
        defaultWaiter().processEvents();
    }
    showLoginWindow();
    // endForBrokenInstallation sets the flag; control comes back here only when a platform
    // endProcess returned instead of ending the process.
    if (m_brokenInstallation) {
        // Ended at the message already; only a test's stand-in of the end comes back here.
        return kInvalidInstallationExitCode;
    }
    // The QPointer is null if the splash has already closed and deleted itself.
    if (splash != nullptr) {
        splash->close();
    }
    m_index->show();
    const int code = QApplication::exec();
    // The instance lock is released after the event loop has ended, whichever way it ended.
    m_platform.instance.release();
    return code;
}

void AppRoot::openMainWindow()
{
    // A second request shows the existing main window again rather than building another.
    if (m_main) {
        m_main->window->raise();
        return;
    }
    ProfileSettings& settings = m_startup.settings;
    // m_main is set before its parts are built, so callbacks that read m_main later find it. The
    // parts follow their needs: results before rally, which takes its services, rally before
    // starting, then host, panel and controller.
    m_main = std::make_unique<MainScreen>();
    MainScreen& m = *m_main;
    m.registry = createPackRegistryReader(m_platform.store);
    m.fetcher = makeTransferPageFetcher(defaultWaiter());
    m.launcher =
        std::make_unique<ProgramLauncher>(m_processes, settings.GamePath, launcherCommand(m_platform.store));
    m.window = std::make_unique<MainWindow>(m.controls, m_makeBrowser);
    m.results = std::make_unique<ResultsWiring>(ResultsWiring::Deps{
        *m.window, settings, m_connection, m_platform.store, m_platform.prompter, defaultWaiter(),
        m_processes, m_startup.archiverPath, QString::fromLatin1(kProgramVersion), m.stages, m.controls});
    ResultsWiring& results = *m.results;
    // The game's executable path comes from the launcher; the clock setter is the platform's when
    // it provides a maker, the system's otherwise.
    m.rally = std::make_unique<RallyWiring>(RallyWiring::Deps{
        *m.window,
        m_connection,
        settings,
        QString::fromLatin1(kProgramVersion),
        m.launcher->programPath(QString::fromLatin1(kGameExe)),
        m_mainTransfer,
        defaultWaiter(),
        m_sound,
        m_platform.prompter,
        m.controls,
        m.stages,
        m.starts,
        results.times(),
        results.recordsService(),
        results.database(),
        results.livePages(),
        [&results] { return results.liveConnection(); },
        [&results] { results.showChronoRecords(); },
        results.officialArchive(),
        m_installErrors,
        *m.registry,
        m_shell,
        [this] { showUpdateNotice(); },
        m_platform.makeClockSetter ? m_platform.makeClockSetter() : createSystemClockSetter()});
    // The rally's state is shared by the starts, the choice panel's host, the main window's
    // services and the results.
    RallyStateAccess& rally = m.rally->state();
    // The callbacks read m_main at call time, so they see the controller, which is only made
    // further down.
    m.starting = std::make_unique<StartsWiring>(
        StartsWiring::Deps{*m.window,
                           settings,
                           m_platform.store,
                           *m.registry,
                           m_platform.prompter,
                           defaultWaiter(),
                           m_processes,
                           m_installErrors,
                           m_installationExit,
                           m_shell,
                           *m.launcher,
                           *m.rally,
                           results.recordsService(),
                           ChoiceRefs{m.controls, settings.Choice, m.stages, m.cars},
                           m.starts,
                           m_startup.archiverPath,
                           m_startup.TempFolder,
                           m_startup.archivePasswords,
                           m_options.commandLine,
                           m_addresses.btbToolSite,
                           [this] { m_main->window->setWindowTitle(m_main->controller->baseCaption()); },
                           [this] { m_main->controller->hideLivePanes(); },
                           [this](bool withPlacement) {
                               // The settings are saved with the window's place only when the
                               // caller asks for it; otherwise the placement is left out.
                               return SaveSettings(m_platform.store, m_startup.settings,
                                                   withPlacement ? windowPlacement() : std::nullopt);
                           }});

    MainChoicePanelHost::Hooks hooks;
    // The driver panel's refresh starts the countdown again, which the start of a run stopped: the
    // next stage's start window opens through it.
    hooks.enableCountdownTimer = [this] { m_main->rally->flow().countdownTimer().setEnabled(true); };
    hooks.showFieldOfView = [this] { m_main->controller->showFieldOfView(); };
    hooks.canLoadPicture = [](const QString& path) { return canLoadPictureFile(path); };
    hooks.failInstallation = [this](const QString& detail) {
        (void)FailInstallation(m_platform.prompter, m_installationExit, detail);
    };
    m.host = std::make_unique<MainChoicePanelHost>(rally, settings, *m.registry, std::move(hooks));
    m.panel = std::make_unique<ChoicePanel>(m.controls, settings.Choice, m.stages, m.cars, *m.host,
                                            results.recordsService(), m_platform.prompter, defaultWaiter());
    // clockFraction is computed once here, when the panel is connected.
    m.window->choiceView().connectPanel(*m.panel, clockFraction());

    MainWindowServices services{m_connection,
                                rally,
                                dialogServices(),
                                m_shell,
                                m_processes,
                                *m.fetcher,
                                m.cars,
                                m_makeBrowser,
                                m_addresses,
                                launcherCommand(m_platform.store),
                                QString::fromLatin1(kProgramVersion)};
    services.initApplication = [this] {
        initApplication();
        return m_startup.ConfigVersion;
    };
    services.showChronoRecords = [&results] { results.showChronoRecords(); };
    services.fillBtbTrackList = [this] { m_main->starting->btb().FillBtbTrackList(); };
    services.setHourButtonEnabled = [&m](bool enabled) { m.starts.cmdHour.setEnabled(enabled); };
    // The login window may already have gone; then there is nothing to close or hand over.
    services.closeLoginWindow = [this] {
        if (m_index == nullptr) {
            return;
        }
        // A version notice the login opened stays on screen: from here on it is the main
        // window's, and goes when that window goes.
        SoftwareUpdateForm* notice = m_index->versionNotice();
        // Only a notice still on screen moves to the main window; m_main->notice then lets
        // showUpdateNotice find it.
        if (notice != nullptr && notice->isVisible()) {
            notice->changeOwner(*m_main->window);
            m_main->notice = notice;
        }
        m_index->closeForMainWindow();
    };
    services.quitProgram = [this](bool restart) { quitProgram(restart); };
    m.controller = new MainWindowController(*m.window, *m.panel, m.controls, std::move(services));
    m.rally->attach(*m.controller, *m.panel);
    results.attach(rally, *m.controller, *m.panel);
    // On every settings change the rally gets the configuration version and caption first, then
    // the results update.
    QObject::connect(m.controller, &MainWindowController::settingsChanged, m.controller, [this] {
        m_main->rally->settingsChanged(m_startup.ConfigVersion, m_main->controller->baseCaption());
        m_main->results->settingsChanged();
    });
    // After load, the rally receives the settings once by the same call the signal makes later,
    // and only then are its timers started.
    m.controller->load();
    m.rally->settingsChanged(m_startup.ConfigVersion, m.controller->baseCaption());
    m.rally->startTimers();
}

void AppRoot::initApplication()
{
    // A broken installation has ended the program at its message.
    (void)InitApplication(m_startupServices, m_startup);
}

void AppRoot::endForBrokenInstallation()
{
    // The message has been shown. Nothing more runs: not the rest of the road that met the
    // failure (a start's return to idle would send an open rally's close reports), not the
    // shut-down. The settings store keeps every value as it is written, and the instance lock
    // goes with the process.
    m_brokenInstallation = true;
    // A platform endProcess replaces the process exit and may return, leaving the flag to stop
    // what follows.
    if (m_platform.endProcess) {
        m_platform.endProcess(kInvalidInstallationExitCode);
        return;
    }
    // std::_Exit runs no exit handlers and flushes no C streams, so every open stream is flushed
    // first.
    std::fflush(nullptr);
    std::_Exit(kInvalidInstallationExitCode);
}

// The placement is saved in twips: with 15 twips a pixel, a left edge at 100 pixels is stored as
// 1500.
std::optional<WindowPlacement> AppRoot::windowPlacement() const
{
    MainWindow* window = mainWindow();
    if (window == nullptr) {
        return std::nullopt;
    }
    const double scale = window->twipsPerPixel();
    const QRect normal = window->normalGeometry();
    // Maximized is checked first: 2 maximized, 1 minimized, 0 normal; the rectangle is always the
    // normal one, so a maximized window keeps its restored size.
    const int state = window->isMaximized() ? 2 : window->isMinimized() ? 1 : 0;
    return WindowPlacement{
        state, static_cast<float>(normal.left() * scale), static_cast<float>(normal.top() * scale),
        static_cast<float>(normal.width() * scale), static_cast<float>(normal.height() * scale)};
}

void AppRoot::quitProgram(bool restart)
{
    // Only the main window's File menu asks for it.
    Q_ASSERT(m_main);
    // The shut-down lets events run (its question, the close pages, its pauses): it runs once.
    if (m_shuttingDown) {
        return;
    }
    // The flag is set before anything runs, since the shut-down processes events and a second menu
    // request could arrive while it is under way.
    m_shuttingDown = true;
    MainScreen& m = *m_main;
    const ProfileSettings& settings = m_startup.settings;
    RallyFlow& flow = m.rally->flow();
    // The message texts follow the profile's game folder and language.
    const MessageTexts texts(settings.GamePath, settings.Language);
    FlowShutDownRally rally(flow);
    TransferExitReports reports(flow, m_mainTransfer, m.results->livePages());
    // The pack position is read from the list when the step runs, not when the shut-down is built.
    PrepShutDownHousekeeping housekeeping(
        {settings.GamePath, m_processes, *m.launcher, m.starting->archives(), defaultWaiter(),
         [&m] { return m.controls.cmbPack.currentIndex(); }, settings.PauseMode});
    MainShutDownWindow window(
        *m.window, *m.controller, m.controls,
        [this] { return SaveSettings(m_platform.store, m_startup.settings, windowPlacement()); },
        [&m] { return m.starting->state().Starting || m.rally->session().stepRunning(); });
    // A restart starts this program's own executable; the end leaves the event loop with code 0.
    ProcessProgramExit exit(m_platform.instance, m_processRunner, QCoreApplication::applicationFilePath(),
                            [] { QCoreApplication::exit(0); });
    const StartState& starts = m.starting->state();
    // The game the last start launched runs the game's executable, or RBRdll.exe for the play-alone
    // start's second entry.
    FlowShutDownGame game({m.rally->memory(),
                           flow.services(),
                           m_processes,
                           defaultWaiter(),
                           starts.GameProcess,
                           {m.launcher->programPath(QString::fromLatin1(kGameExe)),
                            m.launcher->programPath(QString::fromLatin1(kRbrDllExe))}});
    // The machine identity gives the computer name, with which the game's crash dumps start.
    const auto machine = platform::makeSystemMachineIdentity();
    ShutDownSetup setup{settings.GamePath,
                        m_startup.TempFolder,
                        GetComputerNameText(*machine),
                        settings.PauseMode,
                        settings.LoadingMode,
                        starts.RestoreSetupOnExit,
                        starts.GameWasWindowed,
                        m.controls.cmbNight.currentIndex() == 0};
    // Every part lives on this stack frame, so the shut-down finishes within this call. A true
    // result keeps the flag set and stops further requests; false, when the driver stayed or
    // another step ran, lets them ask again.
    ShutDown shutDown({m_platform.prompter, texts, defaultWaiter(), rally, reports, housekeeping,
                       m_platform.store, window, exit, game},
                      setup);
    // A driver who stays, or a shut-down refused while another step runs, may ask again.
    m_shuttingDown = shutDown.QuitProgram(restart);
}

} // namespace pb
