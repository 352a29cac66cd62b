// The files a rally writes beside its reports failing while the stand-in game plays a stage of an
// official rally: the records database missing or locked at the finish, the folder of the official
// archive unwritable at the close, the folder of the exports unwritable when the driver saves the
// times. The reports go on whatever the files do, so the time reaches the server and stays in the
// times table; a save the driver asked for says that it failed and works once the folder does.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/Archiver.h"
#include "core/Processes.h"
#include "core/Waiter.h"
#include "e2e/support/FaultRally.h"
#include "e2e/support/StandinRun.h"
#include "e2e/support/UnwritableFolder.h"
#include "fakes/FakeSettingsStore.h"
#include "results/OfficialArchive.h"
#include "results/RecordsSave.h"
#include "results/RecordsSchema.h"
#include "results/SqliteConnection.h"
#include "results/SqliteRecordsDatabase.h"
#include "results/TimesExports.h"
#include "results/TimesTable.h"

namespace {

using namespace pb;
using e2e::FaultRally;

class ResultFilesFaultTest : public ::testing::Test
{
protected:
    // The rally with the program's own records save and official archive; false without Xvfb or
    // 7-Zip (the test skips) or when the rally cannot start.
    bool start()
    {
        if (!rally.display() || !sevenZip) {
            return false;
        }
        if (!rally.start(e2e::faultServerScenario(1, {}), 1, testkit::InGame::Recorded, &archiveSaver)) {
            ADD_FAILURE() << rally.error; // recorded as failed, not merely skipped
            return false;
        }
        gamePath = rally.panel.game.path();
        database = std::make_unique<SqliteRecordsDatabase>(SqliteRecordsDatabase::pathIn(gamePath));
        // The records hear of the run at the finish, before its report; the save is the program's.
        testkit::RecordingRallyParts& recorded = rally.live().recorded;
        recorded.onSave = [this, &recorded] {
            RunRecord run = recorded.saved.back();
            recordsSaved =
                SaveRunToChronos(*database, run, true, QDateTime::currentDateTime()).valueOr({}).completed;
            if (whileSaving) {
                whileSaving();
            }
        };
        return true;
    }

    // One stage driven to the finish, the rally checked and closed.
    void playTheStage()
    {
        RunStart start;
        start.identity.RunDriver = QStringLiteral("4711 - driver");
        start.identity.RunStageKey = QStringLiteral("1_0");
        start.identity.RunCar = QStringLiteral("Quattro");
        start.identity.RunPack = QStringLiteral("Legends");
        ASSERT_TRUE(
            rally.play(QStringLiteral("stage1"), QString::fromLatin1(e2e::kFinishedRunScenario), start));
        ASSERT_TRUE(rally.waitGameExit(30000));
        ASSERT_TRUE(rally.waitRallyEnd(30000)) << ::testing::PrintToString(rally.pages());
    }

    // Nothing lost: the server holds the time, the table shows it, every close report went out.
    void expectTheTimeKept()
    {
        const std::vector<std::string> pages = rally.pages();
        EXPECT_NE(std::find(pages.begin(), pages.end(), "GET post_all_times.asp"), pages.end());
        EXPECT_EQ(pages.back(), "POST post_close.asp");
        const auto held = testkit::heldResult(rally.server, QStringLiteral("Spring_Rally"), 1);
        ASSERT_TRUE(held.has_value()) << ::testing::PrintToString(pages);
        EXPECT_EQ(held->time, "02:05.42");
        ASSERT_EQ(rally.live().times.rowCount(), 1);
        EXPECT_EQ(rally.live().times.rowAt(0)[TimesColumn::Time], "02:05.42");
        EXPECT_EQ(rally.server.mismatches(), std::vector<std::string>{});
    }

    // What the records hold of the stage driven.
    std::optional<StoredRow> storedRun()
    {
        RunRecord run;
        run.RunDriver = QStringLiteral("4711 - driver");
        run.RunStageKey = QStringLiteral("1_0");
        run.RunPack = QStringLiteral("Legends");
        const Result<std::optional<StoredRow>> row = database->stageRow(*recordsKeyOf(run));
        return row ? *row : std::nullopt;
    }

    bool createDatabase()
    {
        return QDir().mkpath(QFileInfo(database->path()).path()) &&
               createRecordsDatabase(database->path()).ok();
    }

    QString gameFile(const QString& name) const { return QDir(gamePath).filePath(name); }

    FaultRally rally;
    Result<QString> sevenZip = findArchiver({}, {});
    testkit::FakeSettingsStore store;
    EventLoopWaiter waiter;
    QtProcessRunner runner{waiter};
    InstallErrors archiveErrors;
    Processes processes{runner, waiter, archiveErrors};
    Archiver archiver{processes, sevenZip.valueOr(QString())};
    MessageTexts messages;
    OfficialArchive archive{archiver, store, rally.panel.prompter, messages, waiter};
    ResultsArchiveSaver archiveSaver{archive};
    QString gamePath;
    std::unique_ptr<SqliteRecordsDatabase> database;
    bool recordsSaved = false;
    std::function<void()> whileSaving;
};

TEST_F(ResultFilesFaultTest, TheRecordsDatabaseMissing)
{
    if (!start()) {
        GTEST_SKIP() << "needs Xvfb and 7-Zip";
    }
    ASSERT_FALSE(QFile::exists(database->path()));
    playTheStage();
    expectTheTimeKept();
    // Nothing stored, and no database made from nothing.
    EXPECT_FALSE(recordsSaved);
    EXPECT_FALSE(QFile::exists(database->path()));
    EXPECT_EQ(rally.promptLines(), QStringList{});
}

TEST_F(ResultFilesFaultTest, TheRecordsDatabaseLockedAtTheFinish)
{
    if (!start()) {
        GTEST_SKIP() << "needs Xvfb and 7-Zip";
    }
    ASSERT_TRUE(createDatabase());
    {
        // Another program holds the database for writing while the run is saved.
        SqliteConnection locker(database->path(), SqliteConnection::Mode::Write);
        ASSERT_TRUE(locker.isOpen());
        QSqlQuery lock(locker.db());
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        playTheStage();
        lock.finish();
    }
    expectTheTimeKept();
    EXPECT_FALSE(recordsSaved);
    EXPECT_FALSE(storedRun().has_value());
}

TEST_F(ResultFilesFaultTest, TheRecordsTakeTheRunWhenTheDatabaseIsThere)
{
    if (!start()) {
        GTEST_SKIP() << "needs Xvfb and 7-Zip";
    }
    ASSERT_TRUE(createDatabase());
    playTheStage();
    expectTheTimeKept();
    EXPECT_TRUE(recordsSaved);
    const std::optional<StoredRow> stored = storedRun();
    ASSERT_TRUE(stored.has_value());
    // The official archive of the close is there too.
    EXPECT_TRUE(QFile::exists(gameFile(QStringLiteral("My7zfiles/4711-driver_Spring_Rally.7z"))));
}

TEST_F(ResultFilesFaultTest, TheArchiveFolderUnwritableAtTheClose)
{
    if (!start()) {
        GTEST_SKIP() << "needs Xvfb and 7-Zip";
    }
    e2e::UnwritableFolder blocked(gameFile(QStringLiteral("My7zfiles")));
    ASSERT_TRUE(blocked.isBlocked());
    playTheStage();
    // The close goes on without its archive, silently as the close builds it.
    expectTheTimeKept();
    EXPECT_FALSE(QFile::exists(gameFile(QStringLiteral("My7zfiles/4711-driver_Spring_Rally.7z"))));
    EXPECT_EQ(rally.promptLines(), QStringList{});
    // "Save Official File" was offered during the rally and goes off while the close packs, as
    // every build does; the driver's own build says when it cannot.
    EXPECT_TRUE(rally.live().window.calls.contains("SaveOfficialFile 1"));
    EXPECT_TRUE(rally.live().window.calls.contains("SaveOfficialFile 0"));
    OfficialArchiveInput input;
    input.gamePath = gamePath;
    input.accountNumber = QStringLiteral("4711");
    input.loginName = QStringLiteral("driver");
    input.rallyId = QStringLiteral("Spring_Rally");
    const std::vector<TimesRow> rows = rally.live().times.rows();
    input.rows = rows;
    input.pauseMode = 250;
    EXPECT_FALSE(archive.SaveOfficialArchive(input, false).ok());
    EXPECT_EQ(rally.promptLines(), QStringList{"The official file could not be built."});
    ASSERT_TRUE(blocked.unblock());
    EXPECT_TRUE(archive.SaveOfficialArchive(input, false).ok());
    EXPECT_TRUE(QFile::exists(gameFile(QStringLiteral("My7zfiles/4711-driver_Spring_Rally.7z"))));
}

TEST_F(ResultFilesFaultTest, TheExportFolderUnwritableWhenTheTimesAreSaved)
{
    if (!start()) {
        GTEST_SKIP() << "needs Xvfb and 7-Zip";
    }
    playTheStage();
    expectTheTimeKept();
    e2e::UnwritableFolder blocked(gameFile(QStringLiteral("MyTimes")));
    ASSERT_TRUE(blocked.isBlocked());
    TimesExports exports(rally.panel.prompter, messages);
    const std::vector<TimesRow> rows = rally.live().times.rows();
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_FALSE(exports.ExportTimesCsv(rally.live().times.columnTitles(), rows, gamePath, now).ok());
    EXPECT_FALSE(exports.SaveTimesHTML_Click(rows, gamePath, QStringLiteral("0.6"), now).ok());
    EXPECT_EQ(rally.promptLines(),
              (QStringList{"Error during the times recording", "Error during the times recording"}));
    // The table is as it was; once the folder can be written the same times are saved.
    EXPECT_EQ(rally.live().times.rows().size(), 1u);
    ASSERT_TRUE(blocked.unblock());
    const Result<QString> csv =
        exports.ExportTimesCsv(rally.live().times.columnTitles(), rows, gamePath, now);
    ASSERT_TRUE(csv.ok());
    QFile saved(*csv);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("02:05.42"));
}

} // namespace
