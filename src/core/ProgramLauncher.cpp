/*
 * Builds and starts the command for a program file of the game folder. The name is resolved
 * through gameFile and checked to be an existing file. The program is then either run directly or
 * placed after the runner and its own arguments, with the caller's arguments last and the game
 * folder as working directory. Processes then starts it.
 */
#include "core/ProgramLauncher.h"

#include <utility>

#include <QFileInfo>
#include <QProcess>

#include "core/GamePath.h"

namespace pb {

ProgramLauncher::ProgramLauncher(Processes& processes, QString gamePath, QStringList runner)
    : m_processes(processes), m_gamePath(std::move(gamePath)), m_runner(std::move(runner))
{}

QString ProgramLauncher::programPath(const QString& programName) const
{
    return gameFile(m_gamePath, programName);
}

Result<ProcessId> ProgramLauncher::open(const QString& programName, const QStringList& arguments) const
{
    const QString program = programPath(programName);
    if (!QFileInfo(program).isFile()) {
        return Status::failure(QStringLiteral("%1 not found").arg(program));
    }
    ProcessCommand command;
    if (m_runner.isEmpty()) {
        command.program = program;
    } else {
        // With runner {"wine", "-a"} and arguments {"-b"}, the program is wine and the arguments
        // are -a, the full program path, -b.
        command.program = m_runner.first();
        command.arguments = m_runner.mid(1);
        command.arguments << program;
    }
    command.arguments << arguments;
    command.workingDirectory = m_gamePath;
    return m_processes.StartProcess(command);
}

QStringList parseLauncherCommand(const QString& setting)
{
    return QProcess::splitCommand(setting.trimmed());
}

QStringList defaultLauncherCommand()
{
#ifdef Q_OS_WIN
    return {};
#else
    return {QStringLiteral("wine")};
#endif
}

} // namespace pb
