/*
 * Checks TimesTableView, a list view over a TimesTable. Its model mirrors the table's rows and 16
 * columns, and a newly added run becomes the current row. A header click sorts unless a session is
 * open, and a right-click becomes popUpRequested at a global point. A header title set through the
 * model is stored in the table, so the CSV writes it.
 */
#include "results/ui/TimesTableView.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "results/TimesExports.h"

namespace pb {
namespace {

// Only Name is set, so rows differ only in the sorted column.
TimesRow named(const QString& name)
{
    TimesRow row;
    row[TimesColumn::Name] = name;
    return row;
}

TEST(TimesTableViewTest, MirrorsTheTableAndSortsOnAColumnClick)
{
    TimesTable table;
    TimesTableView view(table);
    const TimesRowId run = table.addRow(named("b"));
    table.addRow(named("a"));
    QAbstractItemModel* model = view.model();
    ASSERT_EQ(model->rowCount(), 2);
    // There are 16 columns, in the CSV's title order, so column 8 is Time and column 9 is "%".
    ASSERT_EQ(model->columnCount(), 16);
    EXPECT_EQ(model->headerData(9, Qt::Horizontal).toString(), "%");
    EXPECT_EQ(view.currentIndex().row(), 1) << "the new run's row is selected";

    // Emitting sectionClicked stands in for a click on the Name header; the sort is ascending, so
    // "a" comes first.
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(model->index(0, 0).data().toString(), "a");
    table.setCell(run, TimesColumn::Time, "01:02.03");
    // The run "b" has moved to row 1, and the cell set through its handle shows there, in column
    // 8.
    EXPECT_EQ(model->index(1, 8).data().toString(), "01:02.03");

    // During a session the click does nothing.
    table.setSessionOpen(true);
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(model->index(0, 0).data().toString(), "a");

    // The right button asks for the window's pop-up menu where it was released; the view has none
    // of its own.
    std::vector<QPoint> popUps;
    QObject::connect(&view, &TimesTableView::popUpRequested, [&](const QPoint& at) { popUps.push_back(at); });
    emit view.customContextMenuRequested(QPoint(3, 4));
    ASSERT_EQ(popUps.size(), 1u);
    // The point arrives in viewport coordinates and is passed on mapped to global ones.
    EXPECT_EQ(popUps[0], view.viewport()->mapToGlobal(QPoint(3, 4)));
    EXPECT_TRUE(view.actions().isEmpty());
}

TEST(TimesTableViewTest, TitlesFromTheLanguageFileAreTheTablesAndTheCsvWritesThem)
{
    TimesTable table;
    TimesTableView view(table);
    std::vector<int> changed;
    QObject::connect(view.model(), &QAbstractItemModel::headerDataChanged,
                     [&](Qt::Orientation, int first, int) { changed.push_back(first); });
    // The window sets a column's caption through the list's model.
    ASSERT_TRUE(view.model()->setHeaderData(8, Qt::Horizontal, QStringLiteral("Temps")));
    EXPECT_EQ(view.model()->headerData(8, Qt::Horizontal).toString(), "Temps");
    EXPECT_EQ(changed, std::vector<int>{8});
    // The table's own titles now hold "Temps", so the CSV title line carries it.
    EXPECT_TRUE(timesCsv(table.columnTitles(), {})
                    .startsWith("Name;Car;Mod;Pack;Stage;Weather;Split1;Split2;Temps;%;"));
}

} // namespace
} // namespace pb
