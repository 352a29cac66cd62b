#pragma once

#include <QTimer>

#include "rally/RallyState.h"

namespace pb {

class GameCloser;
class GameMemory;
class GameMemoryMap;
class Scheduler;
class StartControls;
struct ChoicePanelControls;
struct RallyConfig;
struct RallyParts;

// What the supervision works on besides the rally state.
struct SupervisionTargets
{
    GameMemory& memory;
    GameMemoryMap& map;
    Scheduler& scheduler;
    GameCloser& closer;
    const ChoicePanelControls& choices;
    StartControls& start;
    RallyParts& parts;
};

// Every 500 ms while the game runs: the start text the game shows in its menus (who drives which
// stage), the label of the game's restart entry in a rally ("Restart forbidden", then "Close
// Game"), two values of the game's second menu list, and the end-of-stage menu: the car's damage
// is saved, the menu confirmed with Enter (twice when the first did not take; a game that is not
// in front gets no key, and its menu counts as confirmed), and on a later visit the stage is ended
// and the game closed.
//
// Nothing here blocks: the pause before the confirming Enter and the wait before the game is
// closed are continuations, and the ticks that fall in them do nothing. A value that cannot be
// read ends the tick.
class StageEndSupervision
{
public:
    StageEndSupervision(RallyState& state, const RallyConfig& config, SupervisionTargets targets);
    StageEndSupervision(const StageEndSupervision&) = delete;
    StageEndSupervision& operator=(const StageEndSupervision&) = delete;

    // Starts the 500 ms timer (from the main window's load on).
    void start();
    void pTimer_Timer();

    // Frees the start buttons (in a rally the start fence keeps them held until the next stage is
    // loaded) and, after PauseMode / 2, closes the game; nothing without a game window or while a
    // simple-play game runs.
    void EndStageAndCloseGame();
    // Whether the stage is being ended (the pause before the close, or the close itself).
    bool ending() const;

private:
    void writeStartText(std::int32_t base);
    void writeRestartLabel();
    void confirmEndMenu();

    RallyState& m_state;
    const RallyConfig& m_config;
    SupervisionTargets m_t;
    QTimer m_timer;
    bool m_confirming = false;
    bool m_ending = false;
};

} // namespace pb
