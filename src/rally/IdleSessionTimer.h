#pragma once

#include <cstdint>

namespace pb {

class RallyPanes;
class ReportOutbox;
class Scheduler;
struct RallyConfig;
struct RallyState;

// The idle watchdog (AttTimer): a tick a minute from the last session reset. Twenty minutes
// without an open session tell the server that the driver's session is over and take the panel
// out of session mode; the count goes on from where it stood when the timer was stopped.
class IdleSessionTimer
{
public:
    static constexpr int kIdleMinutes = 20;

    IdleSessionTimer(RallyState& state, const RallyConfig& config, ReportOutbox& outbox, Scheduler& scheduler,
                     RallyPanes& panes);
    IdleSessionTimer(const IdleSessionTimer&) = delete;
    IdleSessionTimer& operator=(const IdleSessionTimer&) = delete;

    // Starts the minute afresh (the session reset).
    void restart();
    // The entry buttons stop it before their list windows open.
    void stop();
    bool isRunning() const { return m_running; }
    int idleMinutes() const { return m_idleMinutes; }

    void AttTimer_Timer();

private:
    void schedule();

    RallyState& m_state;
    const RallyConfig& m_config;
    ReportOutbox& m_outbox;
    Scheduler& m_scheduler;
    RallyPanes& m_panes;
    bool m_running = false;
    std::uint64_t m_generation = 0; // a restart or a stop drops the tick already asked for
    int m_idleMinutes = 0;
};

} // namespace pb
