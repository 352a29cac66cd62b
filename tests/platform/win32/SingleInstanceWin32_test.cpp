#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "SingleInstanceHolder.h"
#include "Win32TestSupport.h"

namespace pb::platform {
namespace {

using namespace win32test;

std::string thisProgram()
{
    char path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

// A copy of this program holding the lock of that name until it is told to end.
class LockHolder
{
public:
    explicit LockHolder(const std::string& name)
        : m_held(::CreateEventA(nullptr, TRUE, FALSE, heldEventName(name).c_str())),
          m_end(::CreateEventA(nullptr, TRUE, FALSE, endEventName(name).c_str())),
          m_process(thisProgram(), std::string(kHoldInstanceLock) + " \"" + name + "\"")
    {}
    ~LockHolder()
    {
        ::CloseHandle(m_held);
        ::CloseHandle(m_end);
    }

    bool holds() const { return ::WaitForSingleObject(m_held, 20000) == WAIT_OBJECT_0; }
    std::optional<DWORD> end()
    {
        ::SetEvent(m_end);
        return m_process.waitForExit(10000);
    }

private:
    HANDLE m_held;
    HANDLE m_end;
    ChildProcess m_process;
};

// The mutex is one per session whatever temporary folder a copy names: the folder is one per user
// there.
const std::string kTempFolder = "C:\\Users\\driver\\AppData\\Local\\Temp\\other";

TEST(SingleInstanceWin32Test, ASecondCopyIsRefusedWhileTheFirstHoldsTheLockAndAllowedAfterItEnds)
{
    const std::string name = "Eyoda7698 test " + std::to_string(::GetCurrentProcessId());
    const auto second = createSingleInstance();
    EXPECT_FALSE(second->otherCopyRunning());
    {
        LockHolder first(name);
        ASSERT_TRUE(first.holds());
        EXPECT_TRUE(second->otherCopyRunning());
        EXPECT_EQ(second->acquire(name, kTempFolder), InstanceLockResult::AlreadyHeld);
        EXPECT_FALSE(second->holdsLock());
        // The refused copy let go of the handle it was given: the lock is still the first's.
        EXPECT_EQ(createSingleInstance()->acquire(name, kTempFolder), InstanceLockResult::AlreadyHeld);
        ASSERT_EQ(first.end(), 0u);
    }
    EXPECT_FALSE(second->otherCopyRunning());
    EXPECT_EQ(second->acquire(name, kTempFolder), InstanceLockResult::Acquired);
    EXPECT_TRUE(second->holdsLock());

    // Released, the lock can be taken again at once, as by a restarted copy.
    second->release();
    EXPECT_FALSE(second->holdsLock());
    EXPECT_EQ(createSingleInstance()->acquire(name, kTempFolder), InstanceLockResult::Acquired);
}

} // namespace
} // namespace pb::platform
