#pragma once

#include <QString>

#include "results/RecordsDatabase.h"

namespace pb {

// The records database on SQLite (Qt's QSQLITE driver): the mileage table "Pilotes", the template
// "vide" and one table per stage named after its stage key ("3_5"), made from the template's own
// CREATE statement so that each keeps numbering its rows by itself. Values are always bound; a
// table name is made from the two integers of a stage key only. Texts of the row key are compared
// without regard to case, as the driver's records always have been.
//
// An installation may ship its records file as an Access database, which SQLite cannot open. That
// file is left untouched: the records are kept in an SQLite file beside it, made from the schema
// script by the first save, and read as empty until then.
class SqliteRecordsDatabase final : public RecordsDatabase
{
public:
    // The installation's records file.
    explicit SqliteRecordsDatabase(QString path);

    // The installation's records file of a game folder: Chronos\Chronos.mdb.
    static QString pathIn(const QString& gamePath);

    const QString& path() const { return m_path; }
    // The SQLite file the records are in: the installation's file, or the one beside it when the
    // installation's is an Access database.
    QString databasePath() const;

    bool exists() const override;
    Result<std::optional<StoredRow>> stageRow(const RecordsKey& key) override;
    Result<std::vector<MileageRow>> mileageRows(const MileageQuery& query) override;
    Result<SavedRun> saveRun(const RunSave& run) override;

private:
    // Whether the records go beside the installation's file, into a file no save has made yet.
    bool yetToBeMade(const QString& database) const;

    QString m_path;
};

} // namespace pb
