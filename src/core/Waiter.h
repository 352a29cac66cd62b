#pragma once

#include <chrono>
#include <functional>

namespace pb {

// The program has one thread. Long steps wait while letting pending window events run, so timer
// ticks still arrive during a start or a transfer. Every such wait goes through a Waiter, so
// tests can run the same code on a fake clock without sleeping.
class Waiter
{
public:
    virtual ~Waiter() = default;

    // Milliseconds on a monotonic clock (not the wall clock, which the driver may change).
    virtual std::int64_t nowMs() const = 0;

    // Lets pending events run once ("DoEvents").
    virtual void processEvents() = 0;

    // Waits for the given time while letting events run.
    virtual void sleep(std::chrono::milliseconds duration) = 0;

    // Lets events run until the condition holds or the time is up; returns whether it held.
    virtual bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) = 0;
};

// The real waiter: a nested event loop with a deadline on QElapsedTimer.
class EventLoopWaiter final : public Waiter
{
public:
    std::int64_t nowMs() const override;
    void processEvents() override;
    void sleep(std::chrono::milliseconds duration) override;
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) override;
};

// The process-wide real waiter, for code that is not handed one.
Waiter& defaultWaiter();

} // namespace pb
