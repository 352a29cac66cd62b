#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "rally/Scheduler.h"

namespace pb::testkit {

// Actions wait on a clock that moves only when the test moves it; actions due at the same time
// run in the order they were asked for.
class FakeScheduler final : public Scheduler
{
public:
    void after(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        m_pending.push_back({m_now + delay.count(), m_next++, std::move(action)});
    }

    // Runs everything due now, including what those actions ask for with no delay.
    void runDue() { advance(0); }
    // Moves the clock, running each action at its time.
    void advance(std::int64_t ms)
    {
        const std::int64_t end = m_now + ms;
        while (true) {
            auto due = std::min_element(m_pending.begin(), m_pending.end(), [](const Item& a, const Item& b) {
                return a.time != b.time ? a.time < b.time : a.order < b.order;
            });
            if (due == m_pending.end() || due->time > end) {
                break;
            }
            m_now = std::max(m_now, due->time);
            const std::function<void()> action = std::move(due->action);
            m_pending.erase(due);
            action();
        }
        m_now = end;
    }

    std::int64_t now() const { return m_now; }
    std::size_t pending() const { return m_pending.size(); }

private:
    struct Item
    {
        std::int64_t time;
        std::uint64_t order;
        std::function<void()> action;
    };
    std::vector<Item> m_pending;
    std::int64_t m_now = 0;
    std::uint64_t m_next = 0;
};

} // namespace pb::testkit
