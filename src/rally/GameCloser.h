#pragma once

#include <functional>
#include <vector>

namespace pb {

class GameMemory;
class Scheduler;

// Ends the game's process in one of two ways, by its window's title or by its process id, and
// learns which one works. The way remembered in the setting CloseMode goes first (0 title, 1 id;
// any other value starts with the id and tries the title once); after each try the closer gives
// the game a moment (PauseMode) to go, looking every 50 ms, and while its window is still there it
// tries the other way, three tries at most (two from an unknown mode). CloseMode keeps the way
// used last, so the next close starts with the one that worked.
//
// The waits are continuations: CloseGameProcess returns at once and done follows from the event
// loop, never from inside the caller. A close asked for while one is under way joins it.
class GameCloser
{
public:
    // gone: the game's window is no longer there.
    using Done = std::function<void(bool gone)>;

    GameCloser(GameMemory& memory, Scheduler& scheduler, int& closeMode, const int& pauseMode);
    GameCloser(const GameCloser&) = delete;
    GameCloser& operator=(const GameCloser&) = delete;

    void CloseGameProcess(Done done = {});
    bool isClosing() const { return m_closing; }

private:
    void attempt(int index);
    void watch(int index, int waitedMs);
    void finish(bool gone);

    GameMemory& m_memory;
    Scheduler& m_scheduler;
    int& m_closeMode;
    const int& m_pauseMode;
    bool m_closing = false;
    int m_firstWay = 0;
    int m_tries = 0;
    std::vector<Done> m_waiting;
};

} // namespace pb
