/*
 * Tests how RecordsPanel turns the stored records and mileage counters into display texts. The
 * fixture database is filled through save or by raw Pilotes inserts. ShowChronoRecords is then
 * called with a RecordsPanelInput, and the texts() snapshot is compared. The panel's stage-length
 * callback gives kilometres per country and stage, and each row's mileage is its counter times
 * that length. ShowChronoRecords returns the driver key when it reads the records, and
 * std::nullopt when switched off or when the file is missing.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "results/RecordsPanel.h"
#include "results/support/RecordsFixture.h"

using namespace pb;
using namespace pb::testing;

namespace {

TEST(MileageText, ThePatternOfOneRoundedDecimal)
{
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::French, QLocale::France);
    struct Case
    {
        double km;
        const QLocale& locale;
        const char* text;
    };
    const Case cases[] = {
        {30.46, point, "30.5 km"}, {30.46, comma, "30,5 km"},     {12.0, point, "12. km"},
        {0.5, point, ".5 km"},     {0.0, point, "-- km"},         {9.96, point, "10. km"},
        {0.04, point, ". km"},     {1234.56, point, "1234.6 km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.km);
        EXPECT_EQ(mileageText(c.km, c.locale), QString::fromLatin1(c.text));
    }
}

class RecordsPanelTest : public RecordsFixture
{
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // Lengths come back as text. Any other country and stage gets an empty text, so rows on
        // those stages add no kilometres.
        m_panel = std::make_unique<RecordsPanel>(
            db(),
            [](int country, int stage) -> QString {
                if (country == 3 && stage == 5) {
                    return QStringLiteral("10.2");
                }
                if (country == 12 && stage == 4) {
                    return QStringLiteral("5");
                }
                if (country == 3 && stage == 1) {
                    return QStringLiteral("6,1"); // written with a comma: read all the same
                }
                return {};
            },
            QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The choice lists of the fixture's configuration (stage 3_5).
    static RecordsPanelInput freePlay()
    {
        RecordsPanelInput input;
        input.useChronoManager = true;
        // With loginName this gives the driver key '1042 - Demo Driver' that ShowChronoRecords
        // returns and that mileageRow writes into Pilotes.
        input.driverNumber = QStringLiteral("1042");
        input.loginName = QStringLiteral("Demo Driver");
        input.choice = {3, 5, QStringLiteral("Group B Legends"), 1, 2, 0, 3, 0};
        return input;
    }

    // Writes a Pilotes row directly in SQL, with the configuration's tyre 3 and the counter as
    // text, so unreadable or comma-written counters can be stored as they are.
    void mileageRow(const char* stage, const char* counter, const char* pack = "Group B Legends",
                    int slot = 1, int mod = 2)
    {
        exec(QStringLiteral(
                 "INSERT INTO Pilotes (pseudo, Car, Pack, Slot, Modd, Stage, Meteo, Night, Tyre, "
                 "Compteur) VALUES ('1042 - Demo Driver', 'car', '%1', %2, %3, '%4', 0, 0, 3, '%5')")
                 .arg(QString::fromLatin1(pack))
                 .arg(slot)
                 .arg(mod)
                 .arg(QString::fromLatin1(stage), QString::fromLatin1(counter)));
    }

    RecordsPanel& panel() { return *m_panel; }
    const RecordsPanelTexts& texts() { return m_panel->texts(); }

private:
    std::unique_ptr<RecordsPanel> m_panel;
};

RecordsRowTexts placeholders()
{
    return {"--:--.--", "--:--.--", "--:--.--", "--:--.--", "--:--.--", ""};
}

TEST_F(RecordsPanelTest, PracticeOnlyShowsThePracticeAndIdealRows)
{
    // The 7 passed to save shows as the minute of the stored date. One finished run fills the
    // practice and ideal rows alike: its sectors are 02:10.00 - 01:00.00 = 01:10.00 and 03:00.00 -
    // 02:10.00 = 00:50.00. Counter 1 times 10.2 gives every mileage.
    ASSERT_TRUE(save(runOf("01:00.00", "02:10.00", "03:00.00", 100), 7));
    int changed = 0;
    // The lambda counts emissions, and one ShowChronoRecords call emits changed once.
    QObject::connect(&panel(), &RecordsPanel::changed, [&changed] { ++changed; });
    EXPECT_EQ(panel().ShowChronoRecords(freePlay()), "1042 - Demo Driver");
    EXPECT_EQ(changed, 1);
    const RecordsRowTexts stored{"01:00.00", "02:10.00", "03:00.00",
                                 "01:10.00", "00:50.00", "Le 05/08/2010 21:07:33"};
    EXPECT_EQ(texts().practice, stored);
    EXPECT_EQ(texts().ideal, stored);
    // No rally run was stored, so the session row keeps its placeholders and its name is '-'.
    EXPECT_EQ(texts().session, placeholders());
    EXPECT_EQ(texts().sessionName, "-");
    EXPECT_EQ(texts().kmTotal, "10.2 km");
    EXPECT_EQ(texts().kmCar, "10.2 km");
    EXPECT_EQ(texts().kmStage, "10.2 km");
}

TEST_F(RecordsPanelTest, EmptyStoredTimesShowEmptyAndAStageWithoutTableShowsPlaceholders)
{
    // A run stopped after split 1 at 40 percent stores split 2 and the time as empty, and they
    // show empty, while its sectors show placeholders. 0.4 times 10.2 = 4.08 shows as 4.1 km.
    ASSERT_TRUE(save(runOf("01:00.00", {}, {}, 40), 7));
    (void)panel().ShowChronoRecords(freePlay());
    EXPECT_EQ(texts().ideal,
              (RecordsRowTexts{"01:00.00", "", "", "--:--.--", "--:--.--", "Le 05/08/2010 21:07:33"}));
    EXPECT_EQ(texts().kmTotal, "4.1 km");

    // Stage 3_1 has no table: the rows show placeholders, its mileage still counts.
    mileageRow("3_1", "0.5");
    RecordsPanelInput input = freePlay();
    // Index 1 picks stage 3_1, whose length callback gives '6,1'. 0.5 times 6.1 = 3.05 shows as
    // 3.1 km, and the total 4.08 + 3.05 shows as 7.1 km.
    input.choice.stageIndex = 1;
    (void)panel().ShowChronoRecords(input);
    EXPECT_EQ(texts().ideal, placeholders());
    EXPECT_EQ(texts().practice, placeholders());
    EXPECT_EQ(texts().kmStage, "3.1 km");
    EXPECT_EQ(texts().kmTotal, "7.1 km");
}

TEST_F(RecordsPanelTest, MileageSumsCountersTimesStageLengths)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<const char*, 3>> rows; // stage, counter, pack
        const char* total;
        const char* car;
        const char* stage;
    };
    // The total counts every row, the car figure only rows of the input's pack, and the stage
    // figure only rows on 3_5 whatever their pack. In 'another pack' this gives 10.2 + 2 times 5 =
    // 20.2 in total, 10 for the car and 10.2 for the stage. In the last case only 1.5 times 5 on
    // 12_4 counts, because 40_1 has no length, 3_x is no stage key and 'lots' does not read.
    const Case cases[] = {
        {"none", {}, "-- km", "-- km", "-- km"},
        {"two stages",
         {{"3_5", "2.5", "Group B Legends"}, {"12_4", "1", "Group B Legends"}},
         "30.5 km",
         "30.5 km",
         "25.5 km"},
        {"another pack",
         {{"3_5", "1", "WRC 2010"}, {"12_4", "2", "Group B Legends"}},
         "20.2 km",
         "10. km",
         "10.2 km"},
        {"unknown stages and unreadable counters add nothing",
         {{"40_1", "3", "Group B Legends"},
          {"3_x", "3", "Group B Legends"},
          {"3_5", "lots", "Group B Legends"},
          {"12_4", "1,5", "Group B Legends"}},
         "7.5 km",
         "7.5 km",
         "-- km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Pilotes"));
        for (const auto& row : c.rows) {
            mileageRow(row[0], row[1], row[2]);
        }
        (void)panel().ShowChronoRecords(freePlay());
        EXPECT_EQ(texts().kmTotal, QString::fromLatin1(c.total));
        EXPECT_EQ(texts().kmCar, QString::fromLatin1(c.car));
        EXPECT_EQ(texts().kmStage, QString::fromLatin1(c.stage));
    }
}

TEST_F(RecordsPanelTest, PastStagesOfAnOpenRallyComeFromTheItinerary)
{
    // Stage 2 of the rally ran on 3_5 with tyre 4, in the weather the itinerary gives as 7.
    RunRecord stage2 = runOf("01:00.00", "02:00.00", "03:00.00", 100, "Winter_Cup");
    stage2.RunTyre = 4;
    ASSERT_TRUE(save(stage2, 9));

    RecordsPanelInput input = freePlay();
    input.choice = {12, 4, QStringLiteral("Group B Legends"), 1, 2, 0, 3, 0}; // stage 3's itinerary
    input.rallyInProgress = true;
    input.currentStage = 3;
    input.stageCount = 4;
    // Stage 2 of the itinerary is 3_5 with stage2's tyre 4. Every other number gives stage 3's own
    // key 12_4, which holds no records.
    input.itinerary = [](int n) -> std::optional<RecordsItineraryStage> {
        if (n == 2) {
            return RecordsItineraryStage{3, 5, QStringLiteral("Group B Legends"), 1, 1, 7, 0, 4};
        }
        return RecordsItineraryStage{12, 4, QStringLiteral("Group B Legends"), 1, 1, 0, 0, 3};
    };
    struct Step
    {
        const char* selector;
        int stageNo;  // the stage looked up
        bool records; // stage 2's records shown
    };
    // Each selector fixes the stage looked up: 2 and ' 2 ' read as 2, 9 and 0 also land on 2, and
    // 1 and the unreadable 'two' land on 1.
    const Step steps[] = {{"2", 2, true},    {"9", 2, true},   {"1", 1, false},
                          {"two", 1, false}, {" 2 ", 2, true}, {"0", 2, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.selector);
        input.liveStageText = QString::fromLatin1(step.selector);
        (void)panel().ShowChronoRecords(input);
        EXPECT_EQ(panel().recordsStageNo(), step.stageNo);
        EXPECT_EQ(texts().session.time, step.records ? "03:00.00" : "--:--.--");
        EXPECT_EQ(texts().sessionName, step.records ? "Winter Cup" : "-");
        // The mileage follows the choice lists: stage 12_4, where nothing was driven.
        EXPECT_EQ(texts().kmStage, "-- km");
        EXPECT_EQ(texts().kmTotal, "10.2 km");
    }

    // At stage 1 of the rally the choice lists give the key.
    input.currentStage = 1;
    input.choice = freePlay().choice;
    // Tyre 4 matches stage2's RunTyre, so the key built from the choice lists finds the stored
    // rally time.
    input.choice.tyreIndex = 4;
    (void)panel().ShowChronoRecords(input);
    EXPECT_EQ(texts().session.time, "03:00.00");
}

TEST_F(RecordsPanelTest, SwitchedOffMissingOrDamagedDatabase)
{
    ASSERT_TRUE(save(runOf("01:00.00", "02:10.00", "03:00.00", 100)));
    (void)panel().ShowChronoRecords(freePlay());
    ASSERT_EQ(texts().kmTotal, "10.2 km");
    // A snapshot of the filled texts, so the switched-off call can be checked to leave them
    // untouched.
    const RecordsPanelTexts filled = texts();

    // Switched off: nothing changes, not even the driver key.
    int changed = 0;
    QObject::connect(&panel(), &RecordsPanel::changed, [&changed] { ++changed; });
    RecordsPanelInput off = freePlay();
    off.useChronoManager = false;
    // When switched off it returns no driver key, leaves every text as it was and emits no
    // changed.
    EXPECT_EQ(panel().ShowChronoRecords(off), std::nullopt);
    EXPECT_EQ(texts(), filled);
    EXPECT_EQ(changed, 0);

    // The file gone: placeholders in the rows, the mileage as it was.
    ASSERT_TRUE(QFile::rename(path(), path() + QStringLiteral(".away")));
    // A missing file gives no driver key and is not recreated. The rows show placeholders, but the
    // kilometres keep their last values.
    EXPECT_EQ(panel().ShowChronoRecords(freePlay()), std::nullopt);
    EXPECT_EQ(texts().practice, placeholders());
    EXPECT_EQ(texts().kmTotal, "10.2 km");
    EXPECT_FALSE(QFile::exists(path()));

    // A file that cannot be opened as a database: placeholders everywhere.
    QFile junk(path());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all");
    junk.close();
    // A file that exists but is no database still yields the driver key. Then the rows and the
    // mileage all fall back to placeholders.
    EXPECT_EQ(panel().ShowChronoRecords(freePlay()), "1042 - Demo Driver");
    EXPECT_EQ(texts().practice, placeholders());
    EXPECT_EQ(texts().kmTotal, "-- km");
    EXPECT_EQ(texts().kmCar, "-- km");
}

} // namespace
