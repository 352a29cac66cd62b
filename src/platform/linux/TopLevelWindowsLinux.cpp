#include "platform/TopLevelWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/linux/X11Windows.h"

namespace pb::platform {
namespace {

// The source of a _NET_CLOSE_WINDOW request: a tool acting for the user, not the window's own
// program.
constexpr long CloseRequestFromTool = 2;

// Whether the window takes the close request of the WM_DELETE_WINDOW protocol.
bool takesDeleteWindow(Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (::XGetWMProtocols(display, window, &protocols, &count) == 0 || protocols == nullptr) {
        return false;
    }
    bool takes = false;
    for (int i = 0; i < count; ++i) {
        takes = takes || protocols[i] == deleteWindow;
    }
    ::XFree(protocols);
    return takes;
}

class X11TopLevelWindows final : public TopLevelWindows
{
public:
    std::optional<TitledWindow> find(const std::string& title) override
    {
        Display* display = m_x.display();
        if (display == nullptr || title.empty()) {
            return std::nullopt;
        }
        x11::ErrorTrap trap(display);
        for (const Window window : x11::topLevelWindows(display)) {
            if (x11::windowTitle(display, window) == title) {
                return TitledWindow{.handle = window, .owner = x11::windowProcessId(display, window)};
            }
        }
        return std::nullopt;
    }

    bool requestClose(WindowHandle handle) override
    {
        Display* display = m_x.display();
        if (display == nullptr || handle == 0) {
            return false;
        }
        const auto window = static_cast<Window>(handle);
        x11::ErrorTrap trap(display);
        const Atom deleteWindow = x11::atom(display, "WM_DELETE_WINDOW");
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;
        const bool takesProtocol = takesDeleteWindow(display, window, deleteWindow);
        if (trap.failed()) {
            return false; // the window is gone
        }
        Status sent = 0;
        if (takesProtocol) {
            // What a window manager sends when its Close is clicked.
            event.xclient.message_type = x11::atom(display, "WM_PROTOCOLS");
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            sent = ::XSendEvent(display, window, False, NoEventMask, &event);
        } else {
            // A window without the protocol is the window manager's to close, as its Close does.
            event.xclient.message_type = x11::atom(display, "_NET_CLOSE_WINDOW");
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = CloseRequestFromTool;
            sent = ::XSendEvent(display, DefaultRootWindow(display), False,
                                SubstructureRedirectMask | SubstructureNotifyMask, &event);
        }
        return sent != 0 && !trap.failed();
    }

private:
    x11::XConnection m_x;
};

} // namespace

std::unique_ptr<TopLevelWindows> createTopLevelWindows()
{
    return std::make_unique<X11TopLevelWindows>();
}

} // namespace pb::platform
