#include "core/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "core/Text1252.h"
#include "core/Waiter.h"

namespace pb {
namespace {

// A redirect chain longer than this is a loop or a server gone wrong.
constexpr int kMaxRedirects = 5;

QString describe(const QNetworkReply& reply)
{
    return reply.errorString();
}

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

} // namespace

qint64 maxAnswerBytes(AnswerSize size)
{
    switch (size) {
    case AnswerSize::Line:
        return 1024;
    case AnswerSize::Page:
        break;
    }
    return 64 * 1024;
}

QtHttpTransfer::QtHttpTransfer(Waiter& waiter, QObject* parent)
    : QObject(parent), m_waiter(waiter), m_manager(new QNetworkAccessManager(this))
{}

QtHttpTransfer::QtHttpTransfer(QObject* parent) : QtHttpTransfer(defaultWaiter(), parent) {}

QtHttpTransfer::~QtHttpTransfer()
{
    cancel();
}

Result<QByteArray> QtHttpTransfer::get(const HttpUrl& url, std::chrono::milliseconds timeout, AnswerSize size)
{
    return run(Method::Get, url, {}, timeout, maxAnswerBytes(size));
}

Status QtHttpTransfer::post(const HttpUrl& url, const QByteArray& body, std::chrono::milliseconds timeout)
{
    auto result = run(Method::Post, url, body, timeout, maxAnswerBytes(AnswerSize::Page));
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
                                       std::chrono::milliseconds timeout, qint64 maxBytes)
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
    // Each redirect is looked at before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // The answers are small: asked for as they are, their size on the wire is their size, and no
    // compressed answer can unfold into more than the limit allows.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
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
    // Without a limit the network thread reads on as fast as the server sends, queueing blocks
    // faster than this thread takes them, and none is handed over while more are queued. With
    // it, the network thread holds no more than the limit (and a byte to tell that it was passed).
    // A GET is handed to the network thread at once, a POST only once the event loop runs: the
    // limit is given now and again after that hand-over, so each gets it before any answer.
    const qint64 bufferLimit = maxBytes + 1;
    reply->setReadBufferSize(bufferLimit);
    QMetaObject::invokeMethod(
        reply,
        [reply, bufferLimit] {
            if (reply) {
                reply->setReadBufferSize(bufferLimit);
            }
        },
        Qt::QueuedConnection);

    // The answer is taken as it arrives and the wait ends as soon as it is too large or goes
    // elsewhere; the reply is aborted after the wait, never from inside its own signals. The
    // connections end with this call: the reply itself is deleted later.
    QByteArray answer;
    Status refusal = Status::success();
    QObject scope;
    const auto refuse = [&refusal](Status why) {
        if (refusal.ok()) {
            refusal = std::move(why);
        }
    };
    const auto tooLarge = [maxBytes] {
        return Status::failure(HttpTooLarge,
                               QStringLiteral("The answer is larger than %1 bytes.").arg(maxBytes));
    };
    connect(reply, &QNetworkReply::redirected, &scope, [&](const QUrl& target) {
        if (!sameServer(qurl, target)) {
            refuse(Status::failure(HttpRedirectRefused,
                                   QStringLiteral("Refused a redirect to another server: %1")
                                       .arg(target.toDisplayString(QUrl::RemoveUserInfo))));
            return;
        }
        emit reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &scope, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            refuse(tooLarge());
        }
    });
    connect(reply, &QNetworkReply::readyRead, &scope, [&] {
        if (!refusal.ok()) {
            return;
        }
        answer.append(reply->read(maxBytes + 1 - answer.size()));
        if (answer.size() > maxBytes) {
            refuse(tooLarge());
        }
    });

    // An error ends the wait as well: a reply that reports one may never say it finished.
    bool failed = false;
    connect(reply, &QNetworkReply::errorOccurred, &scope, [&failed] { failed = true; });
    const bool ended = m_waiter.waitUntil(
        [&reply, &refusal, &failed] { return !reply || reply->isFinished() || failed || !refusal.ok(); },
        timeout);
    if (m_reply == reply) {
        m_reply = nullptr;
    }
    if (!reply) {
        return Status::failure(HttpCancelled, QStringLiteral("The request was dropped."));
    }
    reply->deleteLater();
    if (!refusal.ok()) {
        QObject::disconnect(reply, nullptr, &scope, nullptr);
        reply->abort();
        return refusal;
    }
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
    answer.append(reply->read(maxBytes + 1 - answer.size()));
    if (answer.size() > maxBytes || reply->bytesAvailable() > 0) {
        return tooLarge();
    }
    return answer;
}

void WaitForInet(HttpTransfer& transfer)
{
    static_cast<void>(transfer.waitIdle());
}

QString InetOpenUrl(HttpTransfer& transfer, const HttpUrl& url, int timeoutSeconds, AnswerSize size)
{
    const auto timeout = std::chrono::seconds(std::max(0, timeoutSeconds));
    auto answer = transfer.get(url, timeout, size);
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
