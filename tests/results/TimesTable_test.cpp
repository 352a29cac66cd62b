/*
 * Checks TimesTable, the model behind the times list. addRow returns a TimesRowId, which keeps
 * naming its row across sorts and names nothing after clear. The tests cover status marks, sorting
 * a column as text with the order flipping on every click, a session lock against the driver's
 * sort and clear, and the signals observers receive. makeRow builds rows and column() reads one
 * column in the table's current order.
 */
#include "results/TimesTable.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

// Only Name, Time and Percent are set; every other column keeps what a default TimesRow holds.
TimesRow makeRow(const QString& name, const QString& time, const QString& percent)
{
    TimesRow row;
    row[TimesColumn::Name] = name;
    row[TimesColumn::Time] = time;
    row[TimesColumn::Percent] = percent;
    return row;
}

// rows() is read in the table's current order, so after a sort the list comes out sorted.
QStringList column(const TimesTable& table, TimesColumn c)
{
    QStringList out;
    for (const TimesRow& row : table.rows()) {
        out << row[c];
    }
    return out;
}

TEST(TimesTableTest, StatusMarksFollowTheFirstFlagSet)
{
    struct Case
    {
        const char* name;
        StageMarks marks;
        const char* penalty;
        const char* status;
    };
    // The flags are tried in the order StageRestarted, StageSkipped, Retired, StageJumped, and the
    // first one set names the Status. Any set flag also turns Penalty to "Yes". With no flag the
    // row keeps "No" and "Finished".
    const Case cases[] = {
        {"restarted wins over retired", {.StageRestarted = true, .Retired = true}, "Yes", "Restarted"},
        {"skipped before retired and jumped",
         {.StageSkipped = true, .Retired = true, .StageJumped = true},
         "Yes",
         "Skipped"},
        {"retired before jumped", {.Retired = true, .StageJumped = true}, "Yes", "Retired"},
        {"jumped alone", {.StageJumped = true}, "Yes", "Jumped"},
        {"no flag leaves the row", {}, "No", "Finished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimesTable table;
        TimesRow row = makeRow("1 - driver", "01:00.00", "100");
        row[TimesColumn::Penalty] = "No";
        row[TimesColumn::Status] = "Finished";
        const TimesRowId id = table.addRow(row);
        // markStageStatus returns true only when it changed the row, that is, for every case but
        // the one with no flag.
        EXPECT_EQ(table.markStageStatus(id, c.marks), QString(c.status) != "Finished");
        EXPECT_EQ(table.rowAt(0)[TimesColumn::Penalty], c.penalty);
        EXPECT_EQ(table.rowAt(0)[TimesColumn::Status], c.status);
    }

    // With no row at all nothing happens and nothing fails.
    TimesTable empty;
    // The id 7 names no row, so the call returns false and adds nothing.
    EXPECT_FALSE(empty.markStageStatus(TimesRowId{7}, {.Retired = true}));
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST(TimesTableTest, ColumnClicksSortAsTextFlippingTheOrderAtEveryClick)
{
    TimesTable table;
    table.addRow(makeRow("b", "01:10.00", "99"));
    table.addRow(makeRow("a", "00:59.50", "100"));
    table.addRow(makeRow("c", "10:00.00", "7"));

    // "%" twice: ascending then descending, both as text ("100" before "7" before "99").
    ASSERT_TRUE(table.sortByColumn(TimesColumn::Percent));
    // The comparison is character by character: "1" < "7" < "9", whatever the numbers' values.
    EXPECT_EQ(column(table, TimesColumn::Percent), (QStringList{"100", "7", "99"}));
    ASSERT_TRUE(table.sortByColumn(TimesColumn::Percent));
    EXPECT_EQ(column(table, TimesColumn::Percent), (QStringList{"99", "7", "100"}));

    // "Time" then "Name": time texts sort in time order, and the second click takes the other
    // order whichever column it is on.
    ASSERT_TRUE(table.sortByColumn(TimesColumn::Time));
    // These times are zero-padded "mm:ss.cc", so their text order is also their time order.
    EXPECT_EQ(column(table, TimesColumn::Time), (QStringList{"00:59.50", "01:10.00", "10:00.00"}));
    ASSERT_TRUE(table.sortByColumn(TimesColumn::Name));
    // This is the fourth click overall, so it sorts descending even though Name had not been
    // sorted before. The flag is shared by all columns.
    EXPECT_EQ(column(table, TimesColumn::Name), (QStringList{"c", "b", "a"}));

    // A run started after the sort goes to the end, not to its sorted place.
    table.addRow(makeRow("d", "00:01.00", "0"));
    EXPECT_EQ(column(table, TimesColumn::Name), (QStringList{"c", "b", "a", "d"}));
}

TEST(TimesTableTest, TheRunsWritesLandOnItsOwnRowAfterASort)
{
    TimesTable table;
    table.addRow(makeRow("z", "", "0"));
    const TimesRowId run = table.addRow(makeRow("a", "", "0"));
    ASSERT_TRUE(table.sortByColumn(TimesColumn::Name)); // the run's row is now the first

    // setCell finds the run's row by its handle, at index 0 after the sort, not at the index where
    // it was added.
    ASSERT_TRUE(table.setCell(run, TimesColumn::Split1, "00:41.37"));
    ASSERT_TRUE(table.markStageStatus(run, {.Retired = true}));
    EXPECT_EQ(table.indexOf(run), 0);
    EXPECT_EQ(table.rowAt(0)[TimesColumn::Split1], "00:41.37");
    EXPECT_EQ(table.rowAt(0)[TimesColumn::Status], "Retired");
    EXPECT_EQ(table.rowAt(1)[TimesColumn::Split1], "") << "the last row is somebody else's";

    // Once cleared, the handle names nothing: writes are refused, no other row is touched.
    table.clear();
    const TimesRowId next = table.addRow(makeRow("b", "", "0"));
    // The old handle is not reused for the new row: the write is refused and the new row's Time
    // stays empty.
    EXPECT_FALSE(table.setCell(run, TimesColumn::Time, "01:00.00"));
    EXPECT_EQ((*table.row(next))[TimesColumn::Time], "");
}

TEST(TimesTableTest, DuringASessionTheDriverCanNeitherSortNorClear)
{
    TimesTable table;
    table.addRow(makeRow("b", "", ""));
    table.addRow(makeRow("a", "", ""));
    int sessionChanges = 0;
    QObject::connect(&table, &TimesTable::sessionOpenChanged, [&](bool) { ++sessionChanges; });
    table.setSessionOpen(true);
    // The second call changes nothing, so sessionOpenChanged is emitted only once.
    table.setSessionOpen(true);
    EXPECT_EQ(sessionChanges, 1);

    EXPECT_FALSE(table.canClearByDriver());
    // While a session is open the sort is refused with false and the row order stays as it was.
    EXPECT_FALSE(table.sortByColumn(TimesColumn::Name));
    EXPECT_FALSE(table.clearByDriver());
    EXPECT_EQ(column(table, TimesColumn::Name), (QStringList{"b", "a"}));

    // The program's own clear (an official rally's first stage) still works.
    table.clear();
    EXPECT_EQ(table.rowCount(), 0);

    table.setSessionOpen(false);
    table.addRow(makeRow("c", "", ""));
    // Once the session is closed, the driver's clear is allowed again.
    EXPECT_TRUE(table.clearByDriver());
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(TimesTableTest, EveryObserverHearsEveryChange)
{
    TimesTable table;
    int first = 0;
    int second = 0;
    QList<int> inserted;
    QList<int> changedRows;
    int resets = 0;
    QObject::connect(&table, &TimesTable::changed, [&] { ++first; });
    QObject::connect(&table, &TimesTable::changed, [&] { ++second; });
    QObject::connect(&table, &TimesTable::rowInserted, [&](int index) { inserted << index; });
    QObject::connect(&table, &TimesTable::rowChanged, [&](int index) { changedRows << index; });
    QObject::connect(&table, &TimesTable::rowsReset, [&] { ++resets; });

    const TimesRowId id = table.addRow(makeRow("a", "", "0"));
    table.addRow(makeRow("b", "", "0"));
    table.setCell(id, TimesColumn::Percent, "12");
    table.setCell(id, TimesColumn::Percent, "12"); // the same text: no change to tell
    table.sortByColumn(TimesColumn::Name);
    table.clear();

    // Five changes are told: two adds, the one setCell that changed text, the sort and the clear.
    // rowInserted gives indices 0 and 1, and rowChanged gives index 0, where the first row still
    // stood. The sort and the clear each emit rowsReset, which makes 2.
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 5);
    EXPECT_EQ(inserted, (QList<int>{0, 1}));
    EXPECT_EQ(changedRows, (QList<int>{0}));
    EXPECT_EQ(resets, 2);
}

} // namespace
} // namespace pb
