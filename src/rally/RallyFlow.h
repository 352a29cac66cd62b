#pragma once

#include <memory>

#include <QObject>

#include "core/RunRecord.h"
#include "core/TimesRow.h"
#include "rally/RallyState.h"

namespace pb {

class CountdownDisplay;
class CountdownTimer;
class GameCloseWatch;
class GameCloser;
class GameMemory;
class GameMemoryMap;
class HttpTransfer;
class ItineraryModel;
class MenuDriver;
class MessageTexts;
class Prompter;
class RallyFlowServices;
class RallyMenus;
class RallyPanes;
class RallyServices;
class RecordsPanelService;
class ReportOutbox;
class Scheduler;
class ServiceParkCommands;
class SoundPlayer;
class StageEndSupervision;
class StageLoader;
class StageProgression;
class StageTable;
class StageTimingLoop;
class StartControls;
class StartCountdown;
class StartFence;
class TimesTable;
class WallClock;
struct ChoicePanelControls;
struct RallyConfig;
struct RallyParts;

// Everything the rally flow uses and does not own.
struct RallyFlowDeps
{
    const RallyConfig& config;
    GameMemory& memory;
    GameMemoryMap& map;
    HttpTransfer& transfer; // the main window's transfer, for the reports
    Scheduler& scheduler;
    const WallClock& clock;
    SoundPlayer& sound;
    Prompter& prompter;
    const MessageTexts& messages;
    ChoicePanelControls& choices;
    const StageTable& stages;
    TimesTable& times;
    RecordsPanelService& recordsPanel;
    StartControls& start;
    CountdownDisplay& display;
    RallyMenus& menus;
    RallyPanes& panes;
    RallyParts& parts;
    int& closeMode;       // the setting "CloseMode", kept up to date by the game closer
    const int& pauseMode; // the setting "PauseMode"
};

// Which start a run comes from, as the start routine says before the folder is prepared.
struct RunKind
{
    bool packageStart = false; // the package start or a test track: the menus are driven their way
    bool btbStart = false;     // a BTB test track
};

// How a run starts, as the start routine hands it over once the folder is prepared.
struct RunStart
{
    RunRecord identity; // who drives what where
    TimesRow row;       // the run's row of the times table, as the start fills it
    bool btbFixedChoice = false;
    // The choice as the game receives it (StageID, WeatherCode, CarSlot, DamageIndex and the
    // profile's Transmission) and the tyre list position (TyreIndex).
    GameRallySettings game;
    int tyreIndex = -1;
};

// The rally flow: the one owner of the rally's state (the installed rally and the current run)
// and of the parts that change it: the timing loop, the menu driver, the end-of-stage supervision,
// the countdown, the stage loading, the service-park commands, the session reset and the reports'
// outbox. Everything outside reads the state through state().
class RallyFlow final : public QObject
{
    Q_OBJECT

public:
    explicit RallyFlow(RallyFlowDeps deps, QObject* parent = nullptr);
    ~RallyFlow() override;

    const RallyState& state() const { return m_state; }
    const RallyConfig& config() const { return m_deps.config; }
    // What the flow was built with, for the Parts built beside it.
    const RallyFlowDeps& deps() const { return m_deps; }

    // The start of a run (GO), before the game folder is prepared: the run is set up whole for
    // its kind with RunPending set, the countdown stops until the run is over and its labels
    // show "- -:- -", and the repair and jump buttons go off, so that the stage under way is
    // neither given up nor jumped over. Call it before the old game is closed: a game window
    // that is still up is then known as the old game's and left alone until it has gone.
    void beginStart(const RunKind& kind);
    // The same run once the folder is prepared: it takes the choice and the identity, its row is
    // added to the times table and, in an open rally, the stage's itinerary button goes off and
    // the start is reported (first_start.asp or post_another.asp).
    void beginRun(const RunStart& start);
    // A simple-play start, before the folder is prepared: the run is reset whole with RunPending
    // set, so that no second start begins meanwhile, and the watchers stay idle while that game
    // runs. The session is left as it is: only a failed preparation ends it.
    void beginSimplePlay();

    // Whether no start may begin now: from a stage's end until the next stage is loaded, while a
    // session ends and while a rally is entered. Every start asks it before it begins; the entry,
    // built beside the flow, raises it.
    const StartFence& startFence() const { return *m_fence; }
    StartFence& startFence() { return *m_fence; }

    // Starts the timers of the main window's load: the run watcher, the menu driver, the
    // end-of-stage supervision and the countdown.
    void startTimers();

    RallyServices& services();
    StageLoader& loader() { return *m_loader; }
    StageTimingLoop& timingLoop() { return *m_loop; }
    StartCountdown& countdown() { return *m_countdown; }
    MenuDriver& menuDriver() { return *m_menuDriver; }
    StageEndSupervision& supervision() { return *m_supervision; }
    // The repair and jump buttons' commands.
    ServiceParkCommands& serviceParks() { return *m_serviceParks; }
    CountdownTimer& countdownTimer() { return *m_timer; }
    ItineraryModel& itinerary() { return *m_itinerary; }
    ReportOutbox& reports() { return *m_outbox; }

    // For the Parts built later inside the rally flow (installation, entry, service parks):
    // the one place they change the state.
    RallyState& mutableState() { return m_state; }

private:
    RallyFlowDeps m_deps;
    RallyState m_state;
    std::unique_ptr<StartFence> m_fence;
    std::unique_ptr<CountdownTimer> m_timer;
    std::unique_ptr<ItineraryModel> m_itinerary;
    std::unique_ptr<ReportOutbox> m_outbox;
    std::unique_ptr<GameCloseWatch> m_watch;
    std::unique_ptr<GameCloser> m_closer;
    std::unique_ptr<RallyFlowServices> m_services;
    std::unique_ptr<StageLoader> m_loader;
    std::unique_ptr<StageProgression> m_progression;
    std::unique_ptr<StageTimingLoop> m_loop;
    std::unique_ptr<StartCountdown> m_countdown;
    std::unique_ptr<StageEndSupervision> m_supervision;
    std::unique_ptr<MenuDriver> m_menuDriver;
    std::unique_ptr<ServiceParkCommands> m_serviceParks;
};

} // namespace pb
