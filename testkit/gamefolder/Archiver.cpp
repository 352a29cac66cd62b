/*
 * Finds the 7-Zip console archiver and drives it to build 7z archives. pack refuses an existing
 * target and takes its file list from filesBelow, which is sorted and relative to sourceRoot. It
 * writes that list into a temporary file and passes the file to the archiver instead of naming
 * every file on the command line. run starts the archiver in sourceRoot so the relative paths
 * resolve, sends any password on standard input, and waits with no time limit. A crash or a
 * nonzero exit becomes a failure that carries the archiver's error text.
 */
#include "Archiver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "FolderWriter.h"

namespace standin {

pb::Result<QString> Archiver::find(const QString& preferred)
{
    // A preferred archiver that is given but cannot be found fails outright; the default names are
    // not tried in its place.
    if (!preferred.isEmpty()) {
        const QFileInfo info(preferred);
        if (info.isFile() && info.isExecutable()) {
            return info.absoluteFilePath();
        }
        const QString onPath = QStandardPaths::findExecutable(preferred);
        if (!onPath.isEmpty()) {
            return onPath;
        }
        return pb::Status::failure(QStringLiteral("archiver %1 not found").arg(preferred));
    }
    // The names are tried in this order, so 7zz wins when several are installed.
    for (const char* name : {"7zz", "7za", "7z"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            return path;
        }
    }
    return pb::Status::failure(QStringLiteral("no 7-Zip console archiver (7zz, 7za or 7z) on PATH"));
}

pb::Status Archiver::run(const QStringList& arguments, const QString& workingFolder, const QString& password,
                         QByteArray* output) const
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    // The archiver gets ten seconds to start; the wait for it to finish below has no limit.
    if (!process.waitForStarted(10000)) {
        return pb::Status::failure(
            QStringLiteral("cannot start %1: %2").arg(m_program, process.errorString()));
    }
    // Without a terminal the archiver reads the password as one line of its standard input.
    if (!password.isEmpty()) {
        process.write(password.toUtf8() + '\n');
    }
    // Closing standard input gives the archiver end-of-file, so it never waits for input that will
    // not come.
    process.closeWriteChannel();
    if (!process.waitForFinished(-1)) {
        return pb::Status::failure(
            QStringLiteral("%1 did not finish: %2").arg(m_program, process.errorString()));
    }
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // The message names the program and its command (the first argument, "a" for pack), and
        // keeps the exit code in the status.
        return pb::Status::failure(process.exitCode(), QStringLiteral("%1 %2 failed (exit %3): %4")
                                                           .arg(m_program, arguments.value(0))
                                                           .arg(process.exitCode())
                                                           .arg(err));
    }
    if (output != nullptr) {
        *output = out;
    }
    return pb::Status::success();
}

pb::Status Archiver::pack(const QString& archivePath, const QString& sourceRoot, const Options& options) const
{
    if (QFileInfo::exists(archivePath)) {
        return pb::Status::failure(QStringLiteral("%1 exists already").arg(archivePath));
    }
    const QStringList files = filesBelow(sourceRoot);
    if (files.isEmpty()) {
        return pb::Status::failure(QStringLiteral("nothing to pack into %1").arg(archivePath));
    }
    // The list file keeps the order fixed and the command line short.
    QTemporaryFile listFile(QDir(sourceRoot).filePath(QStringLiteral("../.list-XXXXXX")));
    // The template puts the list in sourceRoot's parent, so nothing is added to the tree being
    // packed.
    if (!listFile.open()) {
        return pb::Status::failure(
            QStringLiteral("cannot write the archive list: %1").arg(listFile.errorString()));
    }
    const QByteArray listText = files.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (listFile.write(listText) != listText.size() || !listFile.flush()) {
        return pb::Status::failure(
            QStringLiteral("cannot write the archive list: %1").arg(listFile.errorString()));
    }
    listFile.close();

    // The archive path is made absolute because the archiver runs in sourceRoot. The three
    // -mt*=off switches leave out time stamps, -bso0 and -bsp0 silence its output and progress,
    // and -y answers its questions.
    QStringList args{
        QStringLiteral("a"),        QStringLiteral("-t7z"),     QFileInfo(archivePath).absoluteFilePath(),
        QStringLiteral("-mtm=off"), QStringLiteral("-mtc=off"), QStringLiteral("-mta=off"),
        QStringLiteral("-bso0"),    QStringLiteral("-bsp0"),    QStringLiteral("-y")};
    args << (options.storeOnly ? QStringLiteral("-mx=0") : QStringLiteral("-mx=5"));
    if (!options.password.isEmpty()) {
        // A bare -p makes the archiver ask for the password, which run then writes to standard
        // input; -mhe=on also encrypts the file names.
        args << QStringLiteral("-p") << QStringLiteral("-mhe=on");
    }
    args << QLatin1Char('@') + listFile.fileName();
    return run(args, sourceRoot, options.password, nullptr);
}

} // namespace standin
