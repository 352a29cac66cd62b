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

int RallyStateAccess::currentStage() const
{
    return m_state.rally.CurrentStage;
}

bool RallyStateAccess::runPending() const
{
    return m_state.run.RunPending;
}

bool RallyStateAccess::btbStart() const
{
    return m_state.run.BtbStart;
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
    const auto offsets = parseDamageOffsets(QString::fromLatin1(DamageOffsetList));
    if (!offsets) {
        return;
    }
    m_state.damage.Table.clear();
    for (const std::int32_t offset : *offsets) {
        m_state.damage.Table.push_back({offset, 0});
    }
}

} // namespace pb
