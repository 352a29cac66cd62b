#include "platform/ProcessIdentity.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace pb::platform {
namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::optional<std::string> processExecutablePath(ProcessId pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return std::nullopt;
    }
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
    char full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameA(executablePath.c_str(), sizeof full, full, nullptr);
    const std::string expected = (length > 0 && length < sizeof full) ? std::string(full, length) : executablePath;
    return lowered(*running) == lowered(expected);
}

ProcessId currentProcessId()
{
    return static_cast<ProcessId>(::GetCurrentProcessId());
}

} // namespace pb::platform
