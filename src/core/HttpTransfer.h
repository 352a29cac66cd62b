#pragma once

#include <chrono>
#include <cstdint>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "core/HttpForm.h"
#include "core/Result.h"

namespace pb {

class HttpExchange;
class Waiter;

// How the driver is connected: alone (nothing is sent), to a public session or to the official
// championship.
enum class ConnectionMode : std::uint8_t
{
    PlayAlone = 0,
    Public = 1,
    Championship = 2,
};

// Codes of the Status values that the transport returns.
enum HttpErrorCode : int
{
    HttpPlayAlone = 1, // a POST in play-alone mode: deliberately not sent
    HttpBusy = 2,      // an earlier request of the same transfer did not end in time
    HttpTimeout = 3,   // no complete answer within the time-out
    HttpNetworkError = 4,
    HttpStatusError = 5, // the server answered with an error status
    HttpCancelled = 6,
    HttpBadUrl = 7,
    HttpTooLarge = 8,        // the answer passed the size the caller allows
    HttpRedirectRefused = 9, // a redirect to another host or scheme
    HttpTooManyRedirects = 10,
    HttpTransferClosed = 11, // the transfer itself was destroyed during its wait
};

// How large an answer's body may be. Answers are outside data: each is read as it arrives and the
// request ends as soon as it passes its limit, so a server that never stops sending costs neither
// time nor memory. Its head has a fixed limit of its own.
enum class AnswerSize
{
    Line, // one word or one line: "ok", a pointer file, the version notice
    Page, // a page of the association's server, however long its lists grow
};

// The largest answer of each size, in bytes.
qint64 maxAnswerBytes(AnswerSize size);

// One transfer: one request at a time, owned by the window that talks to the server. Every wait
// lets window events run, so a timer handler may start a request on the same transfer while
// another waits; it then waits for the transfer to be idle first, up to its own time-out.
//
// The time-out bounds the whole request, from the connection to the last byte of the answer. A
// redirect is followed only to the same scheme, host and port: an answer that validates a server
// must come from that server. A request that ends, however it ends, leaves nothing running behind
// it: its connection is closed and never used again.
class HttpTransfer
{
public:
    virtual ~HttpTransfer() = default;

    // A GET; the whole answer body as bytes. A connection failure, a time-out, a cancel, an
    // error status (4xx, 5xx), an answer larger than the size allows, a redirect elsewhere or a
    // chain of more than five redirects is a failure.
    virtual Result<QByteArray> get(const HttpUrl& url, std::chrono::milliseconds timeout,
                                   AnswerSize size) = 0;

    // A form POST with the header "Content-Type: application/x-www-form-urlencoded"; the answer is
    // not used (it may be a page long). Succeeds when the server took the request (a 2xx status).
    virtual Status post(const HttpUrl& url, const QByteArray& body, std::chrono::milliseconds timeout) = 0;

    // Whether a request of this transfer is running.
    virtual bool isBusy() const = 0;

    // Ends the running request; its caller sees a failure at once.
    virtual void cancel() = 0;

    // Lets events run at least once, then until the transfer is idle or the time of its last
    // request's time-out has passed. Returns whether it is idle.
    virtual bool waitIdle() = 0;
};

// The transfer on Qt Network sockets: each request on a connection of its own, read in this thread
// as the bytes arrive (HTTP/1.1, the server asked to close the connection after its answer). Not
// on QNetworkAccessManager: it reads an answer's head in its network thread in a loop that does
// not yield while the server keeps sending, so nothing here could stop, close or destroy it until
// the server stops. Time-outs run on the waiter's monotonic clock. An event during one of its
// waits may destroy the transfer (its window closing): the wait then fails (HttpTransferClosed,
// or false from waitIdle) without touching it again, and InetOpenUrl and InetPostForm do not
// wait for it afterwards.
class QtHttpTransfer final : public QObject, public HttpTransfer
{
    Q_OBJECT
public:
    explicit QtHttpTransfer(Waiter& waiter, QObject* parent = nullptr);
    explicit QtHttpTransfer(QObject* parent = nullptr);
    ~QtHttpTransfer() override;

    Result<QByteArray> get(const HttpUrl& url, std::chrono::milliseconds timeout, AnswerSize size) override;
    Status post(const HttpUrl& url, const QByteArray& body, std::chrono::milliseconds timeout) override;
    bool isBusy() const override;
    void cancel() override;
    bool waitIdle() override;

private:
    enum class Method
    {
        Get,
        Post,
    };
    Result<QByteArray> run(Method method, const HttpUrl& url, QByteArray body,
                           std::chrono::milliseconds timeout, qint64 maxBytes);
    // Runs one exchange until it ends or the deadline (on the waiter's clock) passes.
    Status await(HttpExchange& exchange, std::int64_t deadlineMs, std::chrono::milliseconds timeout);

    Waiter& m_waiter;
    HttpExchange* m_running = nullptr; // the exchange a wait is for, while it runs
    std::chrono::milliseconds m_timeout{5000};
};

// The program's three transport routines, under their own names.

// Waits for the transfer to be idle, letting events run (at most its last time-out).
void WaitForInet(HttpTransfer& transfer);

// A GET whose whole answer comes back as text (Windows-1252); the empty text on any failure,
// including an answer larger than the size allows. The connection mode is not looked at: a GET
// goes out in every mode.
QString InetOpenUrl(HttpTransfer& transfer, const HttpUrl& url, int timeoutSeconds, AnswerSize size);

// A form POST whose answer is not read. In play-alone mode nothing is sent (code HttpPlayAlone).
// The body's values are encoded by the form, a blank going out as "§".
Status InetPostForm(HttpTransfer& transfer, ConnectionMode mode, const HttpUrl& url, const HttpForm& body,
                    int timeoutSeconds = 5);

} // namespace pb
