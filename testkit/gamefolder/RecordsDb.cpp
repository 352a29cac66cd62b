// The personal records database the installation ships: Chronos\Chronos.mdb, an empty SQLite
// file made by the client's own schema script (the mileage table Pilotes and the template vide
// that each stage's table is made from). An older installation ships it as an Access database:
// then the file has the Jet engine's header and nothing the client could read, since the client
// only has to recognise it and leave it alone.
#include <QDir>
#include <QFile>

#include "FolderWriter.h"
#include "Generator.h"
#include "results/RecordsFile.h"
#include "results/RecordsSchema.h"

namespace standin {

pb::Status writeRecordsDatabase(Context& ctx)
{
    if (const auto s = makeFolder(ctx.gameDir, QStringLiteral("Chronos")); !s) {
        return s;
    }
    const QString path = QDir(ctx.gameDir).filePath(QStringLiteral("Chronos/Chronos.mdb"));
    if (!ctx.options.accessRecordsDb) {
        return pb::createRecordsDatabase(path);
    }
    QByteArray bytes = pb::accessDatabaseHeader("Jet");
    bytes += QByteArray(4096 - bytes.size(), '\x5a'); // the rest of page 0, a filler
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return pb::Status::failure(QStringLiteral("Cannot write %1").arg(path));
    }
    return pb::Status::success();
}

} // namespace standin
