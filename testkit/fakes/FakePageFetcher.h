#pragma once

#include <map>
#include <vector>

#include "app/PageFetcher.h"

namespace pb::testkit {

// Answers page requests from a table keyed by the address without its query, and records each
// request with its query as the transport would receive it (values not yet encoded). Once
// cancelled, as a window's fetcher is when the window closes, nothing more goes out.
class FakePageFetcher final : public PageFetcher
{
public:
    struct Request
    {
        QString url; // base & page, or the complete address
        QueryItems query;
        int timeoutSeconds = 0;
        AnswerSize size = AnswerSize::Page;

        QString value(const QString& key) const
        {
            for (const auto& [k, v] : query) {
                if (k == key) {
                    return v;
                }
            }
            return {};
        }
    };

    QString getPage(const QString& base, const QString& page, const QueryItems& query, int timeoutSeconds,
                    AnswerSize size) override
    {
        return answer({base + page, query, timeoutSeconds, size});
    }
    QString getUrl(const QString& url, int timeoutSeconds, AnswerSize size) override
    {
        return answer({url, {}, timeoutSeconds, size});
    }
    void cancel() override { ++m_cancels; }
    bool cancelled() const override { return m_cancels > 0; }

    // An address that is not in the table answers nothing, as a server that does not answer.
    void setAnswer(const QString& url, const QString& text) { m_answers[url] = text; }

    const std::vector<Request>& requests() const { return m_requests; }
    std::vector<QString> urls() const
    {
        std::vector<QString> urls;
        for (const auto& r : m_requests) {
            urls.push_back(r.url);
        }
        return urls;
    }
    int cancels() const { return m_cancels; }
    void clear() { m_requests.clear(); }

private:
    QString answer(Request request)
    {
        if (cancelled()) {
            return {};
        }
        const auto found = m_answers.find(request.url);
        m_requests.push_back(std::move(request));
        return found == m_answers.end() ? QString() : found->second;
    }

    std::map<QString, QString> m_answers;
    std::vector<Request> m_requests;
    int m_cancels = 0;
};

} // namespace pb::testkit
