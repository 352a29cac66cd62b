/*
 * Drives the generation: generateGameFolder checks and creates the output folder, finds the
 * archiver, makes a temporary staging folder and builds one Context that every step then receives
 * in turn. Context::writeFiles puts a FileSet below a root. Context::packFiles writes a FileSet
 * into its own staging subfolder, packs it with the archiver and removes that subfolder. Each file
 * write and each step returns at its first failure, leaving whatever was written before it in
 * place.
 */
#include "Generator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FolderWriter.h"

namespace standin {

pb::Status Context::writeFiles(const QString& root, const FileSet& files)
{
    // Sorted path order, from the map; stops at the first file that fails.
    for (const auto& [path, bytes] : files) {
        if (const pb::Status s = writeFile(root, path, bytes); !s) {
            return s;
        }
    }
    return pb::Status::success();
}

pb::Status Context::packFiles(const QString& archivePath, const FileSet& files, const QString& password,
                              bool storeOnly)
{
    // The pre-increment gives src1, src2 and so on: one fresh folder per archive, so files meant
    // for two archives never mix.
    const QString source = QDir(stagingDir).filePath(QStringLiteral("src%1").arg(++stagingCount));
    if (const pb::Status s = writeFiles(source, files); !s) {
        return s;
    }
    // The archive's folder is made before packing, so an archive may go into a folder no other
    // step has created.
    if (!QDir().mkpath(QFileInfo(archivePath).absolutePath())) {
        return pb::Status::failure(QStringLiteral("cannot create the folder of %1").arg(archivePath));
    }
    Archiver::Options options;
    options.password = password;
    options.storeOnly = storeOnly;
    const pb::Status packed = archiver.pack(archivePath, source, options);
    // The staging copy is removed whether packing succeeded or not, and the archiver's status is
    // returned as it came.
    QDir(source).removeRecursively();
    return packed;
}

pb::Status generateGameFolder(const GeneratorOptions& options)
{
    const QDir out(options.outDir);
    // Hidden entries count too, so a folder holding only dot files is refused; a missing folder is
    // accepted and created below.
    if (out.exists() && !out.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        return pb::Status::failure(QStringLiteral("the output folder %1 is not empty").arg(options.outDir));
    }
    if (!QDir().mkpath(options.outDir)) {
        return pb::Status::failure(QStringLiteral("cannot create the output folder %1").arg(options.outDir));
    }
    // Looked up before anything is written below the output folder.
    const pb::Result<QString> program = Archiver::find(options.archiver);
    if (!program) {
        return program.status();
    }
    // A private (0700) folder of ours for what is packed, outside the game folder.
    QTemporaryDir staging;
    // QTemporaryDir removes its folder when staging goes out of scope, which covers every return
    // below.
    if (!staging.isValid()) {
        return pb::Status::failure(
            QStringLiteral("cannot create a working folder: %1").arg(staging.errorString()));
    }

    // Aggregate initialisation in field order: options, gameDir, prefixDir, stagingDir, archiver,
    // random. random is seeded from options.seed, so equal seeds give equal output, and
    // stagingCount starts at zero.
    Context ctx{options,
                QDir(options.outDir).absoluteFilePath(QStringLiteral("RBR")),
                QDir(options.outDir).absoluteFilePath(QStringLiteral("prefix")),
                staging.path(),
                Archiver(*program),
                std::mt19937(options.seed)};

    // Fixed order: all steps share ctx.random and the staging counter, so reordering them changes
    // the values each one draws.
    for (auto step : {writeGameFiles, writeTracks, writePackageArchives, writeTrackPacks, writeRegistry}) {
        if (const pb::Status s = step(ctx); !s) {
            return s;
        }
    }
    // The two optional steps run last, after every fixed step has succeeded.
    if (options.recordsDb) {
        if (const pb::Status s = writeRecordsDatabase(ctx); !s) {
            return s;
        }
    }
    if (options.used) {
        if (const pb::Status s = writeUsedFolder(ctx); !s) {
            return s;
        }
    }
    return pb::Status::success();
}

} // namespace standin
