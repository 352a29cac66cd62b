#pragma once

// The stand-in generator's game folder, shared by the tests, copied afresh for each test.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

namespace generated {

// The generator's test passwords.
inline const QString kPackagePassword = QStringLiteral("test-package-pw");
inline const QString kContainerPassword = QStringLiteral("test-container-pw");
inline const QString kBtbPassword = QStringLiteral("test-btb-pw");

// The generated game folder (DIR/RBR) for these generator options ("--used" ...), or empty when
// the generator failed. ctest runs each test in a process of its own and a generation takes
// seconds: each folder is generated once per build of the generator into the build folder, under
// a lock so that tests running side by side wait for the one that generates. Tests copy it and
// never write into it.
inline QString templateGame(const QStringList& options = {})
{
    const QFileInfo program(QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder"));
    const QString build =
        QStringLiteral("%1-%2").arg(program.size()).arg(program.lastModified().toMSecsSinceEpoch());
    const QString name =
        build + QStringLiteral("-") +
        QString::fromLatin1(
            QCryptographicHash::hash(options.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    const QDir root(QStringLiteral(PB_BINARY_DIR "/prep-gamefolder"));
    if (!QDir().mkpath(root.path())) {
        return {};
    }
    QLockFile lock(root.filePath(QStringLiteral(".lock")));
    lock.setStaleLockTime(0); // stale only when its owner is gone
    if (!lock.lock()) {
        return {};
    }
    const QString out = root.filePath(name);
    const QString done = out + QStringLiteral(".done");
    if (!QFileInfo::exists(done)) {
        // Folders of older builds of the generator go.
        for (const QFileInfo& old : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (old.fileName().startsWith(build)) {
                continue;
            }
            if (old.isDir()) {
                QDir(old.filePath()).removeRecursively();
            } else if (old.fileName().endsWith(QLatin1String(".done"))) {
                QFile::remove(old.filePath());
            }
        }
        QDir(out).removeRecursively();
        QProcess generator;
        generator.start(program.filePath(), QStringList{QStringLiteral("--out"), out} + options);
        if (!generator.waitForFinished(120000) || generator.exitStatus() != QProcess::NormalExit ||
            generator.exitCode() != 0 || !QFile(done).open(QIODevice::WriteOnly)) {
            return {};
        }
    }
    return QDir(out).filePath(QStringLiteral("RBR"));
}

// Copies the folder tree, empty folders and hidden files included.
inline bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to)) {
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

} // namespace generated
