/*
 * Specifies ChoiceList's selection rules. setCurrentIndex accepts -1 or a held position and runs
 * the click handler only when the position actually changes. Any other position is refused without
 * touching the selection. A change observer fires before the handler and also on item, visibility
 * and enabled changes. The cascade tests show why the same-position rule matters: handlers that
 * select in other lists, or in their own, stop because re-selecting the shown position runs
 * nothing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prep/ChoiceList.h"

using namespace pb;

namespace {

// Item i gets text i and data 100 + i, so the data at position p is 100 + p.
void fill(ChoiceList& list, int n)
{
    for (int i = 0; i < n; ++i) {
        list.addItem(QString::number(i), 100 + i);
    }
}

} // namespace

TEST(ChoiceList, HandlerRunsOnlyWhenThePositionChanges)
{
    ChoiceList list;
    std::vector<int> seen; // the position as the handler sees it
    list.setClickHandler([&] { seen.push_back(list.currentIndex()); });

    fill(list, 3);
    EXPECT_EQ(list.currentIndex(), -1); // adding selects nothing
    EXPECT_TRUE(seen.empty());

    EXPECT_TRUE(list.setCurrentIndex(1));
    EXPECT_TRUE(list.setCurrentIndex(1)); // same position: accepted, nothing runs
    EXPECT_TRUE(list.setCurrentIndex(2));
    EXPECT_TRUE(list.setCurrentIndex(-1)); // back to none is a change too
    EXPECT_TRUE(list.setCurrentIndex(-1));
    // The repeated 1 and -1 added nothing: only the three real changes reached the handler.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));

    list.setCurrentIndex(0);
    seen.clear();
    list.clear(); // clearing drops the selection without a handler
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(seen.empty());
}

TEST(ChoiceList, PositionsTheListDoesNotHoldAreRefused)
{
    ChoiceList list;
    int clicks = 0;
    list.setClickHandler([&] { ++clicks; });
    fill(list, 7);
    list.setCurrentIndex(2);
    clicks = 0;
    // -2 and -100 lie below -1; 7 and 8 are at or past the count of 7.
    for (int refused : {-2, 7, 8, -100}) {
        EXPECT_FALSE(list.setCurrentIndex(refused)) << refused;
        EXPECT_EQ(list.currentIndex(), 2);
    }
    EXPECT_EQ(clicks, 0);

    EXPECT_FALSE(list.itemData(7).has_value());
    EXPECT_FALSE(list.itemData(-1).has_value());
    EXPECT_FALSE(list.setItemData(7, 1));
    EXPECT_EQ(list.itemText(7), QString());
    // The selection is still 2 after the refusals, so its data is 100 + 2.
    EXPECT_EQ(list.currentData(), 102);

    list.setCurrentIndex(-1);
    EXPECT_EQ(list.currentText(), QString());
    EXPECT_FALSE(list.currentData().has_value());
}

TEST(ChoiceList, ItemsKeepTextAndData)
{
    ChoiceList list;
    list.addItem(QStringLiteral("Tarmac Mod"), 88);
    list.addItem(QStringLiteral("Night"));
    EXPECT_TRUE(list.setItemData(1, 7));
    list.setCurrentIndex(0);
    EXPECT_EQ(list.currentText(), QStringLiteral("Tarmac Mod"));
    EXPECT_EQ(list.currentData(), 88);
    EXPECT_EQ(list.itemData(1), 7);
    EXPECT_EQ(list.itemText(1), QStringLiteral("Night"));
}

// Two lists whose handlers set each other, as mod and stage rules do: the cascade ends because
// selecting the position a list already shows runs nothing.
TEST(ChoiceList, CrossSettingHandlersCascadeAndStop)
{
    ChoiceList mod;
    ChoiceList stage;
    fill(mod, 7);
    fill(stage, 8);
    std::vector<std::string> calls;
    mod.setClickHandler([&] {
        calls.push_back("mod" + std::to_string(mod.currentIndex()));
        stage.setCurrentIndex(2);
    });
    stage.setClickHandler([&] {
        calls.push_back("stage" + std::to_string(stage.currentIndex()));
        mod.setCurrentIndex(4); // a stage that imposes a mod
    });

    mod.setCurrentIndex(0);
    // Trace: mod0 selects stage 2, and that handler selects mod 4. mod4 selects stage 2 again,
    // which is already shown, so the chain stops.
    EXPECT_EQ(calls, (std::vector<std::string>{"mod0", "stage2", "mod4"}));
    EXPECT_EQ(mod.currentIndex(), 4);
    EXPECT_EQ(stage.currentIndex(), 2);
}

// A handler that re-selects in its own list runs nested for the new position, then finishes.
TEST(ChoiceList, HandlerMaySelectInItsOwnList)
{
    ChoiceList car;
    for (int i = 0; i < 8; ++i) {
        car.addItem(i == 2 || i == 5 ? QStringLiteral("-----") : QString::number(i));
    }
    std::vector<std::string> calls;
    car.setClickHandler([&] {
        calls.push_back("enter" + std::to_string(car.currentIndex()));
        if (car.currentText().contains(QStringLiteral("-----"))) {
            car.setCurrentIndex(5);
        }
        calls.push_back("leave" + std::to_string(car.currentIndex()));
    });

    car.setCurrentIndex(2);
    // Position 2 is a separator, so the handler selects 5 from inside itself. The nested call logs
    // enter5 and leave5, and the outer call then reads the current index 5 for its own leave.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter2", "enter5", "leave5", "leave5"}));
    EXPECT_EQ(car.currentIndex(), 5);
}

TEST(ChoiceList, ObserverSeesEachChangeBeforeTheHandler)
{
    ChoiceList list;
    std::vector<std::string> events;
    list.setChangeObserver([&] { events.push_back("view" + std::to_string(list.currentIndex())); });
    list.setClickHandler([&] { events.push_back("click"); });

    list.addItem(QStringLiteral("a"));
    list.setCurrentIndex(0);
    list.setCurrentIndex(0);
    list.setVisible(false);
    list.setVisible(false);
    list.setEnabled(false);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(list.isEnabled());
    // addItem gives view-1 because nothing is selected yet, and the first select gives view0 then
    // click. The repeated select and the repeated hide give nothing, while the first hide and the
    // disable each add view0.
    EXPECT_EQ(events, (std::vector<std::string>{"view-1", "view0", "click", "view0", "view0"}));
}
