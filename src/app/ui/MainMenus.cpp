/*
 * Builds the main window's menus and keeps each menu and each entry under its object name. For
 * each entry it keeps the action, the state asked for and the command. An entry is enabled only
 * when its asked state is true and a command is set. The click handler looks the command up at
 * each click, so a command set or replaced later takes effect without reconnecting.
 */
#include "app/ui/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace pb {

MainMenus::MainMenus(QMainWindow& window) : m_window(window)
{
    // A null parent puts a menu on the menu bar, except for Popup and Folder.
    QMenu* file = addMenu(nullptr, "mnuFile", "File");
    addEntry(file, "indexFrm", "Index");
    addEntry(file, "Settings", "Settings");
    addEntry(file, "SaveTimesHTML", "Save Times (HTML)");
    addEntry(file, "ExportCSV", "Save Times (CSV)");
    addEntry(file, "ClearTabTimes", "Clear Tab Times");
    file->addSeparator();
    addEntry(file, "Exit_End", "Exit");

    QMenu* live = addMenu(nullptr, "mnuLive", "Live");
    // These posting entries start with their wanted state false, so they stay off after a command
    // is set until setEnabled turns them on.
    addEntry(live, "PostTime", "Send Stage Time", false);
    addEntry(live, "PostAllTimes", "Post All Times", false);
    addEntry(live, "SaveOfficialFile", "Save Official File", false);
    addEntry(live, "SaveLiveWindow", "Save Web Page", false);
    QMenu* send = addMenu(live, "Send", "Send");
    addEntry(send, "SendReplays", "Send Replays");
    addEntry(send, "SendTimes", "Send Times");

    QMenu* game = addMenu(nullptr, "mnuGame", "Play alone");
    addEntry(game, "Simple_play(0)", "Original Gameplay");
    addEntry(game, "Simple_play(1)", "RBRdll Gameplay");
    QMenu* plugins = addMenu(game, "Plugins", "Plugins");
    addEntry(plugins, "Cam", "CamHack");
    addEntry(plugins, "RBRWrong", "RBRWrong + Tyre");
    addEntry(plugins, "PaceNotes", "Pace Notes Manager");
    addEntry(plugins, "SetupManager", "Setup Manager");
    addEntry(plugins, "SkinManager", "Skin Manager");

    QMenu* chat = addMenu(nullptr, "mnuChat", "Chat");
    addEntry(chat, "Chat", "Enter Chat");

    QMenu* help = addMenu(nullptr, "mnuHelp", "Help");
    addEntry(help, "OnlineHelp", "Online Help");
    // Contractual Times is added hidden, yet it can be reached by name like the others.
    addEntry(help, "ContractualTimes", "Contractual Times", true, false);
    addEntry(help, "About", "About");

    // The pop-ups are not on the menu bar.
    QMenu* popup = addMenu(nullptr, "Popup", "Popup");
    addEntry(popup, "ClearTimes", "Clear Times");
    addEntry(popup, "Save_Times", "Save Times (HTML)");
    addEntry(popup, "Save_CSV", "Save Times (CSV)");
    QMenu* folder = addMenu(nullptr, "Folder", "Folder");
    addEntry(folder, "FReplays", "Replays");
    addEntry(folder, "FMy7zFiles", "My7zFiles");
    addEntry(folder, "FSavedGames", "SavedGames");
    addEntry(folder, "FMyTimes", "MyTimes");
}

QMenu* MainMenus::addMenu(QMenu* parent, const char* name, const char* caption)
{
    const QString title = QString::fromLatin1(caption);
    const QString objectName = QString::fromLatin1(name);
    QMenu* menu = nullptr;
    if (parent != nullptr) {
        menu = parent->addMenu(title);
    } else if (objectName == QLatin1String("Popup") || objectName == QLatin1String("Folder")) {
        menu = new QMenu(title, &m_window);
    } else {
        menu = m_window.menuBar()->addMenu(title);
    }
    menu->setObjectName(objectName);
    // A later menu with the same name would replace the earlier one in the lookup.
    m_menus[objectName] = menu;
    return menu;
}

void MainMenus::addEntry(QMenu* menu, const char* name, const char* caption, bool enabled, bool visible)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setVisible(visible);
    // operator[] makes the entry on first use. A repeated name would reuse the one entry and keep
    // only the newer action.
    Entry& entry = m_entries[action->objectName()];
    entry.action = action;
    entry.wanted = enabled;
    // The handler captures the name, not the entry, and it copies the command before calling it. A
    // command that replaces or clears its own entry's command during the call therefore still runs
    // to its end.
    QObject::connect(action, &QAction::triggered, action, [this, key = action->objectName()] {
        const auto found = m_entries.find(key);
        if (found != m_entries.end() && found->second.command) {
            const std::function<void()> command = found->second.command;
            command();
        }
    });
    // Every entry starts disabled here, because no command is set yet.
    refresh(entry);
}

void MainMenus::refresh(Entry& entry)
{
    // For example, PostTime has wanted false, so after setCommand it stays off until
    // setEnabled(true). SaveTimesHTML turns on as soon as its command is set.
    entry.action->setEnabled(entry.wanted && static_cast<bool>(entry.command));
}

QAction* MainMenus::action(const QString& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : found->second.action;
}

QMenu* MainMenus::menu(const QString& name) const
{
    const auto found = m_menus.find(name);
    return found == m_menus.end() ? nullptr : found->second;
}

void MainMenus::setCommand(const QString& name, std::function<void()> command)
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        return;
    }
    // An empty function disables the entry again. An unknown name is ignored above.
    found->second.command = std::move(command);
    refresh(found->second);
}

bool MainMenus::hasCommand(const QString& name) const
{
    const auto found = m_entries.find(name);
    return found != m_entries.end() && static_cast<bool>(found->second.command);
}

void MainMenus::setEnabled(const QString& name, bool enabled)
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end()) {
        return;
    }
    found->second.wanted = enabled;
    refresh(found->second);
}

void MainMenus::setMenuVisible(const QString& menuName, bool visible)
{
    if (QMenu* m = menu(menuName)) {
        // Hiding the menu's own action hides its title in the menu bar or in its parent menu, and
        // with it all its entries.
        m->menuAction()->setVisible(visible);
    }
}

void MainMenus::popUp(const QString& menuName, const QPoint& at)
{
    if (QMenu* m = menu(menuName)) {
        // popup() returns at once. A chosen entry runs through its triggered handler.
        m->popup(at);
    }
}

} // namespace pb
