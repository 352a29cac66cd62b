#include <optional>
#include <string>

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include "app/AppStartup.h"
#include "app/LoginState.h"
#include "app/Main.h"
#include "app/ProfileSettings.h"
#include "app/TransferPageFetcher.h"
#include "app/ui/IndexForm.h"
#include "app/ui/MainWindowFrame.h"
#include "app/ui/QtPrompter.h"
#include "app/ui/QtShellOpener.h"
#include "app/ui/SplashWindow.h"
#include "core/InstallErrors.h"
#include "core/MachineId.h"
#include "core/Processes.h"
#include "core/Waiter.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // The command line is what is left after Qt has taken its own options.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    pb::EntryOptions options;
    options.commandLine = pb::commandLineText(arguments);
    options.executableName = pb::executableBaseName(QCoreApplication::applicationFilePath());

    const auto store = pb::platform::createSettingsStore();
    const auto instance = pb::platform::createSingleInstance();
    pb::QtPrompter prompter;
    if (pb::Main(options, *instance, *store, prompter) != pb::EntryOutcome::Start) {
        return 0;
    }

    // A restart comes back with an argument and shows no splash.
    QPointer<pb::SplashWindow> splash;
    if (options.commandLine.isEmpty()) {
        splash = new pb::SplashWindow;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
        pb::defaultWaiter().processEvents();
    }

    // The program lives in the game folder. An install that keeps it elsewhere (a Wine prefix on
    // Linux, the demo) names the game folder in the setting "Program"/"GamePath".
    const std::optional<std::string> configuredGameFolder =
        store->readValue(pb::kSettingsApplication, "Program", "GamePath");
    const QString programFolder = configuredGameFolder && !configuredGameFolder->empty()
                                      ? QString::fromStdString(*configuredGameFolder)
                                      : QCoreApplication::applicationDirPath();

    // Start-up state and the services it needs live as long as the program.
    pb::StartupState startup;
    pb::InstallErrors installErrors;
    pb::QtProcessRunner processRunner(pb::defaultWaiter());
    pb::Processes processes(processRunner, pb::defaultWaiter(), installErrors);
    pb::StartupServices startupServices{*store,        processes, prompter,     pb::defaultWaiter(),
                                        installErrors, {},        programFolder};
    pb::ProfileSettings& settings = startup.settings;
    pb::ConnectionState connection;
    pb::QtShellOpener shell;
    pb::IndexForm* indexPointer = nullptr;
    QPointer<pb::MainWindowFrame> mainWindow;

    pb::LoginServices services{
        *store, prompter, pb::defaultWaiter(), shell, settings, connection, pb::loadServerAddresses(*store)};
    services.makeFetcher = [] { return pb::makeTransferPageFetcher(pb::defaultWaiter()); };
    services.machineId = [] { return pb::BuildMachineId(); };
    // A broken installation ends the program here, after its message: before the event loop by
    // returning from main, inside it by leaving the loop. Anything else goes on.
    bool brokenInstallation = false;
    services.initApplication = [&] {
        if (pb::isBrokenInstallation(pb::InitApplication(startupServices, startup))) {
            brokenInstallation = true;
            QCoreApplication::exit(pb::kInvalidInstallationExitCode);
        }
        return startup.ConfigVersion;
    };
    services.openMainWindow = [&] {
        if (mainWindow == nullptr) {
            mainWindow =
                new pb::MainWindowFrame(indexPointer->flow().programVersion(), startup.ConfigVersion);
            mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        mainWindow->show();
        indexPointer->closeForMainWindow();
    };
    services.releaseInstance = [&] { instance->release(); };
    services.endProgram = [] { QCoreApplication::quit(); };

    pb::IndexForm index(services);
    indexPointer = &index;
    index.load(options.executableName);
    if (brokenInstallation) {
        return pb::kInvalidInstallationExitCode;
    }
    if (splash != nullptr) {
        splash->close();
    }
    index.show();
    const int code = app.exec();
    instance->release();
    return code;
}
