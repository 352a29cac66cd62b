#pragma once

#include <deque>
#include <set>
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
        m_running.insert(pid);
        return pid;
    }

    bool isRunning(ProcessId pid) override
    {
        ++m_runningQueries;
        return m_running.count(pid) != 0;
    }

    void failNextStarts(int count) { m_failStarts = count; }
    void answerNext(ProcessOutcome outcome) { m_outcomes.push_back(std::move(outcome)); }
    void setRunning(ProcessId pid, bool running)
    {
        if (running) {
            m_running.insert(pid);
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
    std::set<ProcessId> m_running;
    ProcessId m_nextPid = 1000;
    int m_runningQueries = 0;
};

} // namespace pb::testkit
