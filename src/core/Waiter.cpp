#include "core/Waiter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace pb {
namespace {

// Small slices keep the window responsive without spinning the processor.
constexpr int kSliceMs = 10;

std::int64_t monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

std::int64_t EventLoopWaiter::nowMs() const
{
    return monotonicMs();
}

void EventLoopWaiter::processEvents()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void EventLoopWaiter::sleep(std::chrono::milliseconds duration)
{
    waitUntil([] { return false; }, duration);
}

bool EventLoopWaiter::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout.count());
    while (true) {
        if (condition()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        const int slice = static_cast<int>(std::min<qint64>(kSliceMs, deadline.remainingTime()));
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, slice);
        }
        QThread::msleep(static_cast<unsigned long>(std::max(1, slice / 2)));
    }
}

Waiter& defaultWaiter()
{
    static EventLoopWaiter waiter;
    return waiter;
}

} // namespace pb
