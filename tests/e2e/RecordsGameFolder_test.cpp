// The records of a run on the stand-in game folder: its records database, made by the generator
// from the client's schema script, takes a run, and the records panel and the split comparison
// read it back with the stage catalogue's lengths. A folder whose installation shipped its records
// file in the older Access format keeps it untouched and the records beside it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/ProfileSettings.h"
#include "app/RallyPartsAssembly.h"
#include "fakes/FakeBestGapDisplay.h"
#include "fakes/FakePrompter.h"
#include "prep/StageCatalogue.h"
#include "results/RecordsPanel.h"
#include "results/RecordsSave.h"
#include "results/RecordsSchema.h"
#include "results/SplitComparison.h"
#include "results/SqliteRecordsDatabase.h"

namespace {

using namespace pb;

// A stand-in game folder generated into `out` with the options given; its game folder's path.
QString generateFolder(const QTemporaryDir& out, const QString& records)
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder"),
                    {QStringLiteral("--out"), out.filePath(QStringLiteral("folder")), records});
    if (!generator.waitForFinished(120000) || generator.exitCode() != 0) {
        ADD_FAILURE() << generator.readAll().constData();
        return {};
    }
    return out.filePath(QStringLiteral("folder/RBR"));
}

// The panel's input for the choice of pack "Pack" on country 3, stage 1.
RecordsPanelInput panelInput()
{
    RecordsPanelInput input;
    input.useChronoManager = true;
    input.driverNumber = QStringLiteral("1001");
    input.loginName = QStringLiteral("Demo Driver");
    input.choice = {3, 1, QStringLiteral("Pack"), 0, 0, 0, 0, 0};
    return input;
}

RunRecord finishedRun(const QString& time)
{
    RunRecord run;
    run.RunDriver = QStringLiteral("1001 - Demo Driver");
    run.RunStageKey = QStringLiteral("3_1");
    run.RunCar = QStringLiteral("Car");
    run.RunPack = QStringLiteral("Pack");
    run.RunSplit1 = QStringLiteral("01:00.00");
    run.RunSplit2 = QStringLiteral("02:00.00");
    run.RunTime = time;
    run.RunProgress = 97;
    return run;
}

TEST(RecordsGameFolder, ARunOnTheStandinFolderShowsInThePanel)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString gamePath = generateFolder(out, QStringLiteral("--records-db"));
    ASSERT_FALSE(gamePath.isEmpty());
    SqliteRecordsDatabase db(SqliteRecordsDatabase::pathIn(gamePath));
    ASSERT_TRUE(db.exists());
    EXPECT_EQ(recordsSchemaVersion(db.path()).valueOr(-1), kRecordsSchemaVersion);

    StageTable stages;
    stages.InitStages(QLocale(QLocale::French, QLocale::France));
    const StageInfo& stage = stages.at(3, 1);
    ASSERT_FALSE(stage.LengthKm.isEmpty());

    RunRecord run = finishedRun(QStringLiteral("03:00.00"));
    ASSERT_TRUE(SaveRunToChronos(db, run, true, QDateTime(QDate(2010, 8, 5), QTime(21, 7, 33)),
                                 QLocale(QLocale::French, QLocale::France))
                    .valueOr({})
                    .completed);

    RecordsPanel panel(
        db, [&stages](int country, int stageIndex) { return stages.at(country, stageIndex).LengthKm; },
        QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(panel.ShowChronoRecords(panelInput()), "1001 - Demo Driver");
    EXPECT_EQ(panel.texts().practice.time, "03:00.00");
    EXPECT_EQ(panel.texts().ideal.date, "Le 05/08/2010 21:07:33");
    // One whole run: the stage's length, with the French decimal comma.
    const QLocale french(QLocale::French, QLocale::France);
    EXPECT_EQ(panel.texts().kmTotal, mileageText(french.toDouble(stage.LengthKm), french));
    EXPECT_TRUE(panel.texts().kmTotal.contains(QLatin1Char(',')) ||
                !stage.LengthKm.contains(QLatin1Char(',')));

    testkit::FakeBestGapDisplay display;
    EXPECT_TRUE(ShowSplitVsBest(db, run, QStringLiteral("02:59.50"), QStringLiteral("MTime"), display));
    ASSERT_EQ(display.shown().size(), 1u);
    EXPECT_EQ(display.shown()[0].comparison, "03:00.00|-00:00.50");
}

TEST(RecordsGameFolder, AnAccessRecordsFileStaysAsItIsAndTheRunsAreKeptBesideIt)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString gamePath = generateFolder(out, QStringLiteral("--access-records-db"));
    ASSERT_FALSE(gamePath.isEmpty());
    const QString installed = SqliteRecordsDatabase::pathIn(gamePath);
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    ASSERT_TRUE(original.startsWith(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)));

    // The program's own records Part: the save, the driver told, the panel refreshed.
    SqliteRecordsDatabase db(installed);
    StageTable stages;
    stages.InitStages();
    RecordsPanel panel(db, [&stages](int country, int stage) { return stages.at(country, stage).LengthKm; });
    EXPECT_EQ(panel.ShowChronoRecords(panelInput()), "1001 - Demo Driver");
    EXPECT_EQ(panel.texts().practice.time, RecordsPanel::placeholderTime());
    ProfileSettings settings;
    settings.UseChronoManager = 1;
    testkit::FakePrompter prompter;
    ChronosRunRecords records(db, settings, prompter,
                              [&panel] { (void)panel.ShowChronoRecords(panelInput()); });
    for (const char* time : {"03:00.00", "02:58.00"}) {
        RunRecord run = finishedRun(QString::fromLatin1(time));
        records.SaveRunToChronos(run);
        QCoreApplication::sendPostedEvents();
    }

    EXPECT_EQ(panel.texts().practice.time, "02:58.00");
    EXPECT_NE(panel.texts().kmTotal, RecordsPanel::placeholderKm());
    EXPECT_EQ(recordsSchemaVersion(gamePath + QStringLiteral("/Chronos/Chronos.sqlite")).valueOr(-1),
              kRecordsSchemaVersion);
    ASSERT_EQ(prompter.prompts().size(), 1u) << "told once, when the file beside it was made";
    EXPECT_TRUE(prompter.prompts()[0].text.contains(QStringLiteral("not carried over")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original) << "the installation's file is unchanged, byte for byte";
}

} // namespace
