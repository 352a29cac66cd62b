#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "core/Processes.h"
#include "core/Result.h"

namespace pb {

// Where the 7-Zip console archiver is. On Linux the distribution's archiver: the configured path
// when it names an executable file, else the first of "7zz", "7za", "7z" on PATH. On Windows the
// "7za.exe" in the game folder.
Result<QString> findArchiver(const QString& configuredPath, const QString& gamePath);

// One member of an archive as the archiver lists it.
struct ArchiveMember
{
    QString path;       // as stored (folders separated by the archive's own separator)
    QString attributes; // as listed: Windows letters, then the Unix mode when stored ("A -rw-r--r--")

    // A symbolic link (Unix mode "l...") or a reparse point such as a junction (Windows "L").
    bool isLink() const;
};

// Runs the 7-Zip console archiver. Passwords never reach its command line, where any user of the
// machine could read them and where a failed start would copy them into the installation-problem
// list: the archiver reads a password from its standard input when the command line gives none.
class Archiver
{
public:
    Archiver(Processes& processes, QString executable);

    const QString& executable() const { return m_executable; }

    // The command that runs the archiver with these arguments (command first: "x", "e", "a", "l"
    // ...) in the working folder. With a password, an adding command ("a", "u") gets a bare "-p"
    // among its switches, before a "--" that ends them (so the archive is encrypted), and the
    // password goes to standard input. Arguments that carry a password themselves ("-p..." in any
    // letter case) are refused.
    Result<ProcessCommand> command(const QStringList& arguments, const QString& password,
                                   const QString& workingDirectory) const;

    // Runs the command hidden and waits for it (see Processes::RunHiddenAndWait); the outcome's exit
    // code is the archiver's (0 all well, 1 warnings, 2 and more errors such as a wrong password).
    Result<ProcessOutcome> run(const QStringList& arguments, const QString& password,
                               const QString& workingDirectory);

    // The members of the archive in its order. Fails when the archiver fails, for example on a
    // wrong password.
    Result<std::vector<ArchiveMember>> listMembers(const QString& archive, const QString& password,
                                                   const QString& workingDirectory);

private:
    Processes& m_processes;
    QString m_executable;
};

} // namespace pb
