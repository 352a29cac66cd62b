#include <QApplication>
#include <QStringList>

#include "app/Main.h"
#include "app/ui/AppRoot.h"
#include "app/ui/LoadedBrowserPanes.h"
#include "app/ui/ProgramFont.h"
#include "app/ui/QtPrompter.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

int main(int argc, char** argv)
{
    // The browser engine, loaded with the first pane, needs the drawing contexts shared from the
    // application's start: without them it fails to set up its own under some X servers and ends
    // the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pb::useProgramFont();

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
    // The browser engine is loaded with the first pane that is shown, not with the login window.
    pb::AppRoot root(options, {*store, *instance, prompter}, pb::programBrowserPanes());
    return root.run();
}
