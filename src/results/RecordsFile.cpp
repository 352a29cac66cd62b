/*
 * Recognises Access database files by their first bytes and names the SQLite records file kept
 * beside one.
 */
#include "results/RecordsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pb {

QByteArray accessDatabaseHeader(const char* engine)
{
    // QByteArray(" DB", 4) also takes the literal's terminating zero byte as the header's last
    // byte.
    return QByteArray("\x00\x01\x00\x00", 4) + QByteArray("Standard ") + engine + QByteArray(" DB", 4);
}

bool isAccessDatabase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // "Jet" and "ACE" are both three letters, so one read length serves both; a shorter file never
    // matches.
    const QByteArray start = file.read(accessDatabaseHeader().size());
    return start == accessDatabaseHeader("Jet") || start == accessDatabaseHeader("ACE");
}

QString recordsFileBeside(const QString& accessPath)
{
    const QFileInfo access(accessPath);
    // completeBaseName drops only the last suffix: "a.b.mdb" gives "a.b.sqlite".
    return access.dir().filePath(access.completeBaseName() + QStringLiteral(".sqlite"));
}

} // namespace pb
