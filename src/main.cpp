#include <QApplication>
#include <QStringList>

#include "app/Main.h"
#include "app/ui/AppRoot.h"
#include "app/ui/QtPrompter.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#ifdef PB_HAVE_WEB_ENGINE
#include "web/WebEngineBrowserPane.h"
#endif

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
#ifdef PB_HAVE_WEB_ENGINE
    pb::BrowserPaneFactory browsers = pb::webEngineBrowserPanes();
#else
    pb::BrowserPaneFactory browsers = pb::blankBrowserPanes();
#endif
    pb::AppRoot root(options, {*store, *instance, prompter}, browsers);
    return root.run();
}
