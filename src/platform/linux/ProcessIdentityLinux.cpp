#include "platform/ProcessIdentity.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace pb::platform {

std::optional<std::string> processExecutablePath(ProcessId pid)
{
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool processRuns(ProcessId pid, const std::string& executablePath)
{
    if (pid == 0 || executablePath.empty()) {
        return false;
    }
    // Compare the files themselves: the link in /proc names the file even when it was reached
    // through a symbolic link or a relative path.
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    struct stat running
    {
    };
    struct stat expected
    {
    };
    if (::stat(link.c_str(), &running) != 0 || ::stat(executablePath.c_str(), &expected) != 0) {
        return false;
    }
    return running.st_dev == expected.st_dev && running.st_ino == expected.st_ino;
}

ProcessId currentProcessId()
{
    return static_cast<ProcessId>(::getpid());
}

} // namespace pb::platform
