/*
 * Builds the main window's widgets on one central surface and places them by absolute geometry
 * from a MainLayoutState whose rectangles are in twips. One twips-per-pixel scale, fixed in the
 * constructor from the choice panel's height, converts every rectangle. Panes owned elsewhere go
 * into named slot containers, which start with placeholders until setPane swaps them in. The
 * constructor creates all panels, browsers and slots before the first applyLayout, which needs
 * every one of them. User actions reach the window through button signals and an event filter on
 * the splitter handle, folder button and car picture, and leave it only as signals.
 */
#include "app/ui/MainWindow.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/NamedWidget.h"
#include "app/ui/QtFormHelpers.h"
#include "core/TimesRow.h"
#include "prep/ui/ChoicePanelView.h"

namespace pb {
namespace {

constexpr int kPanelGap = 4;    // pixels between a session panel and the progress bar below it
constexpr int kPanelInset = 45; // twips from a session panel's edge to its controls

// The splitter handle: reports the mouse while a button holds it.
class SplitterHandle final : public QFrame
{
public:
    explicit SplitterHandle(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("imgsplitter"));
        setCursor(Qt::SizeVerCursor);
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Raised);
    }
};

// Each call makes a new frame, so every slot gets its own placeholder, parented to that slot's
// host.
QWidget* emptyPlaceholder(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The times list's place before the results side puts its own in: the columns, no rows.
QWidget* timesListPlaceholder(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setColumnCount(static_cast<int>(kTimesColumnCount));
    QStringList headers;
    for (const char* title : kTimesColumnTitles) {
        headers << QString::fromLatin1(title);
    }
    list->setHeaderLabels(headers);
    list->header()->setDefaultSectionSize(80);
    return list;
}

// A place for a pane: a container whose one child fills it.
QWidget* slotContainer(QWidget* parent, const char* name, QWidget* (*placeholder)(QWidget*))
{
    // The zero-margin box layout makes the single child fill the host, so setting the host's
    // geometry sizes the pane; setPane and pane() rely on that child being item 0 of this layout.
    auto* host = new QWidget(parent);
    host->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(placeholder(host));
    return host;
}

} // namespace

MainWindow::MainWindow(ChoicePanelControls& choices, const BrowserPaneFactory& makeBrowser, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("RBR"));
    m_menus = std::make_unique<MainMenus>(*this);

    // Everything placed in twips is a child of this surface, so mapTo(m_surface, ...) gives
    // coordinates in the same space that toPixels produces.
    m_surface = new QWidget(this);
    setCentralWidget(m_surface);
    m_choiceView = new ChoicePanelView(choices, m_surface);
    m_choiceView->layout()->setContentsMargins(0, 0, 0, 0);
    m_choiceView->move(0, 0);
    // Sized from its hint before the scale is worked out, because the scale divides by its height:
    // with (kTimesListTop - 75) at, say, 4500 twips, a 300-pixel panel gives 15, while a 600-pixel
    // one gives 7.5, which is raised to 8.
    m_choiceView->resize(m_choiceView->sizeHint());
    // The choice lists fill the band above the times list: the design's twips are as large as
    // that band needs them, and never larger than a twip of a 96-dot-per-inch screen.
    m_twipsPerPixel =
        std::clamp(static_cast<double>(layout::kTimesListTop - 75) / m_choiceView->height(), 8.0, 15.0);

    // The live browser is created before the session panels, so as their earlier sibling it stacks
    // below them on the surface.
    m_liveBrowser = makeBrowser(m_surface);
    m_liveBrowser->widget()->setObjectName(QStringLiteral("WebBrowser1"));
    // Order matters: createSlots parents slots to the panels that createPanels makes and adds one
    // to the free-play panel's layout, and the minimum size and first layout below need the scale,
    // panels and slots to exist.
    createPanels(makeBrowser);
    createSlots();
    connectChoiceButtons();

    m_news = namedWidget<QPushButton>("cmdNews", QStringLiteral("News"), this);
    m_news->setVisible(false);
    connect(m_news, &QPushButton::clicked, this, &MainWindow::newsClicked);
    statusBar()->addWidget(m_news);
    // The stage bar's host is parented to the window and sits permanently on the status bar, so
    // applyLayout only shows or hides it.
    statusBar()->addPermanentWidget(slotHost(PaneSlot::StageBar));

    // The layout's minimum in twips is rounded up to whole pixels: 9000 twips is 600 pixels at 15
    // per pixel and 643 at 14.
    setMinimumSize(static_cast<int>(std::ceil(layout::kMinimumWidth / m_twipsPerPixel)),
                   static_cast<int>(std::ceil(layout::kMinimumHeight / m_twipsPerPixel)));
    applyLayout(designLayout());
}

MainWindow::~MainWindow() = default;

void MainWindow::createPanels(const BrowserPaneFactory& makeBrowser)
{
    m_championshipPanel = namedWidget<QFrame>("picchp(0)", m_surface);
    m_publicPanel = namedWidget<QFrame>("picchp(1)", m_surface);
    m_freePlayPanel = namedWidget<QFrame>("picchp(2)", m_surface);
    // The session panels lie over the choice panel's start buttons, which the online modes hide.
    for (QWidget* panel : {m_championshipPanel, m_publicPanel, m_freePlayPanel}) {
        static_cast<QFrame*>(panel)->setFrameShape(QFrame::StyledPanel);
        panel->setAutoFillBackground(true);
    }
    // Each session browser is a child of its panel, so the rectangle applyLayout gives it is taken
    // relative to that panel, not to the surface.
    m_championshipBrowser = makeBrowser(m_championshipPanel);
    m_championshipBrowser->widget()->setObjectName(QStringLiteral("WebBrowser(2)"));
    m_publicBrowser = makeBrowser(m_publicPanel);
    m_publicBrowser->widget()->setObjectName(QStringLiteral("WebBrowser(1)"));

    auto* camHack = namedWidget<QPushButton>("cmdCamhack", QStringLiteral("CamHack"), m_freePlayPanel);
    connect(camHack, &QPushButton::clicked, this, &MainWindow::camHackClicked);
    // The box layout puts CamHack first; createSlots later appends the FreePlayStarts slot after
    // it.
    auto* freePlay = new QHBoxLayout(m_freePlayPanel);
    freePlay->setContentsMargins(4, 4, 4, 4);
    freePlay->addWidget(camHack);

    // The handle's mouse events go to eventFilter, which turns them into splitter signals; the bar
    // is the outline shown during a drag and stays hidden until showDragBar.
    m_splitterHandle = new SplitterHandle(m_surface);
    m_splitterHandle->installEventFilter(this);
    m_splitterBar = namedWidget<QFrame>("picSplitter", m_surface);
    static_cast<QFrame*>(m_splitterBar)->setFrameShape(QFrame::Box);
    m_splitterBar->setVisible(false);
}

void MainWindow::createSlots()
{
    // Slots are stored by enum value and slotHost indexes the array directly, so every PaneSlot
    // must be put here.
    const auto put = [this](PaneSlot slot, QWidget* host) { m_slots[static_cast<std::size_t>(slot)] = host; };
    put(PaneSlot::TimesList, slotContainer(m_surface, "LstTab", timesListPlaceholder));
    put(PaneSlot::RecordsPanel, slotContainer(m_surface, "picChrono", emptyPlaceholder));
    put(PaneSlot::LiveTimesBar, slotContainer(m_surface, "frmTemps", emptyPlaceholder));
    // Parented to the window rather than the surface, because it goes on the status bar and not
    // into the twips layout.
    put(PaneSlot::StageBar, slotContainer(this, "PicBarre", emptyPlaceholder));
    put(PaneSlot::TestTracks, slotContainer(m_surface, "picchp(3)", emptyPlaceholder));
    // This slot is sized by the free-play panel's box layout; applyLayout never sets its geometry.
    put(PaneSlot::FreePlayStarts, slotContainer(m_freePlayPanel, "FreePlayStarts", emptyPlaceholder));
    m_freePlayPanel->layout()->addWidget(slotHost(PaneSlot::FreePlayStarts));
    // ChampionshipControls, PublicControls and ChampionshipStageBox have no Pane of their own;
    // applyLayout places them from their browser's and itinerary's rectangles.
    put(PaneSlot::ChampionshipControls,
        slotContainer(m_championshipPanel, "ChampionshipControls", emptyPlaceholder));
    put(PaneSlot::ChampionshipItinerary, slotContainer(m_championshipPanel, "LstLive(2)", emptyPlaceholder));
    put(PaneSlot::ChampionshipStageBox, slotContainer(m_championshipPanel, "PicLiveHost", emptyPlaceholder));
    put(PaneSlot::PublicControls, slotContainer(m_publicPanel, "PublicControls", emptyPlaceholder));
    put(PaneSlot::PublicItinerary, slotContainer(m_publicPanel, "LstLive(1)", emptyPlaceholder));
    // The frame over the live browser stays above it.
    slotHost(PaneSlot::LiveTimesBar)->raise();
}

void MainWindow::connectChoiceButtons()
{
    const auto button = [this](const char* name) {
        return m_choiceView->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // Each control is looked up by object name; if one is missing it is skipped, and its action
    // never reaches the window.
    if (QPushButton* folder = button("imgFolder")) {
        // Filtered rather than connected to clicked: eventFilter reports its mouse release
        // together with the pointer's global position.
        folder->installEventFilter(this);
    }
    if (QPushButton* send = button("cmdSend")) {
        // The cursor is read when the click is handled, and that point is where the live menu
        // later pops up.
        connect(send, &QPushButton::clicked, this, [this] { emit sendButtonClicked(QCursor::pos()); });
    }
    if (QPushButton* ini = button("cmdINI")) {
        connect(ini, &QPushButton::clicked, this, &MainWindow::iniButtonClicked);
    }
    if (QPushButton* settings = button("imgSettings")) {
        connect(settings, &QPushButton::clicked, this, &MainWindow::settingsButtonClicked);
    }
    // The car picture is filtered for its showing and hiding, which eventFilter turns into
    // carPictureToggled.
    if (QWidget* picture = carPicture()) {
        picture->installEventFilter(this);
    }
}

QWidget* MainWindow::carPicture() const
{
    // Looked up on every call rather than kept, so callers see whatever widget of that name the
    // choice panel holds now, or null if there is none.
    return m_choiceView->findChild<QWidget*>(QStringLiteral("PicImage"));
}

void MainWindow::setPane(PaneSlot slot, QWidget* pane)
{
    QWidget* host = slotHost(slot);
    QLayout* layout = host->layout();
    // Every item is taken out, not just the first, so the slot ends with the new pane as its only
    // item 0, which pane() reads.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // The old pane is deleted later by the event loop rather than at once, unlike in
            // removePanes.
            old->deleteLater();
        }
        delete item;
    }
    // Reparenting makes the slot host the owner, so the pane goes with the window or at the next
    // setPane or removePanes.
    pane->setParent(host);
    layout->addWidget(pane);
    pane->show();
}

void MainWindow::removePanes()
{
    for (QWidget* host : m_slots) {
        while (QLayoutItem* item = host->layout()->takeAt(0)) {
            // Deleted at once here. The placeholders go as well, so each host is left with no item
            // and pane() then returns null.
            delete item->widget();
            delete item;
        }
    }
}

QWidget* MainWindow::pane(PaneSlot slot) const
{
    // Item 0 is the slot's one child: the placeholder until setPane, and null after removePanes.
    QLayoutItem* item = slotHost(slot)->layout()->itemAt(0);
    return item != nullptr ? item->widget() : nullptr;
}

int MainWindow::widthTwips() const
{
    // Pixels times the scale, rounded to the nearest twip: 800 pixels at 15 is 12000.
    return static_cast<int>(std::lround(width() * m_twipsPerPixel));
}

int MainWindow::heightTwips() const
{
    return static_cast<int>(std::lround(height() * m_twipsPerPixel));
}

int MainWindow::carPictureRightTwips() const
{
    const QWidget* picture = carPicture();
    // isHidden is true only when the picture itself was hidden, so a picture whose ancestor is
    // hidden still counts.
    if (picture == nullptr || picture->isHidden()) {
        return 0;
    }
    // Activating the layout first makes the picture's geometry current before it is mapped, for
    // example just after it was shown or hidden.
    m_choiceView->layout()->activate();
    // This is the right edge in surface coordinates, the same space that the layout's twips
    // describe.
    const int right = picture->mapTo(m_surface, QPoint(picture->width(), 0)).x();
    return static_cast<int>(std::lround(right * m_twipsPerPixel));
}

QRect MainWindow::toPixels(const TwipsRect& r) const
{
    // Edges are converted, not sizes: two rectangles that meet in twips then meet in pixels too,
    // rather than overlapping or parting by a pixel of rounding.
    const auto px = [this](int twips) { return static_cast<int>(std::lround(twips / m_twipsPerPixel)); };
    const int left = px(r.left);
    const int top = px(r.top);
    // At 15 twips per pixel, a rectangle at left 100 and width 100 has its edges at px(100)=7 and
    // px(200)=13, so it is 6 wide, and a neighbour starting at 200 begins at 13. Negative sizes
    // are cut to 0.
    return {left, top, std::max(0, px(r.left + r.width) - left), std::max(0, px(r.top + r.height) - top)};
}

QWidget* MainWindow::paneWidget(Pane pane) const
{
    // Maps each layout pane to the widget that applyLayout places; null marks the panes this
    // window does not position, and applyLayout skips them.
    switch (pane) {
    case Pane::ChampionshipPanel:
        return m_championshipPanel;
    case Pane::PublicPanel:
        return m_publicPanel;
    case Pane::FreePlayPanel:
        return m_freePlayPanel;
    case Pane::TestTrackPanel:
        return slotHost(PaneSlot::TestTracks);
    case Pane::RecordsPanel:
        return slotHost(PaneSlot::RecordsPanel);
    case Pane::TimesList:
        return slotHost(PaneSlot::TimesList);
    case Pane::SplitterHandle:
        return m_splitterHandle;
    case Pane::LiveBrowser:
        return m_liveBrowser->widget();
    case Pane::LiveTimesBar:
        return slotHost(PaneSlot::LiveTimesBar);
    case Pane::PublicBrowser:
        return m_publicBrowser->widget();
    case Pane::PublicItinerary:
        return slotHost(PaneSlot::PublicItinerary);
    case Pane::ChampionshipBrowser:
        return m_championshipBrowser->widget();
    case Pane::ChampionshipItinerary:
        return slotHost(PaneSlot::ChampionshipItinerary);
    case Pane::SplitterBar:
    case Pane::CarPicture:  // inside the choice panel
    case Pane::ProgressBar: // inside the choice panel
    case Pane::StageBar:    // on the status bar
        break;
    }
    return nullptr;
}

void MainWindow::applyLayout(const MainLayoutState& state)
{
    // The layout's window size is rounded up to pixels. The window only grows toward it, never
    // shrinks, and is left alone while maximised: a 700×500 window against a wanted 800×400
    // becomes 800×500.
    const QSize wanted(static_cast<int>(std::ceil(state.windowWidth / m_twipsPerPixel)),
                       static_cast<int>(std::ceil(state.windowHeight / m_twipsPerPixel)));
    if (!isMaximized() && (width() < wanted.width() || height() < wanted.height())) {
        resize(std::max(width(), wanted.width()), std::max(height(), wanted.height()));
    }
    // Worked out once from the choice panel's progress bar, then used for both session panels and
    // every panel child below.
    const int panelHeight = sessionPanelHeight(state);
    // Walks every Pane by its numeric value; each pane's state supplies both its geometry and its
    // visibility.
    for (std::size_t i = 0; i < kPaneCount; ++i) {
        const Pane pane = static_cast<Pane>(i);
        QWidget* widget = paneWidget(pane);
        if (widget == nullptr) {
            continue;
        }
        // The free-play panel is placed from the choice panel's start buttons, not from its layout
        // rectangle.
        QRect geometry = pane == Pane::FreePlayPanel ? freePlayGeometry() : toPixels(state[pane].rect);
        // Only the height is overridden: the two session panels end above the progress bar, and
        // the browsers and itineraries inside them are shorter by two insets.
        if (pane == Pane::ChampionshipPanel || pane == Pane::PublicPanel) {
            geometry.setHeight(panelHeight);
        } else if (isInSessionPanel(pane)) {
            geometry.setHeight(panelChildHeight(panelHeight));
        }
        widget->setGeometry(geometry);
        widget->setVisible(state[pane].visible);
    }
    // The stage bar has no entry in paneWidget, so only its visibility follows the layout.
    slotHost(PaneSlot::StageBar)->setVisible(state[Pane::StageBar].visible);

    // The session panels' own controls take the room left of their browsers.
    for (const auto& [slot, browser] : {std::pair{PaneSlot::ChampionshipControls, Pane::ChampionshipBrowser},
                                        std::pair{PaneSlot::PublicControls, Pane::PublicBrowser}}) {
        const TwipsRect& b = state[browser].rect;
        // Placed 45 twips in from the panel's top and left, as wide as the browser's left edge
        // less 90 twips (45 on each side); the zero height is replaced next. A browser at left
        // 3045 gives controls 2955 twips wide.
        QRect controls = toPixels({45, 45, b.left - 90, 0});
        controls.setHeight(panelChildHeight(panelHeight));
        slotHost(slot)->setGeometry(controls);
    }
    // The rally's information box fills the browser's place left of the itinerary list, and shows
    // with the list.
    const TwipsRect& browser = state[Pane::ChampionshipBrowser].rect;
    const PaneState& itinerary = state[Pane::ChampionshipItinerary];
    QWidget* stageBox = slotHost(PaneSlot::ChampionshipStageBox);
    // Runs from the browser's left edge to 45 twips before the itinerary, level with the
    // itinerary's top: a browser at 3045 and an itinerary at 9045 give 5955 twips.
    QRect box = toPixels({browser.left, itinerary.rect.top, itinerary.rect.left - browser.left - 45, 0});
    box.setHeight(panelChildHeight(panelHeight));
    stageBox->setGeometry(box);
    stageBox->setVisible(itinerary.visible);
    // Menu state travels in the same layout, so one applyLayout call brings both menus and panes
    // into line.
    m_menus->setEnabled(QStringLiteral("SaveLiveWindow"), state.saveLiveWindowEnabled);
    m_menus->setMenuVisible(QStringLiteral("mnuLive"), state.liveMenuVisible);
    m_menus->setMenuVisible(QStringLiteral("mnuGame"), state.gameMenuVisible);
    slotHost(PaneSlot::LiveTimesBar)->raise();
}

bool MainWindow::isInSessionPanel(Pane pane)
{
    // These panes sit inside a session panel, and their height follows panelChildHeight rather
    // than their layout rectangle.
    return pane == Pane::ChampionshipBrowser || pane == Pane::ChampionshipItinerary ||
           pane == Pane::PublicBrowser || pane == Pane::PublicItinerary;
}

int MainWindow::sessionPanelHeight(const MainLayoutState& state) const
{
    // The session panels lie over the choice panel's start buttons, which the online modes do not
    // use, and end above its progress bar and tool buttons, which they do.
    m_choiceView->layout()->activate();
    // With the layout activated first, the progress bar's position is current before it is mapped.
    const QWidget* progress = m_choiceView->findChild<QWidget*>(QStringLiteral("ProgressBar1"));
    const QRect panel = toPixels(state[Pane::ChampionshipPanel].rect);
    // Without a progress bar, the panel keeps its layout height.
    if (progress == nullptr) {
        return panel.height();
    }
    // This is the room from the panel's top down to the progress bar, less a 4-pixel gap: a panel
    // at y 40 over a bar at y 400 is 356 pixels tall, and a bar above the panel gives 0.
    const int free = progress->mapTo(m_surface, QPoint(0, 0)).y() - panel.top() - kPanelGap;
    return std::max(0, free);
}

int MainWindow::panelChildHeight(int panelHeight) const
{
    // The inset, in whole pixels, comes off both top and bottom: at 15 twips per pixel, 45 twips
    // is 3 pixels, so a 356-pixel panel gives 350.
    return std::max(0, panelHeight - 2 * static_cast<int>(std::lround(kPanelInset / m_twipsPerPixel)));
}

QRect MainWindow::freePlayGeometry() const
{
    // Under the choice panel's own start buttons, across the rest of the panel's width.
    m_choiceView->layout()->activate();
    // With the layout activated, the first start button's position is current; without that button
    // the panel gets an empty rectangle and so has no size.
    const QWidget* starts = m_choiceView->findChild<QWidget*>(QStringLiteral("cmdTarvo"));
    if (starts == nullptr) {
        return {};
    }
    // Six pixels below the button's bottom. The width runs to the choice panel's right edge, and
    // the height is what the free-play panel's own layout asks for.
    const QPoint topLeft = starts->mapTo(m_surface, QPoint(0, starts->height() + 6));
    return {topLeft.x(), topLeft.y(), m_choiceView->geometry().right() - topLeft.x(),
            m_freePlayPanel->sizeHint().height()};
}

void MainWindow::showDragBar(bool shown, int topTwips)
{
    if (shown) {
        // The bar copies the handle's left, width and height and moves only its top, which the
        // drag gives in twips.
        QRect bar = m_splitterHandle->geometry();
        // For example, 3000 twips at 15 per pixel is pixel row 200.
        bar.moveTop(static_cast<int>(std::lround(topTwips / m_twipsPerPixel)));
        m_splitterBar->setGeometry(bar);
        m_splitterBar->raise();
    }
    m_splitterBar->setVisible(shown);
}

void MainWindow::applyCaptions(const std::vector<ControlCaption>& captions)
{
    // The view is null when the slot is empty or holds something other than an item view, and
    // column captions are then dropped.
    auto* timesView = pane(PaneSlot::TimesList) != nullptr
                          ? qobject_cast<QAbstractItemView*>(pane(PaneSlot::TimesList))
                          : nullptr;
    for (const ControlCaption& caption : captions) {
        // Each control is tried in a fixed order: a times-list column, then a menu entry, then a
        // menu, then every widget with that object name; if nothing matches, the caption is
        // skipped without error.
        if (const std::optional<int> column = timesListColumn(caption.control)) {
            if (timesView != nullptr && timesView->model() != nullptr) {
                // Column captions count from 1 and header sections from 0, so column 3 sets
                // section 2.
                timesView->model()->setHeaderData(*column - 1, Qt::Horizontal, caption.text);
            }
        } else if (QAction* action = m_menus->action(caption.control)) {
            action->setText(caption.text);
        } else if (QMenu* menu = m_menus->menu(caption.control)) {
            menu->setTitle(caption.text);
        } else {
            for (QWidget* control : findChildren<QWidget*>(caption.control)) {
                showCaption(*control, caption.text);
            }
        }
    }
}

void MainWindow::setNewsButtonVisible(bool visible)
{
    m_news->setVisible(visible);
}

bool MainWindow::isNewsButtonVisible() const
{
    // Reads the explicit hidden flag, so the answer does not depend on whether the window itself
    // is shown.
    return !m_news->isHidden();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window is left through the File menu only.
    event->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized()) {
        emit resized();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Handle mouse events are consumed by returning true; all other events go on to the base
    // filter.
    if (watched == m_splitterHandle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit splitterPressed();
            return true;
        case QEvent::MouseMove: {
            // The y is relative to the handle and converted to twips: 10 pixels below its top at
            // 15 per pixel is 150.
            const double y = static_cast<QMouseEvent*>(event)->position().y();
            emit splitterMoved(static_cast<int>(std::lround(y * m_twipsPerPixel)));
            return true;
        }
        case QEvent::MouseButtonRelease:
            emit splitterReleased();
            return true;
        default:
            break;
        }
    } else if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
               watched == carPicture()) {
        // The picture is looked up again on each event, so this fires for whatever widget
        // carPicture() finds at that moment.
        emit carPictureToggled();
    } else if (event->type() == QEvent::MouseButtonRelease &&
               watched->objectName() == QLatin1String("imgFolder")) {
        // Either mouse button opens the folder menu.
        emit folderButtonReleased(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    // Car picture and folder events are reported but not consumed, so they still reach their own
    // widgets.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pb
