/*
 * Freezes and thaws the choice panel around a run by writing states into its PanelControl members.
 * Each setter notifies only on a real change, so a repeated lock or unlock costs nothing. Lock
 * copies each list's text into its twin box before hiding the list. Unlock shows the lists again
 * but leaves the twin texts in place.
 */
#include "prep/PanelFreeze.h"

#include <algorithm>
#include <utility>

#include "prep/ChoicePanelControls.h"

namespace pb {
namespace {

// The frozen lists with their twin boxes, in the order they are frozen.
std::array<std::pair<ChoiceList*, PanelControl*>, 7> frozenPairs(ChoicePanelControls& p)
{
    return {{{&p.cmbTyre, &p.txtTyre},
             {&p.cmbCountry, &p.txtCountry},
             {&p.cmbStage, &p.txtStage},
             {&p.cmbMod, &p.txtMod},
             {&p.cmbDamage, &p.txtDamage},
             {&p.cmbWeather, &p.txtWeather},
             {&p.cmbNight, &p.txtNight}}};
}

std::array<PanelControl*, 5> runSwitches(ChoicePanelControls& p)
{
    return {&p.cmdTarvo, &p.cmdRBRPlay0, &p.cmdRBRPlay1, &p.cmdBTB, &p.chkCumulDamages};
}

void setRunControlsEnabled(ChoicePanelControls& p, bool enabled)
{
    p.cmbPack.setEnabled(enabled);
    p.cmbCar.setEnabled(enabled);
    // Disable and enable walk the same five run controls plus the pack and car lists, so lock and
    // unlock stay symmetric.
    for (PanelControl* control : runSwitches(p)) {
        control->setEnabled(enabled);
    }
}

} // namespace

void LockStageChoices(ChoicePanelControls& panel)
{
    for (auto [list, twin] : frozenPairs(panel)) {
        twin->setText(list->currentText());
        list->setVisible(false);
    }
    panel.cmbTyre.setEnabled(false);
    setRunControlsEnabled(panel, false);
    DisableToolIcons(panel);
}

void UnlockStageChoices(ChoicePanelControls& panel)
{
    panel.cmbTyre.setEnabled(true);
    for (const auto& pair : frozenPairs(panel)) {
        pair.first->setVisible(true);
    }
    setRunControlsEnabled(panel, true);
    EnableToolIcons(panel);
}

void DisableToolIcons(ChoicePanelControls& panel)
{
    for (PanelControl* icon : panel.toolIcons()) {
        icon->setEnabled(false);
    }
}

void EnableToolIcons(ChoicePanelControls& panel)
{
    for (PanelControl* icon : panel.toolIcons()) {
        icon->setEnabled(true);
    }
}

void SetProgress(ChoicePanelControls& panel, int percent)
{
    // Example: 250 shows 100, while 0 or -5 leaves the bar's visibility and value as they were.
    if (percent <= 0) {
        return;
    }
    panel.ProgressBar1.setVisible(true);
    panel.ProgressBar1.setValue(std::min(percent, 100));
}

} // namespace pb
