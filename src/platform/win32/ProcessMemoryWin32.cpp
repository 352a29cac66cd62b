#include "platform/ProcessMemory.h"

#include <optional>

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

bool readFrom(HANDLE process, std::uint64_t address, std::span<std::uint8_t> out)
{
    SIZE_T transferred = 0;
    const BOOL ok =
        ::ReadProcessMemory(process, reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                            out.data(), out.size(), &transferred);
    return ok != 0 && transferred == out.size();
}

bool writeTo(HANDLE process, std::uint64_t address, std::span<const std::uint8_t> bytes)
{
    auto* target = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address));

    // Make the range writable; a range of code stays executable, so the game can still run it.
    DWORD protection = PAGE_READWRITE;
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQueryEx(process, target, &info, sizeof info) == sizeof info && isExecutable(info.Protect)) {
        protection = PAGE_EXECUTE_READWRITE;
    }
    DWORD previous = 0;
    // A range that cannot be re-protected may still be writable already: the write says.
    (void)::VirtualProtectEx(process, target, bytes.size(), protection, &previous);

    SIZE_T transferred = 0;
    const BOOL ok = ::WriteProcessMemory(process, target, bytes.data(), bytes.size(), &transferred);
    if (ok != 0 && isExecutable(protection)) {
        ::FlushInstructionCache(process, target, bytes.size());
    }
    return ok != 0 && transferred == bytes.size();
}

// The process held open. The open handle keeps the process id from being reused, and transfers
// through it fail once the process has ended.
class Win32ProcessMemory final : public OpenProcessMemory
{
public:
    explicit Win32ProcessMemory(HANDLE process) : m_process(process) {}

    bool read(std::uint64_t address, std::span<std::uint8_t> out) override
    {
        return !out.empty() && readFrom(m_process.get(), address, out);
    }

    bool write(std::uint64_t address, std::span<const std::uint8_t> bytes) override
    {
        return !bytes.empty() && writeTo(m_process.get(), address, bytes);
    }

private:
    Handle m_process;
};

} // namespace

std::unique_ptr<OpenProcessMemory> openProcessMemory(ProcessId pid)
{
    if (pid == 0) {
        return nullptr;
    }
    const HANDLE process = ::OpenProcess(GameAccessRights, FALSE, pid);
    if (process == nullptr) {
        return nullptr;
    }
    return std::make_unique<Win32ProcessMemory>(process);
}

bool terminateProcess(ProcessId pid, const std::string& expectedExecutable,
                      std::optional<ProcessStartTime> expectedStart)
{
    if (pid == 0 || pid == currentProcessId()) {
        return false;
    }
    // While this handle is held, the id cannot pass to another process: the checks by id below
    // look at the process the handle holds.
    Handle process(::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid() || !processRuns(pid, expectedExecutable) ||
        (expectedStart && processStartTime(pid) != expectedStart)) {
        return false;
    }
    return ::TerminateProcess(process.get(), 0) != 0;
}

} // namespace pb::platform
