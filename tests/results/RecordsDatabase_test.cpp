#include <gtest/gtest.h>

#include <QFile>

#include "results/DecimalText.h"
#include "results/support/RecordsFixture.h"

using namespace pb;
using namespace pb::testing;

namespace {

using RecordsDatabaseTest = RecordsFixture;

TEST_F(RecordsDatabaseTest, TheSchemaScriptMakesTheTablesWithItsVersion)
{
    EXPECT_EQ(recordsSchemaVersion(path()).valueOr(-1), kRecordsSchemaVersion);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Pilotes', 'vide')"))
                  .toInt(),
              2);
    // A second build over an existing file is refused rather than mixed into it.
    EXPECT_FALSE(createRecordsDatabase(path()).ok());
}

// The worked example: a stored ideal of split 1 01:02.00, sector 2 01:05.00 and sector 3 00:55.00
// against a run of 01:00.00, 02:10.00 and 03:00.00.
TEST_F(RecordsDatabaseTest, TheIdealRunImprovesSectorBySector)
{
    ASSERT_TRUE(save(runOf("01:02.00", "02:07.00", "03:02.00", 100), 1));
    ASSERT_EQ(stageValue("MTime"), "03:02.00");
    ASSERT_EQ(stageValue("Me2"), "01:05.00");
    ASSERT_EQ(stageValue("Me3"), "00:55.00");

    ASSERT_TRUE(save(runOf("01:00.00", "02:10.00", "03:00.00", 100), 2));
    EXPECT_EQ(stageValue("MSplit1"), "01:00.00");
    EXPECT_EQ(stageValue("MSplit2"), "02:05.00");
    EXPECT_EQ(stageValue("Me2"), "01:05.00"); // 01:10.00 is no better
    EXPECT_EQ(stageValue("Me3"), "00:50.00");
    EXPECT_EQ(stageValue("MTime"), "02:55.00");
    EXPECT_EQ(stageValue("MDate"), "05/08/2010 21:02:33");
    // The practice best improved too, with its own sectors.
    EXPECT_EQ(stageValue("RTime"), "03:00.00");
    EXPECT_EQ(stageValue("Re2"), "01:10.00");
    EXPECT_EQ(stageValue("Re3"), "00:50.00");
    EXPECT_EQ(stageValue("Compteur"), "2");
}

TEST_F(RecordsDatabaseTest, FirstRunsOnAStage)
{
    struct Case
    {
        const char* name;
        RunRecord run;
        bool table;                 // the stage's table exists afterwards
        const char* counter;        // the stage row's counter
        std::vector<const char*> m; // MSplit1, MSplit2, MTime
        std::vector<const char*> r; // RSplit1, RTime
        std::vector<const char*> s; // SSplit1, STime, Ssession
        const char* mileage;
    };
    const Case cases[] = {
        {"stopped before split 1", runOf({}, {}, {}, 37), false, "", {}, {}, {}, "3_5=0.37"},
        {"stopped after split 1",
         runOf("01:00.00", {}, {}, 60),
         true,
         "0.6",
         {"01:00.00", "", ""},
         {"<none>", "<none>"},
         {"<none>", "<none>", "<none>"},
         "3_5=0.6"},
        {"finished in practice",
         runOf("01:00.00", "02:00.00", "03:00.00", 97),
         true,
         "1",
         {"01:00.00", "02:00.00", "03:00.00"},
         {"01:00.00", "03:00.00"},
         {"<none>", "<none>", "<none>"},
         "3_5=1"},
        {"finished in a rally",
         runOf("01:00.00", "02:00.00", "03:00.00", 97, "Winter_Cup_2010"),
         true,
         "1",
         {"01:00.00", "02:00.00", "03:00.00"},
         {"<none>", "<none>"},
         {"01:00.00", "03:00.00", "Winter Cup 2010"},
         "3_5=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Pilotes"));
        exec(QStringLiteral("DROP TABLE IF EXISTS \"3_5\""));
        ASSERT_TRUE(save(c.run));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '3_5'")).toInt(),
                  c.table ? 1 : 0);
        EXPECT_EQ(mileage(), QStringList{QString::fromLatin1(c.mileage)});
        if (!c.table) {
            continue;
        }
        // The table comes from the template's own statement: its key keeps numbering itself.
        EXPECT_TRUE(scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '3_5'"))
                        .toString()
                        .contains(QLatin1String("AUTOINCREMENT")));
        EXPECT_EQ(stageValue("Compteur"), c.counter);
        EXPECT_EQ(stageValue("Car"), "Audi Quattro S1");
        EXPECT_EQ(stageValue("MSplit1"), c.m[0]);
        EXPECT_EQ(stageValue("MSplit2"), c.m[1]);
        EXPECT_EQ(stageValue("MTime"), c.m[2]);
        EXPECT_EQ(stageValue("RSplit1"), c.r[0]);
        EXPECT_EQ(stageValue("RTime"), c.r[1]);
        EXPECT_EQ(stageValue("SSplit1"), c.s[0]);
        EXPECT_EQ(stageValue("STime"), c.s[1]);
        EXPECT_EQ(stageValue("Ssession"), c.s[2]);
    }
}

TEST_F(RecordsDatabaseTest, AnEqualTimeDoesNotReplaceTheBestAndASlowerRallyRunFillsTheSessionBest)
{
    ASSERT_TRUE(save(runOf("01:00.00", "02:00.00", "03:00.00", 100), 1));
    ASSERT_TRUE(save(runOf("00:59.00", "02:01.00", "03:00.00", 100), 2));
    EXPECT_EQ(stageValue("RDate"), "05/08/2010 21:01:33");
    EXPECT_EQ(stageValue("RSplit1"), "01:00.00");
    EXPECT_EQ(stageValue("MSplit1"), "00:59.00"); // the ideal still improves

    ASSERT_TRUE(save(runOf("01:10.00", "02:20.00", "03:30.00", 100, "Rally_-_Monte"), 3));
    EXPECT_EQ(stageValue("STime"), "03:30.00");
    EXPECT_EQ(stageValue("Ssession"), "Rally - Monte");
    EXPECT_EQ(stageValue("SDate"), "05/08/2010 21:03:33");
    EXPECT_EQ(stageValue("RTime"), "03:00.00");
    EXPECT_EQ(stageValue("Compteur"), "3");
}

TEST_F(RecordsDatabaseTest, NothingIsStoredWhenSwitchedOffAtTheGamesStartOrWithoutTheFile)
{
    const QDateTime now(QDate(2010, 8, 5), QTime(21, 0));
    RunRecord run = runOf({}, {}, {}, 89);
    EXPECT_FALSE(SaveRunToChronos(db(), run, true, now).valueOr({true}).completed);
    EXPECT_EQ(run.RunProgress, 89);

    run = runOf("01:00.00", "02:00.00", "03:00.00", 97);
    EXPECT_FALSE(SaveRunToChronos(db(), run, false, now).valueOr({true}).completed);
    EXPECT_EQ(run.RunProgress, 97);
    EXPECT_TRUE(mileage().isEmpty());

    // At 89 percent with split 1 the run counts.
    run = runOf("01:00.00", {}, {}, 89);
    EXPECT_TRUE(SaveRunToChronos(db(), run, true, now).valueOr({}).completed);
    EXPECT_EQ(run.RunProgress, 0);
    EXPECT_EQ(mileage(), QStringList{"3_5=0.89"});

    // A finished run counts whole; without the file nothing is made.
    run = runOf("01:00.00", "02:00.00", "03:00.00", 97);
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_FALSE(SaveRunToChronos(db(), run, true, now).valueOr({true}).completed);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(run.RunProgress, 97);

    // A file that is no database stores nothing and stays as it was.
    QFile junk(path());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    // It is told: the run's time is not in the records.
    const Result<ChronosSave> broken = SaveRunToChronos(db(), run, true, now);
    EXPECT_FALSE(broken.ok());
    EXPECT_TRUE(broken.status().message().contains(QStringLiteral("could not be stored")))
        << broken.status().message().toStdString();
    EXPECT_EQ(QFileInfo(path()).size(), 14);
}

TEST_F(RecordsDatabaseTest, QuotesAndCaseInNamesAreStoredVerbatimAndFoundAgain)
{
    RunRecord run = runOf("01:00.00", "02:00.00", "03:00.00", 100, "Rallye_d'Or");
    run.RunDriver = QStringLiteral("7 - O'Brien");
    run.RunPack = QStringLiteral("Pack 'X'; DROP TABLE Pilotes");
    run.RunCar = QStringLiteral("Car \"Y\"");
    ASSERT_TRUE(save(run, 1));
    const std::optional<StoredRow> row = stageRow(run);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("pseudo"), "7 - O'Brien");
    EXPECT_EQ(row->value("Pack"), "Pack 'X'; DROP TABLE Pilotes");
    EXPECT_EQ(row->value("Car"), "Car \"Y\"");
    EXPECT_EQ(row->value("Ssession"), "Rallye d'Or");
    EXPECT_EQ(mileage("7 - O'Brien"), QStringList{"3_5=1"});

    // The driver key and the pack compare without regard to case: the same configuration.
    run.RunDriver = QStringLiteral("7 - o'brien");
    run.RunPack = QStringLiteral("PACK 'x'; drop table pilotes");
    ASSERT_TRUE(save(run, 2));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"3_5\"")).toInt(), 1);
    EXPECT_EQ(mileage("7 - O'Brien"), QStringList{"3_5=2"});

    // A stage key that is not two numbers names no table.
    run.RunStageKey = QStringLiteral("3_5\"; DROP TABLE vide; --");
    EXPECT_FALSE(save(run, 3));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'vide'")).toInt(), 1);
}

TEST_F(RecordsDatabaseTest, CountersAccumulateAcrossRunsAndLocales)
{
    // Runs before split 1 count in the mileage table alone, and keep counting there.
    ASSERT_TRUE(save(runOf({}, {}, {}, 37)));
    ASSERT_TRUE(save(runOf({}, {}, {}, 52), 1, QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(mileage(), QStringList{"3_5=0.89"});
    // The first run with split 1 makes the stage row; the mileage keeps what it had.
    ASSERT_TRUE(save(runOf("01:00.00", "02:00.00", "03:00.00", 100), 2));
    EXPECT_EQ(stageValue("Compteur"), "1");
    EXPECT_EQ(mileage(), QStringList{"3_5=1.89"});

    // A counter an older program wrote with a French comma is read and written back with a point.
    exec(QStringLiteral("UPDATE \"3_5\" SET Compteur = '2,5'"));
    exec(QStringLiteral("UPDATE Pilotes SET Compteur = '4,25'"));
    ASSERT_TRUE(save(runOf("01:00.00", {}, {}, 50), 3, QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(stageValue("Compteur"), "3");
    EXPECT_EQ(mileage(), QStringList{"3_5=4.75"});

    // A stage row whose mileage row went missing gets one, with what the stage row has counted.
    exec(QStringLiteral("DELETE FROM Pilotes"));
    ASSERT_TRUE(save(runOf("01:00.00", {}, {}, 25), 4));
    EXPECT_EQ(stageValue("Compteur"), "3.25");
    EXPECT_EQ(mileage(), QStringList{"3_5=3.25"});
}

TEST_F(RecordsDatabaseTest, RowNumbersBeyondSixteenBitsStillNameTheirRow)
{
    exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Pilotes', 5000000000)"));
    ASSERT_TRUE(save(runOf({}, {}, {}, 40)));
    ASSERT_EQ(scalar(QStringLiteral("SELECT ID FROM Pilotes")).toLongLong(), 5000000001LL);
    ASSERT_TRUE(save(runOf({}, {}, {}, 40)));
    EXPECT_EQ(mileage(), QStringList{"3_5=0.8"});
}

TEST_F(RecordsDatabaseTest, ASectorNeedsBothOfItsEnds)
{
    ASSERT_TRUE(save(runOf("01:00.00", "02:00.00", "03:00.00", 100), 1));
    // A finished run without split 2 gives no sector 3 (its whole time is no sector); a run with
    // split 2 but no split 1 gives no sector 2.
    ASSERT_TRUE(save(runOf("00:58.00", {}, "02:50.00", 100), 2));
    EXPECT_EQ(stageValue("Me3"), "01:00.00");
    EXPECT_EQ(stageValue("MSplit1"), "00:58.00");
    EXPECT_EQ(stageValue("MTime"), "02:58.00");
    EXPECT_EQ(stageValue("RTime"), "02:50.00");
    EXPECT_EQ(stageValue("Re3"), "--:--.--");
    ASSERT_TRUE(save(runOf({}, "00:30.00", {}, 60), 3));
    EXPECT_EQ(stageValue("Me2"), "01:00.00");
    EXPECT_EQ(stageValue("MSplit2"), "01:58.00");
}

TEST(CounterText, FifteenSignificantDigitsAPointAndNoTrailingZeros)
{
    EXPECT_EQ(counterText(0.37), "0.37");
    EXPECT_EQ(counterText(1.0), "1");
    EXPECT_EQ(counterText(0.1 + 0.2), "0.3");
    EXPECT_EQ(counterText(1234.5), "1234.5");
    EXPECT_EQ(counterText(0.0), "0");
    EXPECT_EQ(decimalValue(QStringLiteral("2,37")), 2.37);
    EXPECT_EQ(decimalValue(QStringLiteral(" 2.37 ")), 2.37);
    EXPECT_FALSE(decimalValue(QStringLiteral("")));
    EXPECT_FALSE(decimalValue(QStringLiteral("1,234.5,6")));
}

} // namespace
