#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pb::platform {

using ProcessId = std::uint32_t;

// When a process started, in the system's own units (Linux: clock ticks since the boot; Windows:
// the creation time), to be compared only with another read on the same system. The system hands
// an ended process's id out again; with its start time, the id names that one process.
using ProcessStartTime = std::uint64_t;

// The full path of the executable that a running process runs, or nothing when the process is
// gone or cannot be asked. Used before any write into a process or any kill, so that a reused
// process id or a window of another program is never touched.
std::optional<std::string> processExecutablePath(ProcessId pid);

// Whether the process runs the given executable: the same file (by identity where the system can
// tell, by full path otherwise; on Windows the comparison ignores letter case). On Linux a game
// run by a Windows loader (Wine) counts too: the process runs the loader, and the first entry of
// its command line names the executable (relative to the process's working folder unless
// absolute). Running the loader alone never counts, whatever program it was given.
bool processRuns(ProcessId pid, const std::string& executablePath);

// The calling process's own id.
ProcessId currentProcessId();

// Whether the process exists and has not ended; one that has ended but whose parent has not
// collected it yet counts as ended.
bool processIsRunning(ProcessId pid);

// When the process started; nothing when it has ended (one that its parent has not collected yet
// included) or cannot be asked.
std::optional<ProcessStartTime> processStartTime(ProcessId pid);

// The id of the user the program runs as, on systems that number their users (not Windows).
std::optional<std::uint32_t> currentUserId();

} // namespace pb::platform
