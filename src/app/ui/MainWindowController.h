#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

#include "app/LoginState.h"
#include "app/MainLayout.h"
#include "app/ui/BrowserPane.h"
#include "app/ui/DialogServices.h"
#include "app/ui/HelpWindows.h"
#include "app/ui/NewsWindow.h"

namespace pb {

class ChoicePanel;
class MainWindow;
class PageFetcher;
class Processes;
class RallyStateAccess;
class ShellOpener;
struct CarTable;
struct ChoicePanelControls;

// What the main window's load and commands need of the rest of the program. The steps that other
// parts of the program own come as hooks; a hook left empty is a step not built yet.
struct MainWindowServices
{
    ConnectionState& connection;
    RallyStateAccess& rally;
    DialogServices dialogs; // the settings, their store, and the prompter, waiter, sound and file picker
    ShellOpener& shell;
    Processes& processes;
    PageFetcher& fetcher; // the main window's own transfer
    const CarTable& cars; // the chosen pack's cars
    BrowserPaneFactory makeBrowser;
    ServerAddresses addresses;
    QStringList launcher; // the runner of the game folder's programs (nothing: they run directly)
    QString programVersion;

    std::function<QString()> initApplication;       // the application start-up; the configuration version
    std::function<void()> fillBtbTrackList;         // the test-track list (preparation)
    std::function<void()> showChronoRecords;        // the personal records panel (results)
    std::function<void(bool)> setHourButtonEnabled; // cmdHour (the starts' control)
    std::function<void()> closeLoginWindow;
    std::function<void(bool restart)> quitProgram; // leaves the program, back to the login when restart
};

// The main window's own share: its load in its fixed order, the layout on every resize, the
// splitter, the captions, and the commands of its menus and image buttons. It drives the window
// through its public face and the choice panel through the panel's logic.
class MainWindowController final : public QObject
{
    Q_OBJECT

public:
    MainWindowController(MainWindow& window, ChoicePanel& panel, ChoicePanelControls& controls,
                         MainWindowServices services);
    ~MainWindowController() override;

    // The window's load, then the window shown where it was left.
    void load();

    void ArrangePanels();
    void ApplyLanguage(const QString& language);
    // The normal caption, which the starts and the countdown put back.
    const QString& baseCaption() const { return m_baseCaption; }
    // Hides the live-results bar and the live browser, disables Save Web Page, lays out again.
    void hideLivePanes();
    // Hides the live-results bar alone, without a new layout: leaving an open rally hides it while
    // the rally is still open, which a layout would show again.
    void hideLiveBar();
    // The mode's session panel: the itinerary list (with the official rally's information box)
    // in place of the start page, or the start page again.
    void showItineraryPane();
    void showStartPane();
    // The pack list takes the keyboard.
    void focusPackList();
    // The records panel's close image: the panel is no longer laid out, until the settings show it
    // again; the profile keeps that at its next save.
    void btnCloseChrono_Click();

    // The commands.
    void Settings_Click();
    void cmdINI_Click();
    void cmdNews_Click();
    void cmdCamhack_Click();
    void Chat_Click();
    void OnlineHelp_Click();
    void ContractualTimes_Click();
    void About_Click();
    void openGameFolder(const QString& folder);
    // The camera field-of-view dialog of the chosen pack car (the choice panel asks for it).
    void showFieldOfView();

    const MainLayoutState& layoutState() const { return m_layout; }
    NewsWindow* newsWindow() const { return m_news.data(); }

signals:
    // The settings dialog was closed: what others took from the settings may have changed.
    void settingsChanged();

private:
    void connectWindow();
    void connectMenus();
    void showModePanels(ConnectionMode mode);
    void showSessionPane(bool itinerary);
    void checkNews();
    void openStartPages(ConnectionMode mode);
    void showChoiceLists();
    void placeWindow();
    void tellFailure(const Status& status);

    MainWindow& m_window;
    ChoicePanel& m_panel;
    ChoicePanelControls& m_controls;
    MainWindowServices m_services;
    MainLayoutState m_layout;
    QString m_baseCaption;
    bool m_dragging = false;
    int m_dragTop = 0;
    QPointer<NewsWindow> m_news;
    QPointer<PageWindow> m_help;
    QPointer<PageWindow> m_contractualTimes;
};

} // namespace pb
