/*
 * Keeps the records in an SQLite file: one table per stage, named after the stage key, with each
 * configuration's best run, session best and ideal sector times, and a Pilotes table with a
 * mileage counter per configuration and stage. When the configured path names the installation's
 * Access file, the SQLite file beside it is used instead. Reads treat that file as empty until it
 * exists, and saveRun first makes it from the schema. RunWriter does one save in a single
 * transaction: it finds the stage and mileage rows, then updates or inserts them.
 */
#include "results/SqliteRecordsDatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "core/GamePath.h"
#include "core/TimeText.h"
#include "results/DecimalText.h"
#include "results/RecordsFile.h"
#include "results/RecordsSchema.h"
#include "results/SqliteConnection.h"

namespace pb {
namespace {

// The only way a table name reaches a statement: two integers, quoted because the name begins
// with a digit.
QString tableName(const StageKey& key)
{
    // Country 3, stage 12 gives "3_12", in double quotes.
    return QStringLiteral("\"%1_%2\"").arg(key.country).arg(key.stage);
}

// Runs one statement with its values bound in order; a statement that fails is skipped.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    // Values are bound by position, so the list must follow the order of the question marks.
    if (!query.prepare(sql)) {
        return false;
    }
    for (const QVariant& value : values) {
        // A text the run did not reach is stored as an empty text, never as no value: the
        // panel shows the two differently.
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) {
            query.addBindValue(QString(QLatin1String("")));
        } else {
            query.addBindValue(value);
        }
    }
    return query.exec();
}

bool run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    return run(query, sql, values);
}

StoredRow rowOf(const QSqlQuery& query)
{
    StoredRow row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = query.value(i);
        // A NULL column is not kept in the row at all, so value() then gives nothing, as for a
        // column that does not exist.
        row.set(record.fieldName(i),
                value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    }
    // A query without an ID column gives id 0, which firstRow treats as no row.
    const int id = record.indexOf(QStringLiteral("ID"));
    row.id = id < 0 ? 0 : query.value(id).toLongLong();
    return row;
}

// The first row of a query whose ID is a row number; a query that fails finds nothing.
std::optional<StoredRow> firstRow(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    if (!run(query, sql, values) || !query.next()) {
        return std::nullopt;
    }
    StoredRow row = rowOf(query);
    if (row.id == 0) {
        return std::nullopt;
    }
    return row;
}

// Driver and pack match without regard to case; the stage is the table itself, so it is not part
// of the condition.
const QString kKeyCondition =
    QStringLiteral(" WHERE pseudo = ? COLLATE NOCASE AND Pack = ? COLLATE NOCASE AND Slot = ? AND Modd = ?"
                   " AND Meteo = ? AND Tyre = ? AND Night = ?");

std::optional<StoredRow> findStageRow(QSqlDatabase& db, const RecordsKey& key)
{
    // The values follow the condition's order: driver, pack, slot, mod, weather, tyre, light.
    return firstRow(db, QStringLiteral("SELECT * FROM ") + tableName(key.stage) + kKeyCondition,
                    {key.driver, key.pack, key.slot, key.mod, key.weather, key.tyre, key.light});
}

std::optional<StoredRow> findMileageRow(QSqlDatabase& db, const RecordsKey& key)
{
    // Pilotes holds every stage in one table, so the stage key text is matched as a column, also
    // without regard to case.
    return firstRow(
        db,
        QStringLiteral("SELECT * FROM Pilotes WHERE pseudo = ? COLLATE NOCASE AND Pack = ? COLLATE "
                       "NOCASE AND Slot = ? AND Modd = ? AND Stage = ? COLLATE NOCASE AND Meteo = ? "
                       "AND Tyre = ? AND Night = ?"),
        {key.driver, key.pack, key.slot, key.mod, key.stage.text(), key.weather, key.tyre, key.light});
}

// Makes the stage's table from the template's own CREATE statement (so its ID keeps numbering
// itself) and copies the template's rows; fails when the table is there already or there is no
// template.
bool createStageTable(QSqlDatabase& db, const StageKey& stage)
{
    QString templateSql;
    {
        QSqlQuery query(db);
        // The template table vide is found in sqlite_master; its stored CREATE text is reused from
        // the first '(' on, so the column definitions are copied while the name changes.
        if (!run(
                query,
                QStringLiteral(
                    "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'vide' COLLATE NOCASE")) ||
            !query.next()) {
            return false;
        }
        templateSql = query.value(0).toString();
    }
    const qsizetype columns = templateSql.indexOf(QLatin1Char('('));
    if (columns < 0) {
        return false;
    }
    const QString table = tableName(stage);
    if (!run(db, QStringLiteral("CREATE TABLE ") + table + QLatin1Char(' ') + templateSql.mid(columns))) {
        return false;
    }
    // The template's rows are copied too, so a new stage table starts with whatever vide holds.
    return run(db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" SELECT * FROM vide"));
}

QString columnList(const QStringList& columns)
{
    QStringList bracketed;
    for (const QString& column : columns) {
        // Square brackets quote each column name for SQLite.
        bracketed << QLatin1Char('[') + column + QLatin1Char(']');
    }
    return bracketed.join(QLatin1Char(','));
}

bool insert(QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    // Each column needs exactly one value; the question marks are counted from the values.
    Q_ASSERT(columns.size() == values.size());
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) {
        marks << QStringLiteral("?");
    }
    return run(db,
               QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columnList(columns) +
                   QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
               values);
}

// The sector times of a run: each only when both its ends were reached.
struct Sectors
{
    int second = 0;
    int third = 0;
};

Sectors sectorsOf(const RunSave& run)
{
    Sectors sectors;
    // Split 1 at 4000, split 2 at 9000 and a finish at 15000 give sector 2 = 5000 and sector 3 =
    // 6000; a run without split 2 has neither.
    if (run.split1Count > 0 && run.split2Count > 0) {
        sectors.second = run.split2Count - run.split1Count;
    }
    if (run.split2Count > 0 && run.timeCount > 0) {
        sectors.third = run.timeCount - run.split2Count;
    }
    return sectors;
}

int storedCount(const StoredRow& row, const char* column)
{
    // A missing or NULL column is read as an empty text before conversion; the callers treat a
    // count of 0 as no stored time.
    return txttocc(row.value(QString::fromLatin1(column)).value_or(QString()));
}

// A row's run counter; 0 when it holds none or no number.
double storedCounter(const StoredRow& row)
{
    return decimalValue(row.value(QStringLiteral("Compteur")).value_or(QString())).value_or(0.0);
}

class RunWriter
{
public:
    // Underscores in the session name become spaces in the stored session text: "Night_Cup" gives
    // "Night Cup".
    RunWriter(QSqlDatabase& db, const RunSave& run)
        : m_db(db), m_run(run), m_table(tableName(run.key.stage)), m_sectors(sectorsOf(run)),
          m_sector2(cctotxt(m_sectors.second)), m_sector3(cctotxt(m_sectors.third)),
          m_sessionText(QString(run.session).replace(QLatin1Char('_'), QLatin1Char(' ')))
    {}

    void save()
    {
        // Both rows are looked up before any write, so every decision below uses the values stored
        // before this run.
        const std::optional<StoredRow> stage = findStageRow(m_db, m_run.key);
        const std::optional<StoredRow> mileage = findMileageRow(m_db, m_run.key);
        // Progress in percent becomes a fraction: 100 adds 1.0 to a counter, 45 adds 0.45.
        const double weight = m_run.progress * 0.01;
        // Each table's counter grows from its own stored value, so mileage driven before a stage
        // had its table is never lost.
        const double mileageCounter = (mileage ? storedCounter(*mileage) : 0.0) + weight;
        if (stage) {
            const double stageCounter = storedCounter(*stage) + weight;
            updateBest(*stage);
            updateIdeal(*stage);
            run(m_db, QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET Compteur = ? WHERE ID = ?"),
                {counterText(stageCounter), stage->id});
            // A stage row whose mileage row went missing gets one back, with what the stage knows.
            writeMileage(mileage, mileageCounter, stageCounter);
            return;
        }
        // Without a stage row, a run that did not reach split 1 adds only mileage; it has no time
        // for a new stage row.
        if (m_run.split1Count <= 0) {
            writeMileage(mileage, mileageCounter, weight);
            return;
        }
        // When the stage's table already exists, the creation fails and the row goes into the
        // existing table.
        createStageTable(m_db, m_run.key.stage);
        insertStageRow(weight);
        // When no mileage row exists either, the new one starts at this run's weight.
        writeMileage(mileage, mileageCounter, weight);
    }

private:
    void updateBest(const StoredRow& stage)
    {
        // Only a finished run can replace a best: session runs compete on the S columns, other
        // runs on the R columns.
        if (m_run.timeCount <= 0) {
            return;
        }
        const bool inSession = !m_run.session.isEmpty();
        const int stored = storedCount(stage, inSession ? "STime" : "RTime");
        // An equal time keeps the stored best and its date; a stored 0 means no best yet.
        if (stored != 0 && m_run.timeCount >= stored) {
            return;
        }
        if (inSession) {
            run(m_db,
                QStringLiteral("UPDATE ") + m_table +
                    QStringLiteral(" SET SSplit1 = ?, SSplit2 = ?, STime = ?, SDate = ?, Se2 = ?, Se3 = ?, "
                                   "Ssession = ? WHERE ID = ?"),
                {m_run.split1, m_run.split2, m_run.time, m_run.saveTime, m_sector2, m_sector3, m_sessionText,
                 stage.id});
        } else {
            run(m_db,
                QStringLiteral("UPDATE ") + m_table +
                    QStringLiteral(
                        " SET RSplit1 = ?, RSplit2 = ?, RTime = ?, RDate = ?, Re2 = ?, Re3 = ? WHERE ID = ?"),
                {m_run.split1, m_run.split2, m_run.time, m_run.saveTime, m_sector2, m_sector3, stage.id});
        }
    }

    // The ideal run, sector by sector; each sum is recomputed only from values already there.
    void updateIdeal(const StoredRow& stage)
    {
        int b1 = storedCount(stage, "MSplit1");
        int b2 = storedCount(stage, "MSplit2");
        int bt = storedCount(stage, "MTime");
        const int x2 = storedCount(stage, "Me2");
        const int x3 = storedCount(stage, "Me3");
        const int s1 = m_run.split1Count;
        const int e2 = m_sectors.second;
        const int e3 = m_sectors.third;
        // Stored MSplit1 4000, Me2 5000 and Me3 6000 (MSplit2 9000, MTime 15000) with a run at
        // split 1 3800 and sectors 5200 and 5900: this step gives 3800, 8800 and 14800; sector 2
        // is no better; sector 3 gives 8800 + 5900 = 14700.
        if (s1 > 0 && (b1 == 0 || s1 < b1)) {
            b1 = s1;
            if (b2 != 0) {
                // Split 2 and the finish move with a better split 1 only when they are already
                // set, keeping the stored sectors.
                b2 = s1 + x2;
            }
            if (bt != 0) {
                bt = b2 + x3;
            }
            run(m_db,
                QStringLiteral("UPDATE ") + m_table +
                    QStringLiteral(" SET MSplit1 = ?, MSplit2 = ?, MTime = ?, MDate = ? WHERE ID = ?"),
                {m_run.split1, cctotxt(b2), cctotxt(bt), m_run.saveTime, stage.id});
        }
        // A better sector 2 rebuilds split 2 on the best split 1, as the step above may have just
        // set it, and moves the finish with it.
        if (e2 > 0 && (x2 == 0 || e2 < x2)) {
            b2 = b1 + e2;
            if (bt != 0) {
                bt = b2 + x3;
            }
            run(m_db,
                QStringLiteral("UPDATE ") + m_table +
                    QStringLiteral(" SET MSplit2 = ?, MTime = ?, MDate = ?, Me2 = ? WHERE ID = ?"),
                {cctotxt(b2), cctotxt(bt), m_run.saveTime, m_sector2, stage.id});
        }
        // Sector 3 builds the finish on split 2 as it stands after the steps above.
        if (e3 > 0 && (x3 == 0 || e3 < x3)) {
            bt = b2 + e3;
            run(m_db,
                QStringLiteral("UPDATE ") + m_table +
                    QStringLiteral(" SET MTime = ?, MDate = ?, Me3 = ? WHERE ID = ?"),
                {cctotxt(bt), m_run.saveTime, m_sector3, stage.id});
        }
    }

    QVariantList keyValues() const
    {
        const RecordsKey& k = m_run.key;
        // The order matches the key columns in insertStageRow, where Night comes before Tyre.
        return {k.driver, m_run.car, k.pack, k.slot, k.mod, k.weather, k.light, k.tyre};
    }

    // The first run on the stage that reached split 1: its ideal columns, and its best-run
    // columns too when it finished.
    void insertStageRow(double weight)
    {
        const QStringList key = {QStringLiteral("pseudo"), QStringLiteral("Car"),  QStringLiteral("Pack"),
                                 QStringLiteral("Slot"),   QStringLiteral("Modd"), QStringLiteral("Meteo"),
                                 QStringLiteral("Night"),  QStringLiteral("Tyre")};
        const QStringList ideal = {QStringLiteral("MSplit1"), QStringLiteral("MSplit2"),
                                   QStringLiteral("MTime"), QStringLiteral("MDate")};
        const QVariantList times = {m_run.split1, m_run.split2, m_run.time, m_run.saveTime};
        QStringList columns = key;
        QVariantList values = keyValues();
        // A run without a finish time fills only the ideal columns, the sectors and the counter.
        if (m_run.timeCount <= 0) {
            columns << ideal << QStringLiteral("Me2") << QStringLiteral("Me3") << QStringLiteral("Compteur");
            values << times << m_sector2 << m_sector3 << counterText(weight);
        } else if (!m_run.session.isEmpty()) {
            columns << QStringLiteral("Ssession") << ideal << QStringLiteral("SSplit1")
                    << QStringLiteral("SSplit2") << QStringLiteral("STime") << QStringLiteral("SDate")
                    << QStringLiteral("Me2") << QStringLiteral("Me3") << QStringLiteral("Se2")
                    << QStringLiteral("Se3") << QStringLiteral("Compteur");
            // times appears twice because the first finished run is both the ideal and the session
            // best; the values follow the column order exactly.
            values << m_sessionText << times << times << m_sector2 << m_sector3 << m_sector2 << m_sector3
                   << counterText(weight);
        } else {
            columns << QStringLiteral("RSplit1") << QStringLiteral("RSplit2") << QStringLiteral("RTime")
                    << QStringLiteral("RDate") << ideal << QStringLiteral("Re2") << QStringLiteral("Re3")
                    << QStringLiteral("Me2") << QStringLiteral("Me3") << QStringLiteral("Compteur");
            // Here the first finished run is both the best run and the ideal, so times and the
            // sectors go in twice.
            values << times << times << m_sector2 << m_sector3 << m_sector2 << m_sector3
                   << counterText(weight);
        }
        insert(m_db, m_table, columns, values);
    }

    // Updates the mileage row with its grown counter, or adds the configuration's row.
    void writeMileage(const std::optional<StoredRow>& mileage, double grown, double firstCounter)
    {
        // An existing row's counter is replaced with the grown value from save(); a new row starts
        // from firstCounter, which is the stage counter when a stage row already existed.
        if (mileage) {
            run(m_db, QStringLiteral("UPDATE Pilotes SET Compteur = ? WHERE ID = ?"),
                {counterText(grown), mileage->id});
            return;
        }
        const RecordsKey& k = m_run.key;
        insert(m_db, QStringLiteral("Pilotes"),
               {QStringLiteral("pseudo"), QStringLiteral("Car"), QStringLiteral("Pack"),
                QStringLiteral("Slot"), QStringLiteral("Modd"), QStringLiteral("Stage"),
                QStringLiteral("Meteo"), QStringLiteral("Night"), QStringLiteral("Tyre"),
                QStringLiteral("Compteur")},
               {k.driver, m_run.car, k.pack, k.slot, k.mod, k.stage.text(), k.weather, k.light, k.tyre,
                counterText(firstCounter)});
    }

    QSqlDatabase& m_db;
    const RunSave& m_run;
    const QString m_table;
    const Sectors m_sectors;
    const QString m_sector2;
    const QString m_sector3;
    const QString m_sessionText;
};

} // namespace

QString StageKey::text() const
{
    // Country 3, stage 12 gives "3_12"; parse reads this form back.
    return QStringLiteral("%1_%2").arg(country).arg(stage);
}

std::optional<StageKey> StageKey::parse(const QString& text)
{
    // There must be exactly one underscore, and each side a non-negative whole number, spaces
    // allowed: " 3_12" parses, "3_12_1" and "3_-1" do not.
    const QStringList parts = text.split(QLatin1Char('_'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    bool okCountry = false;
    bool okStage = false;
    const int country = parts[0].trimmed().toInt(&okCountry);
    const int stage = parts[1].trimmed().toInt(&okStage);
    if (!okCountry || !okStage || country < 0 || stage < 0) {
        return std::nullopt;
    }
    return StageKey{country, stage};
}

std::optional<QString> StoredRow::value(const QString& column) const
{
    // Column names are kept in lower case, so "MTime" and "mtime" find the same value.
    const auto found = m_values.find(column.toLower());
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

void StoredRow::set(const QString& column, std::optional<QString> text)
{
    if (text) {
        m_values[column.toLower()] = std::move(*text);
    } else {
        // Setting nothing removes the column, so value() then gives nothing, as for an unknown
        // column.
        m_values.erase(column.toLower());
    }
}

SqliteRecordsDatabase::SqliteRecordsDatabase(QString path) : m_path(std::move(path)) {}

QString SqliteRecordsDatabase::pathIn(const QString& gamePath)
{
    return gameFile(gamePath, QStringLiteral("Chronos\\Chronos.mdb"));
}

QString SqliteRecordsDatabase::databasePath() const
{
    // An Access file cannot be read here, so the SQLite file beside it is used; any other path is
    // used as it is.
    return isAccessDatabase(m_path) ? recordsFileBeside(m_path) : m_path;
}

bool SqliteRecordsDatabase::yetToBeMade(const QString& database) const
{
    // Only a file beside an Access path can be yet to be made; the configured path itself never
    // counts as such.
    return database != m_path && !QFileInfo::exists(database);
}

bool SqliteRecordsDatabase::exists() const
{
    // This checks the configured path, not the SQLite file beside it.
    return QFileInfo(m_path).isFile();
}

Result<std::optional<StoredRow>> SqliteRecordsDatabase::stageRow(const RecordsKey& key)
{
    const QString database = databasePath();
    if (yetToBeMade(database)) {
        return std::optional<StoredRow>(); // no save has made it yet
    }
    SqliteConnection connection(database, SqliteConnection::Mode::Read);
    if (!connection.isOpen()) {
        return connection.failure();
    }
    return findStageRow(connection.db(), key);
}

Result<std::vector<MileageRow>> SqliteRecordsDatabase::mileageRows(const MileageQuery& query)
{
    const QString database = databasePath();
    if (yetToBeMade(database)) {
        return std::vector<MileageRow>(); // no save has made it yet
    }
    SqliteConnection connection(database, SqliteConnection::Mode::Read);
    if (!connection.isOpen()) {
        return connection.failure();
    }
    // The condition narrows step by step: the driver, then pack and slot, then mod and stage; each
    // step is added only when its optional is set.
    QString sql = QStringLiteral("SELECT * FROM Pilotes WHERE pseudo = ? COLLATE NOCASE");
    QVariantList values = {query.driver};
    if (query.pack) {
        sql += QStringLiteral(" AND Pack = ? COLLATE NOCASE AND Slot = ?");
        values << *query.pack << query.slot;
    }
    if (query.mod) {
        sql += QStringLiteral(" AND Modd = ? AND Stage = ? COLLATE NOCASE");
        values << *query.mod << query.stage.text();
    }
    std::vector<MileageRow> rows;
    QSqlQuery select(connection.db());
    // A select that fails gives an empty list, not a failure.
    if (!run(select, sql, values)) {
        return rows;
    }
    while (select.next()) {
        const StoredRow row = rowOf(select);
        // A missing or NULL stage or counter column becomes an empty text.
        rows.push_back({row.value(QStringLiteral("Stage")).value_or(QString()),
                        row.value(QStringLiteral("Compteur")).value_or(QString())});
    }
    return rows;
}

Result<SavedRun> SqliteRecordsDatabase::saveRun(const RunSave& run)
{
    // A save needs the configured file; only the SQLite file beside an Access path is made on
    // demand.
    if (!exists()) {
        return Status::failure(QStringLiteral("No records database at %1").arg(m_path));
    }
    const QString database = databasePath();
    SavedRun saved;
    if (yetToBeMade(database)) {
        if (const Status made = createRecordsDatabase(database); !made) {
            return made;
        }
        // The caller learns that this save made the file, so the driver can be told.
        saved.madeRecordsFile = true;
    }
    SqliteConnection connection(database, SqliteConnection::Mode::Write);
    if (!connection.isOpen()) {
        return connection.failure();
    }
    QSqlDatabase& db = connection.db();
    // One transaction: an interrupted save leaves the file as it was, never half a run.
    const bool inTransaction = db.transaction();
    RunWriter(db, run).save();
    // If no transaction could be started, the writes run without one and the save counts as done.
    if (inTransaction && !db.commit()) {
        const QString error = db.lastError().text();
        // Rolling back after a failed commit leaves the file as it was before the save.
        db.rollback();
        return Status::failure(QStringLiteral("Cannot store the run in %1: %2").arg(database, error));
    }
    return saved;
}

} // namespace pb
