#include "core/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "core/Text1252.h"
#include "core/Waiter.h"

namespace pb {
namespace {

QString describe(const QNetworkReply& reply)
{
    return reply.errorString();
}

} // namespace

QtHttpTransfer::QtHttpTransfer(Waiter& waiter, QObject* parent)
    : QObject(parent), m_waiter(waiter), m_manager(new QNetworkAccessManager(this))
{}

QtHttpTransfer::QtHttpTransfer(QObject* parent) : QtHttpTransfer(defaultWaiter(), parent) {}

QtHttpTransfer::~QtHttpTransfer()
{
    cancel();
}

Result<QByteArray> QtHttpTransfer::get(const HttpUrl& url, std::chrono::milliseconds timeout)
{
    return run(Method::Get, url, {}, timeout);
}

Status QtHttpTransfer::post(const HttpUrl& url, const QByteArray& body, std::chrono::milliseconds timeout)
{
    auto result = run(Method::Post, url, body, timeout);
    return result ? Status::success() : result.status();
}

bool QtHttpTransfer::isBusy() const
{
    return m_reply && !m_reply->isFinished();
}

void QtHttpTransfer::cancel()
{
    if (m_reply && !m_reply->isFinished()) {
        m_reply->abort();
    }
}

bool QtHttpTransfer::waitIdle()
{
    m_waiter.processEvents();
    return m_waiter.waitUntil([this] { return !isBusy(); }, m_timeout);
}

Result<QByteArray> QtHttpTransfer::run(Method method, const HttpUrl& url, const QByteArray& body,
                                       std::chrono::milliseconds timeout)
{
    // An earlier request of this transfer may still run when a timer handler sends during
    // another request's wait: wait for it as long as its own time-out allows.
    if (!waitIdle()) {
        return Status::failure(HttpBusy, QStringLiteral("An earlier request is still running."));
    }
    m_timeout = timeout;

    const QUrl qurl = QUrl::fromEncoded(url.encoded(), QUrl::TolerantMode);
    const QString scheme = qurl.scheme().toLower();
    if (!qurl.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        qurl.host().isEmpty()) {
        return Status::failure(HttpBadUrl, QStringLiteral("Not an http address: %1").arg(url.toString()));
    }

    QNetworkRequest request(qurl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* started = nullptr;
    if (method == Method::Get) {
        started = m_manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        started = m_manager->post(request, body);
    }
    QPointer<QNetworkReply> reply(started);
    m_reply = reply;

    const bool ended = m_waiter.waitUntil([&reply] { return !reply || reply->isFinished(); }, timeout);
    if (m_reply == reply) {
        m_reply = nullptr;
    }
    if (!reply) {
        return Status::failure(HttpCancelled, QStringLiteral("The request was dropped."));
    }
    reply->deleteLater();
    if (!ended) {
        reply->abort();
        return Status::failure(HttpTimeout, QStringLiteral("No answer within %1 ms.").arg(timeout.count()));
    }
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        return Status::failure(HttpCancelled, QStringLiteral("The request was cancelled."));
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (status >= 400 || (reply->error() >= QNetworkReply::ContentAccessDenied && status != 0)) {
        return Status::failure(HttpStatusError, QStringLiteral("The server answered %1.").arg(status));
    }
    if (reply->error() != QNetworkReply::NoError) {
        return Status::failure(HttpNetworkError, describe(*reply));
    }
    if (status != 0 && (status < 200 || status >= 300)) {
        return Status::failure(HttpStatusError, QStringLiteral("The server answered %1.").arg(status));
    }
    return reply->readAll();
}

void WaitForInet(HttpTransfer& transfer)
{
    static_cast<void>(transfer.waitIdle());
}

QString InetOpenUrl(HttpTransfer& transfer, const HttpUrl& url, int timeoutSeconds)
{
    const auto timeout = std::chrono::seconds(std::max(0, timeoutSeconds));
    auto answer = transfer.get(url, timeout);
    WaitForInet(transfer);
    return answer ? fromWin1252(*answer) : QString();
}

Status InetPostForm(HttpTransfer& transfer, ConnectionMode mode, const HttpUrl& url, const HttpForm& body,
                    int timeoutSeconds)
{
    if (mode == ConnectionMode::PlayAlone) {
        return Status::failure(HttpPlayAlone, QStringLiteral("Playing alone: nothing is sent."));
    }
    const auto timeout = std::chrono::seconds(std::max(0, timeoutSeconds));
    Status sent = transfer.post(url, body.encoded(HttpEncoding::FormBody), timeout);
    WaitForInet(transfer);
    return sent;
}

} // namespace pb
