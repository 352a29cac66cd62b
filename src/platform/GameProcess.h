#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/ProcessIdentity.h"
#include "platform/ProcessMemory.h"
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
// Each memory access that needs the process open opens it, transfers, and closes it again, so
// nothing stays open while the game is gone (where the system reads another process's memory in
// one call, a read opens nothing); between holdOpen and release the accesses to the recorded
// process share one open, made by the first that needs it (one timer tick's worth). Writes and
// terminations are refused unless the process runs the game's executable (the path given to the
// backend), so that a reused process id or another program's window is never touched; reads are
// harmless and not checked.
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
    // attach, even when the game ends.
    virtual void attachGameWindow() = 0;
    virtual WindowHandle gameWindowHandle() const = 0;
    virtual ProcessId gameProcessId() const = 0;

    // Whether the recorded game window is the one in front (the one that receives key presses).
    virtual bool isGameForeground() = 0;

    // Reads exactly out.size() bytes at the address of the recorded process; false when the
    // process is gone, the range is not mapped or fewer bytes came back.
    [[nodiscard]] virtual bool read(GameAddress address, std::span<std::uint8_t> out) = 0;

    // Each range as read() would read it (the addresses are the game's), setting its `done`. A
    // backend that can read several ranges in one system call reads them so (a tick's look in
    // two calls); one range that cannot be read hides no other.
    virtual void readEach(std::span<MemoryRead> reads)
    {
        for (MemoryRead& range : reads) {
            range.done = read(static_cast<GameAddress>(range.address), range.out);
        }
    }

    // Writes all the bytes at the address, making the range writable first (a range of code
    // keeps its execute right). False when refused, when the process is gone, or when fewer
    // bytes were written.
    [[nodiscard]] virtual bool write(GameAddress address, std::span<const std::uint8_t> bytes) = 0;

    // Keeps the recorded process open for the accesses that follow, until release (or until
    // another process is recorded). A backend that cannot hold it open goes on access by access.
    virtual void holdOpen() {}
    virtual void release() {}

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
