#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

namespace pb {

// The countdown's one-second timer (50 ms while stages are passed over). The start routines stop
// it, the driver panel's refresh, the stage refresh, the run watcher and the session reset start
// it again; the countdown itself sets its interval.
class CountdownTimer final : public QObject
{
    Q_OBJECT

public:
    explicit CountdownTimer(QObject* parent = nullptr) : QObject(parent)
    {
        m_timer.setInterval(1000);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_tick) {
                m_tick();
            }
        });
    }

    void setTick(std::function<void()> tick) { m_tick = std::move(tick); }
    void setEnabled(bool enabled)
    {
        if (enabled) {
            m_timer.start();
        } else {
            m_timer.stop();
        }
    }
    bool isEnabled() const { return m_timer.isActive(); }
    void setIntervalMs(int ms) { m_timer.setInterval(ms); }
    int intervalMs() const { return m_timer.interval(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace pb
