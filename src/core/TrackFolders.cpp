/*
 * Moves the track folders of the game's map folders aside for a mod, and back, by renaming them.
 * Stashing gives every folder starting with "track" the mod's letter and an underscore; restoring
 * strips a given letter's prefix. Both go through one walk over trackMapFolders. The walk skips
 * missing map folders, leaves a folder whose new name is already taken, and counts only successful
 * renames.
 */
#include "core/TrackFolders.h"

#include <functional>

#include <QDir>
#include <QFileInfo>

#include "core/GamePath.h"

namespace pb {
namespace {

// Renames the folders of each map folder that the rule gives a new name ("" leaves it).
int renameTrackFolders(const QString& gamePath, const std::function<QString(const QString&)>& newName)
{
    int renamed = 0;
    for (const QString& relative : trackMapFolders()) {
        const QString folder = gameFile(gamePath, relative);
        QDir dir(folder);
        if (!dir.exists()) {
            continue;
        }
        // List first: renaming while a listing runs could show a renamed folder twice.
        const QStringList names =
            dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            const QString target = newName(name);
            // Empty means the rule leaves this folder alone, and an unchanged name would be a
            // no-op rename.
            if (target.isEmpty() || target == name) {
                continue;
            }
            const QString to = dir.filePath(target);
            // A taken target is skipped, never overwritten; the symlink check also catches a
            // dangling link, which exists() reports as absent.
            if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
                continue;
            }
            if (dir.rename(name, target)) {
                ++renamed;
            }
        }
    }
    return renamed;
}

} // namespace

QString trackPrefixForMod(const QString& modName)
{
    static const QList<QPair<QString, QString>> prefixes = {
        {QStringLiteral("Tarmac Mod"), QStringLiteral("T_")},
        {QStringLiteral("Gravel Mod"), QStringLiteral("G_")},
        {QStringLiteral("Snow Mod"), QStringLiteral("S_")},
        {QStringLiteral("Mix Mod"), QStringLiteral("M_")},
        {QStringLiteral("Monte-Carlo Mod"), QStringLiteral("C_")},
    };
    for (const auto& [name, prefix] : prefixes) {
        if (name == modName) {
            return prefix;
        }
    }
    return QString();
}

const QStringList& trackMapFolders()
{
    static const QStringList folders = {
        QStringLiteral("Maps"),
        QStringLiteral("Maps\\NS"),
        QStringLiteral("Maps\\CC1"),
        QStringLiteral("Maps\\CC2"),
        QStringLiteral("Maps\\CC3"),
        QStringLiteral("Maps\\SuperS\\S1"),
        QStringLiteral("Maps\\SuperS\\S2"),
        QStringLiteral("Maps\\SuperS\\S3"),
        QStringLiteral("Maps\\SuperS\\S4"),
        QStringLiteral("Maps\\SuperS\\S5"),
    };
    return folders;
}

int StashTrackFolders(const QString& gamePath, const QString& modName)
{
    const QString prefix = trackPrefixForMod(modName);
    if (prefix.isEmpty()) {
        return 0;
    }
    return renameTrackFolders(gamePath, [&prefix](const QString& name) {
        // Under "Gravel Mod", "track01" becomes "G_track01"; the match is case-sensitive.
        return name.startsWith(QLatin1String("track")) ? prefix + name : QString();
    });
}

int RestoreTrackFolders(const QString& gamePath, const QString& letter)
{
    const QString marker = letter + QLatin1Char('_');
    // The letter must be exactly one character: "G" gives marker "G_", while "" or "GG" renames
    // nothing.
    if (marker.size() != 2) {
        return 0;
    }
    return renameTrackFolders(gamePath, [&marker](const QString& name) {
        // "G_track01" becomes "track01"; a bare "G_" is left as it is.
        return name.size() > 2 && name.startsWith(marker) ? name.mid(2) : QString();
    });
}

} // namespace pb
