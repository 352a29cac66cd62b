#pragma once

// What a test or a benchmark needs to drive the stand-in game from outside: start it as a child,
// read and write its memory through /proc/PID/mem as the client's Linux backend does, read its
// state file, and end it. Header-only and Qt-free, for tests and benchmarks alike.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameLayout.h"

extern char** environ;

namespace pb::standin {

// One access to another process's memory: open, transfer, close, as the client makes it.
inline bool procMemTransfer(pid_t pid, GameAddress address, void* data, std::size_t count, bool write)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/mem";
    const int fd = ::open(path.c_str(), write ? O_RDWR : O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const ssize_t done = write ? ::pwrite(fd, data, count, static_cast<off_t>(address))
                               : ::pread(fd, data, count, static_cast<off_t>(address));
    ::close(fd);
    return done == static_cast<ssize_t>(count);
}

inline std::optional<std::uint32_t> procReadU32(pid_t pid, GameAddress address)
{
    std::uint32_t value = 0;
    return procMemTransfer(pid, address, &value, 4, false) ? std::optional(value) : std::nullopt;
}

inline std::optional<float> procReadF32(pid_t pid, GameAddress address)
{
    float value = 0;
    return procMemTransfer(pid, address, &value, 4, false) ? std::optional(value) : std::nullopt;
}

inline bool procWriteU32(pid_t pid, GameAddress address, std::uint32_t value)
{
    return procMemTransfer(pid, address, &value, 4, true);
}

inline bool procWriteF32(pid_t pid, GameAddress address, float value)
{
    return procMemTransfer(pid, address, &value, 4, true);
}

inline bool procWriteBytes(pid_t pid, GameAddress address, std::vector<std::uint8_t> bytes)
{
    return procMemTransfer(pid, address, bytes.data(), bytes.size(), true);
}

inline std::optional<std::vector<std::uint8_t>> procReadBytes(pid_t pid, GameAddress address,
                                                              std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    return procMemTransfer(pid, address, bytes.data(), count, false) ? std::optional(bytes) : std::nullopt;
}

// The UTF-16LE code units of an ASCII text, as the client writes its game texts.
inline std::vector<std::uint8_t> utf16Bytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// key=value lines of the state file; empty when it cannot be read.
inline std::map<std::string, std::string> readStateFile(const std::string& path)
{
    std::map<std::string, std::string> state;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            state[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return state;
}

// Polls a condition every few milliseconds up to a generous bound; true when it came true.
inline bool waitUntil(const std::function<bool()>& condition, double seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// The stand-in game as a child process; killed and reaped when the object goes.
class StandinProcess
{
public:
    StandinProcess() = default;
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;
    ~StandinProcess()
    {
        if (m_pid > 0 && !m_exitCode) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }

    // Starts `program args...` with its standard output and error going to outputPath. A child
    // started before must have ended.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::string& outputPath)
    {
        if (m_pid > 0 && !exitCode()) {
            return false;
        }
        m_exitCode.reset();
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) {
            return false;
        }
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int result = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) {
            m_pid = -1;
        }
        return result == 0;
    }

    pid_t pid() const { return m_pid; }

    // The exit code once the child has ended (a signal death counts as 128 + signal).
    std::optional<int> exitCode()
    {
        if (!m_exitCode && m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return m_exitCode;
    }

    std::optional<int> waitExit(double seconds = 10)
    {
        waitUntil([this] { return exitCode().has_value(); }, seconds);
        return exitCode();
    }

    bool signal(int number) { return m_pid > 0 && ::kill(m_pid, number) == 0; }

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

} // namespace pb::standin
