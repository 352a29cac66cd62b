#pragma once

#include <vector>

#include <QObject>
#include <QTimer>

#include "rally/RallyState.h"
#include "rally/TimingStep.h"

namespace pb {

class CountdownTimer;
class GameMemory;
class GameMemoryMap;
class RallyMenus;
class RallyServices;
class RecordsPanelService;
class ReportOutbox;
class Scheduler;
class StageProgression;
class StageTable;
class StartControls;
class StartFence;
class TimesTable;
struct ChoicePanelControls;
struct ChoiceValues;
struct RallyConfig;
struct RallyParts;

// What the timing loop works on besides the rally state.
struct TimingLoopTargets
{
    GameMemory& memory;
    GameMemoryMap& map;
    TimesTable& times;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    StartControls& start;
    RallyMenus& menus;
    RecordsPanelService& recordsPanel;
    RallyParts& parts;
    CountdownTimer& countdown;
    StartFence& fence;
};

// The run watcher: every 100 ms it reads one snapshot of the game, steps the run with it, and acts
// on what happened: the run's row of the times table, the session record, the reports (queued, so
// the tick never waits), the in-game answers, the records, the live page and the next stage. A
// tick never waits and never lets other events run; what the run used to sleep for follows as a
// continuation. A tick that comes while another is being handled does nothing.
class StageTimingLoop final : public QObject
{
    Q_OBJECT

public:
    StageTimingLoop(RallyState& state, const RallyConfig& config, ReportOutbox& outbox, Scheduler& scheduler,
                    RallyServices& services, StageProgression& progression, TimingLoopTargets targets,
                    QObject* parent = nullptr);

    // Starts the 100 ms timer (from the main window's load on).
    void start();
    void sndTimer_Timer();

    // The percent of the stage driven now (0 while no run is under way or a read fails).
    int GetStageProgress();

private:
    void handle(RunEvent event);
    void attachGame();
    void reportLeftStart();
    void split(int number);
    void finish();
    void gameClosed();
    void showAnswer(const QString& answer, const QString& timeText, const QString& field);
    void setCell(TimesColumn column, const QString& text);
    void markStatus();
    void afterRallyRun(int stage, const ChoiceValues& choice);
    ChoiceValues choice() const;

    RallyState& m_state;
    const RallyConfig& m_config;
    ReportOutbox& m_outbox;
    Scheduler& m_scheduler;
    RallyServices& m_services;
    StageProgression& m_progression;
    TimingLoopTargets m_t;
    QTimer m_timer;
    GamePointers m_pointers; // where the game's pointers led at the last tick
    bool m_inTick = false;
};

} // namespace pb
