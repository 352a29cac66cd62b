#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/ProcessIdentity.h"

namespace pb::platform {

// The memory of one process, opened on it. The open stays bound to the process it was made on (a
// descriptor of /proc/PID/mem on Linux; a process handle on Windows, which also keeps the id from
// being handed out again): once that process has ended every transfer fails, whichever process the
// system gives its id later. Addresses are the other process's own; the whole range must transfer
// for a call to succeed. Nothing here asks what the process runs: ProcessMemoryAccess does.
class OpenProcessMemory
{
public:
    virtual ~OpenProcessMemory() = default;
    [[nodiscard]] virtual bool read(std::uint64_t address, std::span<std::uint8_t> out) = 0;
    // On Linux the write goes through /proc/PID/mem, which ignores page protection, so code stays as
    // the game mapped it; on Windows the range is made writable first, keeping its execute right
    // where it had one.
    [[nodiscard]] virtual bool write(std::uint64_t address, std::span<const std::uint8_t> bytes) = 0;
};

// The memory of the process that has this id now; nothing when it cannot be opened.
std::unique_ptr<OpenProcessMemory> openProcessMemory(ProcessId pid);

// The memory of the attached process, as a backend reaches it. The process is known from the attach
// on by its id and its start time, and its memory is opened there and held until the next attach:
// every access goes to that process alone, and after it has ended every access fails, also when
// another program has its id by then. Writes are refused unless the process is still that one and
// runs expectedExecutable (the process as the system finds it under the id, asked at the first
// write after the attach).
class ProcessMemoryAccess
{
public:
    explicit ProcessMemoryAccess(std::string expectedExecutable)
        : m_expectedExecutable(std::move(expectedExecutable))
    {}

    // Binds the accesses to the process that has this id now, in place of the one bound before; 0
    // binds none. False when the process cannot be opened (it has ended, or the id passed to
    // another process while it was being opened): every access then fails until the next attach.
    bool attach(ProcessId pid);
    // Whether the accesses are bound to the process that had this id at its attach.
    bool attachedTo(ProcessId pid) const { return m_memory != nullptr && m_pid == pid; }
    // The attach of a game window's owner. A window newly found has its owner opened even when that
    // has the id of the process attached before: that one may have ended and its id been handed out
    // again. The window attached before keeps the open it has (or tries again where it has none).
    void attachWindowOwner(ProcessId pid, bool windowNewlyFound);

    [[nodiscard]] bool read(std::uint64_t address, std::span<std::uint8_t> out);
    [[nodiscard]] bool write(std::uint64_t address, std::span<const std::uint8_t> bytes);

private:
    // Whether the id still names the attached process, and that process runs the expected
    // executable.
    bool stillRunsTheGame() const;

    std::string m_expectedExecutable;
    std::unique_ptr<OpenProcessMemory> m_memory;
    ProcessId m_pid = 0;
    ProcessStartTime m_startTime = 0;
    bool m_runsTheGame = false; // known once a write found it so; bound to the open
};

// Ends the process at once (exit code 0 on Windows, SIGKILL on Linux) when it runs
// expectedExecutable and, when one is given, started at expectedStart (so that a process the
// system later gave the same id is never hit). True when it was told to end.
[[nodiscard]] bool terminateProcess(ProcessId pid, const std::string& expectedExecutable,
                                    std::optional<ProcessStartTime> expectedStart = std::nullopt);

} // namespace pb::platform
