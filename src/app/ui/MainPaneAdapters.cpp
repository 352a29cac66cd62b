#include "app/ui/MainPaneAdapters.h"

#include <QAbstractButton>

#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "prep/ChoicePanel.h"
#include "prep/PanelFreeze.h"
#include "prep/ui/ChoicePanelView.h"

namespace pb {

MainRallyPanes::MainRallyPanes(MainWindowController& controller, ChoicePanel& panel,
                               ChoicePanelControls& controls)
    : m_controller(controller), m_panel(panel), m_controls(controls)
{}

void MainRallyPanes::enableToolIcons()
{
    EnableToolIcons(m_controls);
}

void MainRallyPanes::unlockStageChoices()
{
    UnlockStageChoices(m_controls);
}

void MainRallyPanes::refreshDriverPanel()
{
    m_panel.RefreshDriverPanel();
}

void MainRallyPanes::hideLivePanes()
{
    m_controller.hideLivePanes();
}

void MainRallyPanes::arrangePanels()
{
    m_controller.ArrangePanels();
}

void MainRallyPanes::focusPackList()
{
    m_controller.focusPackList();
}

void MainRallyMenus::setPostTimeEnabled(bool enabled)
{
    m_window.menus().setEnabled(QStringLiteral("PostTime"), enabled);
}

void MainRallyMenus::setSaveOfficialFileEnabled(bool enabled)
{
    m_window.menus().setEnabled(QStringLiteral("SaveOfficialFile"), enabled);
}

void MainRallyMenus::setPostAllTimesEnabled(bool enabled)
{
    m_window.menus().setEnabled(QStringLiteral("PostAllTimes"), enabled);
}

void MainRallyMenus::setChampionshipEnabled(bool enabled)
{
    for (QAbstractButton* button :
         m_window.findChildren<QAbstractButton*>(QStringLiteral("cmdChampionship"))) {
        button->setEnabled(enabled);
    }
}

void RecordsPanelPlace::focusTimesList()
{
    if (QWidget* list = m_window.pane(PaneSlot::TimesList)) {
        list->setFocus();
    }
}

} // namespace pb
