/*
 * Tests LivePages, which turns the live-results buttons into URLs under the connection's base
 * address and opens them in a fake browser. The connection and the next draw number are read
 * through callbacks at each click, so a test can change them between clicks. FillLiveStageList
 * sets the rally, the stage and whether the rally runs; the button pages open only after it. Each
 * click returns whether a page was opened.
 */
#include <gtest/gtest.h>

#include "fakes/FakeLiveBrowser.h"
#include "results/LivePages.h"

using namespace pb;

namespace {

// The connection every test starts from. 1042 appears as numero, and the name, with its space,
// appears as pseudo and view in the URLs below.
LiveConnection official()
{
    return {2, QStringLiteral("http://live.example/rbr/"), QString(), QStringLiteral("1042"),
            QStringLiteral("Demo Driver")};
}

class LivePagesTest : public ::testing::Test
{
protected:
    LiveConnection connection = official();
    testkit::FakeLiveBrowser browser;
    // Handed out by the draw callback and sent as int in the live and results pages.
    int nextDraw = 417;
    // The lambdas capture this, so later changes to connection or nextDraw reach the next click.
    LivePages pages{browser, [this] { return connection; }, [this] { return nextDraw; }};
};

TEST_F(LivePagesTest, TheButtonsPagesInTheirKeyOrder)
{
    // Rally Winter_Cup running at stage 3; every URL below is built from these two values.
    pages.FillLiveStageList(true, QStringLiteral("Winter_Cup"), 3);
    struct Case
    {
        const char* name;
        std::function<bool()> click;
        const char* url;
    };
    const QByteArray base = "http://live.example/rbr/";
    // Each case names a button, then gives the query it must produce, keys in a fixed order and
    // spaces as %20, compared as a whole string.
    const Case cases[] = {
        {"index", [&] { return pages.cmdLiveIndex_Click(); },
         "index_live.asp?rallye=Winter_Cup&view=Demo%20Driver&LiveES=3&ES=3&c=3"},
        {"a past stage typed", [&] { return pages.cmdLiveGo_Click(QStringLiteral("2")); },
         "live.asp?int=417&pseudo=Demo%20Driver&numero=1042&rallye=Winter_Cup&ES=2&LiveES=2&c=2&view=Demo%"
         "20Driver"},
        {"results follow the live stage, not the selector", [&] { return pages.cmbLiveResults_Click(); },
         "classement_live.asp?int=417&pseudo=Demo%20Driver&numero=1042&rallye=Winter_Cup&ES=3&LiveES=3&c=3&"
         "view=Demo%"
         "20Driver"},
        {"drivers", [&] { return pages.cmdOnlineDrivers_Click(); },
         "pilotes_en_ligne.asp?pseudo=Demo%20Driver&numero=1042&rallye=Winter_Cup&ES=3&view=Demo%20Driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.click());
        EXPECT_EQ(browser.lastUrl(), base + c.url);
        // Every button navigates the same way: no history entry, no cache, the top frame and one
        // live header line.
        const LiveNavigation& how = browser.navigations().back().how;
        EXPECT_TRUE(how.noHistory);
        EXPECT_TRUE(how.noCache);
        EXPECT_EQ(how.targetFrame, "_top");
        EXPECT_EQ(how.extraHeaders, "TarvoLive: Active\r\n");
    }
}

TEST_F(LivePagesTest, PublicSessionsPrefixThePageAndEveryValueIsEncoded)
{
    // A public session puts public_ before the page name. Every value is percent-encoded,
    // including &, =, #, + and %, and é goes out as %E9.
    connection.pagePrefix = QStringLiteral("public_");
    connection.loginName = QStringLiteral("Jo & Co=1#é");
    pages.FillLiveStageList(true, QStringLiteral("Cup+100%"), 1);
    ASSERT_TRUE(pages.cmdLiveIndex_Click());
    EXPECT_EQ(browser.lastUrl(),
              "http://live.example/rbr/public_index_live.asp?rallye=Cup%2B100%25&view=Jo%20%26%"
              "20Co%3D1%23%E9&LiveES=1&ES=1&c=1");
    // The first-load index URL carries LiveES=0 and no ES or c.
    EXPECT_EQ(
        firstLoadIndexUrl(connection, QStringLiteral("Cup"), 1).toString(),
        "http://live.example/rbr/public_index_live.asp?rallye=Cup&view=Jo%20%26%20Co%3D1%23%E9&LiveES=0");
    // stageResultsUrl places the extra form fields after ES and before view, in the order they
    // were added.
    EXPECT_EQ(
        stageResultsUrl(official(), QStringLiteral("R"), 4,
                        HttpForm()
                            .add(QStringLiteral("pays"), 3)
                            .add(QStringLiteral("voiture"), QStringLiteral("Audi Quattro"))
                            .add(QStringLiteral("PM"), QStringLiteral("Gravel Mod - Group B")))
            .toString(),
        "http://live.example/rbr/live.asp?pseudo=Demo%20Driver&numero=1042&rallye=R&ES=4&pays=3&voiture=Audi%"
        "20Quattro&PM=Gravel%20Mod%20-%20Group%20B&view=Demo%20Driver");
}

TEST_F(LivePagesTest, NothingOpensAloneOrForAStageNoRallyHas)
{
    // Before any stage only other Parts' pages open; outside a rally only the index and drivers.
    EXPECT_FALSE(pages.cmdLiveIndex_Click());
    EXPECT_FALSE(pages.cmdOnlineDrivers_Click());
    // Filled with the rally not running, so the stage selector stays hidden and only the index and
    // drivers pages open.
    pages.FillLiveStageList(false, QStringLiteral("Winter_Cup"), 3);
    EXPECT_FALSE(pages.selectorShown());
    EXPECT_FALSE(pages.cmdLiveGo_Click(QStringLiteral("2")));
    EXPECT_FALSE(pages.cmbLiveResults_Click());
    EXPECT_TRUE(pages.cmdLiveIndex_Click());
    EXPECT_TRUE(pages.cmdOnlineDrivers_Click());
    EXPECT_EQ(browser.navigations().size(), 2u);

    pages.FillLiveStageList(true, QStringLiteral("Winter_Cup"), 3);
    // Selectors that are not a whole number from 1 to 15 are refused without navigating; 0, 16,
    // -1, 2.5 and empty all fail.
    for (const char* selector : {"0", "16", "-1", "two", "x", "", "2.5"}) {
        SCOPED_TRACE(selector);
        EXPECT_FALSE(pages.cmdLiveGo_Click(QString::fromLatin1(selector)));
    }
    EXPECT_EQ(browser.navigations().size(), 2u);
    // Any stage of a rally opens, also one typed beyond the last stage run.
    for (const auto& [selector, stage] :
         {std::pair{" 3 ", "3"}, std::pair{"4", "4"}, std::pair{"15", "15"}}) {
        SCOPED_TRACE(selector);
        // Surrounding spaces are trimmed, and the typed number fills ES, LiveES and c alike.
        EXPECT_TRUE(pages.cmdLiveGo_Click(QString::fromLatin1(selector)));
        EXPECT_TRUE(
            browser.lastUrl().contains(QByteArray("&ES=") + stage + "&LiveES=" + stage + "&c=" + stage + "&"))
            << browser.lastUrl().toStdString();
    }
    // The 2 earlier pages plus 3 accepted stages make 5 navigations.
    EXPECT_EQ(browser.navigations().size(), 5u);

    // The session reset turns the drivers off until the next fill; the index stays.
    pages.setOnlineDriversEnabled(false);
    EXPECT_FALSE(pages.cmdOnlineDrivers_Click());
    EXPECT_TRUE(pages.cmdLiveIndex_Click());
    pages.FillLiveStageList(false, QStringLiteral("Winter_Cup"), 3);
    EXPECT_TRUE(pages.cmdOnlineDrivers_Click());
    // The 5 before, plus one index page and one drivers page, make 7.
    EXPECT_EQ(browser.navigations().size(), 7u);

    // Mode 0 turns every page off, including a URL opened directly through OpenLivePage.
    connection.connectionMode = 0;
    EXPECT_FALSE(pages.cmdLiveIndex_Click());
    EXPECT_FALSE(pages.cmdLiveGo_Click(QStringLiteral("1")));
    EXPECT_FALSE(pages.cmbLiveResults_Click());
    EXPECT_FALSE(pages.cmdOnlineDrivers_Click());
    EXPECT_FALSE(pages.OpenLivePage(liveIndexUrl(official(), QStringLiteral("R"), 1)));
    EXPECT_EQ(browser.navigations().size(), 7u);
}

TEST_F(LivePagesTest, SavingAndNavigationErrors)
{
    // Saving goes to the browser the pages were built on.
    pages.SaveLiveWindow_Click();
    EXPECT_EQ(browser.saves(), 1);

    // The browser that failed shows the error page; another browser is left alone.
    testkit::FakeLiveBrowser startPage;
    // Of these two errors only one leads to a navigation, to navigationErrorPage() with no extra
    // headers.
    LivePages::NavigateError(startPage, NavigationError::ResourceNotFound);
    LivePages::NavigateError(startPage, NavigationError::Other);
    ASSERT_EQ(startPage.navigations().size(), 1u);
    EXPECT_EQ(startPage.navigations()[0].url, navigationErrorPage());
    EXPECT_TRUE(startPage.navigations()[0].how.extraHeaders.isEmpty());
    EXPECT_TRUE(browser.navigations().empty());
    // The error page is a data URL; decoded, it is a short UTF-8 HTML message.
    EXPECT_EQ(QUrl::fromPercentEncoding(navigationErrorPage().toEncoded()),
              "data:text/html;charset=utf-8,<br>Navigation error");
}

} // namespace
