// The PC's clock on Windows: SetLocalTime, which needs the privilege to change the system time
// (held by administrators; the call enables it for itself).
#include "platform/SystemClock.h"

#include <windows.h>

#include <string>

#include "platform/win32/WideText.h"

namespace pb::platform {

// Returns an empty string on success, otherwise a reason to show. Each field is cast to WORD
// without any range check, so SetLocalTime alone judges the values.
std::string setSystemLocalTime(const LocalClockTime& time)
{
    SYSTEMTIME wanted{};
    wanted.wYear = static_cast<WORD>(time.year);
    wanted.wMonth = static_cast<WORD>(time.month);
    wanted.wDay = static_cast<WORD>(time.day);
    wanted.wHour = static_cast<WORD>(time.hour);
    wanted.wMinute = static_cast<WORD>(time.minute);
    wanted.wSecond = static_cast<WORD>(time.second);
    if (::SetLocalTime(&wanted) != 0) {
        return {};
    }
    // The last error is read at once, before any other call can overwrite it.
    const DWORD error = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text != nullptr) {
        reason = win32::narrow(std::wstring(text, length));
        ::LocalFree(text);
        // The system message usually ends in a line break and spaces. They are trimmed so the
        // reason reads as one sentence.
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
            reason.pop_back();
        }
    }
    // Used when no system text could be had; the reason then gives only the bare error number.
    if (reason.empty()) {
        reason = "The system refused to set the clock (error " + std::to_string(error) + ").";
    }
    return reason;
}

} // namespace pb::platform
