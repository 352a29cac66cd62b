/*
 * Reads and writes the rally flow's shared RallyState through a reference. The rally section gives
 * the rally and session values, the run section the run under way, and the damage section the
 * carried-over car values. Nothing is cached: each method acts on the state as it is at the call,
 * so reads reflect whatever the flow has changed since.
 */
#include "app/RallyStateAccess.h"

#include "rally/RallyServices.h"
#include "rally/RallyState.h"

namespace pb {

bool RallyStateAccess::rallyInProgress() const
{
    return m_state.rally.RallyInProgress;
}

bool RallyStateAccess::sessionOpen() const
{
    return m_state.rally.SessionOpenFlag;
}

bool RallyStateAccess::officialRally() const
{
    return m_state.rally.isOfficial();
}

int RallyStateAccess::currentStage() const
{
    return m_state.rally.CurrentStage;
}

int RallyStateAccess::stageCount() const
{
    return m_state.rally.StageCount;
}

QString RallyStateAccess::rallyId() const
{
    return m_state.rally.RallyId;
}

QString RallyStateAccess::sessionName() const
{
    return m_state.rally.Session.Name;
}

QString RallyStateAccess::allTimesUrl() const
{
    return m_state.rally.AllTimesUrl;
}

bool RallyStateAccess::runPending() const
{
    return m_state.run.RunPending;
}

bool RallyStateAccess::btbStart() const
{
    return m_state.run.BtbStart;
}

const RunRecord& RallyStateAccess::runRecord() const
{
    return m_state.run.Record;
}

std::optional<RecordsItineraryStage> RallyStateAccess::recordsStage(int stage) const
{
    const InstalledRally& rally = m_state.rally;
    // Stages outside the itinerary give nothing before any array is indexed, so the per-stage
    // arrays are read only at checked stages.
    if (!rally.inItinerary(stage)) {
        return std::nullopt;
    }
    // The stage number is the index into every per-stage session array, so stage n reads element n
    // of each.
    const auto i = static_cast<std::size_t>(stage);
    const SessionRecord& s = rally.Session;
    return RecordsItineraryStage{s.Country[i], s.Stage[i],   s.Pack[i],  s.Car[i],
                                 s.Surface[i], s.Weather[i], s.Light[i], s.StageTyre[i]};
}

const QString& RallyStateAccess::pagePrefix() const
{
    return m_state.rally.PagePrefix;
}

void RallyStateAccess::setPagePrefix(const QString& prefix)
{
    m_state.rally.PagePrefix = prefix;
}

void RallyStateAccess::loadDamageOffsets()
{
    pb::loadDamageOffsets(m_state.damage);
}

void RallyStateAccess::setRunDriver(const QString& driver)
{
    m_state.run.Record.RunDriver = driver;
}

void RallyStateAccess::appendInfoReport(const QString& item)
{
    // Items are appended with no separator, so any separator must be part of the item.
    m_state.rally.InfoReport += item;
}

void RallyStateAccess::leaveSession()
{
    // Leaving zeroes the stage count and clears the open flag, but leaves RallyInProgress, the
    // rally id and the session as they were.
    InstalledRally& rally = m_state.rally;
    rally.StageCount = 0;
    rally.SessionOpenFlag = false;
}

void RallyStateAccess::abandonRun()
{
    // Both the pending flag and the skip-in-game flag are cleared; the run record itself is kept.
    CurrentRun& run = m_state.run;
    run.RunPending = false;
    run.SkipInGame = false;
}

void RallyStateAccess::forgetSavedDamage()
{
    m_state.damage.DamageSaved = false;
}

} // namespace pb
