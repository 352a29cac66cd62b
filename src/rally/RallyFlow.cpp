/*
 * Builds and wires the parts that drive a rally around one shared RallyState, and sets up each run
 * at its start. The constructor creates the owned parts in dependency order, each given references
 * to the state and to parts built before it, so no part is handed one that does not yet exist.
 * startTimers sets the watchers running once the main window has loaded. A start calls beginStart
 * or beginSimplePlay before the game folder is prepared, and beginRun after it; each of the three
 * stops the countdown tick that startTimers enables.
 */
#include "rally/RallyFlow.h"

#include "core/GameMemory.h"
#include "rally/CountdownTimer.h"
#include "rally/GameCloser.h"
#include "rally/GameCloseWatch.h"
#include "rally/Itinerary.h"
#include "rally/MenuDriver.h"
#include "rally/RallyConfig.h"
#include "rally/RallyParts.h"
#include "rally/RallyServices.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/RunContext.h"
#include "rally/ServiceParks.h"
#include "rally/StageEndSupervision.h"
#include "rally/StageLoader.h"
#include "rally/StageProgression.h"
#include "rally/StageTimingLoop.h"
#include "rally/StartCountdown.h"
#include "rally/StartFence.h"
#include "results/TimesTable.h"

namespace pb {

// The initializer list builds the members in their declaration order (fence, timer, itinerary,
// outbox, watch, closer), and reads deps rather than m_deps, so none of them relies on another
// initializer's result. unique_ptr members are destroyed in reverse declaration order, so the
// parts built later in the body, which hold references to these, go first.
RallyFlow::RallyFlow(RallyFlowDeps deps, QObject* parent)
    : QObject(parent), m_deps(deps), m_fence(std::make_unique<StartFence>(deps.start)),
      m_timer(std::make_unique<CountdownTimer>()), m_itinerary(std::make_unique<ItineraryModel>()),
      m_outbox(std::make_unique<ReportOutbox>(deps.transfer, deps.config.mode, deps.scheduler)),
      m_watch(std::make_unique<GameCloseWatch>(deps.memory, deps.scheduler)),
      m_closer(std::make_unique<GameCloser>(deps.memory, deps.scheduler, deps.closeMode, deps.pauseMode))
{
    // The session reset takes the itinerary, countdown timer, outbox and fence built above, so
    // that EndSession can raise the fence and stop the countdown. It must exist before the loader,
    // the progression and the loop, which all take it.
    m_services = std::make_unique<RallyFlowServices>(m_state, *m_watch,
                                                     SessionResetTargets{.choices = deps.choices,
                                                                         .itinerary = *m_itinerary,
                                                                         .times = deps.times,
                                                                         .start = deps.start,
                                                                         .menus = deps.menus,
                                                                         .panes = deps.panes,
                                                                         .recordsPanel = deps.recordsPanel,
                                                                         .countdown = *m_timer,
                                                                         .parts = deps.parts,
                                                                         .outbox = *m_outbox,
                                                                         .fence = *m_fence},
                                                     *m_closer);
    m_loader = std::make_unique<StageLoader>(m_state, deps.config, *m_watch, deps.scheduler, *m_services,
                                             StageLoaderTargets{.choices = deps.choices,
                                                                .stages = deps.stages,
                                                                .itinerary = *m_itinerary,
                                                                .times = deps.times,
                                                                .start = deps.start,
                                                                .menus = deps.menus,
                                                                .panes = deps.panes,
                                                                .recordsPanel = deps.recordsPanel,
                                                                .prompter = deps.prompter,
                                                                .messages = deps.messages,
                                                                .parts = deps.parts,
                                                                .countdown = *m_timer,
                                                                .transfer = deps.transfer,
                                                                .outbox = *m_outbox,
                                                                .fence = *m_fence});
    // The progression needs the loader to load the next stage. It is in turn passed to the timing
    // loop, the countdown and the service-park commands below, so it must be built between them.
    m_progression = std::make_unique<StageProgression>(
        m_state, *m_loader, *m_services, deps.menus, *m_itinerary, deps.parts.endCheck, *m_outbox, *m_fence);
    m_loop = std::make_unique<StageTimingLoop>(m_state, deps.config, *m_outbox, deps.scheduler, *m_services,
                                               *m_progression,
                                               TimingLoopTargets{.memory = deps.memory,
                                                                 .map = deps.map,
                                                                 .times = deps.times,
                                                                 .choices = deps.choices,
                                                                 .stages = deps.stages,
                                                                 .start = deps.start,
                                                                 .menus = deps.menus,
                                                                 .recordsPanel = deps.recordsPanel,
                                                                 .parts = deps.parts,
                                                                 .countdown = *m_timer,
                                                                 .fence = *m_fence});
    m_countdown = std::make_unique<StartCountdown>(m_state, deps.config, *m_outbox, *m_progression,
                                                   CountdownTargets{.memory = deps.memory,
                                                                    .choices = deps.choices,
                                                                    .stages = deps.stages,
                                                                    .start = deps.start,
                                                                    .display = deps.display,
                                                                    .itinerary = *m_itinerary,
                                                                    .times = deps.times,
                                                                    .sound = deps.sound,
                                                                    .clock = deps.clock,
                                                                    .parts = deps.parts,
                                                                    .timer = *m_timer,
                                                                    .fence = *m_fence});
    // The tick is bound only after m_countdown exists. The lambda reads the pointer on each tick,
    // and only startTimers enables the timer.
    m_timer->setTick([this] { m_countdown->TimeTimer_Timer(); });
    // The supervision and the menu driver share the game closer. The menu driver also takes the
    // supervision and the loop, so those two must be built before it.
    m_supervision = std::make_unique<StageEndSupervision>(
        m_state, deps.config,
        SupervisionTargets{deps.memory, deps.map, deps.scheduler, *m_closer, deps.choices, deps.start,
                           deps.parts});
    m_menuDriver = std::make_unique<MenuDriver>(
        m_state, deps.config,
        MenuDriverTargets{deps.memory, deps.map, deps.scheduler, *m_closer, *m_supervision, *m_loop,
                          *m_outbox, deps.times, deps.choices, deps.stages, deps.panes});
    m_serviceParks =
        std::make_unique<ServiceParkCommands>(m_state, ServiceParkTargets{.config = deps.config,
                                                                          .prompter = deps.prompter,
                                                                          .messages = deps.messages,
                                                                          .choices = deps.choices,
                                                                          .stages = deps.stages,
                                                                          .times = deps.times,
                                                                          .itinerary = *m_itinerary,
                                                                          .start = deps.start,
                                                                          .clock = deps.clock,
                                                                          .outbox = *m_outbox,
                                                                          .loader = *m_loader,
                                                                          .progression = *m_progression,
                                                                          .parts = deps.parts,
                                                                          .fence = *m_fence});
}

// Defaulted here because every owned type is complete at this point. unique_ptr's deleter needs
// the full type, and the header only forward-declares them.
RallyFlow::~RallyFlow() = default;

RallyServices& RallyFlow::services()
{
    return *m_services;
}

// The countdown timer is enabled last, after the loop, the menu driver and the supervision have
// been started.
void RallyFlow::startTimers()
{
    m_loop->start();
    m_menuDriver->start();
    m_supervision->start();
    m_timer->setEnabled(true);
}

void RallyFlow::beginStart(const RunKind& kind)
{
    // The countdown stops before the run changes. It stays off until something enables it again,
    // such as the session reset, which re-enables it.
    m_timer->setEnabled(false);
    CurrentRun& run = m_state.run;
    // Assigning a default CurrentRun drops every field of the previous run, so flags such as
    // SkipInGame left by a simple play do not carry over.
    run = CurrentRun{};
    run.RunPending = true;
    // Sampled now, before the old game is closed, so a window present at this moment is taken to
    // be the previous game's.
    run.OldGameLingers = m_deps.memory.IsGameWindowPresent();
    run.PackageStart = kind.packageStart;
    run.BtbStart = kind.btbStart;
    m_state.rally.StartWindowOpened = true;
    m_deps.display.showCountdown(QString::fromLatin1(kNoCountdown), 0);
    m_deps.parts.serviceParks.setRepairEnabled(false);
    m_deps.parts.serviceParks.setJumpEnabled(false);
}

void RallyFlow::beginRun(const RunStart& start)
{
    m_timer->setEnabled(false);
    InstalledRally& rally = m_state.rally;
    CurrentRun& run = m_state.run;
    run.BtbFixedChoice = start.btbFixedChoice;
    run.Game = start.game;
    run.TyreIndex = start.tyreIndex;
    run.Record = start.identity;
    // The row the start filled is added to the times table, and what addRow returns is what the
    // run keeps as Row.
    run.Row = m_deps.times.addRow(start.row);
    // inItinerary guards the size_t index into StageTyre. For a stage it rejects, no tyre is
    // stored and no itinerary button changes.
    if (rally.RallyInProgress && rally.inItinerary(rally.CurrentStage)) {
        // The records of a past stage are looked up with the tyre it was driven on.
        rally.Session.StageTyre[static_cast<std::size_t>(rally.CurrentStage)] = start.identity.RunTyre;
        m_itinerary->disableStageButton(rally.CurrentStage);
    }
    // The start report is built from the current choice. Its status is under way, and its time
    // field carries the choice's forfeit time rather than a driven time. The outbox sends it, and
    // the session reset's closing reports are queued behind the outbox's sends through then.
    if (rally.RallyInProgress) {
        const ChoiceValues choice = currentChoiceValues(m_deps.choices, m_deps.stages);
        ReportValues values = reportValuesOf(rally, m_deps.config, choice, rally.CurrentStage);
        values.status = StageStatusUnderWay;
        values.time = choice.forfeitTime;
        m_outbox->send(buildReport(Report::StageStart, values, reportServerOf(rally, m_deps.config)));
    }
    // Both posting menus go off for the run, and this method does not turn them back on.
    m_deps.menus.setPostTimeEnabled(false);
    m_deps.menus.setPostAllTimesEnabled(false);
}

void RallyFlow::beginSimplePlay()
{
    m_timer->setEnabled(false);
    CurrentRun& run = m_state.run;
    // Unlike beginStart, PackageStart, BtbStart and OldGameLingers are left at CurrentRun's
    // defaults, and the repair and jump buttons are not touched.
    run = CurrentRun{};
    run.SkipInGame = true;
    run.RunPending = true;
    m_state.rally.StartWindowOpened = true;
    // Retirement, jump and saved-damage flags are cleared so that none carries into the simple
    // play. RallyInProgress and the rest of the installed rally are kept as they are.
    m_state.rally.Retired = false;
    m_state.rally.StageJumped = false;
    m_state.damage.DamageSaved = false;
}

} // namespace pb
