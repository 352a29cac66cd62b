#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QDateTime>

#include "fakes/FakeWallClock.h"
#include "rally/SystemClockSetter.h"

namespace pb::testkit {

// The PC's clock as the clock button sets it: every time asked for recorded; a refusal when the
// test gives one; otherwise the wall clock the test hands it moves to the time set. It answers at
// once, or, while `slow` is set, only when the test calls answerHeld(), as a system does that asks
// the user for the permission first.
class FakeSystemClockSetter final : public SystemClockSetter
{
public:
    explicit FakeSystemClockSetter(FakeWallClock* clock = nullptr) : m_clock(clock) {}

    void setLocalTime(const QDateTime& local, Answer answer) override
    {
        set.push_back(local);
        m_held.push_back([this, local, answer = std::move(answer)] { answer(apply(local)); });
        if (!slow) {
            answerHeld();
        }
    }

    // Answers the requests held so far, in order.
    void answerHeld()
    {
        for (const std::function<void()>& answer : std::exchange(m_held, {})) {
            answer();
        }
    }
    bool answerDue() const { return !m_held.empty(); }

    std::vector<QDateTime> set;
    QString refusal;
    qint64 driftSeconds = 0; // how far the clock ends up from the time set
    bool slow = false;

private:
    Status apply(const QDateTime& local)
    {
        if (!refusal.isEmpty()) {
            return Status::failure(refusal);
        }
        if (m_clock != nullptr) {
            m_clock->set(QDateTime(local.date(), local.time(), Qt::UTC).addSecs(driftSeconds));
        }
        return Status::success();
    }

    FakeWallClock* m_clock;
    std::vector<std::function<void()>> m_held;
};

} // namespace pb::testkit
