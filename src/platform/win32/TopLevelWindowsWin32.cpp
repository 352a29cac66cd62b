/*
 * Finds a top-level window by its exact title and asks it to close by posting WM_CLOSE. Window
 * handles cross the platform interface as integers through uintptr_t and are cast back to HWND on
 * the way in.
 */
#include "platform/TopLevelWindows.h"

#include <cstdint>

#include <windows.h>

namespace pb::platform {
namespace {

class Win32TopLevelWindows final : public TopLevelWindows
{
public:
    std::optional<TitledWindow> find(const std::string& title) override
    {
        if (title.empty()) {
            return std::nullopt;
        }
        // The title is passed as ANSI text. Only a top-level window whose whole title matches is
        // found, and FindWindowA returns one window even if several match.
        const HWND window = ::FindWindowA(nullptr, title.c_str());
        if (window == nullptr) {
            return std::nullopt;
        }
        TitledWindow found{.handle = static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window))};
        DWORD pid = 0;
        if (::GetWindowThreadProcessId(window, &pid) != 0 && pid != 0) {
            found.owner = static_cast<ProcessId>(pid);
        }
        return found;
    }

    bool requestClose(WindowHandle handle) override
    {
        const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
        // Posting does not wait. true means only that the message was queued, not that the window
        // has closed.
        return window != nullptr && ::IsWindow(window) != 0 && ::PostMessageA(window, WM_CLOSE, 0, 0) != 0;
    }
};

} // namespace

std::unique_ptr<TopLevelWindows> createTopLevelWindows()
{
    return std::make_unique<Win32TopLevelWindows>();
}

} // namespace pb::platform
