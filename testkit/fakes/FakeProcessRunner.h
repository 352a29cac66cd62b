#pragma once

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "core/Processes.h"

namespace pb::testkit {

// Records every command and answers from a script: a number of failed starts first, then the
// scripted outcomes in order (then a clean exit). Processes "started" get ids from 1000 up and
// run until a test says they ended.
class FakeProcessRunner final : public ProcessRunner
{
public:
    Result<ProcessOutcome> runAndWait(const ProcessCommand& command) override
    {
        m_runs.push_back(command);
        if (m_failStarts > 0) {
            --m_failStarts;
            return Status::failure(QStringLiteral("scripted start failure"));
        }
        if (!m_outcomes.empty()) {
            ProcessOutcome outcome = m_outcomes.front();
            m_outcomes.pop_front();
            return outcome;
        }
        return ProcessOutcome{};
    }

    Result<ProcessId> start(const ProcessCommand& command) override
    {
        m_starts.push_back(command);
        const ProcessId pid = m_nextPid++;
        setRunning(pid, true);
        return pid;
    }

    bool isRunning(ProcessId pid) override
    {
        ++m_runningQueries;
        return m_running.count(pid) != 0;
    }

    std::optional<platform::ProcessStartTime> startTime(ProcessId pid) override
    {
        const auto running = m_running.find(pid);
        return running == m_running.end() ? std::nullopt : std::optional(running->second);
    }

    void failNextStarts(int count) { m_failStarts = count; }
    void answerNext(ProcessOutcome outcome) { m_outcomes.push_back(std::move(outcome)); }
    // A process that starts now under the id, or the end of the one under it. Each start has a
    // start time of its own, so a later process under an ended one's id is another process.
    void setRunning(ProcessId pid, bool running)
    {
        if (running) {
            m_running[pid] = ++m_clock;
        } else {
            m_running.erase(pid);
        }
    }

    const std::vector<ProcessCommand>& runs() const { return m_runs; }
    const std::vector<ProcessCommand>& starts() const { return m_starts; }
    int runningQueries() const { return m_runningQueries; }

private:
    int m_failStarts = 0;
    std::deque<ProcessOutcome> m_outcomes;
    std::vector<ProcessCommand> m_runs;
    std::vector<ProcessCommand> m_starts;
    std::map<ProcessId, platform::ProcessStartTime> m_running; // with their start times
    platform::ProcessStartTime m_clock = 0;
    ProcessId m_nextPid = 1000;
    int m_runningQueries = 0;
};

} // namespace pb::testkit
