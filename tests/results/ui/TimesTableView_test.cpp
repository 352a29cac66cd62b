#include "results/ui/TimesTableView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>

namespace pb {
namespace {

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
    ASSERT_EQ(model->columnCount(), 16);
    EXPECT_EQ(model->headerData(9, Qt::Horizontal).toString(), "%");
    EXPECT_EQ(view.currentIndex().row(), 1) << "the new run's row is selected";

    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(model->index(0, 0).data().toString(), "a");
    table.setCell(run, TimesColumn::Time, "01:02.03");
    EXPECT_EQ(model->index(1, 8).data().toString(), "01:02.03");

    // During a session the click does nothing and the clear entry is off.
    table.setSessionOpen(true);
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(model->index(0, 0).data().toString(), "a");
    EXPECT_FALSE(view.clearAction()->isEnabled());
    view.clearAction()->trigger();
    EXPECT_EQ(model->rowCount(), 2);

    table.setSessionOpen(false);
    ASSERT_TRUE(view.clearAction()->isEnabled());
    int htmlRequests = 0;
    QObject::connect(&view, &TimesTableView::saveHtmlRequested, [&] { ++htmlRequests; });
    view.saveHtmlAction()->trigger();
    EXPECT_EQ(htmlRequests, 1);
    view.clearAction()->trigger();
    EXPECT_EQ(model->rowCount(), 0);
}

} // namespace
} // namespace pb
