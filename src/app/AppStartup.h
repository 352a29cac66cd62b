#pragma once

#include <functional>

#include <QDir>
#include <QString>

#include "app/ProfileSettings.h"
#include "core/Processes.h"
#include "core/Result.h"
#include "prep/ArchivePasswords.h"

namespace pb {

class InstallErrors;
class Prompter;
class Waiter;

namespace platform {
class SettingsStore;
}

// The program's version, shown in the window titles and sent with the server requests.
inline constexpr const char* kProgramVersion = "0.6";
// The setting that names the 7-Zip archiver to use (application "Pitboard2010", section
// "Program"); when it is empty or names no executable, 7zz, 7za or 7z is looked up on PATH.
inline constexpr const char* kArchiverPathKey = "ArchiverPath";

// What start-up brings along for the rest of the program.
struct StartupState
{
    ProfileSettings settings;
    QString TempFolder;     // the program's private temporary folder, no trailing separator
    QString ProgramVersion; // kProgramVersion
    QString ConfigVersion;  // "for " and the pack configuration's version
    QString archiverPath;   // the archiver every package command runs
    ArchivePasswords archivePasswords;
};

struct StartupServices
{
    platform::SettingsStore& store;
    Processes& processes;
    Prompter& prompter;
    Waiter& waiter;
    InstallErrors& installErrors;
    BrokenInstallationExit& installationExit; // ends the program over a broken installation
    std::function<void()> onFirstStart;       // shows the settings dialog modally on a profile's first start
    QString programFolder;                    // the game folder when the settings name none
    QString systemTempFolder = QDir::tempPath();
};

// Brings the game side into a known state, in this order: loads the profile settings (the
// settings dialog comes first on a first start), finds the archiver, makes the private temporary
// folder, checks the package installation, sets the program version, and extracts the pack
// configuration for its version. Runs at the login window's load and again at the main window's.
// A missing archiver, an unusable temporary folder, an undecipherable archive password or a
// missing package container (ExtractConfig) is a broken installation: the message is shown and
// the program ended (FailInstallation); only a test's stand-in of the end comes back, with the
// failure returned.
Status InitApplication(StartupServices& services, StartupState& state);

} // namespace pb
