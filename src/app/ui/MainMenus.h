#pragma once

#include <functional>
#include <map>

#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QPoint;

namespace pb {

// The main window's menu bar and its two pop-up menus, every entry named after its control
// ("Exit_End", "Simple_play(0)") with its built-in caption. An entry runs the command a controller
// gives it; until one does, it stays disabled, whatever state its design or the layout asks for,
// so nothing offers a command that is not there yet.
class MainMenus
{
public:
    explicit MainMenus(QMainWindow& window);

    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;

    void setCommand(const QString& name, std::function<void()> command);
    bool hasCommand(const QString& name) const;
    // The state the design, the layout or the rally flow wants for the entry.
    void setEnabled(const QString& name, bool enabled);
    void setMenuVisible(const QString& menuName, bool visible);

    // Pops up the menu "Popup", "Folder" or "mnuLive" at a screen position.
    void popUp(const QString& menuName, const QPoint& at);

private:
    struct Entry
    {
        QAction* action = nullptr;
        bool wanted = true;
        std::function<void()> command;
    };

    QMenu* addMenu(QMenu* parent, const char* name, const char* caption);
    void addEntry(QMenu* menu, const char* name, const char* caption, bool enabled = true,
                  bool visible = true);
    void refresh(Entry& entry);

    QMainWindow& m_window;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, Entry> m_entries;
};

} // namespace pb
