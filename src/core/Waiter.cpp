#include "core/Waiter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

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
    if (QCoreApplication::instance() == nullptr) {
        // No event loop to run: just poll the condition until the deadline.
        while (!condition()) {
            if (deadline.hasExpired()) {
                return false;
            }
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kSliceMs, deadline.remainingTime())));
        }
        return true;
    }
    // Sleep in the event loop until something happens (a reply, a timer, a window event), so an
    // answer is seen at once; the heartbeat makes sure the condition and the deadline are looked
    // at every slice even when nothing happens.
    QTimer heartbeat;
    heartbeat.setInterval(kSliceMs);
    heartbeat.start();
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

Waiter& defaultWaiter()
{
    static EventLoopWaiter waiter;
    return waiter;
}

} // namespace pb
