#include "rally/GameCloseWatch.h"

#include <algorithm>
#include <chrono>

#include "core/GameMemory.h"
#include "rally/Scheduler.h"

namespace pb {
namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

} // namespace

GameCloseWatch::GameCloseWatch(GameMemory& memory, Scheduler& scheduler)
    : m_memory(memory), m_scheduler(scheduler)
{}

int GameCloseWatch::whenGameClosed(std::function<void()> action)
{
    const int id = m_nextId++;
    m_waiting.push_back({id, std::move(action)});
    if (!m_polling) {
        // Never from inside the caller: a timer tick that asks returns first.
        m_polling = true;
        m_scheduler.after(m_memory.IsGameWindowPresent() ? kPollInterval : std::chrono::milliseconds(0),
                          [this] { poll(); });
    }
    return id;
}

void GameCloseWatch::poll()
{
    m_polling = false;
    if (m_waiting.empty()) {
        return;
    }
    if (m_memory.IsGameWindowPresent()) {
        m_polling = true;
        m_scheduler.after(kPollInterval, [this] { poll(); });
        return;
    }
    // In the order they came; an action that waits again joins a fresh list.
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (Waiting& w : waiting) {
        w.action();
    }
}

void GameCloseWatch::stopWaiting(int wait)
{
    const auto it =
        std::find_if(m_waiting.begin(), m_waiting.end(), [wait](const Waiting& w) { return w.id == wait; });
    if (it == m_waiting.end()) {
        return;
    }
    const std::function<void()> action = std::move(it->action);
    m_waiting.erase(it);
    action();
}

} // namespace pb
