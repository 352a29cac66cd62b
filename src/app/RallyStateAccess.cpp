#include "app/RallyStateAccess.h"

#include "rally/RallyState.h"

namespace pb {

bool RallyStateAccess::rallyInProgress() const
{
    return m_state.RallyInProgress;
}

bool RallyStateAccess::sessionOpen() const
{
    return m_state.SessionOpenFlag;
}

int RallyStateAccess::currentStage() const
{
    return m_state.CurrentStage;
}

bool RallyStateAccess::runPending() const
{
    return m_state.RunPending;
}

bool RallyStateAccess::btbStart() const
{
    return m_state.BtbStart;
}

const QString& RallyStateAccess::pagePrefix() const
{
    return m_state.PagePrefix;
}

void RallyStateAccess::setPagePrefix(const QString& prefix)
{
    m_state.PagePrefix = prefix;
}

} // namespace pb
