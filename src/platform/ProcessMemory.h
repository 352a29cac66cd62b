#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/ProcessIdentity.h"

namespace pb::platform {

// One memory access into another process: open, transfer, close. The address is the other
// process's own; the whole range must transfer for the call to succeed.
[[nodiscard]] bool readProcessMemory(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out);

// As above, but refused unless the process runs expectedExecutable. On Linux the write goes
// through /proc/PID/mem, which ignores page protection, so code stays as the game mapped it; on
// Windows the range is made writable first, keeping its execute right where it had one.
[[nodiscard]] bool writeProcessMemory(ProcessId pid, const std::string& expectedExecutable,
                                      std::uint64_t address, std::span<const std::uint8_t> bytes);

// Ends the process at once (exit code 0 on Windows, SIGKILL on Linux) when it runs
// expectedExecutable. True when it was told to end.
[[nodiscard]] bool terminateProcess(ProcessId pid, const std::string& expectedExecutable);

} // namespace pb::platform
