/*
 * Answers questions about processes by id on Windows: the full path of their executable, whether
 * they run a given executable, whether they still run, and when they started. processRuns compares
 * executables as files, by volume serial and file index, so two spellings of one path match, and
 * it falls back to a case-blind comparison of full paths when either file cannot be opened. Each
 * query opens its own handle and closes it before it returns, so nothing is held between calls.
 * currentUserId has no value here and returns nullopt.
 */
#include "platform/ProcessIdentity.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace pb::platform {
namespace {

std::string lowered(std::string text)
{
    // Each byte goes to tolower as unsigned char, since a negative char is outside its domain.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct FileIdentity
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The volume and index of a file: the same for every name it can be reached by (long or short
// 8.3 form, another letter case, a substituted drive).
std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    // Asking only for attributes, with every kind of sharing, opens even a running executable or a
    // file another program has open for writing.
    const HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (ok == 0) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

} // namespace

std::optional<std::string> processExecutablePath(ProcessId pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return std::nullopt;
    }
    // size goes in as the buffer's capacity and comes back as the path's length without its
    // terminating null.
    char buffer[MAX_PATH * 4];
    DWORD size = sizeof buffer;
    const BOOL ok = ::QueryFullProcessImageNameA(process, 0, buffer, &size);
    ::CloseHandle(process);
    if (!ok || size == 0) {
        return std::nullopt;
    }
    return std::string(buffer, size);
}

bool processRuns(ProcessId pid, const std::string& executablePath)
{
    if (pid == 0 || executablePath.empty()) {
        return false;
    }
    const auto running = processExecutablePath(pid);
    if (!running) {
        return false;
    }
    // Compare the files themselves, so that a short or otherwise spelt path of the executable
    // still names it; the paths are compared only where a file cannot be asked.
    const auto runningFile = fileIdentity(*running);
    const auto expectedFile = fileIdentity(executablePath);
    if (runningFile && expectedFile) {
        return *runningFile == *expectedFile;
    }
    char full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameA(executablePath.c_str(), sizeof full, full, nullptr);
    // When GetFullPathNameA fails or the full path would not fit (length 0, or not below the
    // buffer size), the path is compared as given.
    const std::string expected =
        (length > 0 && length < sizeof full) ? std::string(full, length) : executablePath;
    return lowered(*running) == lowered(expected);
}

ProcessId currentProcessId()
{
    return static_cast<ProcessId>(::GetCurrentProcessId());
}

bool processIsRunning(ProcessId pid)
{
    if (pid == 0) {
        return false;
    }
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return false;
    }
    // A zero timeout tests the process without waiting: WAIT_TIMEOUT means it has not ended, while
    // an ended process whose object is still held open elsewhere is signalled and counts as not
    // running.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

std::optional<ProcessStartTime> processStartTime(ProcessId pid)
{
    if (pid == 0) {
        return std::nullopt;
    }
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        return std::nullopt;
    }
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    // An ended process gets no start time, so a process whose id is still held open after it
    // exited cannot match a recorded start.
    const bool known = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT &&
                       ::GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
    ::CloseHandle(process);
    if (!known) {
        return std::nullopt;
    }
    // The two halves of the creation FILETIME (100-nanosecond units) are joined into one 64-bit
    // number: high 0x1D0 and low 0x10 give 0x1D000000010.
    return (static_cast<ProcessStartTime>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::optional<std::uint32_t> currentUserId()
{
    return std::nullopt;
}

} // namespace pb::platform
