#pragma once

#include "rally/RallyState.h"

namespace pb {

class CountdownTimer;
class GameCloseWatch;
class HttpTransfer;
class ItineraryModel;
class MessageTexts;
class Prompter;
class RallyMenus;
class RallyPanes;
class RallyServices;
class RecordsPanelService;
class ReportOutbox;
class Scheduler;
class StageTable;
class StartControls;
class StartFence;
class TimesTable;
struct ChoicePanelControls;
struct RallyConfig;
struct RallyParts;

// What the stage loading works on besides the rally state.
struct StageLoaderTargets
{
    ChoicePanelControls& choices;
    const StageTable& stages;
    ItineraryModel& itinerary;
    TimesTable& times;
    StartControls& start;
    RallyMenus& menus;
    RallyPanes& panes;
    RecordsPanelService& recordsPanel;
    Prompter& prompter;
    const MessageTexts& messages;
    RallyParts& parts;
    CountdownTimer& countdown;
    HttpTransfer& transfer;
    ReportOutbox& outbox;
    StartFence& fence; // up from the request to the load's end
};

// Loads the current stage of the open rally into the main window: once the game is closed, the
// itinerary's choices are forced into the choice panel and hidden behind their text twins, the
// buttons and live labels follow the stage, and the first load of a session builds the itinerary
// list and the stage buttons and opens the rally's live index. One load at a time: a load asked
// for while one waits for the game is that same load. No start may begin from the request to the
// driver panel's refresh that ends the load (the start fence is up meanwhile).
class StageLoader
{
public:
    StageLoader(RallyState& state, const RallyConfig& config, GameCloseWatch& watch, Scheduler& scheduler,
                RallyServices& services, StageLoaderTargets targets);
    StageLoader(const StageLoader&) = delete;
    StageLoader& operator=(const StageLoader&) = delete;

    void LoadRallyStage();
    // From the request to the driver panel's refresh that ends the load: the panel still shows
    // the stage before, so the countdown leaves the start alone meanwhile.
    bool isLoading() const { return m_loading; }

    // A stage button: the stage's information box.
    void cmdEs_Click(int stage);
    // "Refresh Stage".
    void Refresh_Click();

private:
    void afterGameClosed();
    void afterFirstStageCheck(bool mayGoOn);
    void prepare();
    bool applyImposedPack(int stage);
    void forceChoices(int stage);
    void firstLoad(int stage);
    void endSessionOver(const QString& message);
    void endLoad();

    RallyState& m_state;
    const RallyConfig& m_config;
    GameCloseWatch& m_watch;
    Scheduler& m_scheduler;
    RallyServices& m_services;
    StageLoaderTargets m_t;
    bool m_loading = false;
    int m_wait = 0;
};

} // namespace pb
