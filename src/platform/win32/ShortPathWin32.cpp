/*
 * Turns a path into its short form with GetShortPathNameW. It returns the input unchanged when
 * conversion fails, the path does not exist, or the short form would not fit in MAX_PATH.
 */
#include "platform/ShortPath.h"

#include "platform/win32/WideText.h"

namespace pb::platform {

std::string shortPathName(const std::string& path)
{
    const std::wstring wide = win32::widen(path);
    if (wide.empty()) {
        return path;
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetShortPathNameW(wide.c_str(), buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        return path;
    }
    const std::string narrowed = win32::narrow(std::wstring(buffer, length));
    return narrowed.empty() ? path : narrowed;
}

} // namespace pb::platform
