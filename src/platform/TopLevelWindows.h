#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ProcessIdentity.h"

namespace pb::platform {

// A top-level window: an X11 window id or a Win32 window handle; 0 means none.
using WindowHandle = std::uint64_t;

// A window found by its title, and the process that owns it when the window says.
struct TitledWindow
{
    WindowHandle handle = 0;
    std::optional<ProcessId> owner;
};

// Other programs' top-level windows, found by their whole title: a window whose title only begins
// with the text is not the one (on X11 the title is the window's _NET_WM_NAME, else its WM_NAME;
// Windows compares titles as FindWindow does).
class TopLevelWindows
{
public:
    virtual ~TopLevelWindows() = default;

    // The first window with exactly this title, with its owner (on X11 the window's _NET_WM_PID);
    // nothing when no window has the title or the title is empty.
    virtual std::optional<TitledWindow> find(const std::string& title) = 0;

    // Asks the window to close as its own Close command does, leaving the decision to its program:
    // nothing is ended. X11: a WM_DELETE_WINDOW message to a window that takes it, otherwise the
    // window manager's _NET_CLOSE_WINDOW; Windows: WM_CLOSE. True when the request was sent.
    [[nodiscard]] virtual bool requestClose(WindowHandle window) = 0;
};

// The backend of this system: on X11 the display $DISPLAY names (opened at the first call that
// needs it; without one nothing is found), on Windows the desktop's windows.
std::unique_ptr<TopLevelWindows> createTopLevelWindows();

} // namespace pb::platform
