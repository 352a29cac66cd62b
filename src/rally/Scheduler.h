#pragma once

#include <chrono>
#include <functional>

#include <QObject>

namespace pb {

// Runs an action later, from the event loop, so that what the program used to sleep for or wait
// on inside a handler becomes a continuation: the handler returns, the action follows. Tests use
// a fake that runs the actions when the test moves its clock.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    virtual void after(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

// The scheduler on Qt's timers. Actions not yet run are dropped with it.
class QtScheduler final : public QObject, public Scheduler
{
    Q_OBJECT

public:
    explicit QtScheduler(QObject* parent = nullptr) : QObject(parent) {}
    void after(std::chrono::milliseconds delay, std::function<void()> action) override;
};

} // namespace pb
