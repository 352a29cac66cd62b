/*
 * Tests that ChoicePanelView mirrors each ChoiceList model in a QComboBox, with items and current
 * index following the model. Each combo sits in a QStackedWidget whose page 1 is a read-only
 * QLineEdit twin. The tests check that a pick made in the window runs the panel's rules and that
 * locking the stage choices shows the twins. They also check that the driver's login is shown as
 * literal text. The helpers reach the stack through the combo's parent widget.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "prep/PanelFreeze.h"
#include "prep/support/PanelRig.h"
#include "prep/ui/ChoicePanelView.h"
#include "support/ShownAsWritten.h"

using namespace pb;

namespace {

// The widget that stands in the list's place: the combo box or its read-only twin.
QWidget* shown(ChoicePanelView& view, const ChoiceList& list)
{
    // The stack's current page is the widget that is shown.
    auto* stack = qobject_cast<QStackedWidget*>(view.combo(list)->parentWidget());
    return stack->currentWidget();
}

QString twinText(ChoicePanelView& view, const ChoiceList& list)
{
    auto* stack = qobject_cast<QStackedWidget*>(view.combo(list)->parentWidget());
    // The twin is always page 1 of the stack.
    return qobject_cast<QLineEdit*>(stack->widget(1))->text();
}

} // namespace

TEST(ChoicePanelView, CombosFollowTheModelsAndPicksRunTheRules)
{
    ChoiceState saved;
    saved.CountryIndex = 0;
    saved.StageIndex = 5;
    // Not loaded yet, so the view exists first and must pick up items added to the models later.
    PanelRig r(saved, false);
    ChoicePanelView view(r.c);
    r.panel.FillChoiceCombos();
    r.panel.LoadOld();

    for (ChoiceList* list : {&r.c.cmbPack, &r.c.cmbCar, &r.c.cmbMod, &r.c.cmbCountry, &r.c.cmbStage,
                             &r.c.cmbWeather, &r.c.cmbNight, &r.c.cmbTyre, &r.c.cmbDamage}) {
        QComboBox* combo = view.combo(*list);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), list->count());
        EXPECT_EQ(combo->currentIndex(), list->currentIndex());
        // Unlocked lists show the combo itself, not the twin.
        EXPECT_EQ(shown(view, *list), combo);
    }

    // A pick of the Monte-Carlo Mod in the window: France, and the country list gives way to
    // its twin box.
    QComboBox* mod = view.combo(r.c.cmbMod);
    mod->setCurrentIndex(6);
    // The test sets the index and then emits activated, the same pair a user pick produces.
    emit mod->activated(6);
    EXPECT_EQ(r.state.ModIndex, 6);
    EXPECT_EQ(view.combo(r.c.cmbCountry)->currentText(), "France");
    EXPECT_NE(shown(view, r.c.cmbCountry), view.combo(r.c.cmbCountry));
    EXPECT_EQ(twinText(view, r.c.cmbCountry), "France");
    EXPECT_EQ(view.combo(r.c.cmbStage)->currentText(), "Cote d'Arbroz II");
    EXPECT_EQ(view.combo(r.c.cmbTyre)->currentText(), "Snow");
}

TEST(ChoicePanelView, FrozenPanelShowsTheTwinBoxes)
{
    PanelRig r(ChoiceState{}, false);
    ChoicePanelView view(r.c);
    r.panel.FillChoiceCombos();
    r.panel.LoadOld();

    // Every stage-related list switches to its twin showing the same text, while the pack combo is
    // disabled instead.
    LockStageChoices(r.c);
    for (ChoiceList* list : {&r.c.cmbTyre, &r.c.cmbCountry, &r.c.cmbStage, &r.c.cmbMod, &r.c.cmbDamage,
                             &r.c.cmbWeather, &r.c.cmbNight}) {
        EXPECT_NE(shown(view, *list), view.combo(*list));
        EXPECT_EQ(twinText(view, *list), list->currentText());
    }
    EXPECT_FALSE(view.combo(r.c.cmbPack)->isEnabled());

    // Unlocking brings back the combos and enables the pack combo.
    UnlockStageChoices(r.c);
    EXPECT_EQ(shown(view, r.c.cmbStage), view.combo(r.c.cmbStage));
    EXPECT_TRUE(view.combo(r.c.cmbPack)->isEnabled());
}

// The driver's login from the settings holds characters that look like markup: the panel shows
// them as written.
TEST(ChoicePanelView, TheLoginIsShownAsWritten)
{
    PanelRig r;
    r.host.values.LoginName = QStringLiteral("<b>driver</b> & <i>x</i>");
    ChoicePanelView view(r.c);
    r.panel.RefreshDriverPanel();
    const QLabel* login = nullptr;
    // The last label whose text equals the raw login is kept; if none matches, null is passed on.
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text() == r.host.values.LoginName) {
            login = label;
        }
    }
    pb::testfixture::expectShownAsWritten(login, r.host.values.LoginName);
}
