#pragma once

#include "prep/PanelControl.h"
#include "rally/RallyWindow.h"

namespace pb {

// The controls of the two session panels (the official rally's and the public session's) that the
// rally flow and its Parts switch, without widgets: the clock, the two countdowns, the labels that
// describe the stage to run, and the rally's own buttons. The GO buttons and the clock button are
// the starts' (prep/StartButtonControls.h). The panels' views bind each control to its widget.
struct SessionPanelControls
{
    SessionPanelControls()
    {
        for (PanelControl* label : {&lblRebours, &lblReboursPublic}) {
            label->setText(QString::fromLatin1(kNoCountdown));
        }
        for (PanelControl* label :
             {&lblLiveRallye, &lblLiveNumero, &lblLiveSurface, &lblLiveMeteo, &lblLiveLight, &lblLiveHeure}) {
            label->setText(QStringLiteral("-"));
        }
        for (PanelControl* button : {&cmdCloseSession, &cmdClosePublic}) {
            button->setVisible(false);
        }
        for (PanelControl* button : {&cmdRepair, &cmdRepair_P, &cmdJump, &cmdJump_P}) {
            button->setEnabled(false);
        }
    }

    // The PC's date and time.
    PanelControl lblHeure;
    // The countdown to the stage's start on each panel; background() is the colour it shows in.
    PanelControl lblRebours, lblReboursPublic;

    // The stage to run (the official rally's information box PicLive).
    PanelControl lblLiveRallye, lblLiveNumero, lblLiveSurface, lblLiveMeteo, lblLiveLight, lblLiveHeure;

    // Entering and leaving a rally or session, and the public session's creation page.
    PanelControl cmdChampionship, cmdPublic, cmdCloseSession, cmdClosePublic, cmdCreationOnline;
    // The service parks: repair and jump, on each panel.
    PanelControl cmdRepair, cmdRepair_P, cmdJump, cmdJump_P;
    // "Refresh Stage".
    PanelControl cmdRefresh;
};

} // namespace pb
