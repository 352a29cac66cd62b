#pragma once

#include "rally/RallyServices.h"
#include "results/RecordsPanelService.h"

namespace pb {

class ChoicePanel;
class MainWindow;
class MainWindowController;
struct ChoicePanelControls;

// The rally flow's window over the main window: the choice panel's freeze, the caption, the
// menu entries and the layout. The rally controls themselves (GO buttons, server hour) answer once
// the rally panes are in their places; until then they are not there to change.
class MainRallyWindow final : public RallyWindow
{
public:
    MainRallyWindow(MainWindow& window, MainWindowController& controller, ChoicePanel& panel,
                    ChoicePanelControls& controls, RecordsPanelService& records);

    void setStartButtons(const QString& caption, bool enabled) override;
    void setSimplePlayEnabled(bool enabled) override;
    void setHourButtonEnabled(bool enabled) override;
    void showBaseCaption() override;
    void enableToolIcons() override;
    void unlockStageChoices() override;
    void resetRallyPanes() override;
    void showChronoRecords() override;
    void refreshDriverPanel() override;
    void hideLivePanes() override;

private:
    MainWindow& m_window;
    MainWindowController& m_controller;
    ChoicePanel& m_panel;
    ChoicePanelControls& m_controls;
    RecordsPanelService& m_records;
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
