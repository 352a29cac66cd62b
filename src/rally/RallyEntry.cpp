#include "rally/RallyEntry.h"

#include "core/Messages.h"
#include "core/Prompter.h"
#include "rally/EntryControls.h"
#include "rally/IdleSessionTimer.h"
#include "rally/Itinerary.h"
#include "rally/RallyFlow.h"
#include "rally/RallyParts.h"
#include "rally/RallyServices.h"
#include "rally/RallyWindow.h"
#include "rally/ServerClock.h"
#include "rally/StageLoader.h"
#include "rally/StartFence.h"

namespace pb {

RallyEntry::RallyEntry(RallyFlow& flow, RallyEntryDeps deps) : m_flow(flow), m_d(deps) {}

void RallyEntry::enter(EventKind road)
{
    InstalledRally& rally = m_flow.mutableState().rally;
    if (rally.RallyInProgress || !m_d.window.goEnabled(road)) {
        m_d.window.beep();
        return;
    }
    m_d.idle.stop();
    m_d.window.setEntryEnabled(road, false);
    // From its first request to its end the entry lets events run (the server's answers, the list
    // window, the clock's adjustment): a start meanwhile would become the rally's first stage.
    m_flow.startFence().raise(StartFence::Reason::Entry);
    const qint64 offset = m_d.clock.GetClockOffset();
    if (offset < -clockTolerance(road) || offset > clockTolerance(road)) {
        rally.SessionOpenFlag = false;
        m_flow.services().EndSession(true, [this, road](const Status&) { afterClockRefused(road); });
        return;
    }
    openList(road);
}

void RallyEntry::afterClockRefused(EventKind road)
{
    const PromptAnswer answer = m_d.prompter.ask(
        m_d.messages.GetMessageText(
            QStringLiteral("M2"),
            QStringLiteral("Your computer is not per hour of server, do you want to regulate your hour ?")),
        {}, PromptButtons::YesNo, PromptIcon::Critical);
    m_d.clock.setClockCheckFailed(true);
    if (answer != PromptAnswer::Yes) {
        endEntry();
        return;
    }
    // The entry goes on once the clock has been set, which the system may take its time for.
    m_d.clock.cmdHour_Click([this, road] {
        if (!m_d.clock.clockCheckFailed()) {
            openList(road);
            return;
        }
        endEntry();
    });
}

void RallyEntry::endEntry()
{
    // An installed rally's first load has raised the fence for itself by now.
    m_flow.startFence().lower(StartFence::Reason::Entry);
}

void RallyEntry::openList(EventKind road)
{
    RallyState& state = m_flow.mutableState();
    InstalledRally& rally = state.rally;
    rally.StageJumped = false;
    state.damage.DamageSaved = false;
    m_d.serviceParks.setJumpEnabled(false);
    if (road == EventKind::Official) {
        m_d.window.setEntryEnabled(road, false);
    }
    rally.StageCount = 0;
    rally.CurrentStage = 0;
    rally.DamageMode = 0;
    if (road == EventKind::Official) {
        rally.InfoReport.clear();
    }

    m_d.window.showEventList(road);

    m_d.window.hidePicture();
    if (rally.RallyInProgress) {
        rally.StartWindowOpened = false;
        m_flow.deps().parts.live.FillLiveStageList(false, 0, rally.RallyId);
        m_flow.loader().LoadRallyStage();
    } else {
        m_d.panes.refreshDriverPanel();
    }
    endEntry();
}

} // namespace pb
