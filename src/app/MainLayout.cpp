/*
 * Computes the main window's pane geometry in twips, as functions that take a MainLayoutState by
 * value and return the changed copy. designLayout gives the starting state, and applyModePanels
 * sets the per-mode visibility flags. ArrangePanels recomputes positions after a size or flag
 * change, and in the online modes with a live browser it calls SizeControls to split the height
 * between the times list and the live browser. dragBarTop clamps the position of the splitter's
 * drag bar. Panes that a step does not touch keep the values an earlier step gave them.
 */
#include "app/MainLayout.h"

#include <algorithm>
#include <optional>

namespace pb {

using namespace layout;

namespace {

// Design heights of the panes whose height no rule sets.
constexpr int kPanelHeight = 1650;
constexpr int kPanelChildHeight = 1560;
constexpr int kHandleHeight = 60;
constexpr int kRecordsGap = 60;
constexpr int kSessionPanelLeft = 5565; // right of the choice lists
constexpr int kSessionPanelRightMargin = 235;
constexpr int kPictureGap = 75; // between the car picture and a session panel

} // namespace

MainLayoutState designLayout()
{
    MainLayoutState s;
    const int w = kMinimumWidth;
    const int h = kMinimumHeight;
    s.windowWidth = w;
    s.windowHeight = h;
    // At the minimum width this is 15450 - 235 - 5565 = 9650 twips. Both session panels share it,
    // and at most one of them shows in any mode.
    const int panelWidth = w - kSessionPanelRightMargin - kSessionPanelLeft;
    s[Pane::ChampionshipPanel] = {{kSessionPanelLeft, 75, panelWidth, kPanelHeight}, true};
    s[Pane::PublicPanel] = {{kSessionPanelLeft, 75, panelWidth, kPanelHeight}, true};
    s[Pane::FreePlayPanel] = {{6500, 75, 4100, kPanelHeight}, true};
    s[Pane::TestTrackPanel] = {{10710, 75, 4500, kPanelHeight}, true};
    s[Pane::CarPicture] = {{8100, 75, 2500, kPanelHeight}, true};
    // At the minimum height the list is 9000 - 4650 = 4350 twips tall.
    s[Pane::TimesList] = {{115, kTimesListTop, w - 340, h - 4650}, true};
    // The records panel sits in the bottom reserve. At the minimum height its top is 9000 - 900 -
    // 1650 + 60 = 6510 and its height is 1650 - 60 = 1590, which leaves a 60-twip gap above it.
    s[Pane::RecordsPanel] = {{115, h - kBrowserBottomMargin - kRecordsReserve + kRecordsGap, w - 340,
                              kRecordsReserve - kRecordsGap},
                             true};
    // The handle belongs to the live browser: without it, it would only lie over the times list.
    s[Pane::SplitterHandle] = {{115, kLiveBrowserTop - kHandleHeight, w - 340, kHandleHeight}, false};
    // The drag bar starts on the handle's rectangle and stays hidden until a drag.
    s[Pane::SplitterBar] = {s[Pane::SplitterHandle].rect, false};
    // placeLiveBrowser keeps this 2000-twip height until SizeControls recomputes it.
    s[Pane::LiveBrowser] = {{115, kLiveBrowserTop, w - 340, 2000}, false};
    s[Pane::LiveTimesBar] = {{145, kLiveBrowserTop + 30, 9000, 450}, false};
    s[Pane::ProgressBar] = {{120, h - 800, w - 360, 250}, true};
    s[Pane::StageBar] = {{w - 6130, h - 800, 6000, 300}, true};
    s[Pane::PublicBrowser] = {{2530, 45, panelWidth - 2620, kPanelChildHeight}, true};
    s[Pane::PublicItinerary] = {{2530, 45, panelWidth - 2620, kPanelChildHeight}, false};
    s[Pane::ChampionshipBrowser] = {{2580, 45, panelWidth - 2670, kPanelChildHeight}, true};
    s[Pane::ChampionshipItinerary] = {{4935, 45, panelWidth - 5000, kPanelChildHeight}, false};
    return s;
}

MainLayoutState applyModePanels(MainLayoutState s, ConnectionMode mode)
{
    // One column per mode; an empty cell keeps the design state.
    using Cell = std::optional<bool>;
    struct Row
    {
        Cell championship, publicPanel, freePlay, testTrack, timesBar, hour, send, liveMenu, stageBar, random,
            gameMenu;
    };
    constexpr Cell shown = true;
    constexpr Cell hidden = false;
    constexpr Cell keep = std::nullopt;
    static constexpr Row kRows[] = {
        // play alone
        {hidden, hidden, shown, shown, hidden, hidden, hidden, hidden, hidden, keep, keep},
        // public sessions
        {hidden, shown, hidden, hidden, hidden, keep, hidden, keep, keep, hidden, hidden},
        // championships
        {shown, hidden, hidden, hidden, shown, keep, keep, keep, keep, hidden, hidden},
    };
    // Indexes the table by the mode's underlying value. The mode must be 0, 1 or 2, and the row
    // order must follow ConnectionMode's values.
    const Row& row = kRows[static_cast<std::size_t>(mode)];
    // A keep cell leaves its target untouched, so on an already-changed state those flags keep
    // whatever the earlier call set.
    const auto set = [](bool& target, Cell cell) {
        if (cell) {
            target = *cell;
        }
    };
    set(s[Pane::ChampionshipPanel].visible, row.championship);
    set(s[Pane::PublicPanel].visible, row.publicPanel);
    set(s[Pane::FreePlayPanel].visible, row.freePlay);
    set(s[Pane::TestTrackPanel].visible, row.testTrack);
    set(s[Pane::LiveTimesBar].visible, row.timesBar);
    set(s.hourButtonEnabled, row.hour);
    set(s.sendButtonVisible, row.send);
    set(s.liveMenuVisible, row.liveMenu);
    set(s[Pane::StageBar].visible, row.stageBar);
    set(s.randomButtonVisible, row.random);
    set(s.gameMenuVisible, row.gameMenu);
    // Play alone puts the progress bar back at its design left; the online modes leave its left as
    // it was.
    if (mode == ConnectionMode::PlayAlone) {
        s[Pane::ProgressBar].rect.left = 120;
    }
    return s;
}

MainLayoutState ArrangePanels(MainLayoutState s, const LayoutInput& input)
{
    // 1. The minimum size, width first.
    s.windowWidth = std::max(input.width, kMinimumWidth);
    s.windowHeight = std::max(input.height, kMinimumHeight);
    const int w = s.windowWidth;
    const int h = s.windowHeight;

    // 2. and 3. The session panels span the window right of the choice lists, and of the car
    // picture while it shows, so that the picture is seen whole in every mode. An open rally or
    // session needs the whole width for its itinerary and stage buttons; its entry puts the
    // picture away.
    const bool sessionUnderway = input.rallyInProgress || input.sessionOpen;
    // Example: while the picture shows, its right edge is 8100 + 2500 = 10600, so the panels start
    // at max(5565, 10675) = 10675. Once a rally or session opens, pictureRight is 0 and they start
    // at 5565.
    const int pictureRight = sessionUnderway ? 0 : input.carPictureRight;
    const int panelLeft = std::max(kSessionPanelLeft, pictureRight + kPictureGap);
    for (Pane panel : {Pane::ChampionshipPanel, Pane::PublicPanel}) {
        TwipsRect& r = s[panel].rect;
        // Only the height is kept from the previous state. The width runs to 235 twips from the
        // right edge; at the minimum width with the picture showing it is 15450 - 235 - 10675 =
        // 4540.
        r = {panelLeft, 75, w - kSessionPanelRightMargin - panelLeft, r.height};
    }
    // These are reset to their design places on every run; the test-track panel and the picture do
    // not follow the window's size.
    s[Pane::TestTrackPanel].rect.left = 10710;
    s[Pane::TestTrackPanel].rect.top = 75;
    s[Pane::CarPicture].rect.left = 8100;
    s[Pane::CarPicture].rect.top = 75;

    // 4. The times list, shorter by the records panel's reserve when the panel shows (the panel
    // itself sits in that reserve).
    TwipsRect& times = s[Pane::TimesList].rect;
    // With the records panel shown at 9000 high, the list gets 9000 - 4650 - 1650 = 2700 twips.
    const int reserve = input.viewChronoManager ? kRecordsReserve : 0;
    times = {115, kTimesListTop, w - 340, std::max(0, h - 4650 - reserve)};
    s[Pane::RecordsPanel].visible = input.viewChronoManager;
    s[Pane::RecordsPanel].rect = {115, h - kBrowserBottomMargin - kRecordsReserve + kRecordsGap, w - 340,
                                  kRecordsReserve - kRecordsGap};

    // 5. The mode's own panes.
    const auto placeLiveBrowser = [&s, w] {
        TwipsRect& browser = s[Pane::LiveBrowser].rect;
        browser = {115, kLiveBrowserTop, w - 340, browser.height};
        s[Pane::LiveBrowser].visible = true;
        s[Pane::SplitterHandle].visible = true;
        TwipsRect& handle = s[Pane::SplitterHandle].rect;
        handle.left = browser.left;
        handle.width = browser.width;
    };
    switch (input.mode) {
    case ConnectionMode::PlayAlone:
        s[Pane::ProgressBar].rect.width = w - 360;
        break;
    case ConnectionMode::Public: {
        s[Pane::LiveTimesBar].visible = false;
        // The progress bar ends at 120 + (w - 6250) = w - 6130, exactly where the stage bar
        // begins.
        s[Pane::ProgressBar].rect.width = w - 6250;
        s.saveLiveWindowEnabled = false;
        // This is read after the session panels were resized above, so the browser and the
        // itinerary follow the new panel width.
        const int panelWidth = s[Pane::PublicPanel].rect.width;
        if (input.rallyInProgress) {
            s[Pane::PublicBrowser].visible = false;
            TwipsRect& list = s[Pane::PublicItinerary].rect;
            list = {2530, 45, panelWidth - 2620, list.height};
            s[Pane::PublicItinerary].visible = true;
            placeLiveBrowser();
            // The handle's current top is passed as the wanted top, so a dragged position survives
            // each relayout and is only clamped to the bottom limit.
            s = SizeControls(std::move(s), s[Pane::SplitterHandle].rect.top, input.viewChronoManager);
        } else {
            TwipsRect& browser = s[Pane::PublicBrowser].rect;
            browser = {2530, 45, panelWidth - 2620, browser.height};
            s[Pane::PublicBrowser].visible = true;
            s[Pane::PublicItinerary].visible = false;
        }
        break;
    }
    case ConnectionMode::Championship: {
        s[Pane::ProgressBar].rect.width = w - 6250;
        const int panelWidth = s[Pane::ChampionshipPanel].rect.width;
        TwipsRect& browser = s[Pane::ChampionshipBrowser].rect;
        browser = {2580, 45, panelWidth - 2670, browser.height};
        TwipsRect& list = s[Pane::ChampionshipItinerary].rect;
        list = {4935, 45, panelWidth - 5000, list.height};
        // With neither flag set, no live browser, times bar or handle shows. The browser and
        // itinerary widths above are still recomputed.
        if (!input.rallyInProgress && !input.sessionOpen) {
            s[Pane::LiveTimesBar].visible = false;
            s[Pane::LiveBrowser].visible = false;
            s[Pane::SplitterHandle].visible = false;
            s.saveLiveWindowEnabled = false;
        } else {
            placeLiveBrowser();
            s.saveLiveWindowEnabled = true;
            const TwipsRect& live = s[Pane::LiveBrowser].rect;
            TwipsRect& bar = s[Pane::LiveTimesBar].rect;
            // The times bar sits 30 twips inside the browser's corner. SizeControls then sets its
            // top to the handle's bottom plus 30, which is the same place, since the browser
            // starts at the handle's bottom.
            bar.left = live.left + 30;
            bar.top = live.top + 30;
            s[Pane::LiveTimesBar].visible = true;
            s = SizeControls(std::move(s), s[Pane::SplitterHandle].rect.top, input.viewChronoManager);
        }
        break;
    }
    }
    return s;
}

MainLayoutState SizeControls(MainLayoutState s, int wantedTop, bool viewChronoManager)
{
    const int h = s.windowHeight;
    const int reserve = viewChronoManager ? kRecordsReserve : 0;
    TwipsRect& handle = s[Pane::SplitterHandle].rect;
    // Example: at height 9000 the handle can go no lower than 9000 - 1200 = 7800, so a wanted top
    // of 8000 becomes 7800. No clamp at the top is applied here.
    handle.top = std::min(wantedTop, h - kPlacedBottomLimit);
    const TwipsRect& browser = s[Pane::LiveBrowser].rect;
    handle.left = browser.left;
    handle.width = browser.width;
    TwipsRect& bar = s[Pane::SplitterBar].rect;
    bar.left = browser.left;
    bar.width = browser.width;

    // The times list ends where the handle starts; with the handle at 4900 the list is 4900 - 3750
    // = 1150 tall.
    s[Pane::TimesList].rect.height = std::max(0, handle.top - kTimesListTop);
    TwipsRect& live = s[Pane::LiveBrowser].rect;
    live.top = handle.bottom();
    s[Pane::LiveTimesBar].rect.top = handle.bottom() + 30;
    // Example: at 9000 high, with the handle's top at 4900 (so its bottom is at 4960) and records
    // shown, the height is 9000 - 4960 - 900 - 1650 = 1490. A handle near the bottom can bring
    // this down to 0.
    live.height = std::max(0, h - live.top - kBrowserBottomMargin - reserve);
    return s;
}

// Example: a handle at 6000 and a mouse 200 below it give 6200. In a 9000-high window the lower
// limit is 9000 - 3800 = 5200, so the result is 5200. The top limit is tested first, so it wins
// when the two limits cross.
int dragBarTop(int handleTop, int mouseY, int windowHeight)
{
    const int position = handleTop + mouseY;
    if (position < kDragTopLimit) {
        return kDragTopLimit;
    }
    if (position > windowHeight - kDragBottomLimit) {
        return windowHeight - kDragBottomLimit;
    }
    return position;
}

} // namespace pb
