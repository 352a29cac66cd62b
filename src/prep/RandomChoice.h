#pragma once

#include <functional>

#include <QTime>

namespace pb {

struct ChoicePanelControls;

// A fraction 0 <= f < 1 for each draw.
using FractionSource = std::function<double()>;

// A fixed function of the second of the day that spreads its values over 0 <= f < 1: every draw
// within the same second gives the same fraction.
double fractionForSecondOfDay(int secondOfDay);
// Draws from the clock's time of day.
FractionSource clockFraction();

// Puts a random free-play choice into the panel: weather, light, country, stage, mod, pack and
// car, one after the other, each set as a pick so the panel's handlers and rules run and correct
// the draw. Never the "Choose Mod" entry nor the game's own cars; a separator car slot gives way
// to the first real car. The car picture keeps the visibility it had.
void cmdRandom_Click(ChoicePanelControls& panel, const FractionSource& fraction);

} // namespace pb
