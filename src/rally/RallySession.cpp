/*
 * Builds and owns the session parts that sit beside the rally flow, wiring each from the flow's
 * own dependencies plus the extra ones passed in. The constructor creates the parts in dependency
 * order and hands the end check and session closer to the flow through the plug. The destructor
 * unplugs them before the parts are destroyed. stepRunning combines three busy signals held by
 * different owners, and eventList makes a freshly loaded list model on each call.
 */
#include "rally/RallySession.h"

#include "rally/EventInstallation.h"
#include "rally/EventListModel.h"
#include "rally/IdleSessionTimer.h"
#include "rally/RallyEntry.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/ServerClock.h"
#include "rally/SessionCloser.h"
#include "rally/SessionLeave.h"
#include "rally/SessionPartsPlug.h"
#include "rally/StartFence.h"
#include "rally/TimesCheck.h"
#include "rally/TimesPosting.h"

namespace pb {

RallySession::RallySession(RallyFlow& flow, RallySessionDeps deps) : m_flow(flow), m_d(deps)
{
    // The order of creation matters: the idle timer, clock and posting come first because the
    // closer, entry and leave take references to them (*m_idle, *m_clock, *m_posting).
    const RallyFlowDeps& f = flow.deps();
    RallyState& state = flow.mutableState();
    m_idle = std::make_unique<IdleSessionTimer>(state, f.config, flow.reports(), f.scheduler, f.panes);
    m_clock = std::make_unique<ServerClock>(ServerClockDeps{f.transfer, f.config, f.clock, deps.clockSetter,
                                                            f.prompter, f.messages, f.start, deps.waiter});
    m_posting = std::make_unique<TimesPosting>(state, TimesPostingDeps{f.config, deps.manualTransfer,
                                                                       f.prompter, f.messages, f.menus,
                                                                       deps.live, f.choices, f.stages});
    m_check = std::make_unique<SessionTimesCheck>(
        state, TimesCheckDeps{f.config, flow.reports(), f.scheduler, deps.resendTransfer, f.prompter,
                              f.choices, f.stages, deps.live, deps.resendWindow});
    m_closer = std::make_unique<SessionCloser>(
        state,
        SessionCloseDeps{f.config, flow.reports(), f.scheduler, *m_posting, deps.archive, deps.installErrors,
                         deps.machine, f.times, deps.live, f.choices, f.stages, *m_idle, deps.gamePath});
    m_installation = std::make_unique<EventInstallation>(
        state.rally,
        InstallationDeps{deps.listTransfer, f.config, f.prompter, f.messages, f.stages, deps.registry,
                         deps.gamePath, deps.language, deps.carClassPicker, deps.window});
    m_entry = std::make_unique<RallyEntry>(flow, RallyEntryDeps{*m_clock, *m_idle, deps.window, f.panes,
                                                                deps.serviceParks, f.prompter, f.messages});
    m_leave =
        std::make_unique<SessionLeave>(flow, SessionLeaveDeps{deps.window, f.prompter, f.messages, f.choices,
                                                              f.stages, deps.shell, *m_posting});
    // Plugged last, once both the check and the closer exist, so the flow never reaches a part
    // that is not built yet.
    deps.plug.plug(*m_check, *m_closer);
}

RallySession::~RallySession()
{
    // Unplugged in the body, which runs before the members are destroyed, so the flow holds no
    // reference to the check or closer once they go.
    m_d.plug.unplug();
}

bool RallySession::stepRunning() const
{
    // Each signal comes from a different owner: the fence on the flow, the posting part held here,
    // and the flow's services.
    return m_flow.startFence().holds(StartFence::Reason::Entry) || m_posting->isPosting() ||
           m_flow.services().sendingCloseReports();
}

std::unique_ptr<EventListModel> RallySession::eventList(EventKind road)
{
    const RallyFlowDeps& f = m_flow.deps();
    // Each call builds a new model that shares this session's installation, so every list window
    // installs through the same part.
    auto model =
        std::make_unique<EventListModel>(road, EventListModel::Deps{m_d.listTransfer, f.config, f.prompter,
                                                                    f.messages, m_d.window, *m_installation});
    model->load();
    return model;
}

} // namespace pb
