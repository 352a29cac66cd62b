#pragma once

#include <memory>

#include "app/PageFetcher.h"

namespace pb {

class HttpTransfer;
class Waiter;

// The page fetcher on the HTTP transport: every value of a query is encoded by the transport's
// form, so a login name holding "&" or "=" reaches the server as one value.
class TransferPageFetcher final : public PageFetcher
{
public:
    explicit TransferPageFetcher(HttpTransfer& transfer) : m_transfer(transfer) {}

    QString getPage(const QString& base, const QString& page, const QueryItems& query, int timeoutSeconds,
                    AnswerSize size) override;
    QString getUrl(const QString& url, int timeoutSeconds, AnswerSize size) override;
    void cancel() override;
    bool cancelled() const override { return m_cancelled; }

private:
    HttpTransfer& m_transfer;
    bool m_cancelled = false;
};

// A fetcher with a transfer of its own, for a window that talks to the server.
std::unique_ptr<PageFetcher> makeTransferPageFetcher(Waiter& waiter);
// The same over the given transfer, which the fetcher then owns.
std::unique_ptr<PageFetcher> makeTransferPageFetcher(std::unique_ptr<HttpTransfer> transfer);

} // namespace pb
