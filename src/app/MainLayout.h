#pragma once

#include <array>
#include <cstddef>

#include "core/HttpTransfer.h"

namespace pb {

// A rectangle in twips (1440 to the inch), the main window's design unit. Children of a panel are
// measured from the panel's top left corner, the others from the window's client area.
struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const TwipsRect&) const = default;
};

// The panes of the main window that the layout and the mode table place, show or hide.
enum class Pane : std::size_t
{
    ChampionshipPanel,     // picchp(0): the official rally's controls, its browser and itinerary
    PublicPanel,           // picchp(1): the public session's controls, its browser and itinerary
    FreePlayPanel,         // picchp(2): the free-play start buttons (not moved by the layout; the
                           // window keeps it under the choice panel's own start buttons)
    TestTrackPanel,        // picchp(3): the BTB and RX test tracks
    CarPicture,            // PicImage
    RecordsPanel,          // picChrono
    TimesList,             // LstTab
    SplitterHandle,        // imgsplitter, between the times list and the live browser
    SplitterBar,           // picSplitter, shown while the handle is dragged
    LiveBrowser,           // WebBrowser1, below the splitter
    LiveTimesBar,          // frmTemps, over the live browser's top left corner
    ProgressBar,           // ProgressBar1
    StageBar,              // PicBarre, the open rally's stage buttons
    PublicBrowser,         // WebBrowser(1), inside the public panel
    PublicItinerary,       // LstLive(1), inside the public panel
    ChampionshipBrowser,   // WebBrowser(2), inside the championship panel
    ChampionshipItinerary, // LstLive(2), inside the championship panel
};
inline constexpr std::size_t kPaneCount = static_cast<std::size_t>(Pane::ChampionshipItinerary) + 1;

struct PaneState
{
    TwipsRect rect;
    bool visible = true;
    bool operator==(const PaneState&) const = default;
};

// Everything of the main window that the layout and the mode table decide.
struct MainLayoutState
{
    int windowWidth = 0; // the outer size, after the minimum was enforced
    int windowHeight = 0;
    std::array<PaneState, kPaneCount> panes{};

    bool saveLiveWindowEnabled = false; // Live > Save Web Page
    bool hourButtonEnabled = true;      // cmdHour, the server's hour
    bool sendButtonVisible = true;      // cmdSend, which pops up the Live menu
    bool randomButtonVisible = true;    // cmdRandom
    bool liveMenuVisible = true;        // mnuLive
    bool gameMenuVisible = true;        // mnuGame, "Play alone"

    PaneState& operator[](Pane pane) { return panes[static_cast<std::size_t>(pane)]; }
    const PaneState& operator[](Pane pane) const { return panes[static_cast<std::size_t>(pane)]; }
};

// What the layout reads each time it runs.
struct LayoutInput
{
    int width = 0; // the window's outer size in twips
    int height = 0;
    ConnectionMode mode = ConnectionMode::PlayAlone;
    bool rallyInProgress = false;
    bool sessionOpen = false; // the second session flag
    bool viewChronoManager = false;
    // The right edge of the choice panel's car picture while it shows, 0 while it does not: the
    // session panels start right of it rather than cover it, until a rally or session opens.
    int carPictureRight = 0;
};

namespace layout {
inline constexpr int kMinimumWidth = 15450;
inline constexpr int kMinimumHeight = 9000;
inline constexpr int kRecordsReserve = 1650;
inline constexpr int kTimesListTop = 3750;
inline constexpr int kDragTopLimit = 4600;    // the drag bar stops this far from the top
inline constexpr int kDragBottomLimit = 3800; // and this far from the bottom
inline constexpr int kPlacedBottomLimit = 1200;
inline constexpr int kLiveBrowserTop = 4960;
inline constexpr int kBrowserBottomMargin = 900;
} // namespace layout

// The window as designed, before the load and the first layout: the placement of every pane, the
// splitter handle just above the live browser, the live browser, its times bar, the drag bar and
// the panels' itinerary lists hidden.
MainLayoutState designLayout();

// The mode's panels as the main window's load sets them: which panels, bars, buttons and menus
// show. Play alone shows the free-play and test-track panels and hides everything of the server;
// each online mode shows its session panel. Nothing else changes.
MainLayoutState applyModePanels(MainLayoutState state, ConnectionMode mode);

// The whole layout for the window's size, the mode and the session flags: the minimum size, the
// session panels' place (right of the choice lists, and of the car picture while it shows), the times list
// above the records panel (when shown), and in the online modes the live browser below the splitter. Panes
// the rule does not name keep what they had.
MainLayoutState ArrangePanels(MainLayoutState state, const LayoutInput& input);

// Puts the splitter handle at the wanted top (never lower than 1200 twips above the bottom) and
// divides the space between the times list above and the live browser below it. A height that
// would come out below zero is 0.
MainLayoutState SizeControls(MainLayoutState state, int wantedTop, bool viewChronoManager);

// Where the drag bar goes while the handle is dragged, given the mouse's y from the handle's top:
// between 4600 twips from the top and 3800 from the bottom.
int dragBarTop(int handleTop, int mouseY, int windowHeight);

} // namespace pb
