/*
 * Checks the main window's layout functions as pure transformations of a MainLayoutState.
 * designLayout gives the starting geometry, and applyModePanels switches panels, buttons and menus
 * for a connection mode. ArrangePanels places the panes for a window size and the session flags,
 * while SizeControls, fed by dragBarTop, moves the splitter between the times list and the live
 * browser. Every arranged state here starts from loaded(), so ArrangePanels always receives a
 * state that has already passed through applyModePanels. Sizes are in twips, and the expected
 * values are written as the window size less a fixed margin so the arithmetic stays visible.
 */
#include <gtest/gtest.h>

#include "app/MainLayout.h"

namespace pb {
namespace {

// Builds the state a window has right after start-up in one mode, before any resize.
MainLayoutState loaded(ConnectionMode mode)
{
    return applyModePanels(designLayout(), mode);
}

TEST(MainLayout, ModesAndSessionFlagsDecideTheLivePanes)
{
    struct Case
    {
        const char* name;
        ConnectionMode mode;
        bool rally;
        bool session;
        bool liveBrowser;    // WebBrowser1
        bool timesBar;       // frmTemps
        bool saveLiveWindow; // Live > Save Web Page
        bool splitterLaysOut;
        bool publicBrowser;   // WebBrowser(1)
        bool publicItinerary; // LstLive(1)
    };
    // Each row gives a name, a mode, rally in progress and the session flag, then the expected
    // visibility of the live browser, the live times bar, the Save Web Page item, whether the
    // splitter lays out the panes, and the public browser and itinerary. Play alone ignores both
    // flags, a public session opens its live pane only on a rally, and a championship opens it on
    // either flag.
    const Case cases[] = {
        {"play alone", ConnectionMode::PlayAlone, false, false, false, false, false, false, true, false},
        {"play alone, flags ignored", ConnectionMode::PlayAlone, true, true, false, false, false, false, true,
         false},
        {"public, idle", ConnectionMode::Public, false, false, false, false, false, false, true, false},
        {"public, session flag only", ConnectionMode::Public, false, true, false, false, false, false, true,
         false},
        {"public, rally", ConnectionMode::Public, true, false, true, false, false, true, false, true},
        {"championship, idle", ConnectionMode::Championship, false, false, false, false, false, false, true,
         false},
        {"championship, session flag", ConnectionMode::Championship, false, true, true, true, true, true,
         true, false},
        {"championship, rally", ConnectionMode::Championship, true, false, true, true, true, true, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayoutState before = loaded(c.mode);
        // The input is 20000 by 12000 twips, and the sixth field, viewChronoManager, stays false
        // so no records reserve changes the heights checked below.
        const MainLayoutState s = ArrangePanels(before, {20000, 12000, c.mode, c.rally, c.session, false});
        EXPECT_EQ(s[Pane::LiveBrowser].visible, c.liveBrowser);
        EXPECT_EQ(s[Pane::LiveTimesBar].visible, c.timesBar);
        EXPECT_EQ(s.saveLiveWindowEnabled, c.saveLiveWindow);
        EXPECT_EQ(s[Pane::PublicBrowser].visible, c.publicBrowser);
        EXPECT_EQ(s[Pane::PublicItinerary].visible, c.publicItinerary);
        const TwipsRect& handle = s[Pane::SplitterHandle].rect;
        const TwipsRect& times = s[Pane::TimesList].rect;
        const TwipsRect& live = s[Pane::LiveBrowser].rect;
        // With the splitter, the times list ends where the handle starts and the browser starts
        // where the handle ends; the browser's height is what remains above a 900-twip bottom
        // margin, so a top at 6000 gives 12000 - 6000 - 900 = 5100.
        if (c.splitterLaysOut) {
            EXPECT_EQ(times.bottom(), handle.top);
            EXPECT_EQ(live.top, handle.bottom());
            EXPECT_EQ(live.height, 12000 - live.top - 900);
            EXPECT_EQ(live.left, 115);
            EXPECT_EQ(live.width, 20000 - 340);
            EXPECT_EQ(handle.width, live.width);
        } else {
            // Without the splitter, the times list takes the full height less 4650, here 7350
            // twips.
            EXPECT_EQ(times.height, 12000 - 4650);
            // Without the splitter the live browser keeps its geometry.
            EXPECT_EQ(live, before[Pane::LiveBrowser].rect);
        }
        // The times bar sits inside the live browser, inset 30 twips from its top-left corner.
        if (c.timesBar) {
            EXPECT_EQ(s[Pane::LiveTimesBar].rect.left, live.left + 30);
            EXPECT_EQ(s[Pane::LiveTimesBar].rect.top, live.top + 30);
        }
    }
}

TEST(MainLayout, ModeTableShowsEachModesPanelsButtonsAndMenus)
{
    struct Case
    {
        ConnectionMode mode;
        bool championship, publicPanel, freePlay, testTrack, timesBar, stageBar;
        bool hour, send, random, liveMenu, gameMenu;
    };
    // Reading the columns, the stage bar, the hour button and the Live menu come with both online
    // modes. The Send button and the times bar come only with a championship, and the Random
    // button, the Game menu and the free-play and test-track panels only with play alone.
    const Case cases[] = {
        {ConnectionMode::PlayAlone, false, false, true, true, false, false, false, false, true, false, true},
        {ConnectionMode::Public, false, true, false, false, false, true, true, false, false, true, false},
        {ConnectionMode::Championship, true, false, false, false, true, true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const MainLayoutState s = loaded(c.mode);
        EXPECT_EQ(s[Pane::ChampionshipPanel].visible, c.championship);
        EXPECT_EQ(s[Pane::PublicPanel].visible, c.publicPanel);
        EXPECT_EQ(s[Pane::FreePlayPanel].visible, c.freePlay);
        EXPECT_EQ(s[Pane::TestTrackPanel].visible, c.testTrack);
        EXPECT_EQ(s[Pane::LiveTimesBar].visible, c.timesBar);
        EXPECT_EQ(s[Pane::StageBar].visible, c.stageBar);
        EXPECT_EQ(s.hourButtonEnabled, c.hour);
        EXPECT_EQ(s.sendButtonVisible, c.send);
        EXPECT_EQ(s.randomButtonVisible, c.random);
        EXPECT_EQ(s.liveMenuVisible, c.liveMenu);
        EXPECT_EQ(s.gameMenuVisible, c.gameMenu);
    }
}

TEST(MainLayout, SmallWindowIsEnlargedBeforeAnythingIsPlaced)
{
    // At 12000 by 8000 the window is below the 15450 by 9000 the test expects, so ArrangePanels
    // first enlarges it and then computes every rectangle from the enlarged size.
    const MainLayoutState s =
        ArrangePanels(loaded(ConnectionMode::Championship), {12000, 8000, ConnectionMode::Championship});
    EXPECT_EQ(s.windowWidth, 15450);
    EXPECT_EQ(s.windowHeight, 9000);
    // Each width is the window width less a fixed reserve: the championship panel loses 5800, its
    // browser a further 2670 and its itinerary 5000, so at 15450 the browser is 15450 - 5800 -
    // 2670 = 6980 twips wide.
    EXPECT_EQ(s[Pane::ChampionshipPanel].rect, (TwipsRect{5565, 75, 15450 - 5800, 1650}));
    EXPECT_EQ(s[Pane::TimesList].rect, (TwipsRect{115, 3750, 15450 - 340, 9000 - 4650}));
    EXPECT_EQ(s[Pane::ChampionshipBrowser].rect.width, 15450 - 5800 - 2670);
    EXPECT_EQ(s[Pane::ChampionshipItinerary].rect.width, 15450 - 5800 - 5000);
    EXPECT_EQ(s[Pane::ProgressBar].rect.width, 15450 - 6250);

    const MainLayoutState alone =
        ArrangePanels(loaded(ConnectionMode::PlayAlone), {16000, 9500, ConnectionMode::PlayAlone});
    // A 16000-wide play-alone window keeps its width, and its progress bar spans from 120 twips to
    // 240 short of the right edge, ending at 15760.
    EXPECT_EQ(alone[Pane::ProgressBar].rect.left, 120);
    EXPECT_EQ(alone[Pane::ProgressBar].rect.right(), 16000 - 240);
}

TEST(MainLayout, SessionPanelsStartRightOfTheCarPictureUntilARallyOpens)
{
    struct Case
    {
        const char* name;
        ConnectionMode mode;
        bool rally;
        int pictureRight; // 0: no picture shows
        int panelLeft;
    };
    // Panels start 75 twips right of the car picture's right edge but never left of their usual
    // 5565. So 7400 gives 7475, while 4000 would give 4075 and therefore stays at 5565, and 0
    // means no picture is shown. An open rally or session ignores the picture.
    const Case cases[] = {
        {"championships, picture shown", ConnectionMode::Championship, false, 7400, 7475},
        {"public sessions, picture shown", ConnectionMode::Public, false, 8500, 8575},
        {"championships, no picture", ConnectionMode::Championship, false, 0, 5565},
        {"picture left of the usual place", ConnectionMode::Public, false, 4000, 5565},
        {"rally open: the itinerary takes the width", ConnectionMode::Championship, true, 7400, 5565},
        {"session open", ConnectionMode::Public, true, 8500, 5565},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayoutState s = ArrangePanels(loaded(c.mode), {.width = 16000,
                                                                 .height = 10000,
                                                                 .mode = c.mode,
                                                                 .rallyInProgress = c.rally,
                                                                 .carPictureRight = c.pictureRight});
        // Both session panels get the same rectangle whichever mode is shown, ending 235 twips
        // from the right edge.
        for (Pane panel : {Pane::ChampionshipPanel, Pane::PublicPanel}) {
            EXPECT_EQ(s[panel].rect.left, c.panelLeft);
            EXPECT_EQ(s[panel].rect.right(), 16000 - 235);
        }
        if (c.rally) {
            continue;
        }
        // The panel's browser follows the narrower panel.
        const Pane browser =
            c.mode == ConnectionMode::Championship ? Pane::ChampionshipBrowser : Pane::PublicBrowser;
        // With the picture at 7400, the panel is 16000 - 235 - 7475 = 8290 wide, and the browser
        // ends 90 twips inside that width, at 8200.
        EXPECT_EQ(s[browser].rect.right(), s[Pane::ChampionshipPanel].rect.width - 90);
    }
}

TEST(MainLayout, RecordsPanelTakesItsReserveFromTheTimesListOrTheLiveBrowser)
{
    // With viewChronoManager set and no live pane, the records panel's 1650-twip reserve comes out
    // of the times list: 10000 - 4650 - 1650 = 10000 - 6300.
    const MainLayoutState idle = ArrangePanels(loaded(ConnectionMode::PlayAlone),
                                               {16000, 10000, ConnectionMode::PlayAlone, false, false, true});
    EXPECT_TRUE(idle[Pane::RecordsPanel].visible);
    EXPECT_EQ(idle[Pane::TimesList].rect.height, 10000 - 6300);
    EXPECT_LE(idle[Pane::TimesList].rect.bottom(), idle[Pane::RecordsPanel].rect.top);

    const LayoutInput open{16000, 10000, ConnectionMode::Championship, true, false, true};
    const MainLayoutState withRecords = ArrangePanels(loaded(ConnectionMode::Championship), open);
    LayoutInput withoutInput = open;
    withoutInput.viewChronoManager = false;
    const MainLayoutState without = ArrangePanels(loaded(ConnectionMode::Championship), withoutInput);
    // Once a rally opens the live browser, the same 1650 twips come out of the browser instead.
    EXPECT_EQ(without[Pane::LiveBrowser].rect.height - withRecords[Pane::LiveBrowser].rect.height, 1650);
    EXPECT_FALSE(without[Pane::RecordsPanel].visible);
    EXPECT_LE(withRecords[Pane::LiveBrowser].rect.bottom(), withRecords[Pane::RecordsPanel].rect.top);
}

TEST(MainLayout, SplitterClampsWhileDraggingAndWhenPlaced)
{
    struct DragCase
    {
        int handleTop, mouseY, height, expected;
    };
    // dragBarTop adds the mouse offset to the handle's top and clamps the sum. So 5000 - 600 =
    // 4400 rises to the top limit 4600, and 5000 + 900 = 5900 falls to 9000 - 3800 = 5200.
    // Meanwhile 5000 + 2000 = 7000 stays, being below 12000 - 3800 = 8200.
    const DragCase drags[] = {
        {5000, -600, 9000, 4600},                          // above the top limit
        {5000, 100, 9000, 5100},  {5000, 900, 9000, 5200}, // below H - 3800
        {5000, 200, 9000, 5200},  {5000, 2000, 12000, 7000},
    };
    for (const DragCase& d : drags) {
        SCOPED_TRACE(d.handleTop + d.mouseY);
        EXPECT_EQ(dragBarTop(d.handleTop, d.mouseY, d.height), d.expected);
    }

    // Released: the times list ends at the bar and the browser starts below the handle.
    MainLayoutState s = ArrangePanels(loaded(ConnectionMode::Championship),
                                      {16000, 10000, ConnectionMode::Championship, true, false, false});
    // Moves the handle 800 twips down from where ArrangePanels put it, after dragBarTop has
    // clamped it to the drag limits.
    s = SizeControls(s, dragBarTop(s[Pane::SplitterHandle].rect.top, 800, s.windowHeight), false);
    EXPECT_EQ(s[Pane::TimesList].rect.bottom(), s[Pane::SplitterHandle].rect.top);
    EXPECT_EQ(s[Pane::LiveBrowser].rect.top, s[Pane::SplitterHandle].rect.bottom());
    EXPECT_EQ(s[Pane::LiveTimesBar].rect.top, s[Pane::SplitterHandle].rect.bottom() + 30);

    // Placed lower than 1200 twips above the bottom: held there; the layout keeps the position.
    s = SizeControls(s, 9500, false);
    // SizeControls holds the handle at most 1200 twips above the bottom, a looser limit than the
    // 3800 of a drag, so 9500 becomes 8800.
    EXPECT_EQ(s[Pane::SplitterHandle].rect.top, 10000 - 1200);
    s = ArrangePanels(s, {16000, 10000, ConnectionMode::Championship, true, false, false});
    // ArrangePanels keeps the handle's stored top instead of placing it anew.
    EXPECT_EQ(s[Pane::SplitterHandle].rect.top, 10000 - 1200);
}

TEST(MainLayout, HeightsThatWouldBeNegativeAreZero)
{
    MainLayoutState s = ArrangePanels(loaded(ConnectionMode::Championship),
                                      {16000, 9000, ConnectionMode::Championship, true, false, true});
    // The handle held at H - 1200 leaves less than the browser's margins and the records reserve.
    s = SizeControls(s, 20000, true);
    EXPECT_EQ(s[Pane::SplitterHandle].rect.top, 9000 - 1200);
    // Following the margins checked above, 9000 - 7800 - 900 - 1650 would be -1350, so the height
    // is held at 0 rather than going negative.
    EXPECT_EQ(s[Pane::LiveBrowser].rect.height, 0);
    // A handle placed above the times list's top leaves the list no height.
    s = SizeControls(s, 2000, true);
    // A handle at 2000 is above the times list's top, so the list's height would be negative and
    // is 0, while the browser below the handle gets the room.
    EXPECT_EQ(s[Pane::TimesList].rect.height, 0);
    EXPECT_GT(s[Pane::LiveBrowser].rect.height, 0);
}

} // namespace
} // namespace pb
