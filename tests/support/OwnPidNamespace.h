#pragma once

// Linux only: a process of the test's own that is the first of a new process-id namespace, where it
// can choose the id the next process it starts receives: the way to hand an ended process's id to
// another program at once, as the system does by chance after a while.

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pb::testfixture {

namespace detail {

inline bool writeWhole(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

} // namespace detail

// Inside the namespace: the next process started gets this id, when it is free.
inline bool giveNextProcessTheId(pid_t pid)
{
    return detail::writeWhole("/proc/sys/kernel/ns_last_pid", std::to_string(pid - 1));
}

// Runs body in a process that is the first (id 1) of a new process-id namespace, in a user and a
// mount namespace of its own with /proc mounted afresh, so that the ids under /proc are the
// namespace's. body returns what it found wrong (empty when all was well), which comes back here;
// nothing when this system does not let the test make the namespaces.
inline std::optional<std::string> runInOwnPidNamespace(const std::function<std::string()>& body)
{
    constexpr int kNoNamespace = 97;
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return "no pipe";
    }
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t outer = ::fork();
    if (outer == 0) {
        ::close(pipe[0]);
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0 ||
            !detail::writeWhole("/proc/self/setgroups", "deny") ||
            !detail::writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !detail::writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            ::_exit(kNoNamespace);
        }
        const pid_t first = ::fork();
        if (first == 0) {
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
                ::_exit(kNoNamespace);
            }
            const std::string found = body();
            const bool sent = found.empty() || ::write(pipe[1], found.data(), found.size()) > 0;
            ::_exit(sent ? 0 : 1);
        }
        int status = 0;
        if (first < 0 || ::waitpid(first, &status, 0) != first) {
            ::_exit(1);
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(pipe[1]);
    std::string found;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        found.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    if (outer < 0 || ::waitpid(outer, &status, 0) != outer) {
        return "the namespace's process could not be started";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return found + " (the namespace's process ended with status " + std::to_string(status) + ")";
    }
    return found;
}

// What a body found wrong, one line per check that failed.
class Findings
{
public:
    void expect(bool holds, const std::string& what)
    {
        if (!holds) {
            m_text += what + "\n";
        }
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace pb::testfixture
