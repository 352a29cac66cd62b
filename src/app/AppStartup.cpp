/*
 * Readies the game side for the rest of the program. InitApplication fills a StartupState step by
 * step, and each later step uses fields set by earlier ones: the archiver path feeds the Archiver,
 * and the temporary folder and passwords feed PackageArchives. Failures of the first steps go
 * through FailInstallation.
 */
#include "app/AppStartup.h"

#include "core/Archiver.h"
#include "core/Folders.h"
#include "platform/SettingsStore.h"
#include "prep/PackageArchives.h"

namespace pb {
namespace {

// An absent setting gives an empty string, which findArchiver receives as no configured archiver.
QString configuredArchiver(platform::SettingsStore& store)
{
    const auto value = store.readValue(kSettingsApplication, kArchiveSettingsSection, kArchiverPathKey);
    return value ? QString::fromStdString(*value) : QString();
}

Status failInstallation(StartupServices& services, const QString& detail)
{
    return FailInstallation(services.prompter, services.installationExit, detail);
}

} // namespace

Status InitApplication(StartupServices& services, StartupState& state)
{
    LoadSettings(services.store, state.settings, services.programFolder, services.onFirstStart);

    // The distribution's archiver (or the package's 7za.exe on Windows) is used where it is, rather
    // than a copy written into the game folder.
    Result<QString> archiver = findArchiver(configuredArchiver(services.store), state.settings.GamePath);
    // Returns at the first failing step, so later fields of the state keep whatever they held
    // before.
    if (!archiver.ok()) {
        return failInstallation(services, archiver.status().message());
    }
    state.archiverPath = *archiver;

    Result<QString> temp = privateTempFolder(services.systemTempFolder);
    if (!temp.ok()) {
        return failInstallation(services, temp.status().message());
    }
    state.TempFolder = *temp;

    Result<ArchivePasswords> passwords = LoadArchivePasswords(services.store);
    if (!passwords.ok()) {
        return failInstallation(services, passwords.status().message());
    }
    state.archivePasswords = *passwords;

    // Must follow the three steps above: the archiver, the package and its commands use the path,
    // folder and passwords just stored in the state.
    Archiver archiverRunner(services.processes, state.archiverPath);
    PackageArchives package({.archiver = archiverRunner,
                             .prompter = services.prompter,
                             .waiter = services.waiter,
                             .installErrors = services.installErrors,
                             .installationExit = services.installationExit},
                            state.settings.GamePath, state.TempFolder, state.archivePasswords);
    package.CheckInstallation();

    state.ProgramVersion = QString::fromLatin1(kProgramVersion);

    Result<QString> configVersion = package.ExtractConfig();
    // This status is returned as ExtractConfig gave it, not passed through failInstallation here.
    if (!configVersion.ok()) {
        return configVersion.status();
    }
    state.ConfigVersion = *configVersion;
    return Status::success();
}

} // namespace pb
