#include "app/ui/RallyWiring.h"

#include "app/LoginState.h"
#include "app/ProfileSettings.h"
#include "app/RallyPartsAssembly.h"
#include "app/RallySettings.h"
#include "app/RallyStateAccess.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "platform/GameProcess.h"
#include "prep/ChoicePanel.h"
#include "rally/CountdownTimer.h"
#include "rally/RallyFlow.h"
#include "rally/StageLoader.h"
#include "rally/ui/ItineraryView.h"
#include "rally/ui/SessionPanelView.h"
#include "results/LivePages.h"

namespace pb {

RallyWiring::RallyWiring(Deps deps)
    : m_deps(std::move(deps)), m_process(platform::createGameProcess(m_deps.gameExecutable.toStdString())),
      m_memory(*m_process), m_map(m_memory), m_startButtons(m_deps.starts),
      m_display(m_session, {[this](const QString& caption) { m_deps.window.setWindowTitle(caption); },
                            [this] { m_deps.window.setWindowTitle(m_config.BaseCaption); }}),
      m_panes(m_deps.choices, m_session), m_menus(m_deps.window, m_session)
{
    settingsChanged({}, m_deps.window.windowTitle());
    m_parts = std::make_unique<ProgramRallyParts>(ProgramRallyParts::Results{
        m_deps.database, m_deps.settings, [this] { return m_access->runRecord(); }, m_deps.livePages,
        m_deps.liveConnection, m_deps.refreshRecordsPanel});
    m_flow = std::make_unique<RallyFlow>(RallyFlowDeps{m_config,
                                                       m_memory,
                                                       m_map,
                                                       m_deps.transfer,
                                                       m_deps.waiter,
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
    m_access = std::make_unique<RallyStateAccess>(*m_flow);
    placePanes();
}

RallyWiring::~RallyWiring() = default;

void RallyWiring::placePanes()
{
    MainWindow& window = m_deps.window;
    m_championshipControls =
        new SessionPanelView(SessionPanelView::Kind::Championship, m_session, m_deps.starts);
    m_publicControls = new SessionPanelView(SessionPanelView::Kind::Public, m_session, m_deps.starts);
    window.setPane(PaneSlot::ChampionshipControls, m_championshipControls);
    window.setPane(PaneSlot::PublicControls, m_publicControls);
    window.setPane(PaneSlot::ChampionshipStageBox, new StageBoxView(m_session));
    for (const PaneSlot slot : {PaneSlot::ChampionshipItinerary, PaneSlot::PublicItinerary}) {
        auto* itinerary = new ItineraryView(m_flow->itinerary());
        window.setPane(slot, itinerary);
        connect(itinerary, &ItineraryView::stageInfoRequested, this,
                [this](int stage) { m_flow->loader().cmdEs_Click(stage); });
    }
    setPanelCommand(QStringLiteral("cmdRefresh"), [this] { m_flow->loader().Refresh_Click(); });
}

void RallyWiring::setPanelCommand(const QString& controlName, const std::function<void()>& command)
{
    m_championshipControls->setCommand(controlName, command);
    m_publicControls->setCommand(controlName, command);
}

void RallyWiring::attach(MainWindowController& controller, ChoicePanel& panel)
{
    connect(&m_panes, &MainRallyPanes::driverPanelRefreshRequested, &controller,
            [&panel] { panel.RefreshDriverPanel(); });
    connect(&m_panes, &MainRallyPanes::livePanesHideRequested, &controller, &MainWindowController::hideLivePanes);
    connect(&m_panes, &MainRallyPanes::arrangeRequested, &controller, &MainWindowController::ArrangePanels);
    connect(&m_panes, &MainRallyPanes::itineraryPaneRequested, &controller,
            &MainWindowController::showItineraryPane);
    connect(&m_panes, &MainRallyPanes::startPaneRequested, &controller, &MainWindowController::showStartPane);
    connect(&m_panes, &MainRallyPanes::packListFocusRequested, &controller, &MainWindowController::focusPackList);
}

void RallyWiring::settingsChanged(const QString& configVersion, const QString& baseCaption)
{
    m_config = rallyConfigFor(m_deps.connection, m_deps.settings, m_deps.programVersion, configVersion,
                              baseCaption);
    m_messages = MessageTexts(m_deps.settings.GamePath, m_deps.settings.Language);
}

} // namespace pb
