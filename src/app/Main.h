#pragma once

#include <string>

#include <QDir>
#include <QString>
#include <QStringList>

namespace pb {

class Prompter;

namespace platform {
class SettingsStore;
class SingleInstance;
} // namespace platform

// The name of the system-wide lock that one running client holds; other programs of the package
// use the same name, so it must stay as it is.
inline constexpr const char* kInstanceMutexName = "Eyoda7698";
// The executable name (without extension) under which a developer runs a second copy next to the
// installed one. Kept in the store (application "Pitboard2010", section "Program", key
// "DeveloperExeName") so that a build can be renamed without a rebuild.
inline constexpr const char* kDeveloperExeName = "Pitboard2010_1";
inline constexpr const char* kProgramSection = "Program";
inline constexpr const char* kDeveloperExeNameKey = "DeveloperExeName";

struct EntryOptions
{
    // The arguments after the program's name, joined by blanks; empty when there are none.
    QString commandLine;
    // The executable's file name without its extension.
    QString executableName;
    // The system's temporary folder, below which the program keeps its private one; the instance
    // lock is taken in that private folder, so one copy runs per temporary folder.
    QString systemTempFolder = QDir::tempPath();
};

enum class EntryOutcome
{
    Start,          // go on and show the login window
    AlreadyRunning, // refused: another copy runs and the command line is empty
    LockHeld,       // refused: the instance lock is held by another process
};

// The program's entry checks, in order: a second copy started with an empty command line is
// refused; then, unless the executable carries the developer name (compared case-sensitively),
// the instance lock of the program's private temporary folder is taken (the folder made when
// missing) and a lock held elsewhere refuses the start. A lock that cannot be taken for any other
// reason, an unusable temporary folder included, does not stop the program here. Each refusal tells the user
// (title "Loading error") before anything is shown or written. On Start the lock, when taken, is held by
// `instance` until released by the closing of the login window or the shut-down.
EntryOutcome Main(const EntryOptions& options, platform::SingleInstance& instance,
                  platform::SettingsStore& store, Prompter& prompter);

// The command line as one text: the arguments joined by single blanks.
QString commandLineText(const QStringList& arguments);

// "C:/Games/Pitboard2010_1.exe" gives "Pitboard2010_1".
QString executableBaseName(const QString& executablePath);

} // namespace pb
