/*
 * Deletes folder trees behind a set of path checks, makes a per-user temporary folder with
 * owner-only rights, and wraps the platform's short-path call. DeleteFolderTree normalises the
 * path text, refuses roots and links, resolves the path and tests it against each allowed root
 * before removeTree recurses through the contents. privateTempFolder uses the same normalising
 * helper and the same owner-only rights.
 */
#include "core/Folders.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/ProcessIdentity.h"
#include "platform/ShortPath.h"

namespace pb {
namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Example: "C:\Games\RBR\\" becomes "C:/Games/RBR"; "/" and "C:/" keep their separator, so a root
// never turns into an empty or drive-relative text.
QString withoutTrailingSeparators(QString path)
{
    // Game paths are written with backslashes whatever the system.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1String(":/"))) {
        path.chop(1);
    }
    return path;
}

bool isFileSystemRoot(const QString& path)
{
    // Drive texts such as "C:" and "C:/" count as roots on every system, since the length and
    // colon test does not depend on QDir.
    return path.isEmpty() || path == QLatin1String("/") || QDir(path).isRoot() ||
           (path.size() <= 3 && path.size() >= 2 && path.at(1) == QLatin1Char(':'));
}

bool isStrictlyInside(const QString& canonicalPath, const QStringList& allowedRoots)
{
    for (const QString& root : allowedRoots) {
        if (root.trimmed().isEmpty()) {
            continue;
        }
        // Each root is resolved too, so links and ".." on either side compare as the same folder;
        // a root that does not resolve or is itself a file-system root allows nothing.
        const QString canonicalRoot = QFileInfo(withoutTrailingSeparators(root)).canonicalFilePath();
        if (canonicalRoot.isEmpty() || isFileSystemRoot(canonicalRoot)) {
            continue;
        }
        // The appended separator makes the root itself fail and keeps "/games2/x" from matching
        // the root "/games".
        if (canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

// The folder has been checked; everything below it goes, links as links.
bool removeTree(const QString& folder)
{
    // Owner rights go onto the folder first, so its entries can be listed and removed even when
    // those rights had been taken away.
    QFile::setPermissions(folder, QFile::permissions(folder) | kOwnerOnly);
    QDir dir(folder);
    if (!dir.exists()) {
        return false;
    }
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // Tested before isDir, because a link to a folder also reports a folder and would
        // otherwise be entered.
        if (entry.isSymLink() || entry.isJunction()) {
            QFile::remove(path);
        } else if (entry.isDir()) {
            // A failed subfolder is not reported here: whatever it leaves behind makes the final
            // rmdir of this folder fail.
            removeTree(path);
        } else {
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
            QFile::remove(path);
        }
    }
    return QDir().rmdir(folder);
}

} // namespace

Status DeleteFolderTree(const QString& folder, const QStringList& allowedRoots)
{
    const QString path = withoutTrailingSeparators(folder);
    if (isFileSystemRoot(path)) {
        return Status::failure(QStringLiteral("Refused to delete the root folder %1").arg(folder));
    }
    const QFileInfo info(path);
    // Checked on the path as given, before canonicalFilePath would replace a link by its target.
    if (info.isSymLink() || info.isJunction()) {
        return Status::failure(QStringLiteral("Refused to delete %1: it is a symbolic link").arg(folder));
    }
    if (!info.isDir()) {
        return Status::failure(QStringLiteral("%1 is not a folder").arg(folder));
    }
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !isStrictlyInside(canonical, allowedRoots)) {
        return Status::failure(
            QStringLiteral("Refused to delete %1: it is outside the game and temporary folders").arg(folder));
    }
    // The resolved path is removed, the same one that passed the root check.
    if (!removeTree(canonical)) {
        return Status::failure(QStringLiteral("Cannot delete %1 completely").arg(folder));
    }
    return Status::success();
}

Result<QString> privateTempFolder(const QString& systemTempFolder)
{
    // Where users are numbered, each has a folder of its own in the shared temporary folder.
    const std::optional<std::uint32_t> user = platform::currentUserId();
    const QString name = user ? QStringLiteral("pitboard2010-%1").arg(*user) : QStringLiteral("Pitboard2010");
    const QString path = withoutTrailingSeparators(systemTempFolder) + QLatin1Char('/') + name;
    QFileInfo info(path);
    // A dangling link does not exist but is a link; it is not built over and is refused below.
    if (!info.exists() && !info.isSymLink()) {
        // A failed mkdir is accepted when a folder is there afterwards, for example one made by
        // another process in between.
        if (!QDir().mkdir(path, kOwnerOnly)) {
            info.refresh();
            if (!info.isDir()) {
                return Status::failure(QStringLiteral("Cannot make the temporary folder %1").arg(path));
            }
        }
        info.refresh();
    }
    if (info.isSymLink() || !info.isDir()) {
        return Status::failure(QStringLiteral("The temporary folder %1 is not a plain folder").arg(path));
    }
    // Rights are narrowed where the system has owner, group and other rights to narrow.
    if (user) {
        if (info.ownerId() != *user) {
            return Status::failure(
                QStringLiteral("The temporary folder %1 belongs to another user").arg(path));
        }
        const QFile::Permissions all = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // Example: a folder with rights 0755 has group and other bits, so it is set to 0700.
        if ((info.permissions() & all) != 0 || (info.permissions() & kOwnerOnly) != kOwnerOnly) {
            if (!QFile::setPermissions(path, kOwnerOnly)) {
                return Status::failure(
                    QStringLiteral("Cannot make the temporary folder %1 private").arg(path));
            }
        }
    }
    return path;
}

QString GetShortPath(const QString& path)
{
    return QString::fromStdString(platform::shortPathName(path.toStdString()));
}

} // namespace pb
