// The records of a run on the stand-in game folder: its records database, made by the generator
// from the client's schema script, takes a run, and the records panel and the split comparison
// read it back with the stage catalogue's lengths.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "fakes/FakeBestGapDisplay.h"
#include "prep/StageCatalogue.h"
#include "results/RecordsPanel.h"
#include "results/RecordsSave.h"
#include "results/RecordsSchema.h"
#include "results/SplitComparison.h"
#include "results/SqliteRecordsDatabase.h"

namespace {

using namespace pb;

TEST(RecordsGameFolder, ARunOnTheStandinFolderShowsInThePanel)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(
        QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder"),
        {QStringLiteral("--out"), out.filePath(QStringLiteral("folder")), QStringLiteral("--records-db")});
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAll().constData();
    const QString gamePath = out.filePath(QStringLiteral("folder/RBR"));
    SqliteRecordsDatabase db(SqliteRecordsDatabase::pathIn(gamePath));
    ASSERT_TRUE(db.exists());
    EXPECT_EQ(recordsSchemaVersion(db.path()).valueOr(-1), kRecordsSchemaVersion);

    StageTable stages;
    stages.InitStages(QLocale(QLocale::French, QLocale::France));
    const StageInfo& stage = stages.at(3, 1);
    ASSERT_FALSE(stage.LengthKm.isEmpty());

    RunRecord run;
    run.RunDriver = QStringLiteral("1001 - Demo Driver");
    run.RunStageKey = QStringLiteral("3_1");
    run.RunCar = QStringLiteral("Car");
    run.RunPack = QStringLiteral("Pack");
    run.RunSplit1 = QStringLiteral("01:00.00");
    run.RunSplit2 = QStringLiteral("02:00.00");
    run.RunTime = QStringLiteral("03:00.00");
    run.RunProgress = 97;
    ASSERT_TRUE(SaveRunToChronos(db, run, true, QDateTime(QDate(2010, 8, 5), QTime(21, 7, 33)),
                                 QLocale(QLocale::French, QLocale::France))
                    .valueOr(false));

    RecordsPanel panel(
        db, [&stages](int country, int stageIndex) { return stages.at(country, stageIndex).LengthKm; },
        QLocale(QLocale::French, QLocale::France));
    RecordsPanelInput input;
    input.useChronoManager = true;
    input.driverNumber = QStringLiteral("1001");
    input.loginName = QStringLiteral("Demo Driver");
    input.choice = {3, 1, QStringLiteral("Pack"), 0, 0, 0, 0, 0};
    EXPECT_EQ(panel.ShowChronoRecords(input), "1001 - Demo Driver");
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

} // namespace
