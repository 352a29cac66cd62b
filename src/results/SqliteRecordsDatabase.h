#pragma once

#include <QString>

#include "results/RecordsDatabase.h"

namespace pb {

// The records database on SQLite (Qt's QSQLITE driver): the mileage table "Pilotes", the template
// "vide" and one table per stage named after its stage key ("3_5"), made from the template's own
// CREATE statement so that each keeps numbering its rows by itself. Values are always bound; a
// table name is made from the two integers of a stage key only. Texts of the row key are compared
// without regard to case, as the driver's records always have been.
class SqliteRecordsDatabase final : public RecordsDatabase
{
public:
    explicit SqliteRecordsDatabase(QString path);

    // The database of a game folder: Chronos\Chronos.mdb.
    static QString pathIn(const QString& gamePath);

    const QString& path() const { return m_path; }

    bool exists() const override;
    Result<std::optional<StoredRow>> stageRow(const RecordsKey& key) override;
    Result<std::vector<MileageRow>> mileageRows(const MileageQuery& query) override;
    Status saveRun(const RunSave& run) override;

private:
    QString m_path;
};

} // namespace pb
