#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/HttpTransfer.h"

namespace pb::testkit {

// A transfer that records every request and answers from a script: by page name (the last path
// segment, without the query), an answer text or a failure; anything else answers "" (a GET) or
// success (a POST). A hook runs while a request is "on the wire", as window events run during a
// real transfer's wait; a cancel from there ends that request as a failure, as a real one ends.
class FakeHttpTransfer final : public HttpTransfer
{
public:
    struct Request
    {
        QString method; // "GET" or "POST"
        QByteArray url;
        QByteArray body;
        std::chrono::milliseconds timeout{0};
        AnswerSize size = AnswerSize::Page; // a GET's; a POST's answer is never used

        QString page() const
        {
            QByteArray path = url;
            const qsizetype query = path.indexOf('?');
            if (query >= 0) {
                path.truncate(query);
            }
            return QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1));
        }
    };

    Result<QByteArray> get(const HttpUrl& url, std::chrono::milliseconds timeout, AnswerSize size) override
    {
        return run({QStringLiteral("GET"), url.encoded(), {}, timeout, size});
    }
    Status post(const HttpUrl& url, const QByteArray& body, std::chrono::milliseconds timeout) override
    {
        auto answer = run({QStringLiteral("POST"), url.encoded(), body, timeout});
        return answer ? Status::success() : answer.status();
    }
    bool isBusy() const override { return m_busy; }
    void cancel() override
    {
        ++m_cancels;
        m_cancelled = m_busy;
    }
    bool waitIdle() override { return !m_busy; }

    void answer(const QString& page, const QByteArray& text) { m_answers[page] = text; }
    void fail(const QString& page) { m_failures[page] = true; }
    void duringRequest(std::function<void(const Request&)> hook) { m_hook = std::move(hook); }

    const std::vector<Request>& requests() const { return m_requests; }
    std::vector<QString> pages() const
    {
        std::vector<QString> out;
        for (const Request& r : m_requests) {
            out.push_back(r.page());
        }
        return out;
    }
    int cancels() const { return m_cancels; }
    void clear() { m_requests.clear(); }

private:
    Result<QByteArray> run(const Request& request)
    {
        m_requests.push_back(request);
        m_busy = true;
        m_cancelled = false;
        if (m_hook) {
            const auto hook = m_hook;
            hook(request);
        }
        m_busy = false;
        if (std::exchange(m_cancelled, false)) {
            return Status::failure(HttpCancelled, QStringLiteral("The request was cancelled."));
        }
        const QString page = request.page();
        if (m_failures.count(page) != 0) {
            return Status::failure(HttpTimeout, QStringLiteral("No answer within the time-out."));
        }
        const auto it = m_answers.find(page);
        return it == m_answers.end() ? QByteArray() : it->second;
    }

    std::vector<Request> m_requests;
    std::map<QString, QByteArray> m_answers;
    std::map<QString, bool> m_failures;
    std::function<void(const Request&)> m_hook;
    bool m_busy = false;
    bool m_cancelled = false;
    int m_cancels = 0;
};

} // namespace pb::testkit
