#include "app/RallyStateAccess.h"

#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/RallyState.h"

namespace pb {

bool RallyStateAccess::rallyInProgress() const
{
    return m_flow.state().rally.RallyInProgress;
}

bool RallyStateAccess::sessionOpen() const
{
    return m_flow.state().rally.SessionOpenFlag;
}

bool RallyStateAccess::officialRally() const
{
    return m_flow.state().rally.isOfficial();
}

int RallyStateAccess::currentStage() const
{
    return m_flow.state().rally.CurrentStage;
}

int RallyStateAccess::stageCount() const
{
    return m_flow.state().rally.StageCount;
}

QString RallyStateAccess::rallyId() const
{
    return m_flow.state().rally.RallyId;
}

QString RallyStateAccess::sessionName() const
{
    return m_flow.state().rally.Session.Name;
}

QString RallyStateAccess::allTimesUrl() const
{
    return m_flow.state().rally.AllTimesUrl;
}

bool RallyStateAccess::runPending() const
{
    return m_flow.state().run.RunPending;
}

bool RallyStateAccess::btbStart() const
{
    return m_flow.state().run.BtbStart;
}

const RunRecord& RallyStateAccess::runRecord() const
{
    return m_flow.state().run.Record;
}

std::optional<RecordsItineraryStage> RallyStateAccess::recordsStage(int stage) const
{
    const InstalledRally& rally = m_flow.state().rally;
    if (!rally.inItinerary(stage)) {
        return std::nullopt;
    }
    const auto i = static_cast<std::size_t>(stage);
    const SessionRecord& s = rally.Session;
    return RecordsItineraryStage{s.Country[i], s.Stage[i],  s.Pack[i],  s.Car[i],
                                 s.Surface[i], s.Weather[i], s.Light[i], s.StageTyre[i]};
}

const QString& RallyStateAccess::pagePrefix() const
{
    return m_flow.state().rally.PagePrefix;
}

void RallyStateAccess::setPagePrefix(const QString& prefix)
{
    m_flow.mutableState().rally.PagePrefix = prefix;
}

void RallyStateAccess::loadDamageOffsets()
{
    m_flow.services().LoadDamageOffsets();
}

void RallyStateAccess::setRunDriver(const QString& driver)
{
    m_flow.mutableState().run.Record.RunDriver = driver;
}

void RallyStateAccess::appendInfoReport(const QString& item)
{
    m_flow.mutableState().rally.InfoReport += item;
}

void RallyStateAccess::leaveSession()
{
    InstalledRally& rally = m_flow.mutableState().rally;
    rally.StageCount = 0;
    rally.SessionOpenFlag = false;
}

void RallyStateAccess::abandonRun()
{
    CurrentRun& run = m_flow.mutableState().run;
    run.RunPending = false;
    run.SkipInGame = false;
}

void RallyStateAccess::forgetSavedDamage()
{
    m_flow.mutableState().damage.DamageSaved = false;
}

} // namespace pb
