#include "core/HttpTransfer.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include "core/HttpAnswer.h"
#include "core/Text1252.h"
#include "core/UriReference.h"
#include "core/Waiter.h"
#include "platform/ConnectionResetWatch.h"

namespace pb {
namespace {

// A redirect chain longer than this is a loop or a server gone wrong.
constexpr int kMaxRedirects = 5;

// What the socket holds before this thread takes it; every read takes all it holds, and once the
// answer is done nothing more is read.
constexpr qint64 kSocketBufferBytes = 64 * 1024;

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int effectivePort(const QUrl& url)
{
    return url.port(isHttps(url) ? 443 : 80);
}

bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a request goes: its server (scheme, host and port), read by QUrl, and its path and query
// exactly as the address has them. (QUrl would send "%41" as "A", and, reading an address that
// holds one stray "%" tolerantly, would escape every "%" in it again.)
struct RequestTarget
{
    QByteArray origin; // "scheme://authority", as written
    QUrl server;
    QByteArray path; // the path and query of the request line: "/" at least, without the fragment
};

bool isHttpScheme(const QByteArray& scheme)
{
    return scheme.compare("http", Qt::CaseInsensitive) == 0 ||
           scheme.compare("https", Qt::CaseInsensitive) == 0;
}

// Empty when the address is no http or https address with a host. What cannot stand in a request
// line is escaped (an HttpUrl has done so already); nothing else of the path is touched.
std::optional<RequestTarget> requestTarget(QByteArrayView address)
{
    const UriReference parts = UriReference::parse(address);
    if (!parts.scheme || !isHttpScheme(*parts.scheme) || !parts.authority) {
        return std::nullopt;
    }
    RequestTarget target;
    target.origin = *parts.scheme + "://" + *parts.authority;
    target.server = QUrl::fromEncoded(target.origin, QUrl::TolerantMode);
    target.path = escapeForRequestLine(parts.path + (parts.query ? '?' + *parts.query : QByteArray()));
    if (!target.path.startsWith('/')) {
        target.path.prepend('/');
    }
    if (!target.server.isValid() || target.server.host().isEmpty()) {
        return std::nullopt;
    }
    return target;
}

// The address a redirect names: its Location resolved against the address of the request that
// met it, on the bytes the server wrote, so that every "%" sequence goes out as written.
QByteArray redirectAddress(const RequestTarget& from, const QByteArray& location)
{
    return resolveReference(from.origin + from.path, location);
}

// An address as a message may show it: without the user info of its server's part, which may
// hold a password, and escaped where it holds what cannot be shown.
QString shownAddress(const QByteArray& address)
{
    UriReference parts = UriReference::parse(address);
    if (parts.authority) {
        parts.authority->remove(0, parts.authority->lastIndexOf('@') + 1);
    }
    return QString::fromLatin1(escapeForRequestLine(parts.toBytes()));
}

QByteArray requestBytes(bool post, const RequestTarget& target, const QByteArray& body)
{
    QByteArray request =
        (post ? QByteArrayLiteral("POST ") : QByteArrayLiteral("GET ")) + target.path +
        QByteArrayLiteral(" HTTP/1.1\r\nHost: ") +
        target.server.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
        // The answers are small: asked for as they are, their size on the wire is their size,
        // and no compressed answer can unfold into more than the limit.
        QByteArrayLiteral("\r\nAccept-Encoding: identity\r\nConnection: close\r\n");
    if (post) {
        request += QByteArrayLiteral("Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ") +
                   QByteArray::number(body.size()) + QByteArrayLiteral("\r\n");
    }
    return request + QByteArrayLiteral("\r\n") + (post ? body : QByteArray());
}

// An event during a wait (a window closing) may destroy the transfer that waits.
Status transferClosed()
{
    return Status::failure(HttpTransferClosed, QStringLiteral("The transfer was closed during the request."));
}

Status answerFailure(HttpAnswerParser::State state, qint64 maxBytes)
{
    switch (state) {
    case HttpAnswerParser::State::HeadTooLarge:
        return Status::failure(HttpTooLarge, QStringLiteral("The answer's header is larger than %1 bytes.")
                                                 .arg(HttpAnswerParser::kMaxHeadBytes));
    case HttpAnswerParser::State::BodyTooLarge:
        return Status::failure(HttpTooLarge,
                               QStringLiteral("The answer is larger than %1 bytes.").arg(maxBytes));
    case HttpAnswerParser::State::Malformed:
        return Status::failure(HttpNetworkError, QStringLiteral("The server's answer is not HTTP."));
    case HttpAnswerParser::State::CutShort:
        return Status::failure(HttpNetworkError,
                               QStringLiteral("The connection closed before the answer was complete."));
    case HttpAnswerParser::State::Reading:
    case HttpAnswerParser::State::Complete:
        break;
    }
    return Status::success();
}

} // namespace

// One request and its answer, on a connection of its own that is closed as soon as the answer is
// complete or has failed: whatever the server sends after that is never read.
class HttpExchange
{
public:
    // An https address needs a build with TLS; run() refuses one otherwise, so that nothing meant
    // for an encrypted connection goes out in the clear.
    HttpExchange(const QUrl& url, QByteArray request, qint64 maxBytes)
        : m_parser(maxBytes), m_maxBytes(maxBytes), m_request(std::move(request))
    {
        const auto port = static_cast<quint16>(effectivePort(url));
#if QT_CONFIG(ssl)
        if (isHttps(url)) {
            auto* socket = new QSslSocket;
            m_socket.reset(socket);
            QObject::connect(socket, &QSslSocket::encrypted, socket, [this] { m_socket->write(m_request); });
            connectSocket();
            socket->connectToHostEncrypted(url.host(), port);
            return;
        }
#endif
        m_socket = std::make_unique<QTcpSocket>();
        QObject::connect(m_socket.get(), &QTcpSocket::connected, m_socket.get(),
                         [this] { m_socket->write(m_request); });
        connectSocket();
        m_socket->connectToHost(url.host(), port);
    }

    ~HttpExchange()
    {
        m_resetWatch.release();
        m_socket->abort();
    }

    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;

    bool ended() const
    {
        return m_outcome.has_value();
    }
    // Success once the whole answer has arrived, whatever its status.
    const Status& outcome() const
    {
        return *m_outcome;
    }
    const HttpAnswerParser& answer() const
    {
        return m_parser;
    }

    // Ends the exchange, closing its connection, unless it has ended already.
    void end(Status outcome)
    {
        if (m_outcome) {
            return;
        }
        m_outcome = std::move(outcome);
        m_resetWatch.release();
        m_socket->abort();
    }

private:
    // The answer's side of the socket, whichever kind it is.
    void connectSocket()
    {
        QTcpSocket* socket = m_socket.get();
        socket->setReadBufferSize(kSocketBufferBytes);
        QObject::connect(socket, &QTcpSocket::connected, socket,
                         [this] { m_resetWatch.watch(m_socket->socketDescriptor()); });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { read(); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closed(); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [this](QAbstractSocket::SocketError error) {
                             if (error == QAbstractSocket::RemoteHostClosedError) {
                                 closed();
                             } else {
                                 end(Status::failure(HttpNetworkError, m_socket->errorString()));
                             }
                         });
    }

    void read()
    {
        // The socket holds no more than its buffer: this takes it all and is done.
        while (!m_outcome && m_socket->bytesAvailable() > 0) {
            if (m_parser.take(m_socket->read(kSocketBufferBytes)) != HttpAnswerParser::State::Reading) {
                end(answerFailure(m_parser.state(), m_maxBytes));
            }
        }
    }

    void closed()
    {
        if (!m_outcome) {
            read();
        }
        if (!m_outcome && m_resetWatch.wasReset()) {
            end(Status::failure(
                HttpNetworkError,
                QStringLiteral("The server reset the connection before the answer was complete.")));
        }
        if (!m_outcome) {
            m_parser.close();
            end(answerFailure(m_parser.state(), m_maxBytes));
        }
    }

    HttpAnswerParser m_parser;
    qint64 m_maxBytes;
    QByteArray m_request;
    std::unique_ptr<QTcpSocket> m_socket;
    // The socket reports a reset like an orderly close: this tells them apart for an answer that
    // ends with its connection.
    platform::ConnectionResetWatch m_resetWatch;
    std::optional<Status> m_outcome;
};

qint64 maxAnswerBytes(AnswerSize size)
{
    switch (size) {
    case AnswerSize::Line:
        return 1024;
    case AnswerSize::Page:
        break;
    }
    // Far above any page of the association's server, the longest being lists that grow with the
    // members (the sign-up's free account numbers); a server that never stops still costs little.
    return 4 * 1024 * 1024;
}

QtHttpTransfer::QtHttpTransfer(Waiter& waiter, QObject* parent) : QObject(parent), m_waiter(waiter) {}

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
    return m_running != nullptr && !m_running->ended();
}

void QtHttpTransfer::cancel()
{
    if (m_running != nullptr) {
        m_running->end(Status::failure(HttpCancelled, QStringLiteral("The request was cancelled.")));
    }
}

// Every wait lets events run, and one of them may destroy this transfer: once it is gone, a wait
// touches nothing of it and fails.
bool QtHttpTransfer::waitIdle()
{
    const QPointer<QtHttpTransfer> alive(this);
    Waiter& waiter = m_waiter;
    const std::chrono::milliseconds timeout = m_timeout;
    waiter.processEvents();
    return waiter.waitUntil([this, &alive] { return alive.isNull() || !isBusy(); }, timeout) &&
           !alive.isNull();
}

Status QtHttpTransfer::await(HttpExchange& exchange, std::int64_t deadlineMs,
                             std::chrono::milliseconds timeout)
{
    const QPointer<QtHttpTransfer> alive(this);
    m_running = &exchange;
    const auto left = std::chrono::milliseconds(std::max<std::int64_t>(0, deadlineMs - m_waiter.nowMs()));
    const bool ended = m_waiter.waitUntil([&exchange] { return exchange.ended(); }, left);
    if (alive.isNull()) {
        exchange.end(transferClosed());
        return transferClosed();
    }
    // A request started during this wait has ended already and let go of the transfer.
    if (m_running == &exchange) {
        m_running = nullptr;
    }
    if (!ended) {
        exchange.end(
            Status::failure(HttpTimeout, QStringLiteral("No answer within %1 ms.").arg(timeout.count())));
    }
    return exchange.outcome();
}

Result<QByteArray> QtHttpTransfer::run(Method method, const HttpUrl& url, QByteArray body,
                                       std::chrono::milliseconds timeout, qint64 maxBytes)
{
    // An earlier request of this transfer may still run when a timer handler sends during
    // another request's wait: wait for it as long as its own time-out allows.
    const QPointer<QtHttpTransfer> alive(this);
    const bool idle = waitIdle();
    if (alive.isNull()) {
        return transferClosed();
    }
    if (!idle) {
        return Status::failure(HttpBusy, QStringLiteral("An earlier request is still running."));
    }
    m_timeout = timeout;

    std::optional<RequestTarget> target = requestTarget(url.encoded());
    if (!target) {
        return Status::failure(HttpBadUrl, QStringLiteral("Not an http address: %1").arg(url.toString()));
    }
#if !QT_CONFIG(ssl)
    // Without TLS an https request would go out in the clear, passwords and all.
    if (isHttps(target->server)) {
        return Status::failure(
            HttpBadUrl, QStringLiteral("This build cannot make secure connections: %1").arg(url.toString()));
    }
#endif

    // The time-out bounds the whole request, redirects included.
    const std::int64_t deadline = m_waiter.nowMs() + timeout.count();
    for (int redirects = 0;; ++redirects) {
        HttpExchange exchange(target->server, requestBytes(method == Method::Post, *target, body), maxBytes);
        Status outcome = await(exchange, deadline, timeout);
        if (!outcome.ok()) {
            return outcome;
        }
        const int status = exchange.answer().status();
        const QByteArray location = exchange.answer().header("Location");
        if (isRedirect(status) && !location.isEmpty()) {
            const QByteArray address = redirectAddress(*target, location);
            std::optional<RequestTarget> next = requestTarget(address);
            if (!next || !sameServer(target->server, next->server)) {
                return Status::failure(
                    HttpRedirectRefused,
                    QStringLiteral("Refused a redirect to another server: %1").arg(shownAddress(address)));
            }
            if (redirects == kMaxRedirects) {
                return Status::failure(
                    HttpTooManyRedirects,
                    QStringLiteral("The server redirected more than %1 times.").arg(kMaxRedirects));
            }
            // As browsers do: only a 307 or a 308 asks for the same request again.
            if (status != 307 && status != 308) {
                method = Method::Get;
                body.clear();
            }
            target = std::move(next);
            continue;
        }
        if (status < 200 || status >= 300) {
            return Status::failure(HttpStatusError, QStringLiteral("The server answered %1.").arg(status));
        }
        return exchange.answer().body();
    }
}

void WaitForInet(HttpTransfer& transfer)
{
    static_cast<void>(transfer.waitIdle());
}

QString InetOpenUrl(HttpTransfer& transfer, const HttpUrl& url, int timeoutSeconds, AnswerSize size)
{
    const auto timeout = std::chrono::seconds(std::max(0, timeoutSeconds));
    auto answer = transfer.get(url, timeout, size);
    // A transfer destroyed during its request is waited for no more.
    if (answer.status().code() != HttpTransferClosed) {
        WaitForInet(transfer);
    }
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
    if (sent.code() != HttpTransferClosed) {
        WaitForInet(transfer);
    }
    return sent;
}

} // namespace pb
