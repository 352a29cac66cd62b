#include "app/RallyWindowAdapters.h"

#include <gtest/gtest.h>

#include "prep/ChoicePanelControls.h"
#include "prep/StartButtonControls.h"
#include "rally/SessionPanelControls.h"

namespace pb {
namespace {

// While the rally flow holds the starts, every control that begins one, and the leave buttons, is
// off whoever enables it; released, each is as its writers last set it.
TEST(StartButtonsForRally, HeldStartsStayOffAndComeBackAsLastSet)
{
    StartButtonControls starts;
    ChoicePanelControls choices;
    SessionPanelControls panels;
    StartButtonsForRally buttons(starts, choices, panels);
    const std::vector<PanelControl*> controls{
        &starts.cmdGo,       &starts.cmdGoP,          &starts.cmdLocal,      &starts.SimplePlay0,
        &starts.SimplePlay1, &choices.cmdTarvo,       &choices.cmdRBRPlay0,  &choices.cmdRBRPlay1,
        &choices.cmdBTB,     &panels.cmdRepair,       &panels.cmdRepair_P,   &panels.cmdJump,
        &panels.cmdJump_P,   &panels.cmdCloseSession, &panels.cmdClosePublic};
    QList<bool> shown; // GO as a bound view redraws it
    starts.cmdGo.setChangeObserver([&] { shown << starts.cmdGo.isEnabled(); });
    starts.cmdGo.setEnabled(false);
    shown.clear();

    buttons.holdStarts(true);
    EXPECT_TRUE(shown.isEmpty()) << "GO was off already";
    // The writers of the gap between two stages: the end of the stage, "Refresh Stage", the
    // countdown, the service parks.
    buttons.setGoButtons(QStringLiteral("GO  60'"), true);
    buttons.setLocalStartEnabled(true);
    buttons.setSimplePlayEnabled(true);
    for (PanelControl* control : controls) {
        control->setEnabled(true);
    }
    for (PanelControl* control : controls) {
        EXPECT_FALSE(control->isEnabled());
        EXPECT_TRUE(control->isHeld());
    }
    EXPECT_EQ(shown, QList<bool>{false}) << "the caption was redrawn, GO stayed off";
    EXPECT_EQ(starts.cmdGo.text(), "GO  60'");
    EXPECT_FALSE(choices.cmdRandom.isHeld()) << "a tool icon starts nothing";
    EXPECT_TRUE(starts.cmdHour.isEnabled()) << "nor does the clock button";

    panels.cmdJump.setEnabled(false);
    buttons.holdStarts(false);
    EXPECT_EQ(shown, (QList<bool>{false, true}));
    for (PanelControl* control : controls) {
        EXPECT_EQ(control->isEnabled(), control != &panels.cmdJump);
        EXPECT_FALSE(control->isHeld());
    }
}

} // namespace
} // namespace pb
