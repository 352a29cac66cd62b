#include "platform/ProcessMemory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace pb::platform {
namespace {

// An open file descriptor, closed on every path out.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string memPath(ProcessId pid)
{
    return "/proc/" + std::to_string(pid) + "/mem";
}

bool offsetFits(std::uint64_t address, std::size_t size)
{
    // pread/pwrite take a signed offset; addresses above that cannot be reached.
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX);
    return address <= limit && size <= limit - address;
}

// Moves the whole range with pread or pwrite, going on after short transfers and interruptions;
// false when any part cannot be moved.
template <typename Byte, typename Transfer>
bool transferAll(int fd, std::uint64_t address, std::span<Byte> bytes, Transfer transfer)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            transfer(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(address + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// /proc/PID/mem held open. Reads need no check; the executable is asked at the first write, and
// the answer stays good for as long as the descriptor is bound to the same process.
class LinuxProcessMemory final : public OpenProcessMemory
{
public:
    LinuxProcessMemory(ProcessId pid, std::string expectedExecutable, int fd, bool writable)
        : m_pid(pid), m_expectedExecutable(std::move(expectedExecutable)), m_fd(fd), m_writable(writable)
    {}

    bool read(std::uint64_t address, std::span<std::uint8_t> out) override
    {
        return !out.empty() && offsetFits(address, out.size()) &&
               transferAll(m_fd.get(), address, out, ::pread);
    }

    bool write(std::uint64_t address, std::span<const std::uint8_t> bytes) override
    {
        if (!m_writable || bytes.empty() || !offsetFits(address, bytes.size())) {
            return false;
        }
        if (!m_runsExpected) {
            m_runsExpected = processRuns(m_pid, m_expectedExecutable);
        }
        return *m_runsExpected && transferAll(m_fd.get(), address, bytes, ::pwrite);
    }

private:
    ProcessId m_pid;
    std::string m_expectedExecutable;
    Fd m_fd;
    bool m_writable;
    std::optional<bool> m_runsExpected;
};

} // namespace

std::unique_ptr<OpenProcessMemory> openProcessMemory(ProcessId pid, const std::string& expectedExecutable)
{
    if (pid == 0) {
        return nullptr;
    }
    // Opened first, checked at the first write: the descriptor stays bound to the process it was
    // opened on, so a process id reused after the check cannot receive the bytes.
    const std::string path = memPath(pid);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const bool writable = fd >= 0;
    if (!writable) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<LinuxProcessMemory>(pid, expectedExecutable, fd, writable);
}

std::optional<bool> readProcessMemoryAtOnce(ProcessId pid, std::span<MemoryRead> reads)
{
    // The ranges go in groups of a fixed size, so that a call allocates nothing.
    constexpr std::size_t kGroup = 8;
    if (pid == 0) {
        return std::nullopt;
    }
    bool all = true;
    for (std::size_t first = 0; first < reads.size(); first += kGroup) {
        const std::span<MemoryRead> group = reads.subspan(first, std::min(kGroup, reads.size() - first));
        std::array<iovec, kGroup> local{};
        std::array<iovec, kGroup> remote{};
        for (std::size_t i = 0; i < group.size(); ++i) {
            const MemoryRead& read = group[i];
            if (read.out.empty() || read.address > UINTPTR_MAX ||
                read.out.size() > UINTPTR_MAX - read.address) {
                return std::nullopt;
            }
            local[i] = {read.out.data(), read.out.size()};
            remote[i] = {reinterpret_cast<void*>(static_cast<std::uintptr_t>(read.address)), read.out.size()};
        }
        const ssize_t n = ::process_vm_readv(static_cast<pid_t>(pid), local.data(), group.size(),
                                             remote.data(), group.size(), 0);
        if (n < 0) {
            if (errno == ESRCH) {
                return false;
            }
            // Refused, or not built into the system: the open says.
            all = false;
            continue;
        }
        // The call stops at the first range it cannot bring whole (one that reaches a page this
        // call may not read: it keeps to the page protection, /proc/PID/mem does not): the ranges
        // before it came.
        auto left = static_cast<std::size_t>(n);
        for (MemoryRead& read : group) {
            if (left < read.out.size()) {
                all = false;
                break;
            }
            read.done = true;
            left -= read.out.size();
        }
    }
    return all ? std::optional<bool>(true) : std::nullopt;
}

bool terminateProcess(ProcessId pid, const std::string& expectedExecutable,
                      std::optional<ProcessStartTime> expectedStart)
{
    if (pid == 0 || pid == currentProcessId()) {
        return false;
    }
    const auto expected = [&] {
        return processRuns(pid, expectedExecutable) &&
               (!expectedStart || processStartTime(pid) == expectedStart);
    };
#ifdef SYS_pidfd_open
    // A pidfd names this very process, so the checks and the signal cannot fall on a reused id.
    Fd fd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
    if (fd.valid()) {
        if (!expected()) {
            return false;
        }
        return ::syscall(SYS_pidfd_send_signal, fd.get(), SIGKILL, nullptr, 0) == 0;
    }
#endif
    if (!expected()) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

} // namespace pb::platform
