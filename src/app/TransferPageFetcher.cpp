#include "app/TransferPageFetcher.h"

#include "core/HttpForm.h"
#include "core/HttpTransfer.h"

namespace pb {
namespace {

class OwnedTransferFetcher final : public PageFetcher
{
public:
    explicit OwnedTransferFetcher(Waiter& waiter) : m_transfer(waiter), m_fetcher(m_transfer) {}
    QString getPage(const QString& base, const QString& page, const QueryItems& query, int timeout) override
    {
        return m_fetcher.getPage(base, page, query, timeout);
    }
    QString getUrl(const QString& url, int timeout) override { return m_fetcher.getUrl(url, timeout); }
    void cancel() override { m_fetcher.cancel(); }

private:
    QtHttpTransfer m_transfer;
    TransferPageFetcher m_fetcher;
};

} // namespace

std::unique_ptr<PageFetcher> makeTransferPageFetcher(Waiter& waiter)
{
    return std::make_unique<OwnedTransferFetcher>(waiter);
}

QString TransferPageFetcher::getPage(const QString& base, const QString& page, const QueryItems& query,
                                     int timeoutSeconds)
{
    HttpForm form;
    for (const auto& [key, value] : query) {
        form.add(key, value);
    }
    return InetOpenUrl(m_transfer, HttpUrl(base, page, form), timeoutSeconds);
}

QString TransferPageFetcher::getUrl(const QString& url, int timeoutSeconds)
{
    return InetOpenUrl(m_transfer, HttpUrl::fromText(url), timeoutSeconds);
}

void TransferPageFetcher::cancel()
{
    m_transfer.cancel();
}

} // namespace pb
