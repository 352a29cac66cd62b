/*
 * Checks free functions of the main window model: where a stored window rectangle is placed among
 * the screens, and the page names, URLs and captions used by the load and Help menus.
 */
#include <gtest/gtest.h>

#include "app/MainWindowModel.h"

namespace pb {
namespace {

TEST(MainWindowModel, StoredRectangleOffEveryScreenMovesOntoTheFirst)
{
    // Two side-by-side screens, each 19200 by 16200, so the desktop spans x from 0 to 38400.
    const std::vector<WindowRect> screens = {{0, 0, 19200, 16200}, {19200, 0, 19200, 16200}};
    struct Case
    {
        const char* name;
        WindowRect stored;
        WindowRect placed;
    };
    // A rectangle is kept as stored while it overlaps any screen, even mostly off it, as -5000 to
    // 10450 does. Otherwise it moves to the first screen's origin and keeps its size.
    const Case cases[] = {
        {"on the first screen", {100, 100, 15450, 9000}, {100, 100, 15450, 9000}},
        {"on the second screen", {25000, 300, 15450, 9000}, {25000, 300, 15450, 9000}},
        {"partly off the edge", {-5000, 100, 15450, 9000}, {-5000, 100, 15450, 9000}},
        {"right of every screen", {40000, 100, 15450, 9000}, {0, 0, 15450, 9000}},
        {"below every screen", {100, 17000, 15450, 9000}, {0, 0, 15450, 9000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeOnDesktop(c.stored, screens), c.placed);
    }
    // With no screens at all, the rectangle comes back unchanged.
    EXPECT_EQ(placeOnDesktop({40000, 0, 10, 10}, {}), (WindowRect{40000, 0, 10, 10}));
}

TEST(MainWindowModel, PagesAndAnswersOfTheLoadAndTheHelpMenu)
{
    // Only the exact lower-case "ok" shows the button; other letter case, spaces, line ends or a
    // longer word do not.
    for (const char* answer : {"OK", "ok ", " ok", "ok\r\n", "", "okay"}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(newsAnswerShowsButton(QString::fromLatin1(answer)));
    }
    EXPECT_TRUE(newsAnswerShowsButton(QStringLiteral("ok")));

    EXPECT_EQ(pagePrefixForMode(ConnectionMode::Public), "public_");
    EXPECT_EQ(pagePrefixForMode(ConnectionMode::Championship), "");
    EXPECT_EQ(pagePrefixForMode(ConnectionMode::PlayAlone), std::nullopt);
    EXPECT_EQ(startPageName(ConnectionMode::Public), "public_moment.asp");
    EXPECT_EQ(startPageName(ConnectionMode::Championship), "live_week.asp");

    // With a live server, the help page is appended to its address. Without one, the fixed
    // server's scheme, host and port are kept and its path is replaced.
    EXPECT_EQ(helpPageUrl(QStringLiteral("http://live.test/x/"), QStringLiteral("http://files.test/")),
              "http://live.test/x/aide_logiciel.asp?acces=log");
    // Play alone: no live server, the fixed server's help.
    EXPECT_EQ(helpPageUrl(QString(), QStringLiteral("http://files.test:8080/some/")),
              "http://files.test:8080/x/aide_logiciel.asp?acces=log");
    EXPECT_EQ(contractualTimesUrl(QString()), "temps_forfaitaires.asp?autonome=1");
    EXPECT_EQ(liveResultsSiteUrl(QStringLiteral("http://www.assoc.test/")),
              "http://www.assoc.test/tarvolive10");
    EXPECT_EQ(baseCaption(QStringLiteral("0.6"), QStringLiteral("for 1.2")),
              "Interface Pitboard2010 0.6 - for 1.2");
    EXPECT_EQ(SurfaceNames()[5], "Monte-Carlo");
}

} // namespace
} // namespace pb
