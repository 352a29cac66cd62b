#include "rally/ReportOutbox.h"

#include <chrono>

#include "core/Text1252.h"
#include "rally/Scheduler.h"

namespace pb {

ReportOutbox::ReportOutbox(HttpTransfer& transfer, const ConnectionMode& mode, Scheduler& scheduler)
    : m_transfer(transfer), m_mode(mode), m_scheduler(scheduler)
{}

void ReportOutbox::send(ReportRequest request, Done done)
{
    m_queue.push_back({std::move(request), std::move(done), {}});
    schedule();
}

void ReportOutbox::then(std::function<void()> action)
{
    m_queue.push_back({std::nullopt, {}, std::move(action)});
    schedule();
}

void ReportOutbox::schedule()
{
    if (m_scheduled || m_sending) {
        return; // the running pump takes the new item in turn
    }
    m_scheduled = true;
    m_scheduler.after(std::chrono::milliseconds(0), [this] {
        m_scheduled = false;
        pump();
    });
}

void ReportOutbox::pump()
{
    // The transport lets window events run while it waits for an answer, so a timer tick may
    // queue more reports meanwhile, or even reach here again: the pump that is already sending
    // takes them in order.
    if (m_sending) {
        return;
    }
    m_sending = true;
    while (!m_queue.empty()) {
        Item& item = m_queue.front();
        if (item.request) {
            const Answer answer = transmit(*item.request);
            const Done done = std::move(item.done);
            m_queue.pop_front();
            if (done) {
                done(answer);
            }
        } else {
            const std::function<void()> action = std::move(item.action);
            m_queue.pop_front();
            if (action) {
                action();
            }
        }
    }
    m_sending = false;
}

ReportOutbox::Answer ReportOutbox::transmit(const ReportRequest& request)
{
    if (request.method == ReportMethod::Post) {
        if (m_mode == ConnectionMode::PlayAlone) {
            return Status::failure(HttpPlayAlone, QStringLiteral("Playing alone: nothing is sent."));
        }
        const Status sent =
            m_transfer.post(request.url, request.body.encoded(HttpEncoding::FormBody), request.timeout);
        if (!sent) {
            return sent;
        }
        return QString();
    }
    const Result<QByteArray> answer = m_transfer.get(request.url, request.timeout, AnswerSize::Page);
    if (!answer) {
        return answer.status();
    }
    return fromWin1252(*answer);
}

} // namespace pb
