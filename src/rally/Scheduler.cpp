/*
 * Each action becomes a Qt single-shot timer owned by this object.
 */
#include "rally/Scheduler.h"

#include <QTimer>

namespace pb {

void QtScheduler::after(std::chrono::milliseconds delay, std::function<void()> action)
{
    QTimer::singleShot(delay, this, std::move(action));
}

} // namespace pb
