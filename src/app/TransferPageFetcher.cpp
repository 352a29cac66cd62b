/*
 * Sends the live server's page requests through an HttpTransfer, building each query as the
 * transfer's form, and sends nothing more once cancelled. The factory functions wrap a
 * TransferPageFetcher in a class that owns its transfer, so a window holds one PageFetcher pointer
 * and the transfer lives exactly as long as that fetcher.
 */
#include "app/TransferPageFetcher.h"

#include "core/HttpForm.h"
#include "core/HttpTransfer.h"

namespace pb {
namespace {

class OwnedTransferFetcher final : public PageFetcher
{
public:
    // m_transfer is declared before m_fetcher, so it is built first and the fetcher's reference
    // binds to a living transfer; destruction runs the other way, the fetcher first.
    explicit OwnedTransferFetcher(std::unique_ptr<HttpTransfer> transfer)
        : m_transfer(std::move(transfer)), m_fetcher(*m_transfer)
    {}
    QString getPage(const QString& base, const QString& page, const QueryItems& query, int timeout,
                    AnswerSize size) override
    {
        return m_fetcher.getPage(base, page, query, timeout, size);
    }
    QString getUrl(const QString& url, int timeout, AnswerSize size) override
    {
        return m_fetcher.getUrl(url, timeout, size);
    }
    void cancel() override { m_fetcher.cancel(); }
    bool cancelled() const override { return m_fetcher.cancelled(); }

private:
    std::unique_ptr<HttpTransfer> m_transfer;
    TransferPageFetcher m_fetcher;
};

} // namespace

std::unique_ptr<PageFetcher> makeTransferPageFetcher(Waiter& waiter)
{
    // Each call makes a new QtHttpTransfer, so requests of different windows never share a
    // transfer.
    return makeTransferPageFetcher(std::make_unique<QtHttpTransfer>(waiter));
}

std::unique_ptr<PageFetcher> makeTransferPageFetcher(std::unique_ptr<HttpTransfer> transfer)
{
    return std::make_unique<OwnedTransferFetcher>(std::move(transfer));
}

QString TransferPageFetcher::getPage(const QString& base, const QString& page, const QueryItems& query,
                                     int timeoutSeconds, AnswerSize size)
{
    // After a cancel every request returns an empty text at once, without touching the transfer.
    if (m_cancelled) {
        return {};
    }
    HttpForm form;
    for (const auto& [key, value] : query) {
        form.add(key, value);
    }
    return InetOpenUrl(m_transfer, HttpUrl(base, page, form), timeoutSeconds, size);
}

QString TransferPageFetcher::getUrl(const QString& url, int timeoutSeconds, AnswerSize size)
{
    if (m_cancelled) {
        return {};
    }
    return InetOpenUrl(m_transfer, HttpUrl::fromText(url), timeoutSeconds, size);
}

void TransferPageFetcher::cancel()
{
    // The flag stops later requests from starting; the transfer's cancel ends the one under way.
    m_cancelled = true;
    m_transfer.cancel();
}

} // namespace pb
