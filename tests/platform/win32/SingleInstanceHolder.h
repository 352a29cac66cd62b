#pragma once

// A second copy of the test program that holds the instance lock until it is told to end, as a
// running client holds it.

#include <string>

namespace pb::platform::win32test {

inline constexpr const char* kHoldInstanceLock = "--hold-instance-lock";
// The temporary folder the holder names with its lock.
inline constexpr const char* kHolderTempFolder = "C:\\Users\\driver\\AppData\\Local\\Temp\\holder";

// The named events through which the holder says it holds the lock, and is told to end.
std::string heldEventName(const std::string& lockName);
std::string endEventName(const std::string& lockName);

// Takes the lock, says so, and waits (30 s at most) to be told to end; the process then ends
// without releasing the lock itself. 0 when the lock was held, 1 otherwise.
int holdInstanceLock(const std::string& lockName);

} // namespace pb::platform::win32test
