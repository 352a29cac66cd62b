#include "GameWindow.h"

#include <cstdint>
#include <string>
#include <utility>

#include <windows.h>

namespace pb::standin {

namespace {

struct WindowState
{
    HWND window = nullptr;
    std::vector<WindowEvent> events; // what the window procedure saw since the last poll
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null for messages sent while CreateWindowExW runs, before open stores it, and
    // after the destructor clears it; those get the default handling.
    auto* impl = reinterpret_cast<WindowState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (impl == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
        // Other keys are swallowed without an event.
        if (wParam == VK_RETURN) {
            impl->events.push_back(WindowEvent::Enter);
        } else if (wParam == VK_UP) {
            impl->events.push_back(WindowEvent::Up);
        }
        return 0;
    case WM_SETFOCUS:
        impl->events.push_back(WindowEvent::FocusGained);
        return 0;
    case WM_KILLFOCUS:
        impl->events.push_back(WindowEvent::FocusLost);
        return 0;
    case WM_CLOSE:
        // Asked to close: the game ends, and its window goes with it.
        impl->events.push_back(WindowEvent::Closed);
        // Returning 0 without calling DefWindowProcW keeps the window open; it goes only when the
        // destructor destroys it.
        return 0;
    case WM_DESTROY:
        // Clearing the handle stops the destructor and focus from touching a destroyed window, and
        // id then reports 0.
        impl->window = nullptr;
        impl->events.push_back(WindowEvent::Closed);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Impl adds nothing; it derives from WindowState so the procedure in the anonymous namespace can
// reach the state through a base pointer.
struct GameWindow::Impl : WindowState
{
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

GameWindow::~GameWindow()
{
    // The user-data slot is cleared first, so the messages DestroyWindow sends find no state to
    // append to while the object is going away.
    if (m_impl->window != nullptr) {
        ::SetWindowLongPtrW(m_impl->window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_impl->window);
    }
}

std::unique_ptr<GameWindow> GameWindow::open(const std::string& title, const std::string& className,
                                             std::string& error)
{
    // The names are ASCII; the window is a Unicode one, as its procedure expects.
    const std::wstring wideClass(className.begin(), className.end());
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = wideClass.c_str();
    if (::RegisterClassW(&windowClass) == 0) {
        error = "cannot register the window class (error " + std::to_string(::GetLastError()) + ")";
        return nullptr;
    }
    // Built before the window exists, so each failure path below frees it on return.
    std::unique_ptr<GameWindow> window(new GameWindow(std::make_unique<Impl>()));
    const HWND handle = ::CreateWindowExW(
        0, wideClass.c_str(), std::wstring(title.begin(), title.end()).c_str(),
        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, instance, nullptr);
    if (handle == nullptr) {
        error = "cannot create the game window (error " + std::to_string(::GetLastError()) + ")";
        return nullptr;
    }
    // From here on the procedure records events; messages sent while CreateWindowExW ran were
    // handled by default.
    window->m_impl->window = handle;
    ::SetWindowLongPtrW(handle, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(static_cast<WindowState*>(window->m_impl.get())));
    // A game in full screen takes the keyboard as soon as it shows.
    window->focus();
    return window;
}

bool GameWindow::waitForEvents(int milliseconds)
{
    // With no handles this returns on the timeout or once any input is queued for the thread; a
    // timeout still counts as success.
    return ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds), QS_ALLINPUT) !=
           WAIT_FAILED;
}

unsigned long GameWindow::id() const
{
    // The handle's bits as a number; 0 once the window has been destroyed.
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(m_impl->window));
}

void GameWindow::focus()
{
    if (m_impl->window != nullptr) {
        ::SetForegroundWindow(m_impl->window);
        ::SetFocus(m_impl->window);
    }
}

std::vector<WindowEvent> GameWindow::poll()
{
    MSG message;
    // Dispatching runs windowProcedure, which appends to events; TranslateMessage adds the
    // character messages for key presses.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // exchange returns the gathered events and leaves the list empty for the next round.
    return std::exchange(m_impl->events, {});
}

} // namespace pb::standin
