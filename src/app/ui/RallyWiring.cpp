/*
 * Builds and connects the rally machinery behind the main window. The constructor opens the game
 * process and its memory reader, fills the config and message texts, then makes the rally parts,
 * the flow and its state access, the session, the session panels and their commands. Each step
 * takes references to what was made before it, so that order must hold. attach() later forwards
 * the panes' requests to the main window controller, settingsChanged() reassigns the config and
 * texts, and startTimers() sets things ticking. The destructor unplugs the session from the flow
 * before the session goes.
 */
#include "app/ui/RallyWiring.h"

#include <QApplication>
#include <QDateTime>

#include "app/LoginState.h"
#include "app/ProfileSettings.h"
#include "app/RallyPartsAssembly.h"
#include "app/RallySettings.h"
#include "app/RallyStateAccess.h"
#include "app/ui/MainMenus.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "platform/GameProcess.h"
#include "platform/MachineIdentity.h"
#include "prep/ChoicePanel.h"
#include "prep/GameFolderHousekeeping.h"
#include "rally/CountdownTimer.h"
#include "rally/EventListModel.h"
#include "rally/RallyEntry.h"
#include "rally/RallyFlow.h"
#include "rally/RallySession.h"
#include "rally/ServerClock.h"
#include "rally/ServiceParks.h"
#include "rally/SessionCloser.h"
#include "rally/SessionLeave.h"
#include "rally/StageLoader.h"
#include "rally/SystemClockSetter.h"
#include "rally/TimesPosting.h"
#include "rally/ui/CarClassDialog.h"
#include "rally/ui/EventListWindow.h"
#include "rally/ui/ItineraryView.h"
#include "rally/ui/ResendTimesWindow.h"
#include "rally/ui/SessionPanelView.h"
#include "results/LivePages.h"

namespace pb {

RallyWiring::RallyWiring(Deps deps)
    : m_deps(std::move(deps)), m_process(platform::createGameProcess(m_deps.gameExecutable.toStdString())),
      m_memory(*m_process), m_map(m_memory),
      m_inGame(m_memory, m_map, m_config, m_deps.choices.chkCumulDamages),
      m_startButtons(m_deps.starts, m_deps.choices, m_session),
      m_display(m_session, {[this](const QString& caption) { m_deps.window.setWindowTitle(caption); },
                            [this] { m_deps.window.setWindowTitle(m_config.BaseCaption); }}),
      m_panes(m_deps.choices, m_session), m_menus(m_deps.window, m_session), m_listTransfer(m_deps.waiter),
      m_resendTransfer(m_deps.waiter), m_manualTransfer(m_deps.waiter)
{
    // The config and texts are filled before the parts and flow below are given them: no
    // configuration version yet, and the window's current title as the base caption.
    settingsChanged({}, m_deps.window.windowTitle());
    // The run-record hook reads m_access when called, and m_access is made only after the flow, so
    // the parts must not call it during construction.
    m_parts = std::make_unique<ProgramRallyParts>(
        ProgramRallyParts::Results{m_deps.database, m_deps.settings, m_deps.prompter,
                                   [this] { return m_access->runRecord(); }, m_deps.livePages,
                                   m_deps.liveConnection, m_deps.refreshRecordsPanel},
        m_inGame, m_sessionPlug);
    // The flow is given the config, memory reader, map, clock, scheduler, buttons, display, menus
    // and panes held here, plus the close and pause modes from the settings.
    m_flow = std::make_unique<RallyFlow>(RallyFlowDeps{m_config,
                                                       m_memory,
                                                       m_map,
                                                       m_deps.transfer,
                                                       m_scheduler,
                                                       m_clock,
                                                       m_deps.sound,
                                                       m_deps.prompter,
                                                       m_messages,
                                                       m_deps.choices,
                                                       m_deps.stages,
                                                       m_deps.times,
                                                       m_deps.records,
                                                       m_startButtons,
                                                       m_display,
                                                       m_menus,
                                                       m_panes,
                                                       m_parts->parts(),
                                                       m_deps.settings.CloseMode,
                                                       m_deps.settings.PauseMode});
    // Wraps the flow's own mutable state, so it can only be made once the flow exists.
    m_access = std::make_unique<RallyStateAccess>(m_flow->mutableState());
    // The game path and the current time are read when the set-aside runs, not now.
    m_panes.setPhysicsSetAside([this] {
        SetAsidePhysicsFolder(m_deps.settings.GamePath, QDateTime::currentDateTime(), m_deps.waiter);
    });
    buildSession();
    // placePanes makes the two session panels that connectCommands writes to through
    // setPanelCommand, so it must come first.
    placePanes();
    connectCommands();
}

RallyWiring::~RallyWiring()
{
    // The session's Parts are plugged into the flow: they go first, and the flow stops calling
    // them.
    m_sessionPlug.unplug();
    // Reset in the body, so the session is destroyed before any member it holds references to.
    m_rallySession.reset();
}

void RallyWiring::buildSession()
{
    MainWindow& window = m_deps.window;
    // The clock setter is moved out of the deps; the session keeps a reference to the moved object
    // held here.
    m_clockSetter = std::move(m_deps.clockSetter);
    m_machine = platform::makeSystemMachineIdentity();
    m_entryControls = std::make_unique<PanelEntryControls>(
        m_session, m_deps.starts, m_deps.choices,
        PanelEntryControls::Hooks{[] { QApplication::beep(); }, m_deps.showUpdateNotice,
                                  [this](EventKind road) { showEventList(road); }});
    m_carClassPicker =
        std::make_unique<QtCarClassPicker>(m_deps.settings.GamePath, m_deps.settings.Language, &window);
    m_resendWindow = std::make_unique<QtResendWindow>(&window);
    m_archiveSaver = std::make_unique<ResultsArchiveSaver>(m_deps.archive);
    // Every dependency is a reference to an object owned here or by the deps, so each must outlive
    // the session.
    m_rallySession = std::make_unique<RallySession>(
        *m_flow, RallySessionDeps{m_sessionPlug, m_listTransfer, m_resendTransfer, m_manualTransfer,
                                  *m_clockSetter, m_deps.waiter, *m_entryControls, m_inGame.serviceParks(),
                                  m_parts->live(), *m_archiveSaver, m_deps.installErrors, *m_machine,
                                  m_deps.registry, *m_carClassPicker, *m_resendWindow, m_deps.shell,
                                  m_deps.settings.GamePath, m_deps.settings.Language});
}

void RallyWiring::showEventList(EventKind road)
{
    // A new model is asked for on each call and destroyed when this method returns.
    const std::unique_ptr<EventListModel> model = m_rallySession->eventList(road);
    // A closed list shows nothing; otherwise the dialog runs modally until the user closes it.
    if (model->isClosed()) {
        return;
    }
    EventListWindow list(*model, m_deps.settings.GamePath, m_deps.settings.Language, &m_deps.window);
    list.exec();
}

void RallyWiring::connectCommands()
{
    // The lambdas keep a reference to the session, so they must not fire after m_rallySession is
    // reset.
    RallySession& session = *m_rallySession;
    setPanelCommand(QStringLiteral("cmdChampionship"),
                    [&session] { session.entry().cmdChampionship_Click(); });
    setPanelCommand(QStringLiteral("cmdPublic"), [&session] { session.entry().cmdPublic_Click(); });
    setPanelCommand(QStringLiteral("cmdHour"), [&session] { session.clock().cmdHour_Click(); });
    setPanelCommand(QStringLiteral("cmdCloseSession"),
                    [&session] { session.leave().cmdCloseSession_Click(); });
    setPanelCommand(QStringLiteral("cmdClosePublic"), [&session] { session.leave().cmdClosePublic_Click(); });
    setPanelCommand(QStringLiteral("cmdCreationOnline"),
                    [&session] { session.leave().cmdCreationOnline_Click(); });
    // The service parks are fetched from the flow at each click; the "_P" copies of the buttons
    // share the same command.
    const auto repair = [this] { m_flow->serviceParks().cmdRepair_Click(); };
    const auto jump = [this] { m_flow->serviceParks().cmdJump_Click(); };
    setPanelCommand(QStringLiteral("cmdRepair"), repair);
    setPanelCommand(QStringLiteral("cmdRepair_P"), repair);
    setPanelCommand(QStringLiteral("cmdJump"), jump);
    setPanelCommand(QStringLiteral("cmdJump_P"), jump);
    ServiceParkButtons& buttons = m_inGame.serviceParks();
    // On each change, both copies of the repair and jump buttons take the current enablement.
    connect(&buttons, &ServiceParkButtons::changed, this, [this, &buttons] {
        for (PanelControl* repair : {&m_session.cmdRepair, &m_session.cmdRepair_P}) {
            repair->setEnabled(buttons.repairEnabled());
        }
        for (PanelControl* jump : {&m_session.cmdJump, &m_session.cmdJump_P}) {
            jump->setEnabled(buttons.jumpEnabled());
        }
    });

    // Posting a time, or all times, is also reachable from the main window's menus.
    MainMenus& menus = m_deps.window.menus();
    menus.setCommand(QStringLiteral("PostTime"), [&session] { session.posting().PostTime_Click(); });
    menus.setCommand(QStringLiteral("PostAllTimes"), [&session] { session.posting().PostAllTimes_Click(); });
}

void RallyWiring::startTimers()
{
    // Nothing ticks until the owner calls this; the constructor starts no timer.
    m_flow->startTimers();
    m_inGame.damage().startRepairTimer();
}

void RallyWiring::placePanes()
{
    MainWindow& window = m_deps.window;
    // Plain pointers to both panels are kept here so setPanelCommand can reach them after the
    // window takes them.
    m_championshipControls =
        new SessionPanelView(SessionPanelView::Kind::Championship, m_session, m_deps.starts);
    m_publicControls = new SessionPanelView(SessionPanelView::Kind::Public, m_session, m_deps.starts);
    window.setPane(PaneSlot::ChampionshipControls, m_championshipControls);
    window.setPane(PaneSlot::PublicControls, m_publicControls);
    window.setPane(PaneSlot::ChampionshipStageBox, new StageBoxView(m_session));
    // Each itinerary slot gets its own view of the same itinerary; a stage number asked for by
    // either goes to the loader.
    for (const PaneSlot slot : {PaneSlot::ChampionshipItinerary, PaneSlot::PublicItinerary}) {
        auto* itinerary = new ItineraryView(m_flow->itinerary());
        window.setPane(slot, itinerary);
        connect(itinerary, &ItineraryView::stageInfoRequested, this,
                [this](int stage) { m_flow->loader().cmdEs_Click(stage); });
    }
    // Refresh is on both panels, so it is set through setPanelCommand like the session commands.
    setPanelCommand(QStringLiteral("cmdRefresh"), [this] { m_flow->loader().Refresh_Click(); });
}

void RallyWiring::setPanelCommand(const QString& controlName, const std::function<void()>& command)
{
    // Both panels carry the same control names; both must exist, so this works only after
    // placePanes.
    m_championshipControls->setCommand(controlName, command);
    m_publicControls->setCommand(controlName, command);
}

void RallyWiring::attach(MainWindowController& controller, ChoicePanel& panel)
{
    // The controller is the context of every connection, so they end when it is destroyed; the
    // panel, captured by reference, must live at least as long.
    connect(&m_panes, &MainRallyPanes::driverPanelRefreshRequested, &controller,
            [&panel] { panel.RefreshDriverPanel(); });
    connect(&m_panes, &MainRallyPanes::livePanesHideRequested, &controller,
            &MainWindowController::hideLivePanes);
    connect(&m_panes, &MainRallyPanes::arrangeRequested, &controller, &MainWindowController::ArrangePanels);
    connect(&m_panes, &MainRallyPanes::itineraryPaneRequested, &controller,
            &MainWindowController::showItineraryPane);
    connect(&m_panes, &MainRallyPanes::startPaneRequested, &controller, &MainWindowController::showStartPane);
    connect(&m_panes, &MainRallyPanes::packListFocusRequested, &controller,
            &MainWindowController::focusPackList);
}

void RallyWiring::settingsChanged(const QString& configVersion, const QString& baseCaption)
{
    // Rebuilt from the settings as they are now; at construction the configuration version is
    // empty.
    m_config =
        rallyConfigFor(m_deps.connection, m_deps.settings, m_deps.programVersion, configVersion, baseCaption);
    // The message texts follow the game path and language of the current settings.
    m_messages = MessageTexts(m_deps.settings.GamePath, m_deps.settings.Language);
}

} // namespace pb
