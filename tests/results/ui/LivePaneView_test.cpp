/*
 * Checks that LivePaneView follows LivePages. FillLiveStageList and setOnlineDriversEnabled change
 * what the stage selector holds and which buttons are enabled, and the view's clicks reach the
 * fake browser. Widgets are found by their object names.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "fakes/FakeLiveBrowser.h"
#include "results/LivePages.h"
#include "results/ui/LivePaneView.h"

using namespace pb;

namespace {

TEST(LivePaneView, TheSelectorAndButtonsFollowTheLiveStage)
{
    testkit::FakeLiveBrowser browser;
    LivePages pages(browser, [] {
        return LiveConnection{2, QStringLiteral("http://s/"), {}, QStringLiteral("7"), QStringLiteral("Jo")};
    });
    LivePaneView view(pages);
    // Before any stage list is filled, both the index and Go buttons are disabled.
    EXPECT_FALSE(view.button(QStringLiteral("cmdLiveIndex"))->isEnabled());
    EXPECT_FALSE(view.button(QStringLiteral("cmdLiveGo"))->isEnabled());

    // Asking for three stages gives three entries in the selector, with the last one, "3",
    // current.
    pages.FillLiveStageList(true, QStringLiteral("Winter_Cup"), 3);
    EXPECT_EQ(view.stageSelector()->count(), 3);
    EXPECT_EQ(view.stageSelector()->currentText(), "3");
    EXPECT_TRUE(view.button(QStringLiteral("cmbLiveResults"))->isEnabled());

    int refreshes = 0;
    QObject::connect(&view, &LivePaneView::recordsRefreshRequested, [&refreshes] { ++refreshes; });
    // Typing in the selector's edit field copies the text into txtES, and Go then builds its URL
    // with ES=2 and LiveES=2.
    view.stageSelector()->setEditText(QStringLiteral("2"));
    EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("txtES"))->text(), "2");
    view.button(QStringLiteral("cmdLiveGo"))->click();
    ASSERT_EQ(browser.navigations().size(), 1u);
    EXPECT_TRUE(browser.lastUrl().contains("live.asp?int="));
    EXPECT_TRUE(browser.lastUrl().contains("&ES=2&LiveES=2&c=2&"));
    // The click on Go also asks once for the records to be refreshed.
    EXPECT_EQ(refreshes, 1);
    view.button(QStringLiteral("btnSavePage"))->click();
    EXPECT_EQ(browser.saves(), 1);

    // Outside a rally: the selector gives way to its text twin; the index and drivers stay.
    pages.FillLiveStageList(false, QStringLiteral("Winter_Cup"), 3);
    // Outside a rally the selector is emptied and Go is disabled, while the drivers button stays
    // enabled until setOnlineDriversEnabled(false).
    EXPECT_EQ(view.stageSelector()->count(), 0);
    EXPECT_FALSE(view.button(QStringLiteral("cmdLiveGo"))->isEnabled());
    EXPECT_TRUE(view.button(QStringLiteral("cmdOnlineDrivers"))->isEnabled());
    pages.setOnlineDriversEnabled(false);
    EXPECT_FALSE(view.button(QStringLiteral("cmdOnlineDrivers"))->isEnabled());
    EXPECT_TRUE(view.button(QStringLiteral("cmdLiveIndex"))->isEnabled());
}

} // namespace
