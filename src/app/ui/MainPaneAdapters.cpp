#include "app/ui/MainPaneAdapters.h"

#include <QAbstractButton>

#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "prep/ChoicePanel.h"
#include "prep/PanelFreeze.h"

namespace pb {

MainRallyWindow::MainRallyWindow(MainWindow& window, MainWindowController& controller, ChoicePanel& panel,
                                 ChoicePanelControls& controls, RecordsPanelService& records)
    : m_window(window), m_controller(controller), m_panel(panel), m_controls(controls), m_records(records)
{}

void MainRallyWindow::setStartButtons(const QString& caption, bool enabled)
{
    for (const char* name : {"cmdGo", "cmdGoP"}) {
        for (QAbstractButton* button : m_window.findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
            button->setText(caption);
            button->setEnabled(enabled);
        }
    }
    for (QAbstractButton* button : m_window.findChildren<QAbstractButton*>(QStringLiteral("cmdLocal"))) {
        button->setEnabled(enabled);
    }
}

void MainRallyWindow::setSimplePlayEnabled(bool enabled)
{
    m_window.menus().setEnabled(QStringLiteral("Simple_play(0)"), enabled);
    m_window.menus().setEnabled(QStringLiteral("Simple_play(1)"), enabled);
}

void MainRallyWindow::setHourButtonEnabled(bool enabled)
{
    for (QAbstractButton* button : m_window.findChildren<QAbstractButton*>(QStringLiteral("cmdHour"))) {
        button->setEnabled(enabled);
    }
}

void MainRallyWindow::showBaseCaption()
{
    m_window.setWindowTitle(m_controller.baseCaption());
}

void MainRallyWindow::enableToolIcons()
{
    EnableToolIcons(m_controls);
}

void MainRallyWindow::unlockStageChoices()
{
    UnlockStageChoices(m_controls);
}

void MainRallyWindow::resetRallyPanes()
{
    // The rally panes reset themselves when they come; the placeholders hold nothing.
}

void MainRallyWindow::showChronoRecords()
{
    m_records.ShowChronoRecords();
}

void MainRallyWindow::refreshDriverPanel()
{
    m_panel.RefreshDriverPanel();
}

void MainRallyWindow::hideLivePanes()
{
    m_controller.hideLivePanes();
}

void RecordsPanelPlace::focusTimesList()
{
    if (QWidget* list = m_window.pane(PaneSlot::TimesList)) {
        list->setFocus();
    }
}

} // namespace pb
