#include "app/TransferPageFetcher.h"

#include "core/HttpForm.h"
#include "core/HttpTransfer.h"

namespace pb {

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
