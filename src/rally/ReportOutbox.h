#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <QString>

#include "core/HttpTransfer.h"
#include "core/Result.h"
#include "rally/RunReports.h"

namespace pb {

class Scheduler;

// The reports of a run, sent in the order they were made, one at a time, on the window's
// transfer. Queuing never waits: the handler that reports returns at once and the next timer
// tick comes as usual; the outbox sends from the event loop. A slow server only makes the queue
// wait; every report keeps its place and gets its own time-out, so none is dropped to make room.
// A report that fails is not sent again (a lost result reaches the server later through the
// re-send pages); its caller hears of the failure.
class ReportOutbox
{
public:
    using Answer = Result<QString>;
    using Done = std::function<void(const Answer&)>;

    // mode is read at each send: in play-alone mode no POST leaves the machine.
    ReportOutbox(HttpTransfer& transfer, const ConnectionMode& mode, Scheduler& scheduler);
    ReportOutbox(const ReportOutbox&) = delete;
    ReportOutbox& operator=(const ReportOutbox&) = delete;

    // Queues a report. done receives the answer of a GET (Windows-1252 text), an empty answer for
    // a POST the server took, or the failure.
    void send(ReportRequest request, Done done = {});
    // Runs the action once every report queued before it has been answered or has failed.
    void then(std::function<void()> action);

    // Reports queued and not yet answered, the one on the wire included.
    int pending() const { return static_cast<int>(m_queue.size()); }
    bool isIdle() const { return m_queue.empty(); }
    // Whether the outbox is sending now: the request on the window's transfer is one of its reports
    // (or one of its actions runs), which nothing else may cancel.
    bool isSending() const { return m_sending; }

private:
    struct Item
    {
        std::optional<ReportRequest> request;
        Done done;
        std::function<void()> action;
    };
    void schedule();
    void pump();
    Answer transmit(const ReportRequest& request);

    HttpTransfer& m_transfer;
    const ConnectionMode& m_mode;
    Scheduler& m_scheduler;
    std::deque<Item> m_queue;
    bool m_scheduled = false;
    bool m_sending = false;
};

} // namespace pb
