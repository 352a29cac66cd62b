#pragma once

namespace pb {

struct ChoicePanelControls;

// Freezes the choice for a run: each list of tyre, country, stage, mod, damage, weather and light
// hands its text to its twin box and is hidden (the tyre list also disabled); the pack and car
// lists, the start buttons and the cumulative-damage box are disabled; then the tool icons.
void LockStageChoices(ChoicePanelControls& panel);
// Undoes the freeze, showing also the lists a stage rule had hidden; the twin boxes keep their
// texts. The caller applies the stage rules again.
void UnlockStageChoices(ChoicePanelControls& panel);

void DisableToolIcons(ChoicePanelControls& panel);
void EnableToolIcons(ChoicePanelControls& panel);

// Above 0: shows the progress bar at that percent (kept to 100 at most). 0 or less: nothing. The
// bar is never hidden here; callers hide it when their work is done.
void SetProgress(ChoicePanelControls& panel, int percent);

} // namespace pb
