/*
 * Ends the game's process, switching between killing it by window title and terminating it by id.
 * The closer waits PauseMode milliseconds after each try, looking every 50 ms, and records the
 * last way used in CloseMode. Waiting callers are all answered together by finish.
 */
#include "rally/GameCloser.h"

#include <chrono>

#include "core/GameMemory.h"
#include "rally/Scheduler.h"

namespace pb {
namespace {

constexpr int kByTitle = 0;
constexpr int kById = 1;
constexpr int kLookEveryMs = 50;

} // namespace

GameCloser::GameCloser(GameMemory& memory, Scheduler& scheduler, int& closeMode, const int& pauseMode)
    : m_memory(memory), m_scheduler(scheduler), m_closeMode(closeMode), m_pauseMode(pauseMode)
{}

void GameCloser::CloseGameProcess(Done done)
{
    m_waiting.push_back(std::move(done));
    if (m_closing) {
        return;
    }
    m_closing = true;
    if (!m_memory.IsGameWindowPresent()) {
        // Even with no game window, done comes later from the scheduler and never from inside this
        // call.
        m_scheduler.after(std::chrono::milliseconds(0), [this] { finish(true); });
        return;
    }
    // With CloseMode 0 the tries go title, id, title. With an unknown mode such as 5 they go id,
    // then title.
    const bool known = m_closeMode == kByTitle || m_closeMode == kById;
    m_firstWay = known ? m_closeMode : kById;
    m_tries = known ? 3 : 2;
    attempt(0);
}

void GameCloser::attempt(int index)
{
    // Even tries use the first way and odd tries use the other one.
    const int way = index % 2 == 0 ? m_firstWay : 1 - m_firstWay;
    (void)(way == kByTitle ? m_memory.KillGameByWindowTitle() : m_memory.TerminateGameProcess());
    m_closeMode = way;
    m_scheduler.after(std::chrono::milliseconds(0), [this, index] { watch(index, 0); });
}

void GameCloser::watch(int index, int waitedMs)
{
    if (!m_memory.IsGameWindowPresent()) {
        finish(true);
        return;
    }
    // With PauseMode 200, the window is looked at after 0, 50, 100, 150 and 200 ms before the next
    // try.
    if (waitedMs < m_pauseMode) {
        m_scheduler.after(std::chrono::milliseconds(kLookEveryMs),
                          [this, index, waitedMs] { watch(index, waitedMs + kLookEveryMs); });
        return;
    }
    if (index + 1 < m_tries) {
        attempt(index + 1);
        return;
    }
    finish(false);
}

void GameCloser::finish(bool gone)
{
    m_closing = false;
    std::vector<Done> waiting;
    waiting.swap(m_waiting);
    for (const Done& done : waiting) {
        if (done) {
            done(gone);
        }
    }
}

} // namespace pb
