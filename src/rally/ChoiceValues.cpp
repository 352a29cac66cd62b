#include "rally/ChoiceValues.h"

#include "prep/ChoicePanelControls.h"
#include "prep/StageCatalogue.h"

namespace pb {

ChoiceValues currentChoiceValues(const ChoicePanelControls& controls, const StageTable& stages)
{
    ChoiceValues values;
    values.carText = controls.cmbCar.currentText();
    values.modText = controls.cmbMod.currentText();
    values.packText = controls.cmbPack.currentText();
    values.stageText = controls.cmbStage.currentText();
    values.weatherText = controls.cmbWeather.currentText();
    values.slot = controls.cmbCar.currentIndex();
    values.tyre = controls.cmbTyre.currentIndex();
    values.light = controls.cmbNight.currentIndex();
    values.country = controls.cmbCountry.currentIndex();
    values.stage = controls.cmbStage.currentIndex();
    values.forfeitTime = stages.at(values.country, values.stage).ForfeitTime;
    return values;
}

} // namespace pb
