/*
 * Finds a 7-Zip archiver and runs it as a hidden process. A password is passed on standard input
 * rather than on the command line. Building a command and running it are kept apart, so a command
 * can be checked before any process starts. The member listing parses the archiver's technical
 * output into names and attributes, which isLink reads to spot links.
 */
#include "core/Archiver.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "core/GamePath.h"

namespace pb {

Result<QString> findArchiver(const QString& configuredPath, const QString& gamePath)
{
#ifdef Q_OS_WIN
    Q_UNUSED(configuredPath);
    // On Windows only the copy in the game folder is used, and any configured path is ignored.
    const QString path = gameFile(gamePath, QStringLiteral("7za.exe"));
    if (!QFileInfo(path).isFile()) {
        return Status::failure(QStringLiteral("7za.exe absent"));
    }
    return path;
#else
    Q_UNUSED(gamePath);
    // Elsewhere a configured path counts only when it names an executable file; if it does not,
    // the search below takes over without any error.
    if (!configuredPath.trimmed().isEmpty()) {
        const QFileInfo configured(configuredPath.trimmed());
        if (configured.isFile() && configured.isExecutable()) {
            return configured.absoluteFilePath();
        }
    }
    // Searched in this order, so the first of these names found on the search path is used.
    for (const char* name : {"7zz", "7za", "7z"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return Status::failure(QStringLiteral("No 7-Zip archiver found (7zz, 7za or 7z)"));
#endif
}

Archiver::Archiver(Processes& processes, QString executable)
    : m_processes(processes), m_executable(std::move(executable))
{}

Result<ProcessCommand> Archiver::command(const QStringList& arguments, const QString& password,
                                         const QString& workingDirectory) const
{
    for (const QString& argument : arguments) {
        // The check ignores case, so an argument such as "-P" is refused as well.
        if (argument.startsWith(QLatin1String("-p"), Qt::CaseInsensitive)) {
            return Status::failure(
                QStringLiteral("A password must not be given on the archiver's command line"));
        }
    }
    ProcessCommand command{m_executable, arguments, workingDirectory, {}};
    // With an empty password, no switch is added and nothing is written to standard input.
    if (!password.isEmpty()) {
        const QString verb = arguments.isEmpty() ? QString() : arguments.first().toLower();
        if (verb == QLatin1String("a") || verb == QLatin1String("u")) {
            // Among the switches: after a "--" that ends them it would name a file to add.
            const qsizetype end = command.arguments.indexOf(QStringLiteral("--"));
            // For example, {"a", "out.7z", "--", "f"} becomes {"a", "out.7z", "-p", "--", "f"};
            // with no "--" the switch goes last.
            command.arguments.insert(end < 0 ? command.arguments.size() : end, QStringLiteral("-p"));
        }
        // Given twice: an adding command may ask again to confirm it; a reading command uses the
        // first line only.
        const QByteArray line = password.toUtf8() + '\n';
        command.standardInput = line + line;
    }
    return command;
}

Result<ProcessOutcome> Archiver::run(const QStringList& arguments, const QString& password,
                                     const QString& workingDirectory)
{
    Result<ProcessCommand> built = command(arguments, password, workingDirectory);
    if (!built.ok()) {
        return built.status();
    }
    return m_processes.RunHiddenAndWait(*built);
}

bool ArchiveMember::isLink() const
{
    // A 10-character part whose second character is 'r' or '-' is read as a Unix mode:
    // "lrwxrwxrwx" counts as a link and "drwxr-xr-x" does not. Any other part counts if it
    // contains an upper-case 'L'.
    for (const QString& part : attributes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool unixMode =
            part.size() == 10 && (part.at(1) == QLatin1Char('r') || part.at(1) == QLatin1Char('-'));
        if (unixMode ? part.at(0) == QLatin1Char('l') : part.contains(QLatin1Char('L'))) {
            return true;
        }
    }
    return false;
}

Result<std::vector<ArchiveMember>> Archiver::listMembers(const QString& archive, const QString& password,
                                                         const QString& workingDirectory)
{
    // The "--" keeps an archive name that begins with a dash from being read as a switch.
    Result<ProcessOutcome> outcome = run({QStringLiteral("l"), QStringLiteral("-slt"),
                                          QStringLiteral("-sccUTF-8"), QStringLiteral("--"), archive},
                                         password, workingDirectory);
    if (!outcome.ok()) {
        return outcome.status();
    }
    // A non-zero exit is reported with the exit code and the trimmed error output.
    if (!outcome->succeeded()) {
        return Status::failure(outcome->exitCode,
                               QStringLiteral("Cannot list %1: %2")
                                   .arg(archive, QString::fromUtf8(outcome->standardError).trimmed()));
    }
    // The technical listing names the archive itself first, then after a line of dashes one
    // block per member, each starting with "Path = ".
    std::vector<ArchiveMember> members;
    bool inMembers = false;
    const QList<QByteArray> lines = outcome->standardOutput.split('\n');
    // Each line is a copy, so the carriage return of a CRLF ending can be dropped before
    // comparing.
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line == "----------") {
            inMembers = true;
        } else if (inMembers && line.startsWith("Path = ")) {
            // The 7 skips "Path = "; lines before the dashes describe the archive itself and are
            // ignored.
            members.push_back({QString::fromUtf8(line.mid(7)), {}});
        } else if (inMembers && !members.empty() && line.startsWith("Attributes = ")) {
            // The 13 skips "Attributes = "; a member without that line keeps empty attributes,
            // which isLink reads as not a link.
            members.back().attributes = QString::fromUtf8(line.mid(13));
        }
    }
    return members;
}

} // namespace pb
