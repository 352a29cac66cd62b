/*
 * Tests InitApplication end to end: a first start where a settings callback swaps the archiver, a
 * password setting that ends start-up before any archiver run, and two starts on a real package.
 * ListWritingRunner wraps FakeProcessRunner and logs every runAndWait command into its events
 * vector. When the archiver extracts QXM.7z, it also writes the MD5 list into the output folder,
 * so start-up finds the list it expects. The onFirstStart callback appends to the same vector, so
 * one log shows the dialog and the archiver runs in a single order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/AppStartup.h"
#include "core/InstallErrors.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeWaiter.h"
#include "fakes/RecordingInstallationExit.h"
#include "prep/PackageFixture.h"

using namespace pb;

namespace {

// Writes a shell header and gives the owner read, write and execute rights, so a configured
// archiver path names an existing executable file. The && chain stops at the first failing step
// and returns false, so permissions are only set on a file that was written.
bool writeExecutable(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0 &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Records the archiver's commands in order and unpacks the MD5 list as the archiver would.
class ListWritingRunner final : public ProcessRunner
{
public:
    // Each command is logged as "run", the program, then the arguments joined by single spaces;
    // the first test compares events[1] against exactly this form. The result still comes from the
    // wrapped FakeProcessRunner, so logging and list-writing never change the outcome.
    Result<ProcessOutcome> runAndWait(const ProcessCommand& command) override
    {
        events.push_back(QStringLiteral("run ") + command.program + QLatin1Char(' ') +
                         command.arguments.join(' '));
        for (const QString& argument : command.arguments) {
            // Only the extraction whose last argument is QXM.7z produces the list; the xyz/Config
            // run does not. For "x -o/t/a -aoa -- pkg/QXM.7z", the argument "-o/t/a" gives the
            // folder "/t/a".
            if (argument.startsWith(QLatin1String("-o")) &&
                command.arguments.last().endsWith(QLatin1String("QXM.7z"))) {
                testfixture::writeBytes(QDir(argument.mid(2)).filePath(QStringLiteral("QXM.ini")),
                                        "[MD5]\r\n");
            }
        }
        return m_fake.runAndWait(command);
    }
    // The non-waiting calls are forwarded without logging, so only runAndWait commands appear in
    // events.
    Result<ProcessId> start(const ProcessCommand& command) override { return m_fake.start(command); }
    bool isRunning(ProcessId pid) override { return m_fake.isRunning(pid); }
    std::optional<platform::ProcessStartTime> startTime(ProcessId pid) override
    {
        return m_fake.startTime(pid);
    }

    // Public so the test's onFirstStart lambda can push into it, giving one ordered log of dialog
    // and commands.
    std::vector<QString> events;

private:
    testkit::FakeProcessRunner m_fake;
};

} // namespace

// The package folder is filled in advance, so no download or copy step is needed. The stored
// archiver path is replaced during the first-start callback. The expectations then show that every
// archiver run after the dialog reads the new path.
TEST(AppStartup, RunsItsStepsInOrderOnAFirstStart)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    // This folder is the one events[1] expects as the parent of QXM.7z.
    const QString package = QDir(game).filePath(QStringLiteral("Eyoda7698"));
    // What the archiver would have unpacked is already in place.
    for (const char* name : {"QXM.7z", "xyz.7z", "Config.7z", "Config_S.ini"}) {
        ASSERT_TRUE(testfixture::writeBytes(QDir(package).filePath(QLatin1String(name)), "x"));
    }
    // Its version value becomes ConfigVersion with "for " in front, as checked below: 3.1 gives
    // "for 3.1".
    ASSERT_TRUE(testfixture::writeBytes(QDir(package).filePath(QStringLiteral("Config_P.ini")),
                                        "[Version]\r\nversion=3.1\r\n"));
    const QString firstArchiver = dir.filePath(QStringLiteral("first-7z"));
    const QString chosenArchiver = dir.filePath(QStringLiteral("chosen-7z"));
    ASSERT_TRUE(writeExecutable(firstArchiver));
    ASSERT_TRUE(writeExecutable(chosenArchiver));

    testkit::FakeSettingsStore store;
    // This is the path before the dialog; state.archiverPath must end up as chosenArchiver
    // instead.
    ASSERT_TRUE(
        store.writeValue("Pitboard2010", "Program", "ArchiverPath", firstArchiver.toStdString()).ok());
    InstallErrors installErrors;
    ListWritingRunner runner;
    testkit::FakeWaiter waiter;
    Processes processes(runner, waiter, installErrors);
    testkit::FakePrompter prompter;
    testkit::RecordingInstallationExit exit;
    // C++20 designated initializers must follow the member order of StartupServices; onFirstStart
    // is left out here and set afterwards.
    StartupServices services{.store = store,
                             .processes = processes,
                             .prompter = prompter,
                             .waiter = waiter,
                             .installErrors = installErrors,
                             .installationExit = exit,
                             .programFolder = game,
                             .systemTempFolder = dir.filePath(QStringLiteral("sys"))};
    // The settings dialog of a first start picks another archiver: the steps after it use it.
    services.onFirstStart = [&] {
        runner.events.push_back(QStringLiteral("settings dialog"));
        // A fatal assertion inside the lambda returns only from the lambda, not from the test, so
        // a failed write shows up later as a wrong archiver in events[1].
        ASSERT_TRUE(
            store.writeValue("Pitboard2010", "Program", "ArchiverPath", chosenArchiver.toStdString()).ok());
    };

    // The system temp folder must exist beforehand, because the temporary folder is created inside
    // it (checked below).
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sys"))));
    StartupState state;
    const Status started = InitApplication(services, state);
    ASSERT_TRUE(started.ok()) << started.message().toStdString();

    EXPECT_EQ(state.settings.GamePath, game);
    EXPECT_EQ(state.archiverPath, chosenArchiver);
    EXPECT_EQ(state.ProgramVersion, QStringLiteral("0.6"));
    EXPECT_EQ(state.ConfigVersion, QStringLiteral("for 3.1"));
    // TempFolder is joined directly after "-o" in the expected command, so a trailing slash would
    // break that comparison. Group and other read bits must be clear.
    EXPECT_FALSE(state.TempFolder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(state.TempFolder.startsWith(dir.filePath(QStringLiteral("sys"))));
    EXPECT_EQ(QFileInfo(state.TempFolder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              0);

    // Dialog, then the list into the temporary folder, then the configuration from the container.
    ASSERT_EQ(runner.events.size(), 5u);
    // The dialog entry comes first, so onFirstStart ran before any archiver command.
    EXPECT_EQ(runner.events[0], QStringLiteral("settings dialog"));
    EXPECT_EQ(
        runner.events[1],
        QStringLiteral("run %1 x -o%2 -aoa -- %3/QXM.7z").arg(chosenArchiver, state.TempFolder, package));
    // Only the endings of the last three commands are pinned: the second extraction names both
    // archives, and the two ini runs end with their Packs destinations.
    EXPECT_TRUE(runner.events[2].endsWith(QStringLiteral("xyz.7z Config.7z")));
    EXPECT_TRUE(runner.events[3].endsWith(QStringLiteral("Packs/Config_P.ini")));
    EXPECT_TRUE(runner.events[4].endsWith(QStringLiteral("Packs/Config_S.ini")));
}

// A PackagePassword written as plain text is refused. InitApplication returns a
// broken-installation status after calling the installation exit once, with no archiver command
// run.
TEST(AppStartup, UnusableArchivePasswordSettingEndsStartUpBeforeAnyArchiverRun)
{
    QTemporaryDir dir;
    const QString archiver = dir.filePath(QStringLiteral("7z"));
    ASSERT_TRUE(writeExecutable(archiver));
    testkit::FakeSettingsStore store;
    ASSERT_TRUE(store.writeValue("Pitboard2010", "Program", "ArchiverPath", archiver.toStdString()).ok());
    // Written raw with writeValue, unlike the third test, which stores its passwords through
    // StoreArchivePassword.
    ASSERT_TRUE(store.writeValue("Pitboard2010", "Program", "PackagePassword", "typed in clear").ok());
    InstallErrors installErrors;
    ListWritingRunner runner;
    testkit::FakeWaiter waiter;
    Processes processes(runner, waiter, installErrors);
    testkit::FakePrompter prompter;
    testkit::RecordingInstallationExit exit;
    StartupServices services{.store = store,
                             .processes = processes,
                             .prompter = prompter,
                             .waiter = waiter,
                             .installErrors = installErrors,
                             .installationExit = exit,
                             .programFolder = dir.path(),
                             .systemTempFolder = dir.filePath(QStringLiteral("sys"))};
    StartupState state;
    // The program is ended at the message; the stand-in of the end comes back with the failure.
    EXPECT_TRUE(isBrokenInstallation(InitApplication(services, state)));
    // ends counts calls to the installation exit; exactly one is expected for one failure.
    EXPECT_EQ(exit.ends, 1);
    // The password check happens before the first archiver command; onFirstStart is not set here,
    // so no dialog entry can appear either.
    EXPECT_TRUE(runner.events.empty());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    // The one message must not repeat the stored value.
    EXPECT_FALSE(prompter.prompts()[0].text.contains(QLatin1String("typed in clear")));
}

// Runs on a real package fixture with the real QtProcessRunner, so the passwords stored through
// StoreArchivePassword must really open the archives.
TEST(AppStartup, StartsOnARealPackageWithThePasswordsFromTheSettings)
{
    using namespace testfixture;
    // The fixture must be available before it can be copied into the game folder.
    ASSERT_TRUE(Package::instance().ok());
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    ASSERT_TRUE(Package::copyTo(game));

    testkit::FakeSettingsStore store;
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Package, kPackagePassword).ok());
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Container, kContainerPassword).ok());
    InstallErrors installErrors;
    // Process runs use defaultWaiter, while services.waiter stays a FakeWaiter.
    QtProcessRunner runner(defaultWaiter());
    Processes processes(runner, defaultWaiter(), installErrors);
    testkit::FakeWaiter waiter;
    testkit::FakePrompter prompter;
    testkit::RecordingInstallationExit exit;
    StartupServices services{.store = store,
                             .processes = processes,
                             .prompter = prompter,
                             .waiter = waiter,
                             .installErrors = installErrors,
                             .installationExit = exit,
                             .programFolder = game,
                             .systemTempFolder = dir.filePath(QStringLiteral("sys"))};

    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sys"))));
    // Twice, as the login window and the main window do: nothing is recorded either time.
    for (int pass = 0; pass < 2; ++pass) {
        // A fresh state per pass, against the same program folder and temp parent the first pass
        // already used.
        StartupState state;
        const Status started = InitApplication(services, state);
        ASSERT_TRUE(started.ok()) << started.message().toStdString();
        EXPECT_EQ(state.ConfigVersion, QStringLiteral("for 2.4b"));
    }
    // Neither pass may record an install error or show a prompt.
    EXPECT_EQ(installErrors.text(), QString());
    EXPECT_TRUE(prompter.prompts().empty());
}
