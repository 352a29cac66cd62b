#pragma once

#include <QDateTime>

#include "rally/WallClock.h"

namespace pb::testkit {

// A wall clock the test sets and moves.
class FakeWallClock final : public WallClock
{
public:
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
};

} // namespace pb::testkit
