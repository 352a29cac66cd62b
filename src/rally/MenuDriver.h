#pragma once

#include <deque>

#include <QTimer>

#include "rally/MenuSteps.h"
#include "rally/RallyState.h"

namespace pb {

class GameCloser;
class GameMemory;
class GameMemoryMap;
class RallyPanes;
class ReportOutbox;
class Scheduler;
class StageEndSupervision;
class StageTimingLoop;
class StageTable;
class TimesTable;
struct ChoicePanelControls;
struct RallyConfig;

// What the menu driver works on besides the rally state.
struct MenuDriverTargets
{
    GameMemory& memory;
    GameMemoryMap& map;
    Scheduler& scheduler;
    GameCloser& closer;
    StageEndSupervision& supervision;
    StageTimingLoop& loop; // the percent of the stage driven
    ReportOutbox& outbox;
    TimesTable& times;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    RallyPanes& panes;
};

// The game menu driver: every 100 ms, while the game shows its menus in front, it takes the game
// through them to the stage, car, weather, damage and gearbox of the run (and the game profile,
// when the driver lets it pick), by writing the game's menu lists and pressing Enter and Up; and
// in an open rally it notices a restart of the stage, reports it in an official rally, marks the
// run and, at the second restart, closes the game.
//
// Each menu is a table of steps (MenuSteps.h). Its pauses are continuations on the scheduler:
// the window thread never waits, and the ticks that fall into a sequence under way do nothing.
// The game is checked to be in front before every key press, and a press that cannot go to it
// ends the sequence; a value that cannot be read ends it too, so no stale menu number ever
// presses a key.
class MenuDriver
{
public:
    MenuDriver(RallyState& state, const RallyConfig& config, MenuDriverTargets targets);
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;

    // Starts the 100 ms timer (from the main window's load on).
    void start();
    void mnuTimer_Timer();
    // Whether a menu's sequence is under way (waiting in one of its pauses).
    bool busy() const { return m_busy; }

private:
    enum class Next
    {
        Go,
        Pause,
        Stop,
    };
    void proceed();
    Next perform(const MenuStep& step);
    MenuContext context() const;
    void writeSettings(std::int32_t track);
    void checkRestart();

    RallyState& m_state;
    const RallyConfig& m_config;
    MenuDriverTargets m_t;
    QTimer m_timer;
    std::deque<MenuStep> m_steps;
    bool m_busy = false;
    // The two menu floats as the game had them before the driver zeroed them; kept across ticks
    // and runs.
    float m_savedE10 = 0.0f;
    float m_savedE14 = 0.0f;
};

} // namespace pb
