#pragma once

#include <cstdint>
#include <map>
#include <random>

#include <QByteArray>
#include <QString>

#include "Archiver.h"
#include "core/Result.h"

namespace standin {

struct GeneratorOptions
{
    QString outDir;
    QString containerPassword = QStringLiteral("test-container-pw");
    QString innerPassword = QStringLiteral("test-package-pw");
    QString btbPassword = QStringLiteral("test-btb-pw");
    int padMb = 0;
    std::uint32_t seed = 2010;
    bool recordsDb = true;        // the installation ships the records database
    bool accessRecordsDb = false; // ... in the older Access format the client cannot open
    bool win64Prefix = false;     // system.reg of a 64-bit prefix: the pack keys below Wow6432Node
    bool used = false;            // what a player's folder gathers with use (UsedFolder.cpp)
    QString computerName;         // names the crash dumps of a used folder
    QString archiver;             // empty: 7zz, 7za or 7z from PATH
};

// Files of one archive or folder: backslash paths relative to its root, and their bytes.
using FileSet = std::map<QString, QByteArray>;

// What every step of the generation shares.
struct Context
{
    GeneratorOptions options;
    QString gameDir;    // <out>/RBR
    QString prefixDir;  // <out>/prefix, the Wine-style registry
    QString stagingDir; // private working folder, removed at the end
    Archiver archiver;
    std::mt19937 random;
    int stagingCount = 0;

    // Writes the files into a fresh staging folder and packs them into archivePath.
    pb::Status packFiles(const QString& archivePath, const FileSet& files, const QString& password,
                         bool storeOnly = false);
    pb::Status writeFiles(const QString& root, const FileSet& files);
};

// Runs every step; the output folder must be empty or missing.
pb::Status generateGameFolder(const GeneratorOptions& options);

// The steps, each in its own source file.
pb::Status writeGameFiles(Context& ctx);       // GameFiles.cpp: INI, sound, camera, pictures, programs
pb::Status writeTracks(Context& ctx);          // Tracks.cpp: Maps\Tracks.ini and the track folders
pb::Status writeTrackPacks(Context& ctx);      // Tracks.cpp: BTB stage packs and RX test tracks
pb::Status writePackageArchives(Context& ctx); // Package.cpp: container, inner archives, MD5 list
pb::Status writeRegistry(Context& ctx);        // Registry.cpp: system.reg with the pack versions
pb::Status writeRecordsDatabase(Context& ctx); // RecordsDb.cpp: Chronos\Chronos.mdb (SQLite)
pb::Status writeUsedFolder(Context& ctx);      // UsedFolder.cpp: other mods' tracks, junk, saved games, dumps

// Shared file contents.
QByteArray gameTrackSettings();
QByteArray gameAudioIni(const QString& which);
QByteArray cameraFile(const QString& carFolder);
QByteArray placeholderBinary(const QString& what);
QByteArray trackIni(const QString& folder, const QString& name);

} // namespace standin
