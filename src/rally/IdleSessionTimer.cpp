#include "rally/IdleSessionTimer.h"

#include <chrono>

#include "rally/RallyConfig.h"
#include "rally/RallyState.h"
#include "rally/RallyWindow.h"
#include "rally/ReportOutbox.h"
#include "rally/RunReports.h"
#include "rally/Scheduler.h"

namespace pb {

IdleSessionTimer::IdleSessionTimer(RallyState& state, const RallyConfig& config, ReportOutbox& outbox,
                                   Scheduler& scheduler, RallyPanes& panes)
    : m_state(state), m_config(config), m_outbox(outbox), m_scheduler(scheduler), m_panes(panes)
{}

void IdleSessionTimer::restart()
{
    ++m_generation;
    m_running = true;
    schedule();
}

void IdleSessionTimer::stop()
{
    ++m_generation;
    m_running = false;
}

void IdleSessionTimer::schedule()
{
    const std::uint64_t generation = m_generation;
    m_scheduler.after(std::chrono::minutes(1), [this, generation] {
        if (!m_running || generation != m_generation) {
            return;
        }
        AttTimer_Timer();
        if (m_running && generation == m_generation) {
            schedule();
        }
    });
}

void IdleSessionTimer::AttTimer_Timer()
{
    InstalledRally& rally = m_state.rally;
    if (rally.RallyInProgress) {
        m_idleMinutes = 0;
        return;
    }
    if (++m_idleMinutes < kIdleMinutes) {
        return;
    }
    stop();
    m_idleMinutes = 0;
    rally.SessionOpenFlag = false;
    m_panes.arrangePanels();
    ReportValues values;
    values.account = m_config.AccountNumber;
    values.login = m_config.LoginName;
    values.rally = rally.RallyId; // "" after a normal close
    m_outbox.send(buildReport(Report::IdleClose, values, {m_config.ServerBaseUrl, rally.PagePrefix}));
}

} // namespace pb
