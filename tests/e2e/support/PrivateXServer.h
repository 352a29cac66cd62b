#pragma once

// A private X server for one test (Qt-free, for tests and benchmarks alike).

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pb::standin {

// A private X server for one test, so that windows and key presses of tests running side by side
// on a shared display cannot reach each other.
class PrivateXServer
{
public:
    // Starts Xvfb on a free display and points DISPLAY at it; false when there is no Xvfb.
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string displayFd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", displayFd,   "-screen",
                                      "0",    "640x480x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const bool started = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (started && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!started || number.empty()) {
            stop();
            return false;
        }
        m_display = ":" + number;
        return ::setenv("DISPLAY", m_display.c_str(), 1) == 0;
    }
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    ~PrivateXServer() { stop(); }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace pb::standin
