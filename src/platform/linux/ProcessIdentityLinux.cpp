#include "platform/ProcessIdentity.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pb::platform {
namespace {

std::string procPath(ProcessId pid, const char* entry)
{
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::optional<std::string> readLink(const std::string& link)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool endsWithExe(const std::string& path)
{
    if (path.size() < 5) {
        return false;
    }
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return end == ".exe";
}

// One variable of the process's environment, as it was when the process started.
std::optional<std::string> environmentValue(ProcessId pid, const std::string& name)
{
    std::ifstream file(procPath(pid, "environ"), std::ios::binary);
    const std::string prefix = name + "=";
    for (std::string entry; std::getline(file, entry, '\0');) {
        if (entry.compare(0, prefix.size(), prefix) == 0) {
            return entry.substr(prefix.size());
        }
    }
    return std::nullopt;
}

// A Windows path with a drive ("Z:\home\driver\RBR\game.exe", as Wine shows the programs it
// runs) as a path of this system: the drive is the prefix's dosdevices entry of that letter, a
// link Wine keeps to the folder the drive stands for. The prefix is the process's WINEPREFIX, or
// .wine in its HOME.
std::optional<std::string> unixPathOfDrivePath(ProcessId pid, const std::string& path)
{
    std::string prefix;
    if (const auto configured = environmentValue(pid, "WINEPREFIX"); configured && !configured->empty()) {
        prefix = *configured;
    } else if (const auto home = environmentValue(pid, "HOME"); home && !home->empty()) {
        prefix = *home + "/.wine";
    } else {
        return std::nullopt;
    }
    const char letter = static_cast<char>(path[0] >= 'A' && path[0] <= 'Z' ? path[0] + 32 : path[0]);
    std::string rest = path.substr(2);
    for (char& c : rest) {
        c = c == '\\' ? '/' : c;
    }
    return prefix + "/dosdevices/" + letter + ":" + rest;
}

bool isDrivePath(const std::string& path)
{
    const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    return path.size() > 3 && letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The Windows program a loader runs in this process. Wine's loader takes its own name off the
// command line, so the first entry is the program as the loader was given it, or as Wine names
// it on its drives: a path ending in ".exe", relative to the process's working folder unless
// absolute or on a drive. Nothing for a process whose command line starts with anything else, so
// a loader (or any program) is never taken for the game by what it runs itself, nor by a ".exe"
// named further down its command line.
std::optional<std::string> loadedProgram(ProcessId pid)
{
    std::ifstream file(procPath(pid, "cmdline"), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string first;
    if (!std::getline(file, first, '\0') || !endsWithExe(first)) {
        return std::nullopt;
    }
    if (first.front() == '/') {
        return first;
    }
    if (isDrivePath(first)) {
        return unixPathOfDrivePath(pid, first);
    }
    const auto cwd = readLink(procPath(pid, "cwd"));
    if (!cwd) {
        return std::nullopt;
    }
    return *cwd + "/" + first;
}

// The fields of /proc/PID/stat after the command name, which is in parentheses and may itself hold
// blanks and parentheses: the state first. Nothing when the process is gone; no fields when the
// line has none after the name.
std::optional<std::vector<std::string>> statFieldsAfterName(ProcessId pid)
{
    std::ifstream stat(procPath(pid, "stat"));
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream rest(line.substr(close + 1));
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;
}

bool isZombie(const std::vector<std::string>& statFields)
{
    return !statFields.empty() && statFields.front() == "Z";
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::optional<std::string> processExecutablePath(ProcessId pid)
{
    return readLink(procPath(pid, "exe"));
}

bool processRuns(ProcessId pid, const std::string& executablePath)
{
    if (pid == 0 || executablePath.empty()) {
        return false;
    }
    // Compare the files themselves: the link in /proc names the file even when it was reached
    // through a symbolic link or a relative path.
    struct stat expected
    {
    };
    if (::stat(executablePath.c_str(), &expected) != 0) {
        return false;
    }
    struct stat running
    {
    };
    if (::stat(procPath(pid, "exe").c_str(), &running) == 0 && sameFile(running, expected)) {
        return true;
    }
    // A game under Wine: the process runs the loader, and its command line names the game.
    const auto loaded = loadedProgram(pid);
    struct stat named
    {
    };
    return loaded && ::stat(loaded->c_str(), &named) == 0 && sameFile(named, expected);
}

ProcessId currentProcessId()
{
    return static_cast<ProcessId>(::getpid());
}

bool processIsRunning(ProcessId pid)
{
    if (pid == 0) {
        return false;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) {
        return false;
    }
    // An ended process that its parent has not reaped yet still answers kill(pid, 0).
    const std::optional<std::vector<std::string>> fields = statFieldsAfterName(pid);
    if (!fields) {
        return false;
    }
    return fields->empty() || !isZombie(*fields);
}

std::optional<ProcessStartTime> processStartTime(ProcessId pid)
{
    // The 22nd field of the line: the 20th after the name.
    constexpr std::size_t kStartTime = 19;
    if (pid == 0) {
        return std::nullopt;
    }
    const std::optional<std::vector<std::string>> fields = statFieldsAfterName(pid);
    if (!fields || fields->size() <= kStartTime || isZombie(*fields)) {
        return std::nullopt;
    }
    const std::string& text = (*fields)[kStartTime];
    ProcessStartTime ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return ticks;
}

std::optional<std::uint32_t> currentUserId()
{
    return static_cast<std::uint32_t>(::getuid());
}

} // namespace pb::platform
