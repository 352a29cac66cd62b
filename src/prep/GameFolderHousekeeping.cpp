#include "prep/GameFolderHousekeeping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/Folders.h"
#include "core/GamePath.h"
#include "core/TimeText.h"
#include "core/Waiter.h"
#include "prep/CarSounds.h"
#include "prep/PackageArchives.h"

namespace pb {
namespace {

// The normal files of a folder, as a directory search for files sees them: no sub-folders and no
// hidden files. A missing folder lists nothing.
QFileInfoList normalFiles(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A read-only file cannot be replaced by its owner's tools either; the mark goes first.
void makeWritable(const QString& path)
{
    const QFile::Permissions permissions = QFile::permissions(path);
    if (!(permissions & QFileDevice::WriteOwner)) {
        QFile::setPermissions(path, permissions | QFileDevice::WriteOwner);
    }
}

bool removeFile(const QString& path)
{
    makeWritable(path);
    return QFile::remove(path);
}

// A name beside path that nothing holds yet: the name itself, else with "_2", "_3" ... added
// before the ending.
QString freeName(const QString& folder, const QString& base, const QString& ending)
{
    const QDir dir(folder);
    QString name = base + ending;
    for (int counter = 2; QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink();
         ++counter) {
        name = QStringLiteral("%1_%2%3").arg(base).arg(counter).arg(ending);
    }
    return dir.filePath(name);
}

void setAside(const QString& gamePath, const QString& folderName, const QString& prefix, const QDateTime& now,
              Waiter& waiter)
{
    const QString folder = gameFile(gamePath, folderName);
    const QFileInfo info(folder);
    if (!info.exists()) {
        return;
    }
    makeWritable(folder);
    waiter.processEvents();
    const QString target = freeName(QFileInfo(gamePath).absoluteFilePath(), prefix + setAsideStamp(now), {});
    QDir().rename(folder, target);
    waiter.processEvents();
}

bool isSavedGame(const QFileInfo& file)
{
    return file.fileName().toLower().endsWith(QLatin1String("lsp"));
}

QString savedGamesFolder(const QString& gamePath)
{
    return gameFile(gamePath, QStringLiteral("SavedGames"));
}

void stashInto(const QString& gamePath, const QString& folderName, Waiter& waiter)
{
    const QString source = savedGamesFolder(gamePath);
    const QString folder = gameFile(source, folderName);
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        waiter.processEvents();
    }
    for (const QFileInfo& file : normalFiles(source)) {
        if (!isSavedGame(file)) {
            continue;
        }
        // The saved game leaves SavedGames only once its copy is complete.
        if (replaceFileWithCopy(file.filePath(), QDir(folder).filePath(file.fileName())).ok()) {
            removeFile(file.filePath());
        }
    }
}

void restoreFrom(const QString& gamePath, const QString& folderName)
{
    const QString target = savedGamesFolder(gamePath);
    // A saved game still in SavedGames was not stashed (its folder name was refused, its copy
    // failed, the stash never ran): it may be the newest copy there is, so no stashed one replaces
    // it. The game finds files whatever their letter case, and so does this comparison.
    QSet<QString> present;
    for (const QString& name : QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        present.insert(name.toLower());
    }
    for (const QFileInfo& file : normalFiles(gameFile(target, folderName))) {
        if (isSavedGame(file) && !present.contains(file.fileName().toLower())) {
            (void)replaceFileWithCopy(file.filePath(), QDir(target).filePath(file.fileName()));
        }
    }
}

// The folder of a pack and mod's saved games; empty when its parts could name another folder.
QString packFolderName(const QString& pack, const QString& word)
{
    if (!isSafePackName(pack) || !isSafePackName(word)) {
        return {};
    }
    return pack + QLatin1Char('_') + word;
}

} // namespace

QString setAsideStamp(const QDateTime& when)
{
    QString stamp = FormatDateTimeText(when);
    stamp.replace(QLatin1Char(' '), QLatin1Char('_'))
        .replace(QLatin1Char('/'), QLatin1Char('_'))
        .replace(QLatin1Char(':'), QLatin1Char('_'));
    return stamp;
}

void SetAsidePhysicsFolder(const QString& gamePath, const QDateTime& now, Waiter& waiter)
{
    setAside(gamePath, QStringLiteral("Physics"), QStringLiteral("MyPhysics_"), now, waiter);
}

void SetAsideScriptsFolder(const QString& gamePath, const QDateTime& now, Waiter& waiter)
{
    setAside(gamePath, QStringLiteral("Scripts"), QStringLiteral("MyScripts_"), now, waiter);
}

void CleanMiscFolder(const QString& gamePath)
{
    for (const QFileInfo& file : normalFiles(gameFile(gamePath, QStringLiteral("Misc")))) {
        const QString name = file.fileName().toLower();
        if (name.startsWith(QLatin1String("mini")) || name.startsWith(QLatin1String("digi")) ||
            name == QLatin1String("carinfo.ini") || name == QLatin1String("lm_driver.ini")) {
            continue;
        }
        removeFile(file.filePath());
    }
    CleanAiFolder(gamePath);
}

void CleanAiFolder(const QString& gamePath)
{
    const QString folder = gameFile(gamePath, QStringLiteral("Misc\\ai"));
    for (const QFileInfo& file : normalFiles(folder)) {
        removeFile(file.filePath());
    }
    // Whatever the walk did not see goes too, and the folder with it.
    if (QFileInfo(folder).isDir()) {
        (void)DeleteFolderTree(folder, {gamePath});
    }
}

bool isAllowedPlugin(const QString& fileName)
{
    static const QStringList allowed = {
        QStringLiteral("eq_mix.dll"),          QStringLiteral("z.dll"),
        QStringLiteral("shifter.dll"),         QStringLiteral("rbrtm.dll"),
        QStringLiteral("rbrtestplugin.dll"),   QStringLiteral("zzzrbr_rx.dll"),
        QStringLiteral("gaugerplugin555.dll"), QStringLiteral("gaugerplugin.dll"),
    };
    // The package's light plug-in is the one spelt exactly so; another spelling is not its own.
    return fileName == QLatin1String("light.dll") || allowed.contains(fileName.toLower());
}

void DisableForeignPlugins(const QString& gamePath)
{
    const QString folder = gameFile(gamePath, QStringLiteral("Plugins"));
    for (const QFileInfo& file : normalFiles(folder)) {
        const QString name = file.fileName();
        if (isAllowedPlugin(name) || !name.toLower().endsWith(QLatin1String(".dll"))) {
            continue;
        }
        makeWritable(file.filePath());
        const QString target = freeName(folder, name.left(name.size() - 4), QStringLiteral(".no"));
        QFile::rename(file.filePath(), target);
    }
}

void DeleteLightPlugin(const QString& gamePath)
{
    for (const QFileInfo& file : normalFiles(gameFile(gamePath, QStringLiteral("Plugins")))) {
        if (file.fileName().toLower() == QLatin1String("light.dll")) {
            removeFile(file.filePath());
        }
    }
}

void DeletePackIniFiles(const QString& gamePath)
{
    for (const char* name : {"QXF.ini", "pack.ini"}) {
        const QString path =
            gameFile(gamePath, QString::fromLatin1(kPackageFolder) + QLatin1Char('\\') + QLatin1String(name));
        if (QFileInfo(path).isFile()) {
            removeFile(path);
        }
    }
}

void StashSavedGames(const QString& gamePath, const QString& pack, const QString& word, Waiter& waiter)
{
    const QString folder = packFolderName(pack, word);
    if (!folder.isEmpty()) {
        stashInto(gamePath, folder, waiter);
    }
}

void StashNormalSavedGames(const QString& gamePath, Waiter& waiter)
{
    stashInto(gamePath, QStringLiteral("rbr_normal"), waiter);
}

void RestoreSavedGames(const QString& gamePath, const QString& pack, const QString& word)
{
    const QString folder = packFolderName(pack, word);
    if (!folder.isEmpty()) {
        restoreFrom(gamePath, folder);
    }
}

void RestoreNormalSavedGames(const QString& gamePath)
{
    restoreFrom(gamePath, QStringLiteral("rbr_normal"));
}

} // namespace pb
