#pragma once

#include "prep/ChoiceList.h"
#include "prep/PanelControl.h"

namespace pb {

// The start controls of the main window that the starts switch, without widgets: the three GO
// buttons (official rally, public session, free play), the hour button, the two "Play alone" menu
// entries (Simple_play 0 "Original Gameplay" and 1 "RBRdll Gameplay") and the BTB test-track list
// (lstBTB, its entries the test tracks' names). The package start, the two game start buttons
// and the test-track button live with the choice panel, which freezes them. The window binds each
// to its widget through the change observers.
struct StartButtonControls
{
    StartButtonControls()
    {
        cmdGo.setText(QStringLiteral("GO"));
        cmdGoP.setText(QStringLiteral("GO"));
    }

    PanelControl cmdGo, cmdGoP, cmdLocal, cmdHour;
    PanelControl SimplePlay0, SimplePlay1;
    ChoiceList lstBTB;
};

// The three GO buttons and both simple-play entries, which every start disables and a failed
// start enables again.
inline void setStartButtonsEnabled(StartButtonControls& controls, bool enabled)
{
    for (PanelControl* control : {&controls.cmdGo, &controls.cmdGoP, &controls.cmdLocal,
                                  &controls.SimplePlay0, &controls.SimplePlay1}) {
        control->setEnabled(enabled);
    }
}

} // namespace pb
