#include "platform/ProcessMemory.h"

namespace pb::platform {

bool ProcessMemoryAccess::attach(ProcessId pid)
{
    m_memory.reset();
    m_pid = pid;
    m_startTime = 0;
    m_runsTheGame = false;
    if (pid == 0) {
        return false;
    }
    // The start time read before the open and again after it: when both name the same process, the
    // open was made on that process, not on one that took its id in between.
    const std::optional<ProcessStartTime> started = processStartTime(pid);
    if (!started) {
        return false;
    }
    std::unique_ptr<OpenProcessMemory> memory = openProcessMemory(pid);
    if (!memory || processStartTime(pid) != started) {
        return false;
    }
    m_memory = std::move(memory);
    m_startTime = *started;
    return true;
}

void ProcessMemoryAccess::attachWindowOwner(ProcessId pid, bool windowNewlyFound)
{
    if (windowNewlyFound || !attachedTo(pid)) {
        (void)attach(pid);
    }
}

bool ProcessMemoryAccess::read(std::uint64_t address, std::span<std::uint8_t> out)
{
    return m_memory != nullptr && !out.empty() && m_memory->read(address, out);
}

bool ProcessMemoryAccess::write(std::uint64_t address, std::span<const std::uint8_t> bytes)
{
    if (m_memory == nullptr || bytes.empty()) {
        return false;
    }
    // Asked until it holds, then kept: the open reaches that process alone, so once it has been
    // found to be the game, every later write lands in the game or nowhere.
    if (!m_runsTheGame) {
        m_runsTheGame = stillRunsTheGame();
    }
    return m_runsTheGame && m_memory->write(address, bytes);
}

bool ProcessMemoryAccess::stillRunsTheGame() const
{
    // The executable first, the start time after: when the id still has the attached process's start
    // time, the process asked about the executable was the attached one.
    return processRuns(m_pid, m_expectedExecutable) && processStartTime(m_pid) == m_startTime;
}

} // namespace pb::platform
