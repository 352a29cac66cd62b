/*
 * Checks that LockStageChoices freezes the choice panel before a run and that UnlockStageChoices
 * undoes it. While locked, each choice list is hidden behind a text twin that shows the list's
 * current text, and the action buttons, the pack and car lists and every tool icon are disabled.
 * Unlocking shows and enables them again, including a list that was hidden before the lock. The
 * second test checks SetProgress: zero hides the bar, a positive value shows it, a negative value
 * is ignored and values over 100 are clamped to 100.
 */
#include <gtest/gtest.h>

#include "prep/ChoicePanelControls.h"
#include "prep/PanelFreeze.h"

using namespace pb;

namespace {

// Adds the texts in order and then selects `selected`, which must be a valid position so that
// currentText has something to compare.
void fill(ChoiceList& list, std::initializer_list<const char*> texts, int selected)
{
    for (const char* t : texts) {
        list.addItem(t);
    }
    list.setCurrentIndex(selected);
}

} // namespace

TEST(PanelFreeze, LockFreezesEveryChoiceAndUnlockFreesIt)
{
    ChoicePanelControls p;
    fill(p.cmbTyre, {"Tarmac dry", "Snow"}, 1);
    fill(p.cmbCountry, {"Finland", "France"}, 1);
    fill(p.cmbStage, {"Col de Turini"}, 0);
    fill(p.cmbMod, {"Choose Mod", "Tarmac Mod"}, 1);
    fill(p.cmbDamage, {"Off", "Realistic"}, 1);
    fill(p.cmbWeather, {"Good conditions"}, 0);
    fill(p.cmbNight, {"Daylight", "Night"}, 1);
    // Hiding this list before the lock lets the unlock checks show that unlocking makes every list
    // visible, whatever its state was before.
    p.cmbWeather.setVisible(false); // hidden by a stage rule before the run
    // Stale text in the twin shows that locking overwrites the twin with the list's current
    // selection instead of keeping its old text.
    p.txtMod.setText("stale");

    LockStageChoices(p);
    // Each list is paired with its text twin, and the same array is checked after both the lock
    // and the unlock.
    const std::pair<ChoiceList*, PanelControl*> pairs[] = {
        {&p.cmbTyre, &p.txtTyre},  {&p.cmbCountry, &p.txtCountry}, {&p.cmbStage, &p.txtStage},
        {&p.cmbMod, &p.txtMod},    {&p.cmbDamage, &p.txtDamage},   {&p.cmbWeather, &p.txtWeather},
        {&p.cmbNight, &p.txtNight}};
    for (auto [list, twin] : pairs) {
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(twin->text(), list->currentText());
    }
    EXPECT_EQ(p.txtMod.text(), "Tarmac Mod");
    // Besides being hidden, a locked list is also disabled.
    EXPECT_FALSE(p.cmbTyre.isEnabled());
    for (PanelControl* c : {&p.cmdTarvo, &p.cmdRBRPlay0, &p.cmdRBRPlay1, &p.cmdBTB, &p.chkCumulDamages}) {
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_FALSE(p.cmbPack.isEnabled());
    EXPECT_FALSE(p.cmbCar.isEnabled());
    for (PanelControl* icon : p.toolIcons()) {
        EXPECT_FALSE(icon->isEnabled());
    }

    // Unlocking restores visibility and enablement, and it leaves each twin's text equal to its
    // list's current text.
    UnlockStageChoices(p);
    for (auto [list, twin] : pairs) {
        EXPECT_TRUE(list->isVisible()); // the weather list a stage rule hid is back too
        EXPECT_EQ(twin->text(), list->currentText());
    }
    EXPECT_TRUE(p.cmbTyre.isEnabled());
    EXPECT_TRUE(p.cmbPack.isEnabled());
    EXPECT_TRUE(p.chkCumulDamages.isEnabled());
    for (PanelControl* icon : p.toolIcons()) {
        EXPECT_TRUE(icon->isEnabled());
    }
}

TEST(PanelFreeze, ProgressShowsPositiveValuesOnly)
{
    ChoicePanelControls p;
    // A progress value of zero hides the bar.
    SetProgress(p, 0);
    EXPECT_FALSE(p.ProgressBar1.isVisible());
    SetProgress(p, 40);
    EXPECT_TRUE(p.ProgressBar1.isVisible());
    EXPECT_EQ(p.ProgressBar1.value(), 40);
    // Negative values are ignored: the bar keeps both its visibility and its last value, 40.
    SetProgress(p, -5); // neither hides nor changes the bar
    EXPECT_TRUE(p.ProgressBar1.isVisible());
    EXPECT_EQ(p.ProgressBar1.value(), 40);
    // A value of 250 is clamped to the bar's maximum of 100.
    SetProgress(p, 250);
    EXPECT_EQ(p.ProgressBar1.value(), 100);
}
