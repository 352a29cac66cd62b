#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QMainWindow>

#include "app/MainCaptions.h"
#include "app/MainLayout.h"
#include "app/ui/BrowserPane.h"
#include "app/ui/MainMenus.h"

class QPushButton;

namespace pb {

class ChoicePanelView;
struct ChoicePanelControls;

// The places of the panes that other parts of the program fill. Each holds an empty placeholder
// until its owner puts the real pane in with MainWindow::setPane.
enum class PaneSlot : std::size_t
{
    TimesList,             // LstTab: the run's times (results); the placeholder has the columns
    RecordsPanel,          // picChrono: personal records (results)
    LiveTimesBar,          // frmTemps: the live-results tool bar (live pages)
    StageBar,              // PicBarre: the open rally's stage buttons (rally flow)
    TestTracks,            // lstBTB and its start button (preparation)
    FreePlayStarts,        // the free-play panel's GO and tool starts (preparation)
    ChampionshipControls,  // the official rally's buttons, countdown and rally box (rally flow)
    ChampionshipItinerary, // LstLive(2) (rally flow)
    ChampionshipStageBox,  // PicLive, beside LstLive(2) and shown with it (rally flow)
    PublicControls,        // the public session's buttons and countdown (rally flow)
    PublicItinerary,       // LstLive(1) (rally flow)
};
inline constexpr std::size_t kPaneSlotCount = static_cast<std::size_t>(PaneSlot::PublicItinerary) + 1;

// The main window: a thin shell that owns the widgets, lays the panes out where the layout puts
// them and passes the user's actions on as signals. It holds no state of the program and runs no
// command itself; the controllers do.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(ChoicePanelControls& choices, const BrowserPaneFactory& makeBrowser,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    MainMenus& menus() { return *m_menus; }
    ChoicePanelView& choiceView() { return *m_choiceView; }

    // WebBrowser1 below the splitter, and the session panels' own browsers.
    BrowserPane& liveBrowser() { return *m_liveBrowser; }
    BrowserPane& publicBrowser() { return *m_publicBrowser; }
    BrowserPane& championshipBrowser() { return *m_championshipBrowser; }

    // Puts a pane in its place; the window owns it from then on and lays it out.
    void setPane(PaneSlot slot, QWidget* pane);
    QWidget* pane(PaneSlot slot) const;
    // Deletes every pane put in (their places stay empty): the models they watch may go before
    // the window does.
    void removePanes();

    // Twips of the layout per pixel of the screen.
    double twipsPerPixel() const { return m_twipsPerPixel; }
    // The window's outer size in twips, as the layout reads it.
    int widthTwips() const;
    int heightTwips() const;
    // The right edge of the choice panel's car picture in twips while it shows, else 0.
    int carPictureRightTwips() const;

    // Places, shows and hides the panes as the layout says; a size below the minimum grows the
    // window.
    void applyLayout(const MainLayoutState& state);
    void showDragBar(bool shown, int topTwips);

    // Sets each named control's caption: widgets, menus and menu entries, and the times list's
    // column headers ("lstTab(N)").
    void applyCaptions(const std::vector<ControlCaption>& captions);

    void setNewsButtonVisible(bool visible);
    bool isNewsButtonVisible() const;

signals:
    // Resized while not minimised.
    void resized();
    // The car picture was shown or hidden: the session panels make room for it or take it back.
    void carPictureToggled();
    void splitterPressed();
    // The mouse's y from the handle's top, in twips, while the handle is held.
    void splitterMoved(int mouseYTwips);
    void splitterReleased();
    void newsClicked();
    void camHackClicked();
    void folderButtonReleased(const QPoint& globalPosition);
    void sendButtonClicked(const QPoint& globalPosition);
    void iniButtonClicked();
    void settingsButtonClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPanels(const BrowserPaneFactory& makeBrowser);
    void createSlots();
    void connectChoiceButtons();
    QWidget* carPicture() const;
    QWidget* slotHost(PaneSlot slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    QWidget* paneWidget(Pane pane) const;
    QRect toPixels(const TwipsRect& rect) const;
    QRect freePlayGeometry() const;
    static bool isInSessionPanel(Pane pane);
    // The session panels' height in pixels, and that of the controls inside them.
    int sessionPanelHeight(const MainLayoutState& state) const;
    int panelChildHeight(int panelHeight) const;

    ChoicePanelView* m_choiceView = nullptr;
    QWidget* m_surface = nullptr;
    std::unique_ptr<MainMenus> m_menus;
    std::unique_ptr<BrowserPane> m_liveBrowser;
    std::unique_ptr<BrowserPane> m_publicBrowser;
    std::unique_ptr<BrowserPane> m_championshipBrowser;
    std::array<QWidget*, kPaneSlotCount> m_slots{};
    QWidget* m_championshipPanel = nullptr;
    QWidget* m_publicPanel = nullptr;
    QWidget* m_freePlayPanel = nullptr;
    QWidget* m_splitterHandle = nullptr;
    QWidget* m_splitterBar = nullptr;
    QPushButton* m_news = nullptr;
    double m_twipsPerPixel = 15;
};

} // namespace pb
