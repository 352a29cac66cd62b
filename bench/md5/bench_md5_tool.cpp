// md5-bench-tool md5 FILE...      digests each file once, prints bytes and seconds
// md5-bench-tool startup GAMEDIR  runs the start-up on a stand-in game folder, prints milliseconds
// Without arguments it only says how it is used (scripts/bench.sh runs every bench-* program).
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/AppStartup.h"
#include "core/InstallErrors.h"
#include "core/Waiter.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/RecordingInstallationExit.h"
#include "prep/Md5Check.h"

namespace {

// Digests the files in order and stops with status 1 at the first one that fails. The timer covers
// both the digests and the size lookups, and the output is one line of total bytes and seconds,
// such as "1048576 0.012345".
int digestFiles(const QStringList& files)
{
    qint64 bytes = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : files) {
        if (!pb::fileMd5Hex(file, &pb::defaultWaiter())) {
            std::fprintf(stderr, "cannot digest %s\n", qPrintable(file));
            return 1;
        }
        // The byte count comes from QFileInfo after each digest, not from the digest call.
        bytes += QFileInfo(file).size();
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("%lld %.6f\n", static_cast<long long>(bytes), seconds);
    return 0;
}

// Prepares fake settings, a fake prompter and a recording exit around gameDir, then times the
// InitApplication call alone. It prints the milliseconds and the resulting ConfigVersion.
int startup(const QString& gameDir)
{
    // These values are written before start-up reads them, and any failed write aborts with status
    // 1.
    pb::testkit::FakeSettingsStore store;
    // The stand-in generator's default passwords; the profile has been set up before.
    if (!pb::StoreArchivePassword(store, pb::ArchivePasswordKind::Package,
                                  QStringLiteral("test-package-pw")) ||
        !pb::StoreArchivePassword(store, pb::ArchivePasswordKind::Container,
                                  QStringLiteral("test-container-pw")) ||
        !store.writeValue("Pitboard2010", "LastProfil", "Profil", "bench") ||
        !store.writeValue("Pitboard2010", "bench Settings", "FirstStart", "False")) {
        std::fprintf(stderr, "cannot prepare the settings\n");
        return 1;
    }
    // temp serves as the system temp folder and is deleted when startup returns.
    QTemporaryDir temp;
    pb::InstallErrors installErrors;
    pb::QtProcessRunner runner(pb::defaultWaiter());
    pb::Processes processes(runner, pb::defaultWaiter(), installErrors);
    pb::testkit::FakePrompter prompter;
    // A broken installation is reported below as a failed start-up.
    pb::testkit::RecordingInstallationExit exit;
    pb::StartupServices services{.store = store,
                                 .processes = processes,
                                 .prompter = prompter,
                                 .waiter = pb::defaultWaiter(),
                                 .installErrors = installErrors,
                                 .installationExit = exit,
                                 .programFolder = gameDir,
                                 .systemTempFolder = temp.path()};
    pb::StartupState state;
    QElapsedTimer timer;
    timer.start();
    const pb::Status started = pb::InitApplication(services, state);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // A failed status and any recorded installation error both count as a failed start-up.
    if (!started.ok() || !installErrors.isEmpty()) {
        std::fprintf(stderr, "start-up failed: %s [%s]\n", qPrintable(started.message()),
                     qPrintable(installErrors.text()));
        return 1;
    }
    std::printf("%.1f %s\n", ms, qPrintable(state.ConfigVersion));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name. "md5" needs at least one file and "startup" exactly one
    // folder; anything else prints the usage and exits 0.
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("md5")) {
        return digestFiles(args.mid(1));
    }
    if (args.size() == 2 && args[0] == QLatin1String("startup")) {
        return startup(args[1]);
    }
    std::printf("md5-bench-tool: helper of bench/md5/run.sh (md5 FILE... | startup GAMEDIR)\n");
    return 0;
}
