#pragma once

// The controls a driver reaches while a rally goes on, as the program's main window shows them,
// against the states a test expects at one moment of the rally.

#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include "app/ui/MainMenus.h"
#include "app/ui/MainWindow.h"

namespace e2e {

// The controls in the order of a states text: the official panel's GO, Repair, Jump and
// "Stop and Close Rally"; the two "Play alone" entries; the live bar's Index, stage selector, ok,
// Results and Drivers; the menu entries "Save Official File", "Send Stage Time" and
// "Post All Times".
inline constexpr const char* kRallyControls[] = {
    "cmdGo",        "cmdRepair",    "cmdJump",   "cmdCloseSession", "Simple_play(0)",   "Simple_play(1)",
    "cmdLiveIndex", "cmbES",        "cmdLiveGo", "cmbLiveResults",  "cmdOnlineDrivers", "SaveOfficialFile",
    "PostTime",     "PostAllTimes",
};

// One letter per control of kRallyControls (blanks are only for the eye): E enabled and shown,
// D disabled and shown, - hidden (whether it is enabled does not matter then).
inline char controlState(bool enabled, bool visible)
{
    return !visible ? '-' : enabled ? 'E' : 'D';
}

// What the window shows of the controls: a pane's control counts as shown when it is shown within
// its pane (the pane itself is the layout's business), a menu entry when it is in its menu.
inline std::string rallyControlStates(pb::MainWindow& window)
{
    std::string states;
    for (const char* control : kRallyControls) {
        const QString name = QString::fromLatin1(control);
        if (QAction* entry = window.menus().action(name)) {
            states += controlState(entry->isEnabled(), entry->isVisible());
            continue;
        }
        QWidget* widget = nullptr;
        QWidget* pane = nullptr;
        for (const pb::PaneSlot slot : {pb::PaneSlot::ChampionshipControls, pb::PaneSlot::LiveTimesBar}) {
            pane = window.pane(slot);
            widget = pane != nullptr ? pane->findChild<QWidget*>(name) : nullptr;
            if (widget != nullptr) {
                break;
            }
        }
        states += widget == nullptr ? '?' : controlState(widget->isEnabled(), widget->isVisibleTo(pane));
    }
    return states;
}

// The window's controls at a moment of the rally against the expected states.
inline void expectRallyControls(pb::MainWindow& window, const char* moment, const std::string& expected)
{
    std::string wanted;
    for (const char c : expected) {
        if (c != ' ') {
            wanted += c;
        }
    }
    const std::string shown = rallyControlStates(window);
    ASSERT_EQ(wanted.size(), shown.size()) << "one state per control";
    std::string differences;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != wanted[i]) {
            differences +=
                std::string(" ") + kRallyControls[i] + " " + shown[i] + " (expected " + wanted[i] + ")";
        }
    }
    EXPECT_EQ(differences, "") << "at the moment \"" << moment << "\"";
}

} // namespace e2e
