#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QTimer>

#include "core/HttpTransfer.h"
#include "core/Waiter.h"
#include "server/StandinServerProcess.h"
#include "support/HostileHttpServer.h"

namespace pb {
namespace {

// Pages that answer late, with an error status, empty, or with Windows-1252 text.
const char* const kScenario = R"(
[server]
open-login = yes

[page slow.asp]
delay = 3000
answer = late

[page broken.asp]
status = 500
answer = Internal error

[page blank.asp]
empty = yes

[page accents.asp]
answer = Élan § café

[page slowpost.asp]
delay = 3000
)";

class HttpTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new standin::StandinServerProcess;
        ASSERT_TRUE(s_server->start(QString::fromUtf8(kScenario))) << "standin-server did not start";
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static QString base() { return s_server->baseUrl(); }
    static std::vector<standin::LoggedRequest> log() { return s_server->requests(); }

    QtHttpTransfer m_transfer{defaultWaiter()};
    static standin::StandinServerProcess* s_server;
};

standin::StandinServerProcess* HttpTransferTest::s_server = nullptr;

TEST_F(HttpTransferTest, GetSendsEveryValueEncodedAndReturnsTheWholeAnswer)
{
    HttpForm query;
    query.add(QStringLiteral("numero"), 7)
        .add(QStringLiteral("pseudo"), QStringLiteral("A&B=C"))
        .add(QStringLiteral("mdp"), QStringLiteral("\u00e9 %+#"))
        .add(QStringLiteral("infoPC"), QStringLiteral("0*1A|-5|M*S*F|PC"));
    const QString answer = InetOpenUrl(m_transfer, HttpUrl(base(), QStringLiteral("login_live.asp"), query),
                                       5, AnswerSize::Page);

    EXPECT_EQ(answer, QStringLiteral("ok"));
    const auto requests = log();
    ASSERT_FALSE(requests.empty());
    const auto& sent = requests.back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.page, "login_live.asp");
    EXPECT_EQ(sent.target,
              "/login_live.asp?numero=7&pseudo=A%26B%3DC&mdp=%E9%20%25%2B%23&infoPC=0*1A%7C-5%7CM*S*F%7CPC");
}

TEST_F(HttpTransferTest, PostSendsTheFormWithSectionSignsForBlanks)
{
    HttpForm body;
    body.add(QStringLiteral("rallye"), QStringLiteral("Spring Cup"))
        .add(QStringLiteral("pseudo"), QStringLiteral("A&B"))
        .add(QStringLiteral("PM"), QStringLiteral("\u00e9t\u00e9 - Pack 1"));
    const Status sent = InetPostForm(m_transfer, ConnectionMode::Public,
                                     HttpUrl(base(), QStringLiteral("public_post_start.asp")), body, 5);

    EXPECT_TRUE(sent.ok()) << sent.message().toStdString();
    const auto requests = log();
    ASSERT_FALSE(requests.empty());
    const auto& posted = requests.back();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.page, "public_post_start.asp");
    EXPECT_EQ(posted.body, "rallye=Spring\xA7"
                           "Cup&pseudo=A%26B&PM=%E9t%E9\xA7-\xA7Pack\xA7"
                           "1");
    EXPECT_EQ(posted.header("Content-Type"), std::optional<std::string>("application/x-www-form-urlencoded"));
}

TEST_F(HttpTransferTest, PlayAloneSendsNothing)
{
    const auto before = log().size();
    HttpForm body;
    body.add(QStringLiteral("pseudo"), QStringLiteral("x"));
    const Status sent = InetPostForm(m_transfer, ConnectionMode::PlayAlone,
                                     HttpUrl(base(), QStringLiteral("post_close.asp")), body, 5);

    EXPECT_FALSE(sent.ok());
    EXPECT_EQ(sent.code(), HttpPlayAlone);
    EXPECT_EQ(log().size(), before);
}

TEST_F(HttpTransferTest, EveryFailureGivesTheEmptyAnswer)
{
    struct Case
    {
        const char* page;
        int timeoutSeconds;
        int code;
    };
    const Case cases[] = {
        {"slow.asp", 1, HttpTimeout},        // the page answers after the time-out
        {"broken.asp", 5, HttpStatusError},  // a 500 with a text must not pass as an answer
        {"missing.asp", 5, HttpStatusError}, // 404
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const HttpUrl url(base(), QString::fromLatin1(c.page));
        auto result = m_transfer.get(url, std::chrono::seconds(c.timeoutSeconds), AnswerSize::Page);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.status().code(), c.code);
        EXPECT_FALSE(m_transfer.isBusy());
        EXPECT_EQ(InetOpenUrl(m_transfer, url, c.timeoutSeconds, AnswerSize::Page), QString());
    }

    // Nobody listens on the port once the server that held it is gone.
    standin::StandinServerProcess gone;
    ASSERT_TRUE(gone.start(QStringLiteral("[server]\n")));
    const QString closedBase = gone.baseUrl();
    gone.stop();
    auto refused = m_transfer.get(HttpUrl(closedBase, QStringLiteral("connexion_site.asp")),
                                  std::chrono::seconds(5), AnswerSize::Page);
    EXPECT_EQ(refused.status().code(), HttpNetworkError);

    auto notHttp = m_transfer.get(HttpUrl::fromText(QStringLiteral("file:///etc/passwd")),
                                  std::chrono::seconds(5), AnswerSize::Page);
    EXPECT_EQ(notHttp.status().code(), HttpBadUrl);
}

TEST_F(HttpTransferTest, AnswersAreReadAsWindows1252AndAnEmptyPageIsAnEmptyAnswer)
{
    EXPECT_EQ(InetOpenUrl(m_transfer, HttpUrl(base(), QStringLiteral("accents.asp")), 5, AnswerSize::Page),
              QStringLiteral("\u00c9lan \u00a7 caf\u00e9"));
    auto blank = m_transfer.get(HttpUrl(base(), QStringLiteral("blank.asp")), std::chrono::seconds(5),
                                AnswerSize::Page);
    ASSERT_TRUE(blank.ok());
    EXPECT_TRUE(blank->isEmpty());
}

TEST_F(HttpTransferTest, APostThatIsNotTakenInTimeIsReportedAsNotSent)
{
    const Status sent =
        InetPostForm(m_transfer, ConnectionMode::Championship,
                     HttpUrl(base(), QStringLiteral("slowpost.asp")), HttpForm().add("a", "b"), 1);
    EXPECT_EQ(sent.code(), HttpTimeout);
    EXPECT_FALSE(m_transfer.isBusy());
}

TEST_F(HttpTransferTest, CancelEndsTheRunningRequestAtOnce)
{
    QTimer::singleShot(100, [this] { m_transfer.cancel(); });
    auto result = m_transfer.get(HttpUrl(base(), QStringLiteral("slow.asp")), std::chrono::seconds(10),
                                 AnswerSize::Page);
    EXPECT_EQ(result.status().code(), HttpCancelled);
    EXPECT_FALSE(m_transfer.isBusy());
}

// A timer tick that posts while a GET of the same transfer waits must neither take the GET's
// answer nor lose its own post.
TEST_F(HttpTransferTest, ARequestStartedDuringAnotherWaitsAndBothComplete)
{
    Status nested = Status::failure(QStringLiteral("not run"));
    QTimer::singleShot(100, [this, &nested] {
        nested = InetPostForm(m_transfer, ConnectionMode::Championship,
                              HttpUrl(base(), QStringLiteral("post_close.asp")),
                              HttpForm().add("pseudo", "tick"), 15);
    });
    // Generous time-outs: the page takes 3 s, and the suite may run on a loaded machine.
    const QString answer =
        InetOpenUrl(m_transfer, HttpUrl(base(), QStringLiteral("slow.asp")), 15, AnswerSize::Page);

    EXPECT_EQ(answer, QStringLiteral("late"));
    EXPECT_TRUE(nested.ok()) << nested.message().toStdString();
    const auto requests = log();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].page, "slow.asp");
    EXPECT_EQ(requests.back().page, "post_close.asp");
    EXPECT_EQ(requests.back().body, "pseudo=tick");
}

// A window may close, destroying its transfer, in a timer tick during one of the transfer's own
// waits: a request's, a wait for it to be idle, or a request started in the tick that waits for
// the first to end. Every wait sees its transfer gone and fails at once, touching nothing of it
// again (the sanitizers of the test build would tell).
TEST_F(HttpTransferTest, ATransferDestroyedDuringItsOwnWaitEndsEveryWaitWithAFailure)
{
    const HttpUrl slow(base(), QStringLiteral("slow.asp"));
    using Tick = std::function<bool(QtHttpTransfer&)>; // what the tick runs; whether it succeeded
    struct Case
    {
        const char* what;
        Tick tick;
    };
    const Case cases[] = {
        {"during a request's wait", nullptr},
        {"during a wait for the transfer to be idle", [](QtHttpTransfer& t) { return t.waitIdle(); }},
        {"during a request that waits for the first",
         [&slow](QtHttpTransfer& t) { return t.get(slow, std::chrono::seconds(10), AnswerSize::Page).ok(); }},
        {"during InetOpenUrl",
         [&slow](QtHttpTransfer& t) { return !InetOpenUrl(t, slow, 10, AnswerSize::Page).isEmpty(); }},
        {"during InetPostForm",
         [&slow](QtHttpTransfer& t) {
             return InetPostForm(t, ConnectionMode::Championship, slow, HttpForm{}, 10).ok();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* transfer = new QtHttpTransfer(defaultWaiter());
        std::optional<bool> tickSucceeded;
        QTimer::singleShot(200, [transfer] { delete transfer; });
        if (c.tick) {
            QTimer::singleShot(100, [&c, &tickSucceeded, transfer] { tickSucceeded = c.tick(*transfer); });
        }
        const auto result = transfer->get(slow, std::chrono::seconds(10), AnswerSize::Page);
        EXPECT_EQ(result.status().code(), HttpTransferClosed);
        if (c.tick) {
            EXPECT_EQ(tickSucceeded, std::optional<bool>(false));
        }
    }
}

// Answers that never end (in their body, in their header or in interim answers before the real
// one), that are far too large, that come from elsewhere or that redirect round in a loop end the
// request early with a failure of their own; one that only drips ends at the time-out. Either way the request
// leaves nothing behind: the client closes the connection of an answer it did not take whole, and the next
// request of the same transfer, to a healthy page, answers within its normal time-out. The time bound is only
// a guard against a request that keeps reading: none of these needs more than its time-out.
TEST(HttpTransferHostileTest, EveryAnswerIsBoundedInSizeTimeAndOriginAndLeavesNothingBehind)
{
    testfixture::HostileHttpServer server;
    ASSERT_TRUE(server.ok());
    const QString base = QString::fromStdString(server.base());
    const HttpUrl healthy(base, QStringLiteral("connexion_site.asp"));
    QtHttpTransfer transfer(defaultWaiter());
    struct Case
    {
        QString url;
        bool post;
        AnswerSize size;
        int timeoutSeconds;
        int code;
        bool cut; // the server sees the client close the connection before the answer's end
    };
    const Case cases[] = {
        {base + "endless.asp", false, AnswerSize::Page, 10, HttpTooLarge, true},
        {base + "endless.asp", true, AnswerSize::Page, 10, HttpTooLarge, true},
        {base + "huge/live_serverx.txt", false, AnswerSize::Line, 10, HttpTooLarge, true},
        {base + "drip.asp", false, AnswerSize::Page, 1, HttpTimeout, true},
        {base + "away/connexion_site.asp", false, AnswerSize::Line, 10, HttpRedirectRefused, false},
        {base + "secure/connexion_site.asp", false, AnswerSize::Line, 10, HttpRedirectRefused, false},
        {base + "loop/connexion_site.asp", false, AnswerSize::Line, 10, HttpTooManyRedirects, false},
        {QString::fromStdString(server.endlessHeaderUrl()), false, AnswerSize::Line, 5, HttpTooLarge, true},
        {QString::fromStdString(server.rawUrl("endless_continue.asp")), false, AnswerSize::Line, 5,
         HttpTooLarge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + (c.post ? " (POST)" : ""));
        const int okBefore = server.okAnswers();
        const int cutBefore = server.answersCut();
        const auto url = HttpUrl::fromText(c.url);
        const auto timeout = std::chrono::seconds(c.timeoutSeconds);
        const auto started = std::chrono::steady_clock::now();
        const Status outcome =
            c.post ? transfer.post(url, "a=b", timeout) : transfer.get(url, timeout, c.size).status();
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(outcome.code(), c.code) << outcome.message().toStdString();
        EXPECT_LT(took, timeout + std::chrono::seconds(5));
        EXPECT_FALSE(transfer.isBusy());
        // Nothing answered "ok" for the refused redirects.
        EXPECT_EQ(server.okAnswers(), okBefore);
        if (c.cut) {
            EXPECT_TRUE(defaultWaiter().waitUntil([&] { return server.answersCut() > cutBefore; },
                                                  std::chrono::seconds(10)))
                << "the connection is still open";
        }
        auto next = transfer.get(healthy, std::chrono::seconds(5), AnswerSize::Line);
        EXPECT_EQ(next.valueOr("(failed)"), QByteArray("ok")) << next.status().message().toStdString();
    }

    // A redirect within the same server, from its root or relative to the page, is followed, and
    // an answer within its size passes.
    for (const char* page : {"moved/connexion_site.asp", "relative/connexion_site.asp"}) {
        SCOPED_TRACE(page);
        auto moved = transfer.get(HttpUrl(base, QString::fromLatin1(page)), std::chrono::seconds(10),
                                  AnswerSize::Line);
        ASSERT_TRUE(moved.ok()) << moved.status().message().toStdString();
        EXPECT_EQ(*moved, QByteArray("ok"));
    }
    EXPECT_EQ(
        InetOpenUrl(transfer, HttpUrl(base, QStringLiteral("good/live_serverx.txt")), 10, AnswerSize::Line),
        base + QStringLiteral("\r\n"));
}

// An answer without a stated length, nor chunks, ends with its connection: closed in order (a
// FIN), it is whole; reset (an RST) by a server that failed half-way, it is cut, whatever arrived
// before, and fails as any cut answer does. The socket reports both alike, and the reset may come
// before or after the client has read the bytes sent ahead of it: a few rounds of each.
TEST(HttpTransferHostileTest, AnAnswerEndedByItsConnectionIsWholeOnlyWhenTheConnectionClosesInOrder)
{
    testfixture::HostileHttpServer server;
    ASSERT_TRUE(server.ok());
    QtHttpTransfer transfer(defaultWaiter());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto closed =
            transfer.get(HttpUrl::fromText(QString::fromStdString(server.rawUrl("closed.asp"))),
                         std::chrono::seconds(5), AnswerSize::Page);
        ASSERT_TRUE(closed.ok()) << closed.status().message().toStdString();
        EXPECT_EQ(closed->toStdString(), server.cutBody());

        const auto cut = transfer.get(HttpUrl::fromText(QString::fromStdString(server.rawUrl("cut.asp"))),
                                      std::chrono::seconds(5), AnswerSize::Page);
        EXPECT_EQ(cut.status().code(), HttpNetworkError) << cut.valueOr("(failed)").size() << " bytes";
        EXPECT_FALSE(transfer.isBusy());
    }
}

// The path and query go out as they were given, byte for byte: an escape stays an escape ("%41"
// is not sent as "A") and a stray "%" changes nothing else of the address. What cannot stand in a
// request line (a blank, a line break) was escaped by the address itself, and the server's
// address alone is no path: it asks for "/".
TEST(HttpTransferHostileTest, TheRequestLineCarriesThePathAndQueryAsGiven)
{
    testfixture::HostileHttpServer server;
    ASSERT_TRUE(server.ok());
    QtHttpTransfer transfer(defaultWaiter());
    const QString root = QString::fromStdString(server.rawUrl(""));
    struct Case
    {
        QString address;
        const char* requestLine;
    };
    const Case cases[] = {
        {root + "echo.asp?d=%zz&f=caf%E9&g=%e9", "GET /echo.asp?d=%zz&f=caf%E9&g=%e9 HTTP/1.1"},
        {root + "echo.asp?v=%41%7e", "GET /echo.asp?v=%41%7e HTTP/1.1"},
        {root + "p%41th/echo%2Easp?%", "GET /p%41th/echo%2Easp?% HTTP/1.1"},
        {root + "echo.asp?a=b c\r\nX-Injected: 1", "GET /echo.asp?a=b%20c%0D%0AX-Injected:%201 HTTP/1.1"},
        {root + "echo.asp?page=1#top", "GET /echo.asp?page=1 HTTP/1.1"},
        {root.chopped(1) + "?q=%zz", "GET /?q=%zz HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        auto answer = transfer.get(HttpUrl::fromText(c.address), std::chrono::seconds(5), AnswerSize::Line);
        ASSERT_TRUE(answer.ok()) << answer.status().message().toStdString();
        EXPECT_EQ(server.lastRequestLine(), c.requestLine);
    }

    // No server, no request.
    auto noHost = transfer.get(HttpUrl::fromText(QStringLiteral("http:///echo.asp?d=%zz")),
                               std::chrono::seconds(5), AnswerSize::Line);
    EXPECT_EQ(noHost.status().code(), HttpBadUrl);
}

// A redirect goes where its Location says, resolved against the address of the request that met
// it: every "%" sequence as the server wrote it (one stray "%" changes nothing else, "%41%7e" is
// no "A~"), "." and ".." segments removed whatever the Location's form, no fragment sent, and only
// what cannot stand in a request line escaped. One that leads to another scheme or server is
// refused, and its message shows no user info.
TEST(HttpTransferHostileTest, ARedirectGoesWhereTheServerSentIt)
{
    testfixture::HostileHttpServer server;
    ASSERT_TRUE(server.ok());
    QtHttpTransfer transfer(defaultWaiter());
    const std::string root = server.rawUrl("");                    // "http://127.0.0.1:<port>/"
    const std::string authority = root.substr(7, root.size() - 8); // "127.0.0.1:<port>"
    const std::string elsewhere = "//user:secret@localhost:" + authority.substr(authority.find(':') + 1);
    const auto follow = [&](const std::string& location) {
        return transfer.get(HttpUrl::fromText(QString::fromStdString(server.redirectingTo(location))),
                            std::chrono::seconds(5), AnswerSize::Line);
    };

    struct Case
    {
        std::string location; // sent by a page below /s/
        const char* requestLine;
    };
    const Case followed[] = {
        {"final?n=J%E9r%F4me&x=%41%7e%2F&p=100%", "GET /s/final?n=J%E9r%F4me&x=%41%7e%2F&p=100% HTTP/1.1"},
        {"final?x=%41%7e", "GET /s/final?x=%41%7e HTTP/1.1"},
        {"/s/x/../final", "GET /s/final HTTP/1.1"},
        {"/s/./final", "GET /s/final HTTP/1.1"},
        {"HTTP://" + authority + "/s/x/../final?%41", "GET /s/final?%41 HTTP/1.1"},
        {"//" + authority + "/s/./final", "GET /s/final HTTP/1.1"},
        {"../s/final#top", "GET /s/final HTTP/1.1"},
        {"final?a=b c", "GET /s/final?a=b%20c HTTP/1.1"},
    };
    for (const Case& c : followed) {
        SCOPED_TRACE(c.location);
        auto answer = follow(c.location);
        ASSERT_TRUE(answer.ok()) << answer.status().message().toStdString();
        EXPECT_EQ(*answer, QByteArray("ok"));
        EXPECT_EQ(server.lastRequestLine(), c.requestLine);
    }

    const std::string refused[] = {
        elsewhere + "/s/elsewhere",
        "http:" + elsewhere + "/s/x/../elsewhere",
        "ftp://user:secret@" + authority + "/s/elsewhere",
        "http:elsewhere",
    };
    for (const std::string& location : refused) {
        SCOPED_TRACE(location);
        const Status outcome = follow(location).status();
        EXPECT_EQ(outcome.code(), HttpRedirectRefused) << outcome.message().toStdString();
        EXPECT_TRUE(outcome.message().contains(QStringLiteral("elsewhere")))
            << outcome.message().toStdString();
        EXPECT_FALSE(outcome.message().contains(QStringLiteral("secret"))) << outcome.message().toStdString();
        EXPECT_EQ(server.lastRequestLine(), "GET /s/final?a=b%20c HTTP/1.1");
    }
}

// A page may be far longer than any the association's server sends (the sign-up's list of free
// account numbers grows with the members): it comes back whole up to the page limit, and one byte
// more is refused rather than cut.
TEST(HttpTransferHostileTest, APageComesBackWholeUpToItsLimitAndNoFurther)
{
    testfixture::HostileHttpServer server;
    ASSERT_TRUE(server.ok());
    const QString base = QString::fromStdString(server.base());
    QtHttpTransfer transfer(defaultWaiter());
    const qint64 limit = maxAnswerBytes(AnswerSize::Page);
    struct Case
    {
        qint64 bytes;
        bool whole;
    };
    for (const Case& c : {Case{200'000, true}, Case{limit, true}, Case{limit + 1, false}}) {
        SCOPED_TRACE(c.bytes);
        const HttpUrl url(base, QStringLiteral("sized/%1.asp").arg(c.bytes));
        auto page = transfer.get(url, std::chrono::seconds(10), AnswerSize::Page);
        if (c.whole) {
            ASSERT_TRUE(page.ok()) << page.status().message().toStdString();
            EXPECT_EQ(page->toStdString(), server.sizedPage(static_cast<std::size_t>(c.bytes)));
        } else {
            EXPECT_EQ(page.status().code(), HttpTooLarge);
        }
    }
}

} // namespace
} // namespace pb
