#pragma once

#include <vector>

#include <QDateTime>

#include "fakes/FakeWallClock.h"
#include "rally/SystemClockSetter.h"

namespace pb::testkit {

// The PC's clock as the clock button sets it: every time asked for recorded; a refusal when the
// test gives one; otherwise the wall clock the test hands it moves to the time set.
class FakeSystemClockSetter final : public SystemClockSetter
{
public:
    explicit FakeSystemClockSetter(FakeWallClock* clock = nullptr) : m_clock(clock) {}

    Status setLocalTime(const QDateTime& local) override
    {
        set.push_back(local);
        if (!refusal.isEmpty()) {
            return Status::failure(refusal);
        }
        if (m_clock != nullptr) {
            m_clock->set(QDateTime(local.date(), local.time(), Qt::UTC).addSecs(driftSeconds));
        }
        return Status::success();
    }

    std::vector<QDateTime> set;
    QString refusal;
    qint64 driftSeconds = 0; // how far the clock ends up from the time set

private:
    FakeWallClock* m_clock;
};

} // namespace pb::testkit
