#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/ProcessIdentity.h"

namespace pb::platform {

// One memory access into another process: open, transfer, close (a read in one call where the
// system has one). The address is the other process's own; the whole range must transfer for
// the call to succeed.
[[nodiscard]] bool readProcessMemory(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out);

// One range of another process's memory to read: where, the bytes it fills, and whether they all
// came.
struct MemoryRead
{
    std::uint64_t address = 0;
    std::span<std::uint8_t> out;
    bool done = false;
};

// Several ranges in one system call, without opening the process (process_vm_readv on Linux):
// true when every range came whole, false when there is no such process, nothing otherwise, with
// `done` set on the ranges that did come; the caller reads the others through an open of the
// process, which says for certain. Nothing, with no range done, where the system has no such call.
std::optional<bool> readProcessMemoryAtOnce(ProcessId pid, std::span<MemoryRead> reads);

// The same for one range.
std::optional<bool> readProcessMemoryAtOnce(ProcessId pid, std::uint64_t address,
                                            std::span<std::uint8_t> out);

// As above, but refused unless the process runs expectedExecutable. On Linux the write goes
// through /proc/PID/mem, which ignores page protection, so code stays as the game mapped it; on
// Windows the range is made writable first, keeping its execute right where it had one.
[[nodiscard]] bool writeProcessMemory(ProcessId pid, const std::string& expectedExecutable,
                                      std::uint64_t address, std::span<const std::uint8_t> bytes);

// The memory of another process held open for a run of accesses (a timer tick's worth): one open
// in place of one per access. The handle stays bound to the process it was opened on, so a
// process id reused meanwhile never receives a byte; writes are refused unless that process runs
// expectedExecutable, which is asked once, at the first write.
class OpenProcessMemory
{
public:
    virtual ~OpenProcessMemory() = default;
    [[nodiscard]] virtual bool read(std::uint64_t address, std::span<std::uint8_t> out) = 0;
    [[nodiscard]] virtual bool write(std::uint64_t address, std::span<const std::uint8_t> bytes) = 0;
};

// Nothing when the process cannot be opened.
std::unique_ptr<OpenProcessMemory> openProcessMemory(ProcessId pid, const std::string& expectedExecutable);

// The memory of one process as a backend reaches it: access by access, or through one open held
// between hold and release while the process is the one held. The held open is made by the first
// access that needs it: reads made at once need none.
class ProcessMemoryAccess
{
public:
    explicit ProcessMemoryAccess(std::string expectedExecutable)
        : m_expectedExecutable(std::move(expectedExecutable))
    {}

    [[nodiscard]] bool read(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out);
    // Each range as read() would read it, sets its `done`; the ranges go together in one system
    // call where they can, and one that cannot be read hides no other.
    void readEach(ProcessId pid, std::span<MemoryRead> reads);
    [[nodiscard]] bool write(ProcessId pid, std::uint64_t address, std::span<const std::uint8_t> bytes);
    void hold(ProcessId pid);
    void release();

private:
    bool heldOpen(ProcessId pid) const { return m_held && m_heldPid == pid; }
    // The held open of the process, opened now when it is the one held and not yet open.
    OpenProcessMemory* held(ProcessId pid);
    // Through the held open, or through an open of its own when the process is not held.
    bool readOpened(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out);

    std::string m_expectedExecutable;
    std::unique_ptr<OpenProcessMemory> m_held;
    ProcessId m_heldPid = 0;
    bool m_holding = false;
};

// Ends the process at once (exit code 0 on Windows, SIGKILL on Linux) when it runs
// expectedExecutable and, when one is given, started at expectedStart (so that a process the
// system later gave the same id is never hit). True when it was told to end.
[[nodiscard]] bool terminateProcess(ProcessId pid, const std::string& expectedExecutable,
                                    std::optional<ProcessStartTime> expectedStart = std::nullopt);

} // namespace pb::platform
