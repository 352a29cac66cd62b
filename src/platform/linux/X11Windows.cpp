/*
 * Implements the X11 helpers the Linux backends share: an error trap that counts failed requests,
 * a display connection opened on first use, and property readers that list top-level windows with
 * their titles and owning process ids. A caller gets the display from XConnection, sets an
 * ErrorTrap for the span of its requests, then walks topLevelWindows and asks windowTitle and
 * windowProcessId of each. The error count is one static shared by every trap, and each new trap
 * resets it to zero.
 */
#include "platform/linux/X11Windows.h"

#include <cstdint>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace pb::platform::x11 {

ErrorTrap::ErrorTrap(Display* display) : m_display(display)
{
    // Reset so that failed() reports only requests made after this trap was set.
    s_errors = 0;
    m_previous = ::XSetErrorHandler(&ErrorTrap::handler);
}

// Syncing first makes the server answer every request sent while the trap stood, so their errors
// reach this handler and not the restored one.
ErrorTrap::~ErrorTrap()
{
    ::XSync(m_display, False);
    ::XSetErrorHandler(m_previous);
}

// XSync waits until every request already sent has been answered, so their errors are counted
// before the number is read.
std::size_t ErrorTrap::errors()
{
    ::XSync(m_display, False);
    return s_errors;
}

int ErrorTrap::handler(Display*, XErrorEvent*)
{
    // The failed request is only counted; the program carries on, and the caller learns of it
    // through failed().
    ++s_errors;
    return 0;
}

XConnection::~XConnection()
{
    if (m_display != nullptr) {
        ::XCloseDisplay(m_display);
    }
}

Display* XConnection::display()
{
    // Opening is tried again at each call while there is no connection, so a display that could
    // not be reached earlier can still be reached later; nullptr comes back while XOpenDisplay
    // keeps failing.
    if (m_display == nullptr) {
        m_display = ::XOpenDisplay(nullptr);
    }
    return m_display;
}

Atom atom(Display* display, const char* name)
{
    return ::XInternAtom(display, name, False);
}

std::optional<std::vector<unsigned long>> longProperty(Display* display, Window window, const char* name,
                                                       Atom type)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so at most 4096 items are read from offset 0.
    const int status = ::XGetWindowProperty(display, window, atom(display, name), 0, 4096, False, type,
                                            &actualType, &actualFormat, &count, &after, &data);
    if (status != Success || data == nullptr) {
        return std::nullopt;
    }
    std::optional<std::vector<unsigned long>> result;
    // Items of format 32 arrive in the client as longs, which is why the buffer is read as
    // unsigned long; a property of another type or format gives nullopt, yet its data is still
    // freed.
    if (actualType == type && actualFormat == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        result.emplace(items, items + count);
    }
    ::XFree(data);
    return result;
}

std::string windowTitle(Display* display, Window window)
{
    const Atom utf8 = atom(display, "UTF8_STRING");
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (::XGetWindowProperty(display, window, atom(display, "_NET_WM_NAME"), 0, 1024, False, utf8,
                             &actualType, &actualFormat, &count, &after, &data) == Success &&
        data != nullptr) {
        std::string title;
        if (actualType == utf8 && actualFormat == 8) {
            title.assign(reinterpret_cast<const char*>(data), count);
        }
        ::XFree(data);
        // An empty or wrongly typed _NET_WM_NAME falls through to WM_NAME, so a window that sets
        // only the older property still has a title.
        if (!title.empty()) {
            return title;
        }
    }
    char* name = nullptr;
    if (::XFetchName(display, window, &name) != 0 && name != nullptr) {
        std::string title(name);
        ::XFree(name);
        return title;
    }
    return {};
}

std::vector<Window> topLevelWindows(Display* display)
{
    const Window root = DefaultRootWindow(display);
    // An empty client list counts as none, and the tree walk below is used instead.
    if (auto clients = longProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
        clients && !clients->empty()) {
        return std::vector<Window>(clients->begin(), clients->end());
    }
    std::vector<Window> result;
    std::vector<Window> level{root};
    // Three levels below the root are collected, the root's children and two levels under them,
    // and every level goes into the result, so frames are listed along with the clients they wrap.
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<Window> next;
        for (const Window parent : level) {
            Window rootReturn = 0;
            Window parentReturn = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            // A window that vanished after its parent listed it makes XQueryTree fail; it is
            // skipped and its siblings are still searched.
            if (::XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count) == 0) {
                continue;
            }
            next.insert(next.end(), children, children + count);
            if (children != nullptr) {
                ::XFree(children);
            }
        }
        result.insert(result.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return result;
}

std::optional<ProcessId> windowProcessId(Display* display, Window window)
{
    const auto pid = longProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
    // Values outside 1 to UINT32_MAX are rejected before the cast to ProcessId, as is a missing or
    // empty property.
    if (!pid || pid->empty() || (*pid)[0] == 0 || (*pid)[0] > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<ProcessId>((*pid)[0]);
}

} // namespace pb::platform::x11
