#pragma once

#include <QString>
#include <QStringList>

#include "core/Processes.h"
#include "core/Result.h"

namespace pb {

// Opens the game and the tool programs of the game folder, as the desktop opens a program file.
// On Windows the file runs by itself. Elsewhere a runner (for a real installation "wine" with its
// prefix's options; in tests and the demo the stand-in game) is named in the settings, and the
// file is handed to it: runner, its own arguments, the program file, the program's arguments.
// Everything is an argument list; nothing passes through a shell.
class ProgramLauncher
{
public:
    ProgramLauncher(Processes& processes, QString gamePath, QStringList runner);

    // Starts the program file of the game folder (a name such as "RichardBurnsRally_SSE.exe",
    // looked up without regard to letter case) with the game folder as working folder, and does
    // not wait for it. A missing file is a failure, as it is for the shell; so is a start that the
    // system refuses. The id is the started process's, for the kill and executable checks.
    Result<ProcessId> open(const QString& programName, const QStringList& arguments = {}) const;

    // The full path of a program file of the game folder: what the started process must be
    // running (directly, or through the runner's loader) before it may be written to or ended.
    QString programPath(const QString& programName) const;

    const QString& gamePath() const { return m_gamePath; }
    const QStringList& runner() const { return m_runner; }

private:
    Processes& m_processes;
    QString m_gamePath;
    QStringList m_runner;
};

// Splits the launcher setting into the runner and its arguments the way a command line is split
// (blanks separate, double quotes group, a doubled quote stands for one). An empty or blank
// setting gives no runner.
QStringList parseLauncherCommand(const QString& setting);

// The runner of this system when the setting names none: none on Windows, "wine" elsewhere.
QStringList defaultLauncherCommand();

} // namespace pb
