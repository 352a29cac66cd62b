#pragma once

#include <functional>
#include <vector>

#include "core/Waiter.h"

namespace pb::testkit {

// A clock that moves only when the code waits. Each wait advances it; hooks let a test change the
// world at a given time (a game window appears, an answer arrives).
class FakeWaiter final : public Waiter
{
public:
    std::int64_t nowMs() const override { return m_now; }
    void processEvents() override
    {
        ++m_eventRuns;
        fire();
    }
    void sleep(std::chrono::milliseconds duration) override
    {
        m_sleeps.push_back(duration.count());
        advance(duration.count());
    }
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) override
    {
        const std::int64_t end = m_now + timeout.count();
        while (true) {
            fire();
            if (condition()) {
                return true;
            }
            if (m_now >= end) {
                return false;
            }
            advance(std::min<std::int64_t>(m_step, end - m_now));
        }
    }

    void advance(std::int64_t ms)
    {
        m_now += ms;
        fire();
    }
    // Runs the action once the clock reaches the time.
    void at(std::int64_t timeMs, std::function<void()> action)
    {
        m_hooks.push_back({timeMs, std::move(action)});
    }

    int eventRuns() const { return m_eventRuns; }
    const std::vector<std::int64_t>& sleeps() const { return m_sleeps; }

private:
    struct Hook
    {
        std::int64_t time;
        std::function<void()> action;
    };
    void fire()
    {
        for (auto it = m_hooks.begin(); it != m_hooks.end();) {
            if (it->time <= m_now) {
                auto action = std::move(it->action);
                it = m_hooks.erase(it);
                action();
            } else {
                ++it;
            }
        }
    }

    std::int64_t m_now = 1'000'000;
    std::int64_t m_step = 10;
    int m_eventRuns = 0;
    std::vector<std::int64_t> m_sleeps;
    std::vector<Hook> m_hooks;
};

} // namespace pb::testkit
