// The single-instance guards on Windows: a named mutex created initially owned (the name is
// shared with every program that uses it, one per session, which covers the per-user temporary
// folder), and a look through the process list for another process that runs this very executable
// file.
#include "platform/SingleInstance.h"

#include <windows.h>
// After windows.h, which declares the types it uses.
#include <tlhelp32.h>

#include "platform/ProcessIdentity.h"

namespace pb::platform {
namespace {

class Win32SingleInstance final : public SingleInstance
{
public:
    ~Win32SingleInstance() override { release(); }

    bool otherCopyRunning() override
    {
        const ProcessId self = currentProcessId();
        const auto ownPath = processExecutablePath(self);
        if (!ownPath) {
            return false;
        }
        HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) {
            return false;
        }
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        bool found = false;
        for (BOOL more = ::Process32First(snapshot, &entry); more && !found;
             more = ::Process32Next(snapshot, &entry)) {
            if (entry.th32ProcessID != self && entry.th32ProcessID != 0) {
                found = processRuns(entry.th32ProcessID, *ownPath);
            }
        }
        ::CloseHandle(snapshot);
        return found;
    }

    InstanceLockResult acquire(const std::string& name, const std::string& /*tempFolder*/) override
    {
        if (m_mutex != nullptr) {
            return InstanceLockResult::Acquired;
        }
        HANDLE mutex = ::CreateMutexA(nullptr, TRUE, name.c_str());
        const DWORD error = ::GetLastError();
        if (mutex == nullptr) {
            return InstanceLockResult::Failed;
        }
        if (error == ERROR_ALREADY_EXISTS) {
            // We got a handle to somebody else's mutex without owning it; let it go at once.
            ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
            return InstanceLockResult::AlreadyHeld;
        }
        m_mutex = mutex;
        return InstanceLockResult::Acquired;
    }

    void release() override
    {
        if (m_mutex == nullptr) {
            return;
        }
        ::ReleaseMutex(static_cast<HANDLE>(m_mutex));
        ::CloseHandle(static_cast<HANDLE>(m_mutex));
        m_mutex = nullptr;
    }

    bool holdsLock() const override { return m_mutex != nullptr; }

private:
    void* m_mutex = nullptr;
};

} // namespace

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<Win32SingleInstance>();
}

} // namespace pb::platform
