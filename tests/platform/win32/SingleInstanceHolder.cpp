#include "SingleInstanceHolder.h"

#include <windows.h>

#include "platform/SingleInstance.h"

namespace pb::platform::win32test {

std::string heldEventName(const std::string& lockName)
{
    return lockName + " held";
}

std::string endEventName(const std::string& lockName)
{
    return lockName + " end";
}

int holdInstanceLock(const std::string& lockName)
{
    const HANDLE held = ::CreateEventA(nullptr, TRUE, FALSE, heldEventName(lockName).c_str());
    const HANDLE end = ::CreateEventA(nullptr, TRUE, FALSE, endEventName(lockName).c_str());
    const auto instance = createSingleInstance();
    if (held == nullptr || end == nullptr ||
        instance->acquire(lockName, kHolderTempFolder) != InstanceLockResult::Acquired) {
        return 1;
    }
    ::SetEvent(held);
    ::WaitForSingleObject(end, 30000);
    // Ends with the lock still taken: the system lets go of it with the process.
    ::ExitProcess(0);
}

} // namespace pb::platform::win32test
