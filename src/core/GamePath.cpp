/*
 * Turns the backslash paths the game writes into '/'-joined paths. On systems other than Windows,
 * it also finds the on-disk spelling of each component regardless of letter case. gameFile chains
 * the two steps: joinPath builds the text, and resolvePath matches it against the file system.
 */
#include "core/GamePath.h"

#include <QDir>
#include <QFileInfo>

namespace pb {

QString joinPath(const QString& base, const QString& relative)
{
    QString b = base;
    b.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (b.isEmpty()) {
        return r;
    }
    if (r.isEmpty()) {
        return b;
    }
    // The trailing-slash trim stops at one character, so a base of "/" stays the root. Example:
    // "C:\Game\" with "\Maps\x.ini" gives "C:/Game/Maps/x.ini".
    while (b.size() > 1 && b.endsWith(QLatin1Char('/'))) {
        b.chop(1);
    }
    while (r.startsWith(QLatin1Char('/'))) {
        r.remove(0, 1);
    }
    return b + QLatin1Char('/') + r;
}

QString resolvePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
    return p;
#else
    // An empty path, or one that exists as written, skips the directory listings.
    if (p.isEmpty() || QFileInfo::exists(p)) {
        return p;
    }
    const bool absolute = p.startsWith(QLatin1Char('/'));
    // SkipEmptyParts collapses doubled slashes, so "a//b" comes back as "a/b".
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool searching = true;
    for (const QString& part : parts) {
        QString next =
            current.isEmpty() ? part : (current.endsWith('/') ? current + part : current + '/' + part);
        // "." and ".." are kept as written; they exist in every directory, but the check still
        // skips listing for them.
        if (searching && !QFileInfo::exists(next) && part != QLatin1String("..") &&
            part != QLatin1String(".")) {
            const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString& entry : entries) {
                // The first entry that matches ignoring case wins, so with "Maps" and "maps" both
                // present, the listing order decides.
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current.isEmpty()
                               ? entry
                               : (current.endsWith('/') ? current + entry : current + '/' + entry);
                    found = true;
                    break;
                }
            }
            if (!found) {
                searching = false; // nothing below a missing folder can exist
            }
        }
        current = next;
    }
    return current;
#endif
}

QString gameFile(const QString& base, const QString& relative)
{
    return resolvePath(joinPath(base, relative));
}

} // namespace pb
