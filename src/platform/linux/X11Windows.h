#pragma once
// What the X11 backends share: the connection, the trap for errors of our own requests, and the
// top-level windows with their titles and owners. Only the Linux backends include this.

#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/ProcessIdentity.h"

namespace pb::platform::x11 {

// Catches the X errors of our own requests (a window that vanished between two calls), which
// the default handler would turn into the end of the program. The handler is process-wide, so
// it is set only around our calls and the previous one is put back.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether any request since the trap was set failed.
    bool failed() { return errors() != 0; }

    // How many requests since the trap was set failed.
    std::size_t errors();

private:
    static int handler(Display*, XErrorEvent*);

    Display* m_display;
    XErrorHandler m_previous;
    static inline std::size_t s_errors = 0;
};

// One connection to the X server of $DISPLAY, opened when first needed (and tried again at the
// next need while there is none).
class XConnection
{
public:
    XConnection() = default;
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display();

private:
    Display* m_display = nullptr;
};

Atom atom(Display* display, const char* name);

// The items of a window property of 32-bit format (X hands them over as longs).
std::optional<std::vector<unsigned long>> longProperty(Display* display, Window window, const char* name,
                                                       Atom type);

// The window's title: its _NET_WM_NAME (UTF-8), else its WM_NAME; empty when it has none.
std::string windowTitle(Display* display, Window window);

// The windows that count as top-level: the window manager's client list when there is one,
// otherwise the children of the root and, below a reparenting manager's frames, theirs.
std::vector<Window> topLevelWindows(Display* display);

// The process that owns the window, by its _NET_WM_PID.
std::optional<ProcessId> windowProcessId(Display* display, Window window);

} // namespace pb::platform::x11
