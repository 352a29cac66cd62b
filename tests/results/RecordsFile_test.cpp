// A game folder whose installation ships its records file as an Access database, which SQLite
// cannot open: the file stays as it was, byte for byte, and the records are kept beside it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/RunRecord.h"
#include "results/RecordsFile.h"
#include "results/RecordsSave.h"
#include "results/RecordsSchema.h"
#include "results/SqliteRecordsDatabase.h"
#include "results/support/RecordsFixture.h"

using namespace pb;
using namespace pb::testing;

namespace {

// Page 0 of an Access file as far as the engine names itself (four bytes, "Standard Jet DB" or
// "Standard ACE DB" and a NUL), then bytes that no program may change.
QByteArray accessFile(const char* engine)
{
    QByteArray bytes("\x00\x01\x00\x00Standard ", 13);
    bytes += engine;
    bytes += QByteArray(" DB\x00", 4);
    for (int i = 0; i < 2048; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(RecordsFile, AnAccessFileIsLeftAsItIsAndTheRecordsAreKeptBesideIt)
{
    for (const char* engine : {"Jet", "ACE"}) {
        SCOPED_TRACE(engine);
        QTemporaryDir game;
        ASSERT_TRUE(QDir(game.path()).mkpath(QStringLiteral("Chronos")));
        const QString installed = SqliteRecordsDatabase::pathIn(game.path());
        const QByteArray original = accessFile(engine);
        ASSERT_TRUE(writeFile(installed, original));
        const QString beside = game.filePath(QStringLiteral("Chronos/Chronos.sqlite"));
        SqliteRecordsDatabase db(installed);
        EXPECT_TRUE(isAccessDatabase(installed));
        EXPECT_EQ(db.databasePath(), beside);

        // Before the first save the records read as empty, and reading makes nothing.
        EXPECT_TRUE(db.exists());
        const RunRecord first = runOf("01:00.00", "02:00.00", "03:00.00", 100);
        const Result<std::optional<StoredRow>> none = db.stageRow(*recordsKeyOf(first));
        ASSERT_TRUE(none.ok()) << none.status().message().toStdString();
        EXPECT_FALSE(none->has_value());
        EXPECT_TRUE(
            db.mileageRows({first.RunDriver, std::nullopt, 0, std::nullopt, {}}).valueOr({{}}).empty());
        EXPECT_FALSE(QFile::exists(beside));

        // The first save makes the file beside it from the schema script and says so, once.
        RunRecord run = first;
        const QDateTime now(QDate(2010, 8, 5), QTime(21, 0));
        const Result<ChronosSave> saved = SaveRunToChronos(db, run, true, now);
        ASSERT_TRUE(saved.ok()) << saved.status().message().toStdString();
        EXPECT_TRUE(saved->completed);
        EXPECT_TRUE(saved->madeRecordsFile);
        EXPECT_EQ(recordsSchemaVersion(beside).valueOr(-1), kRecordsSchemaVersion);
        run = runOf("00:59.00", "01:58.00", "02:57.00", 100);
        const Result<ChronosSave> again = SaveRunToChronos(db, run, true, now);
        ASSERT_TRUE(again.ok());
        EXPECT_TRUE(again->completed);
        EXPECT_FALSE(again->madeRecordsFile);

        const Result<std::optional<StoredRow>> row = db.stageRow(*recordsKeyOf(first));
        ASSERT_TRUE(row.ok() && row->has_value());
        EXPECT_EQ((*row)->value(QStringLiteral("RTime")), "02:57.00");
        EXPECT_EQ(readAll(installed), original) << "the installation's file is untouched";
    }
}

TEST(RecordsFile, OnlyAnAccessHeaderSendsTheRecordsBeside)
{
    QTemporaryDir dir;
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool access;
    } cases[] = {
        {"Jet", accessFile("Jet"), true},
        {"ACE", accessFile("ACE"), true},
        {"the header cut short", accessFile("Jet").left(12), false},
        {"another engine's name", accessFile("Foo"), false},
        {"the name without the four bytes before it", accessFile("Jet").mid(4), false},
        {"SQLite", QByteArray("SQLite format 3\x00", 16) + QByteArray(100, '\0'), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("Chronos.mdb"));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(isAccessDatabase(path), c.access);
        EXPECT_EQ(SqliteRecordsDatabase(path).databasePath(),
                  c.access ? dir.filePath(QStringLiteral("Chronos.sqlite")) : path);
    }
    EXPECT_FALSE(isAccessDatabase(dir.filePath(QStringLiteral("missing.mdb"))));
}

} // namespace
