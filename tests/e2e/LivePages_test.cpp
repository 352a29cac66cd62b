// The live pages as the stand-in association server receives them: each button's address byte for
// byte and the client header on the request, through a browser that really asks the server.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "e2e/support/BrowserFetch.h"
#include "results/LivePages.h"
#include "server/StandinServerProcess.h"

namespace {

using namespace pb;

// A browser without a screen: it asks for the page over HTTP with the navigation's headers and
// keeps the answer. A page that cannot be reached is reported like a browser reports it.
class HttpLiveBrowser final : public LiveBrowser
{
public:
    void navigate(const QUrl& url, const LiveNavigation& how) override
    {
        const std::unique_ptr<QNetworkReply> reply =
            e2e::fetchAsBrowser(m_network, url, how.extraHeaders, how.noCache);
        page = reply->readAll();
        if (reply->error() == QNetworkReply::ConnectionRefusedError ||
            reply->error() == QNetworkReply::HostNotFoundError) {
            LivePages::NavigateError(*this, NavigationError::ResourceNotFound);
            errorShown = true;
        }
    }
    void savePage() override {}

    QByteArray page;
    bool errorShown = false;

private:
    QNetworkAccessManager m_network;
};

TEST(LivePagesServer, TheServerReceivesEachPageWithTheClientHeader)
{
    standin::StandinServerProcess server;
    ASSERT_TRUE(server.start(QStringLiteral("[server]\nopen-login = yes\n[rally Winter_Cup]\nstages = 3\n")));
    LiveConnection connection{2, server.baseUrl(), QString(), QStringLiteral("1042"),
                              QStringLiteral("Jo & Co")};
    HttpLiveBrowser browser;
    LivePages pages(
        browser, [&] { return connection; }, [] { return 7; });
    pages.FillLiveStageList(true, QStringLiteral("Winter_Cup"), 3);

    ASSERT_TRUE(pages.cmdLiveIndex_Click());
    EXPECT_TRUE(browser.page.contains("Live index"));
    ASSERT_TRUE(pages.cmdLiveGo_Click(QStringLiteral("2")));
    ASSERT_TRUE(pages.cmbLiveResults_Click());
    ASSERT_TRUE(pages.cmdOnlineDrivers_Click());
    connection.pagePrefix = QStringLiteral("public_");
    ASSERT_TRUE(pages.cmdLiveIndex_Click());

    const std::vector<standin::LoggedRequest> requests = server.requests();
    const std::vector<std::string> targets = {
        "/index_live.asp?rallye=Winter_Cup&view=Jo%20%26%20Co&LiveES=3&ES=3&c=3",
        "/live.asp?int=7&pseudo=Jo%20%26%20Co&numero=1042&rallye=Winter_Cup&ES=2&LiveES=2&c=2&view=Jo%20%26%"
        "20Co",
        "/classement_live.asp?int=7&pseudo=Jo%20%26%20Co&numero=1042&rallye=Winter_Cup&ES=3&LiveES=3&c=3&"
        "view=Jo%20%"
        "26%20Co",
        "/pilotes_en_ligne.asp?pseudo=Jo%20%26%20Co&numero=1042&rallye=Winter_Cup&ES=3&view=Jo%20%26%20Co",
        "/public_index_live.asp?rallye=Winter_Cup&view=Jo%20%26%20Co&LiveES=3&ES=3&c=3",
    };
    ASSERT_EQ(requests.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target, targets[i]);
        EXPECT_EQ(requests[i].header("TarvoLive"), std::optional<std::string>("Active"));
    }

    // The server gone: the pane shows the navigation error page.
    server.stop();
    ASSERT_TRUE(pages.cmdLiveIndex_Click());
    EXPECT_TRUE(browser.errorShown);
}

} // namespace
