#pragma once

#include <functional>
#include <vector>

namespace pb {

class GameMemory;
class Scheduler;

// What the rally flow does "once the game is closed" (the next stage's load, the session reset)
// as a continuation, never a loop: the action runs from the event loop as soon as no game window
// exists, looked at every 100 ms; never from inside the caller, so a timer tick that asks for it
// returns first. There is no time-out while the game still
// runs; the driver's "Refresh Stage" may let a waiting load go on anyway.
class GameCloseWatch
{
public:
    GameCloseWatch(GameMemory& memory, Scheduler& scheduler);
    GameCloseWatch(const GameCloseWatch&) = delete;
    GameCloseWatch& operator=(const GameCloseWatch&) = delete;

    // Gives the wait's number.
    int whenGameClosed(std::function<void()> action);
    // Lets one waiting action go on now, whether the game is gone or not.
    void stopWaiting(int wait);
    bool isWaiting() const { return !m_waiting.empty(); }

private:
    struct Waiting
    {
        int id;
        std::function<void()> action;
    };
    void poll();

    GameMemory& m_memory;
    Scheduler& m_scheduler;
    std::vector<Waiting> m_waiting;
    int m_nextId = 1;
    bool m_polling = false;
};

} // namespace pb
