#pragma once

#include <array>

#include "prep/ChoiceList.h"
#include "prep/PanelControl.h"

namespace pb {

// Everything of the main window that the choice panel, its freeze and the random choice act on.
// Each list has a read-only twin text box that stands in its place while the list is hidden.
struct ChoicePanelControls
{
    ChoicePanelControls() { ProgressBar1.setVisible(false); }

    ChoiceList cmbPack, cmbCar, cmbMod, cmbCountry, cmbStage, cmbWeather, cmbNight, cmbTyre, cmbDamage;
    PanelControl txtPack, txtCar, txtMod, txtCountry, txtStage, txtWeather, txtNight, txtTyre, txtDamage;

    PanelControl chkCumulDamages;
    PanelControl lblCarName, lblNumero, lblPseudo;

    // Start buttons: the package start, the two game starts and the test-track button.
    PanelControl cmdTarvo, cmdRBRPlay0, cmdRBRPlay1, cmdBTB;

    // The seven tool icons, in the order they are switched.
    PanelControl cmdRandom, imgFolder, cmdImg, cmdFOV, cmdINI, imgSettings, cmdSend;

    // The pack car's picture; its text is the picture file shown.
    PanelControl PicImage;
    PanelControl ProgressBar1;

    std::array<PanelControl*, 7> toolIcons()
    {
        return {&cmdRandom, &imgFolder, &cmdImg, &cmdFOV, &cmdINI, &imgSettings, &cmdSend};
    }
};

} // namespace pb
