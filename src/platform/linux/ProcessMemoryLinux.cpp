#include "platform/ProcessMemory.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/syscall.h>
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

// /proc/PID/mem held open: the descriptor is bound to the memory of the process it was opened on,
// and reads and writes through it fail once that process has ended.
class LinuxProcessMemory final : public OpenProcessMemory
{
public:
    LinuxProcessMemory(int fd, bool writable) : m_fd(fd), m_writable(writable) {}

    bool read(std::uint64_t address, std::span<std::uint8_t> out) override
    {
        return !out.empty() && offsetFits(address, out.size()) &&
               transferAll(m_fd.get(), address, out, ::pread);
    }

    bool write(std::uint64_t address, std::span<const std::uint8_t> bytes) override
    {
        return m_writable && !bytes.empty() && offsetFits(address, bytes.size()) &&
               transferAll(m_fd.get(), address, bytes, ::pwrite);
    }

private:
    Fd m_fd;
    bool m_writable;
};

} // namespace

std::unique_ptr<OpenProcessMemory> openProcessMemory(ProcessId pid)
{
    if (pid == 0) {
        return nullptr;
    }
    const std::string path = memPath(pid);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const bool writable = fd >= 0;
    if (!writable) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<LinuxProcessMemory>(fd, writable);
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
