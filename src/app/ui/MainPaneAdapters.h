#pragma once

#include "rally/RallyWindow.h"
#include "results/RecordsPanelService.h"

namespace pb {

class ChoicePanel;
class MainWindow;
class MainWindowController;
struct ChoicePanelControls;

// The rally flow's view of the main window's panes, over the window, its controller and the
// choice panel. The rally's own panes (itinerary, live labels) answer once they are in their
// places; until then their requests change nothing.
class MainRallyPanes final : public RallyPanes
{
public:
    MainRallyPanes(MainWindowController& controller, ChoicePanel& panel, ChoicePanelControls& controls);

    void enableToolIcons() override;
    void unlockStageChoices() override;
    void resetRallyPanes() override {}
    void refreshDriverPanel() override;
    void hideLivePanes() override;
    void arrangePanels() override;
    void showItineraryPane() override {}
    void showLiveLabels(const LiveLabels&) override {}
    void focusPackList() override;

private:
    MainWindowController& m_controller;
    ChoicePanel& m_panel;
    ChoicePanelControls& m_controls;
};

// The rally flow's menu entries, by their names in the main window's menus.
class MainRallyMenus final : public RallyMenus
{
public:
    explicit MainRallyMenus(MainWindow& window) : m_window(window) {}

    void setPostTimeEnabled(bool enabled) override;
    void setSaveOfficialFileEnabled(bool enabled) override;
    void setPostAllTimesEnabled(bool enabled) override;
    void setChampionshipEnabled(bool enabled) override;

private:
    MainWindow& m_window;
};

// The records side until the records panel comes: nothing to refresh, and the focus goes to the
// times list's place.
class RecordsPanelPlace final : public RecordsPanelService
{
public:
    explicit RecordsPanelPlace(MainWindow& window) : m_window(window) {}

    void ShowChronoRecords() override {}
    void focusTimesList() override;

private:
    MainWindow& m_window;
};

} // namespace pb
