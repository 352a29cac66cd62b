// The personal records database the installation ships: Chronos\Chronos.mdb, an empty SQLite
// file made by the client's own schema script (the mileage table Pilotes and the template vide
// that each stage's table is made from).
#include <QDir>

#include "FolderWriter.h"
#include "Generator.h"
#include "results/RecordsSchema.h"

namespace standin {

pb::Status writeRecordsDatabase(Context& ctx)
{
    if (const auto s = makeFolder(ctx.gameDir, QStringLiteral("Chronos")); !s) {
        return s;
    }
    return pb::createRecordsDatabase(QDir(ctx.gameDir).filePath(QStringLiteral("Chronos/Chronos.mdb")));
}

} // namespace standin
