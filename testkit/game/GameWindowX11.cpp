#include "GameWindow.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pb::standin {

namespace {

// A lost X connection means the window is gone (killed by the server or the client): the game
// ends as a closed game does. Xlib gives no way back from this handler.
int onIoError(Display*)
{
    std::fputs("standin-game: X connection lost, the game ends\n", stderr);
    // _Exit ends at once without running destructors or atexit handlers, which would otherwise
    // reach the dead connection.
    std::_Exit(0);
}

int onError(Display*, XErrorEvent* event)
{
    // Returning lets the program carry on after a failed request instead of ending it.
    std::fprintf(stderr, "standin-game: X error %d (request %d)\n", event->error_code, event->request_code);
    return 0;
}

} // namespace

struct GameWindow::Impl
{
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    // Set on the first MapNotify; focus does nothing before, since an unmapped window cannot take
    // the input focus.
    bool mapped = false;
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

GameWindow::~GameWindow()
{
    if (m_impl->display != nullptr) {
        // The handle is 0 once poll has seen DestroyNotify, and destroying it again would raise an
        // X error.
        if (m_impl->window != 0) {
            XDestroyWindow(m_impl->display, m_impl->window);
        }
        XCloseDisplay(m_impl->display);
    }
}

std::unique_ptr<GameWindow> GameWindow::open(const std::string& title, const std::string& className,
                                             std::string& error)
{
    auto impl = std::make_unique<Impl>();
    // A null name makes Xlib use $DISPLAY, which is also what the message reports.
    impl->display = XOpenDisplay(nullptr);
    if (impl->display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("cannot open the X display \"") + (name != nullptr ? name : "") + "\"";
        return nullptr;
    }
    // Both handlers are process-wide and stay installed for any later connection.
    XSetIOErrorHandler(onIoError);
    XSetErrorHandler(onError);
    // Owned by the window from here on, so that every way out closes the connection.
    std::unique_ptr<GameWindow> window(new GameWindow(std::move(impl)));
    Impl* const self = window->m_impl.get();
    Display* display = self->display;
    const int screen = DefaultScreen(display);
    // Zero border width, with a black border and background.
    self->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 480, 0,
                                       BlackPixel(display, screen), BlackPixel(display, screen));
    if (self->window == 0) {
        error = "cannot create the game window";
        return nullptr;
    }
    XStoreName(display, self->window, title.c_str());
    // XStoreName sets the Latin-1 WM_NAME; _NET_WM_NAME carries the same bytes as UTF-8 for window
    // managers that follow EWMH.
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, self->window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));

    XClassHint* hint = XAllocClassHint();
    if (hint == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    // XClassHint fields are non-const char pointers, so the class name is copied into a writable
    // string that outlives the XSetClassHint call; instance name and class both get it.
    std::string name = className;
    hint->res_name = name.data();
    hint->res_class = name.data();
    XSetClassHint(display, self->window, hint);
    XFree(hint);

    // Xlib takes format-32 properties as arrays of long, hence an unsigned long and a count of 1.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, self->window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

    self->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With WM_DELETE_WINDOW listed, the window manager's close button arrives as a ClientMessage
    // instead of cutting the connection.
    XSetWMProtocols(display, self->window, &self->deleteWindow, 1);
    // StructureNotifyMask brings MapNotify and DestroyNotify, and FocusChangeMask brings FocusIn
    // and FocusOut.
    XSelectInput(display, self->window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
    XMapRaised(display, self->window);
    // Flushes so the window appears without waiting for the next request or poll.
    XFlush(display);
    return window;
}

bool GameWindow::waitForEvents(int milliseconds)
{
    pollfd wait{};
    wait.fd = ConnectionNumber(m_impl->display);
    wait.events = POLLIN;
    // A timeout returns 0 and counts as success, as does a signal interrupting the wait; only
    // other errors give false.
    return ::poll(&wait, 1, milliseconds) >= 0 || errno == EINTR;
}

unsigned long GameWindow::id() const
{
    // The X window id, 0 after DestroyNotify.
    return m_impl->window;
}

void GameWindow::focus()
{
    if (m_impl->mapped) {
        // RevertToPointerRoot hands the focus back to the pointer's root if the window goes away;
        // the flush sends the request at once.
        XSetInputFocus(m_impl->display, m_impl->window, RevertToPointerRoot, CurrentTime);
        XFlush(m_impl->display);
    }
}

std::vector<WindowEvent> GameWindow::poll()
{
    std::vector<WindowEvent> events;
    Display* display = m_impl->display;
    // XPending flushes output and counts queued events, so the loop ends without blocking once the
    // queue is empty.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case KeyPress: {
            // Index 0 is the unshifted symbol, so the main and keypad keys match with or without
            // Shift; other keys are dropped.
            const KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Return || sym == XK_KP_Enter) {
                events.push_back(WindowEvent::Enter);
            } else if (sym == XK_Up || sym == XK_KP_Up) {
                events.push_back(WindowEvent::Up);
            }
            break;
        }
        case MapNotify:
            // A game in full screen takes the keyboard as soon as it shows.
            m_impl->mapped = true;
            focus();
            break;
        case FocusIn:
            events.push_back(WindowEvent::FocusGained);
            break;
        case FocusOut:
            events.push_back(WindowEvent::FocusLost);
            break;
        case ClientMessage:
            // Only the WM_DELETE_WINDOW protocol message yields an event; other client messages
            // are ignored.
            if (static_cast<Atom>(event.xclient.data.l[0]) == m_impl->deleteWindow) {
                events.push_back(WindowEvent::Closed);
            }
            break;
        case DestroyNotify:
            // A DestroyNotify for any other window is ignored.
            if (event.xdestroywindow.window == m_impl->window) {
                m_impl->window = 0;
                events.push_back(WindowEvent::Closed);
            }
            break;
        default:
            break;
        }
    }
    return events;
}

} // namespace pb::standin
