#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/ProcessIdentity.h"
#include "platform/TopLevelWindows.h"

namespace pb::platform {

// An address inside the game process (the game is a 32-bit program).
using GameAddress = std::uint32_t;

enum class GameKey
{
    Enter,
    Up,
};

// The game's main window, as the game names it.
inline constexpr const char* GameWindowTitle = "Richard Burns Rally - DirectX9";
inline constexpr const char* GameWindowClass = "D3D Window";

// The running game seen from outside: its window, its process and its memory.
//
// The memory accesses go to the process that owned the game window at the last attach, and to no
// other: its memory is opened at the attach and held until the next one, so once that process has
// ended every read and write fails, also when the system has given its id to another program.
// Writes and terminations are refused unless the process runs the game's executable (the path
// given to the backend), so that another program's window is never touched; reads of the attached
// process are harmless and not checked.
class GameProcess
{
public:
    virtual ~GameProcess() = default;

    // Whether a top-level game window exists now. The backend keeps the window it found and,
    // while that same window lives, answers from it without searching (a timer tick's question
    // costs the game nothing); once it is gone it searches again, so that a window the game
    // re-created counts as present. The attached window does not change.
    virtual bool isGameWindowPresent() = 0;

    // Looks the game window up (the kept one while it lives) and records it and the id of the
    // process that owns it; both are 0 when there is no game window. They are kept until the next
    // attach, even when the game ends. A window newly found has its owner's memory opened; the
    // window attached before keeps the open it had (or tries again where its open failed).
    virtual void attachGameWindow() = 0;
    virtual WindowHandle gameWindowHandle() const = 0;
    virtual ProcessId gameProcessId() const = 0;

    // Whether the recorded game window is the one in front (the one that receives key presses).
    virtual bool isGameForeground() = 0;

    // Reads exactly out.size() bytes at the address of the attached process; false when that
    // process is gone, the range is not mapped or fewer bytes came back.
    [[nodiscard]] virtual bool read(GameAddress address, std::span<std::uint8_t> out) = 0;

    // Writes all the bytes at the address, making the range writable first (a range of code
    // keeps its execute right). False when refused, when the process is gone, or when fewer
    // bytes were written.
    [[nodiscard]] virtual bool write(GameAddress address, std::span<const std::uint8_t> bytes) = 0;

    // Presses and releases the key; it goes to whatever window has the keyboard focus, so the
    // caller checks isGameForeground() first.
    [[nodiscard]] virtual bool pressKey(GameKey key) = 0;

    // Ends the recorded process when its id is set, the recorded window still exists and the
    // process runs the game's executable. True when the process was told to end.
    [[nodiscard]] virtual bool terminateGameProcess() = 0;

    // Ends the process owning the top-level window with exactly this title (found as
    // TopLevelWindows finds it), when it runs the game's executable. False when there is no such
    // window or the process was left alone.
    [[nodiscard]] virtual bool terminateByWindowTitle(const std::string& title) = 0;

    // Removes (enabled false) or gives back (enabled true) the recorded window's Close command.
    [[nodiscard]] virtual bool setCloseCommandEnabled(bool enabled) = 0;
};

// The backend of this system. expectedExecutable is the program the game process must run
// before it may be written to or ended (processRuns): the game's executable, also when a Windows
// loader runs it on Linux, or what the launcher setting starts in its place (the stand-in game).
std::unique_ptr<GameProcess> createGameProcess(std::string expectedExecutable);

} // namespace pb::platform
