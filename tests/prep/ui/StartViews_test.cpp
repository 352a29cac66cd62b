/*
 * Tests the start widgets' link to their models. BtbTrackListView mirrors the lstBTB list model
 * both ways and turns a double click into trackDoubleClicked. ChoicePanelView's start buttons
 * carry their captions, follow the enabled state of their controls and emit one signal per button.
 */
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "prep/StartButtonControls.h"
#include "prep/support/PanelRig.h"
#include "prep/ui/BtbTrackListView.h"
#include "prep/ui/ChoicePanelView.h"

using namespace pb;

TEST(BtbTrackListView, FollowsTheListModelAndAsksForStarts)
{
    StartButtonControls starts;
    // The view starts empty and adds rows as the model gains items.
    BtbTrackListView view(starts);
    QListWidget* list = view.list();
    EXPECT_EQ(list->count(), 0);

    starts.lstBTB.addItem("Forest Sprint");
    starts.lstBTB.addItem("TestLoop");
    starts.lstBTB.setCurrentIndex(0);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "TestLoop");
    EXPECT_EQ(list->currentRow(), 0);

    // A click in the window selects in the model; a double click asks for the start.
    list->setCurrentRow(1);
    EXPECT_EQ(starts.lstBTB.currentText(), "TestLoop");
    int started = 0;
    QObject::connect(&view, &BtbTrackListView::trackDoubleClicked, [&] { ++started; });
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(started, 1);

    // Clearing the model empties the widget.
    starts.lstBTB.clear();
    EXPECT_EQ(list->count(), 0);
}

TEST(ChoicePanelView, StartButtonsCarryTheirDesignCaptions)
{
    PanelRig rig;
    const ChoicePanelView view(rig.c);
    // Indexed buttons are found by object names that include the index in parentheses.
    const struct
    {
        const char* button;
        const char* caption;
    } cases[] = {
        {"cmdTarvo", "Start Eyoda7698"},
        {"cmdRBRPlay(0)", "Start Richard Burns Rally SSE"},
        {"cmdRBRPlay(1)", "Start RBRdll"},
    };
    for (const auto& c : cases) {
        const auto* button = view.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
    }
}

TEST(ChoicePanelView, StartButtonsFollowTheirStateAndAskForTheirStarts)
{
    PanelRig rig;
    ChoicePanelView view(rig.c);
    QStringList asked;
    QObject::connect(&view, &ChoicePanelView::packageStartClicked, [&] { asked << "package"; });
    QObject::connect(&view, &ChoicePanelView::playClicked,
                     [&](int index) { asked << QString("play %1").arg(index); });
    QObject::connect(&view, &ChoicePanelView::testTrackClicked, [&] { asked << "test track"; });
    auto* night = view.findChild<QPushButton*>("cmdRBRPlay(1)");
    ASSERT_NE(night, nullptr);
    // The button's enabled state follows the cmdRBRPlay1 control.
    rig.c.cmdRBRPlay1.setEnabled(false);
    EXPECT_FALSE(night->isEnabled());
    rig.c.cmdRBRPlay1.setEnabled(true);
    night->click();
    view.findChild<QPushButton*>("cmdTarvo")->click();
    view.findChild<QPushButton*>("cmdBTB")->click();
    // The signals arrive in click order, and the play signal carries index 1.
    EXPECT_EQ(asked, QStringList({"play 1", "package", "test track"}));
}
