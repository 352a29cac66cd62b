#pragma once

// A records database on a temporary SQLite file made from the schema script, and the runs the
// tests store in it.

#include <gtest/gtest.h>

#include <memory>

#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include "core/RunRecord.h"
#include "results/RecordsSave.h"
#include "results/RecordsSchema.h"
#include "results/SqliteConnection.h"
#include "results/SqliteRecordsDatabase.h"

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pb::testing {

// One configuration on stage 3_5 and the run's times.
inline RunRecord runOf(const QString& split1, const QString& split2, const QString& time, int progress,
                       const QString& session = {})
{
    RunRecord run;
    run.RunDriver = QStringLiteral("1042 - Demo Driver");
    run.RunStageKey = QStringLiteral("3_5");
    run.RunCar = QStringLiteral("Audi Quattro S1");
    run.RunPack = QStringLiteral("Group B Legends");
    run.RunCarSlot = 1;
    run.RunMod = 2;
    run.RunWeather = 0;
    run.RunTyre = 3;
    run.RunLight = 0;
    run.RunSession = session;
    run.RunSplit1 = split1;
    run.RunSplit2 = split2;
    run.RunTime = time;
    run.RunProgress = static_cast<qint16>(progress);
    return run;
}

class RecordsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Chronos")));
        m_path = SqliteRecordsDatabase::pathIn(m_dir.path());
        const Status made = createRecordsDatabase(m_path);
        ASSERT_TRUE(made.ok()) << made.message().toStdString();
        m_db = std::make_unique<SqliteRecordsDatabase>(m_path);
    }

    QString gamePath() const { return m_dir.path(); }
    const QString& path() const { return m_path; }
    SqliteRecordsDatabase& db() { return *m_db; }

    // Stores a run at a given minute of a fixed day, in a French locale unless told otherwise.
    bool save(RunRecord run, int minute = 0,
              const QLocale& locale = QLocale(QLocale::French, QLocale::France))
    {
        const QDateTime when(QDate(2010, 8, 5), QTime(21, minute, 33));
        return SaveRunToChronos(*m_db, run, true, when, locale).valueOr({}).completed;
    }

    // The stage row of the fixture's configuration (or of another key).
    std::optional<StoredRow> stageRow(const RunRecord& run = runOf({}, {}, {}, 0))
    {
        const Result<std::optional<StoredRow>> row = m_db->stageRow(*recordsKeyOf(run));
        EXPECT_TRUE(row.ok());
        return row.ok() ? *row : std::nullopt;
    }

    // The column's text in the stage row ("<none>" when the column holds no value).
    QString stageValue(const char* column)
    {
        const std::optional<StoredRow> row = stageRow();
        if (!row) {
            return QStringLiteral("<no row>");
        }
        return row->value(QString::fromLatin1(column)).value_or(QStringLiteral("<none>"));
    }

    // Every mileage row of the fixture's driver, as "stage=counter".
    QStringList mileage(const QString& driver = QStringLiteral("1042 - Demo Driver"))
    {
        QStringList rows;
        const Result<std::vector<MileageRow>> found =
            m_db->mileageRows({driver, std::nullopt, 0, std::nullopt, {}});
        EXPECT_TRUE(found.ok());
        for (const MileageRow& row : found.valueOr({})) {
            rows << row.stage + QLatin1Char('=') + row.counter;
        }
        return rows;
    }

    // Runs statements on the file directly (to build a state older files hold).
    void exec(const QString& sql)
    {
        SqliteConnection connection(m_path, SqliteConnection::Mode::Write);
        ASSERT_TRUE(connection.isOpen());
        QSqlQuery query(connection.db());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    QVariant scalar(const QString& sql)
    {
        SqliteConnection connection(m_path, SqliteConnection::Mode::Read);
        QSqlQuery query(connection.db());
        if (!connection.isOpen() || !query.exec(sql) || !query.next()) {
            return {};
        }
        return query.value(0);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<SqliteRecordsDatabase> m_db;
};

} // namespace pb::testing
