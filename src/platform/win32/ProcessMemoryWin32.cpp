#include "platform/ProcessMemory.h"

#include <windows.h>

namespace pb::platform {
namespace {

// The rights one game access needs: operation, read, write and query.
constexpr DWORD GameAccessRights = 0x438;

class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle != nullptr) {
            ::CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

bool isExecutable(DWORD protection)
{
    return (protection &
            (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

} // namespace

bool readProcessMemory(ProcessId pid, std::uint64_t address, std::span<std::uint8_t> out)
{
    if (pid == 0 || out.empty()) {
        return false;
    }
    Handle process(::OpenProcess(GameAccessRights, FALSE, pid));
    if (!process.valid()) {
        return false;
    }
    SIZE_T transferred = 0;
    const BOOL ok =
        ::ReadProcessMemory(process.get(), reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                            out.data(), out.size(), &transferred);
    return ok != 0 && transferred == out.size();
}

bool writeProcessMemory(ProcessId pid, const std::string& expectedExecutable, std::uint64_t address,
                        std::span<const std::uint8_t> bytes)
{
    if (pid == 0 || bytes.empty()) {
        return false;
    }
    Handle process(::OpenProcess(GameAccessRights, FALSE, pid));
    // The open handle keeps the process id from being reused while it is checked and written.
    if (!process.valid() || !processRuns(pid, expectedExecutable)) {
        return false;
    }
    auto* target = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address));

    // Make the range writable; a range of code stays executable, so the game can still run it.
    DWORD protection = PAGE_READWRITE;
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQueryEx(process.get(), target, &info, sizeof info) == sizeof info &&
        isExecutable(info.Protect)) {
        protection = PAGE_EXECUTE_READWRITE;
    }
    DWORD previous = 0;
    // A range that cannot be re-protected may still be writable already: the write says.
    (void)::VirtualProtectEx(process.get(), target, bytes.size(), protection, &previous);

    SIZE_T transferred = 0;
    const BOOL ok = ::WriteProcessMemory(process.get(), target, bytes.data(), bytes.size(), &transferred);
    if (ok != 0 && isExecutable(protection)) {
        ::FlushInstructionCache(process.get(), target, bytes.size());
    }
    return ok != 0 && transferred == bytes.size();
}

bool terminateProcess(ProcessId pid, const std::string& expectedExecutable)
{
    if (pid == 0 || pid == currentProcessId()) {
        return false;
    }
    Handle process(::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid() || !processRuns(pid, expectedExecutable)) {
        return false;
    }
    return ::TerminateProcess(process.get(), 0) != 0;
}

} // namespace pb::platform
