#pragma once

#include <vector>

#include <QtGlobal>

#include "prep/ChoiceList.h"
#include "prep/StageCatalogue.h"

namespace pb {

// The stage list's entries for a country group, in catalogue order: the stage's name and, as
// item data, the number of the game map the stage runs on. Both come from the catalogue record
// except for a few stages whose list text or map differs from their record (the game loads
// "Prospect Ridge II" as map 65 while its preparation points map 41 at track-41). Empty for a
// group without stages.
std::vector<ChoiceList::Item> stageListItems(const StageTable& table, int group);

// Refills the stage list with the stages of a country group and selects the saved stage again.
// The catalogue is written afresh first. stageIndex (the saved stage position) is lowered to
// the last entry when the group is shorter, -1 for an empty list; the selection then runs the
// list's click handler whenever it differs from the cleared list's (any position from 0 on).
// A saved position below -1 is refused by the list: no selection, stageIndex unchanged.
void FillStageCombo(ChoiceList& cmbStage, StageTable& table, int group, qint32& stageIndex);

} // namespace pb
