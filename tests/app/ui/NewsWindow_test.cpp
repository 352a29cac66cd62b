/*
 * Checks that NewsWindow sends its browser pane exactly one navigation: the server base with the
 * news page appended, the account number as the only query value, and no target frame or extra
 * headers.
 */
#include <gtest/gtest.h>

#include "app/ui/NewsWindow.h"
#include "fakes/FakeBrowserPane.h"

using namespace pb;

TEST(NewsWindow, OpensTheDriversNewsPageOfTheLiveServer)
{
    testkit::FakeBrowserPane* pane = nullptr;
    NewsWindow window(testkit::FakeBrowserPane::factory(pane), QStringLiteral("http://live.example/rbr/"),
                      QStringLiteral("1001"));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("News Pitboard"));
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->navigations().size(), 1u);
    EXPECT_EQ(pane->navigations()[0].url.toEncoded(),
              QByteArray("http://live.example/rbr/mod_news_pitboard.asp?numero=1001"));
    EXPECT_TRUE(pane->navigations()[0].targetFrame.isEmpty());
    EXPECT_TRUE(pane->navigations()[0].extraHeaders.isEmpty());
}

TEST(NewsWindow, AnAccountNumberCannotAddKeysToTheRequest)
{
    testkit::FakeBrowserPane* pane = nullptr;
    // The ampersand and equals sign come out as %26 and %3D, so the whole text stays the single
    // value of numero instead of starting a second key.
    NewsWindow window(testkit::FakeBrowserPane::factory(pane), QStringLiteral("http://live.example/"),
                      QStringLiteral("1&admin=1"));

    ASSERT_EQ(pane->navigations().size(), 1u);
    EXPECT_EQ(pane->navigations()[0].url.toEncoded(),
              QByteArray("http://live.example/mod_news_pitboard.asp?numero=1%26admin%3D1"));
}
