#pragma once

#include <QString>

namespace pb {

struct ChoicePanelControls;
class StageTable;

// What the reports and the session record take from the choice panel as it stands: the texts of
// its lists, their positions and the chosen stage's forfeit time.
struct ChoiceValues
{
    QString carText;   // the car list's text
    QString modText;   // the mod list's text
    QString packText;  // the pack list's text
    QString stageText; // the stage list's text
    QString weatherText;
    QString forfeitTime; // of the stage at the country and stage positions
    int slot = 0;        // the car list's position
    int tyre = 0;        // the tyre list's position
    int light = 0;       // the light list's position
    int country = 0;
    int stage = 0;

    // The mod and the pack as one text, "Gravel Mod - Legends".
    QString pmText() const { return modText + QStringLiteral(" - ") + packText; }
};

ChoiceValues currentChoiceValues(const ChoicePanelControls& controls, const StageTable& stages);

} // namespace pb
