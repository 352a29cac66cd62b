/*
 * Helpers that write a folder tree reproducibly. Each file is written once, with fixed mode bits
 * and a fixed modification time, so archives built from the tree do not depend on the umask or the
 * clock. filesBelow lists the tree in sorted order for Archiver::pack. IniText collects INI lines
 * and turns them into bytes with CRLF line ends through pb::toWin1252.
 */
#include "FolderWriter.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/Text1252.h"

namespace standin {

QDateTime fixedFileTime()
{
    return QDateTime(QDate(2010, 1, 1), QTime(12, 0), Qt::UTC);
}

// Relative paths may use backslashes: "Data\\cars.ini" becomes "Data/cars.ini".
static QString nativeRelative(const QString& relative)
{
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

pb::Status makeFolder(const QString& root, const QString& relative)
{
    const QString path = QDir(root).filePath(nativeRelative(relative));
    if (!QDir().mkpath(path)) {
        return pb::Status::failure(QStringLiteral("cannot create the folder %1").arg(path));
    }
    return pb::Status::success();
}

pb::Status writeFile(const QString& root, const QString& relative, const QByteArray& bytes)
{
    const QString path = QDir(root).filePath(nativeRelative(relative));
    const QFileInfo info(path);
    // Missing parent folders are created first, so callers never have to call makeFolder before
    // writing a file.
    if (!QDir().mkpath(info.absolutePath())) {
        return pb::Status::failure(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    }
    // A path that already exists fails instead of being overwritten, so writing the same file
    // twice shows up as an error.
    if (info.exists()) {
        return pb::Status::failure(QStringLiteral("%1 is written twice").arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return pb::Status::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        return pb::Status::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    // 7-Zip stores the mode bits, so they must not depend on the caller's umask.
    const auto mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!file.setPermissions(mode) || !file.setFileTime(fixedFileTime(), QFileDevice::FileModificationTime)) {
        return pb::Status::failure(QStringLiteral("cannot set the attributes of %1").arg(path));
    }
    file.close();
    return pb::Status::success();
}

QStringList filesBelow(const QString& root)
{
    QStringList files;
    const QDir base(root);
    // Hidden files are included; only files are listed, so an empty folder does not appear.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << base.relativeFilePath(it.next());
    }
    // Sorting makes the order of the archive the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

IniText& IniText::section(const QString& name)
{
    // A blank line separates sections; none goes before the first.
    if (!m_lines.isEmpty()) {
        m_lines << QString();
    }
    m_lines << QLatin1Char('[') + name + QLatin1Char(']');
    return *this;
}

IniText& IniText::key(const QString& key, const QString& value)
{
    m_lines << key + QLatin1Char('=') + value;
    return *this;
}

IniText& IniText::comment(const QString& text)
{
    m_lines << QLatin1Char(';') + text;
    return *this;
}

QByteArray IniText::bytes() const
{
    // Each line ends with CRLF, the last one too: section("Car") then key("Name", "X") gives
    // "[Car]\r\nName=X\r\n".
    return pb::toWin1252(m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace standin
