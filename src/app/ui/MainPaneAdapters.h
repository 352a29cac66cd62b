#pragma once

#include <functional>

#include <QObject>

#include "prep/RecordsPanelService.h"
#include "rally/RallyWindow.h"
#include "results/LivePages.h"

namespace pb {

class BrowserPane;
class MainWindow;
struct ChoicePanelControls;
struct SessionPanelControls;

// The rally flow's view of the main window's panes. What only changes controls' models is done
// here; what the window's controllers own (the layout, the driver panel, the focus) goes out as a
// request that the wiring connects. The flow is built before those controllers, which read its
// state, so nothing here holds them.
class MainRallyPanes final : public QObject, public RallyPanes
{
    Q_OBJECT

public:
    MainRallyPanes(ChoicePanelControls& controls, SessionPanelControls& session)
        : m_controls(controls), m_session(session)
    {}

    void enableToolIcons() override;
    void unlockStageChoices() override;
    void resetRallyPanes() override;
    void refreshDriverPanel() override { emit driverPanelRefreshRequested(); }
    void hideLivePanes() override { emit livePanesHideRequested(); }
    void arrangePanels() override { emit arrangeRequested(); }
    void showItineraryPane() override { emit itineraryPaneRequested(); }
    void showLiveLabels(const LiveLabels& labels) override;
    void focusPackList() override { emit packListFocusRequested(); }
    void setAsidePhysicsFolder() override
    {
        if (m_setAsidePhysics) {
            m_setAsidePhysics();
        }
    }
    // How the game folder's physics folder is set aside (the preparation's rule).
    void setPhysicsSetAside(std::function<void()> setAside) { m_setAsidePhysics = std::move(setAside); }

signals:
    void driverPanelRefreshRequested();
    void livePanesHideRequested();
    void arrangeRequested();
    // The mode's session panel shows the itinerary and the stage box in place of its start page,
    // or (startPaneRequested) the start page again.
    void itineraryPaneRequested();
    void startPaneRequested();
    void packListFocusRequested();

private:
    ChoicePanelControls& m_controls;
    SessionPanelControls& m_session;
    std::function<void()> m_setAsidePhysics;
};

// The rally flow's menu entries, by their names in the main window's menus, and the official
// panel's entry button.
class MainRallyMenus final : public RallyMenus
{
public:
    MainRallyMenus(MainWindow& window, SessionPanelControls& session) : m_window(window), m_session(session)
    {}

    void setPostTimeEnabled(bool enabled) override;
    void setSaveOfficialFileEnabled(bool enabled) override;
    void setPostAllTimesEnabled(bool enabled) override;
    void setChampionshipEnabled(bool enabled) override;
    void holdPosting(bool held) override;

private:
    void showPostingEntries();

    MainWindow& m_window;
    SessionPanelControls& m_session;
    // The two posting entries as the rally last set them; shown off while held.
    bool m_postTime = false;
    bool m_postAllTimes = false;
    bool m_postingHeld = false;
};

// The records side as the choice panel and the rally flow ask for it. Both are built before the
// records panel's refresh, which reads the rally flow's state: the requests go out as signals.
class RecordsRequests final : public QObject, public RecordsPanelService
{
    Q_OBJECT

public:
    void ShowChronoRecords() override { emit refreshRequested(); }
    void focusTimesList() override { emit timesListFocusRequested(); }

signals:
    void refreshRequested();
    void timesListFocusRequested();
};

// A browser pane as the live pages use it. A page whose server cannot be found or refuses the
// connection shows the navigation error page in the same pane.
class PaneLiveBrowser final : public LiveBrowser
{
public:
    explicit PaneLiveBrowser(BrowserPane& pane);
    ~PaneLiveBrowser() override;
    PaneLiveBrowser(const PaneLiveBrowser&) = delete;
    PaneLiveBrowser& operator=(const PaneLiveBrowser&) = delete;

    void navigate(const QUrl& url, const LiveNavigation& how) override;
    void savePage() override;

private:
    BrowserPane& m_pane;
};

} // namespace pb
