#pragma once

// The stand-in game's window: the title and class the client looks for and the Enter and Up key
// presses it receives. An X11 window (GameWindowX11.cpp) with the owner's process id in _NET_WM_PID,
// or a Win32 window (GameWindowWin32.cpp).

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb::standin {

inline constexpr const char* kWindowTitle = "Richard Burns Rally - DirectX9";
inline constexpr const char* kWindowClass = "D3D Window";

enum class WindowEvent
{
    Enter,
    Up,
    Closed,
    FocusGained,
    FocusLost
};

class GameWindow
{
public:
    // Opens the window (on X11, on $DISPLAY) with the title (kWindowTitle as the game sets it) and
    // the class (kWindowClass as the game sets it; under Wine the class is the executable's name);
    // on failure, the reason.
    static std::unique_ptr<GameWindow> open(const std::string& title, const std::string& className,
                                            std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Waits until an event may have arrived, or the time is up; false when waiting failed.
    bool waitForEvents(int milliseconds);
    unsigned long id() const;
    // Every event that arrived since the last call.
    std::vector<WindowEvent> poll();
    // Takes the keyboard focus (the game in front).
    void focus();

private:
    struct Impl;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace pb::standin
