#include "rally/StageProgression.h"

#include "rally/Itinerary.h"
#include "rally/RallyParts.h"
#include "rally/RallyServices.h"
#include "rally/RallyState.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/StageLoader.h"
#include "rally/StartFence.h"

namespace pb {

StageProgression::StageProgression(RallyState& state, StageLoader& loader, RallyServices& services,
                                   RallyMenus& menus, ItineraryModel& itinerary, SessionEndCheck& endCheck,
                                   ReportOutbox& outbox, StartFence& fence)
    : m_state(state), m_loader(loader), m_services(services), m_menus(menus), m_itinerary(itinerary),
      m_endCheck(endCheck), m_outbox(outbox), m_fence(fence)
{}

void StageProgression::afterRun(int stage)
{
    m_fence.raise(StartFence::Reason::StageChange);
    InstalledRally& rally = m_state.rally;
    if (stage < rally.StageCount) {
        m_itinerary.disableStageButton(stage);
        m_state.run.RunPending = false;
        rally.LastStageNo = stage;
        rally.CurrentStage = stage + 1;
        m_loader.LoadRallyStage();
        return;
    }
    endOfRally(true);
}

void StageProgression::afterMissedStart(int stage)
{
    m_fence.raise(StartFence::Reason::StageChange);
    InstalledRally& rally = m_state.rally;
    rally.LastStageNo = stage;
    rally.CurrentStage = stage + 1;
    if (rally.CurrentStage > rally.StageCount) {
        endOfRally(false);
        return;
    }
    m_state.run.RunPending = false;
    m_loader.LoadRallyStage();
}

void StageProgression::passOver(int stage)
{
    m_fence.raise(StartFence::Reason::StageChange);
    InstalledRally& rally = m_state.rally;
    rally.LastStageNo = stage;
    rally.CurrentStage = stage + 1;
    for (int n = 1; n < rally.CurrentStage; ++n) {
        m_itinerary.disableStageButton(n);
    }
    if (rally.CurrentStage > rally.StageCount) {
        // Past the last stage there is nothing to load: the session is over.
        m_services.EndSession(false);
        return;
    }
    m_loader.LoadRallyStage();
}

void StageProgression::endOfRally(bool askTheServer)
{
    if (m_state.rally.isOfficial()) {
        m_menus.setPostAllTimesEnabled(true);
    }
    if (!askTheServer) {
        m_services.EndSession(false);
        return;
    }
    // The server is asked once it has every report of the last stage; the rally ends whatever it
    // answers.
    m_outbox.then([this] {
        m_endCheck.ConfirmSessionTimes([this](std::optional<bool>) { m_services.EndSession(false); });
    });
}

} // namespace pb
