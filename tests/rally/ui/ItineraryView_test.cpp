/*
 * Checks that ItineraryView follows its ItineraryModel. Rows set on the model appear in the list,
 * and stage buttons take the model's enabled and bold flags. A click on a stage button emits
 * stageInfoRequested with that stage's number.
 */
#include "rally/ui/ItineraryView.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "rally/Itinerary.h"

namespace pb {
namespace {

TEST(ItineraryViewTest, ShowsTheListAndTheStageButtonsAndAsksForAStagesInformation)
{
    ItineraryModel model;
    ItineraryView view(model);
    model.setRows({{"Start Rally", 1}, {"SS1 A", 2}, {"End Rally", 1}});
    model.setStageButton(1, {.enabled = true, .bold = true});
    ASSERT_EQ(view.list()->count(), 3);
    EXPECT_EQ(view.list()->item(1)->text(), "SS1 A");
    EXPECT_TRUE(view.stageButton(1)->isEnabled());
    EXPECT_TRUE(view.stageButton(1)->font().bold());
    // Stage 2 was never given a button state, so its button stays disabled.
    EXPECT_FALSE(view.stageButton(2)->isEnabled());

    int asked = 0;
    QObject::connect(&view, &ItineraryView::stageInfoRequested, [&](int stage) { asked = stage; });
    view.stageButton(1)->click();
    EXPECT_EQ(asked, 1);

    // The reset is made after the first checks, so the view must follow later model changes too,
    // turning the same button back off and plain.
    model.resetStageButtons();
    EXPECT_FALSE(view.stageButton(1)->isEnabled());
    EXPECT_FALSE(view.stageButton(1)->font().bold());
}

} // namespace
} // namespace pb
