// The personal records database the installation ships: Chronos\Chronos.mdb, here an SQLite file
// with the tables the client expects from the start (the mileage table Pilotes and the template
// vide that each stage's table is copied from), empty.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "FolderWriter.h"
#include "Generator.h"

namespace standin {

pb::Status writeRecordsDatabase(Context& ctx)
{
    if (const auto s = makeFolder(ctx.gameDir, QStringLiteral("Chronos")); !s) {
        return s;
    }
    const QString path = QDir(ctx.gameDir).filePath(QStringLiteral("Chronos/Chronos.mdb"));
    const QString connection = QStringLiteral("standin-records");
    pb::Status status = pb::Status::success();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            status =
                pb::Status::failure(QStringLiteral("cannot create %1: %2").arg(path, db.lastError().text()));
        } else {
            const QString key =
                QStringLiteral("pseudo TEXT, Car TEXT, Pack TEXT, Slot INTEGER, Modd INTEGER, ");
            const QStringList statements = {
                QStringLiteral("CREATE TABLE Pilotes (ID INTEGER PRIMARY KEY AUTOINCREMENT, ") + key +
                    QStringLiteral("Stage TEXT, Meteo INTEGER, Night INTEGER, Tyre INTEGER, Compteur TEXT)"),
                QStringLiteral("CREATE TABLE vide (ID INTEGER PRIMARY KEY AUTOINCREMENT, ") + key +
                    QStringLiteral("Meteo INTEGER, Night INTEGER, Tyre INTEGER, Ssession TEXT, "
                                   "SSplit1 TEXT, SSplit2 TEXT, STime TEXT, SDate TEXT, Se2 TEXT, Se3 TEXT, "
                                   "RSplit1 TEXT, RSplit2 TEXT, RTime TEXT, RDate TEXT, Re2 TEXT, Re3 TEXT, "
                                   "MSplit1 TEXT, MSplit2 TEXT, MTime TEXT, MDate TEXT, Me2 TEXT, Me3 TEXT, "
                                   "Compteur TEXT)"),
            };
            QSqlQuery query(db);
            for (const QString& sql : statements) {
                if (!query.exec(sql)) {
                    status = pb::Status::failure(
                        QStringLiteral("cannot create the records tables: %1").arg(query.lastError().text()));
                    break;
                }
            }
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return status;
}

} // namespace standin
