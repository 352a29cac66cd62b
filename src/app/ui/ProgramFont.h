#pragma once

namespace pb {

// Makes the program's font the application's: the measures of Arial at 8 points on a 96-dot
// screen (11 pixels), the font the main window's twips were laid out for, taken from whichever of
// Arial's metric twins is installed (Liberation Sans, Arial, Nimbus Sans), so that every machine
// measures the captions alike. Call it once the application exists, before the first window.
void useProgramFont();

} // namespace pb
