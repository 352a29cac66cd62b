#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/LoginState.h"

class QWidget;

namespace pb {

class PageFetcher;
class Prompter;
class ShellOpener;
class Waiter;
struct ProfileSettings;

namespace platform {
class SettingsStore;
}

// What the login, sign-up and version-notice windows share: the program's services, its loaded
// settings and connection, and the hooks into the rest of the program.
struct LoginServices
{
    platform::SettingsStore& store;
    Prompter& prompter;
    Waiter& waiter;
    ShellOpener& shell;
    ProfileSettings& settings;
    ConnectionState& connection;
    ServerAddresses addresses;

    // Each window talks to the server through its own transfer.
    std::function<std::unique_ptr<PageFetcher>()> makeFetcher;
    // The machine identity text sent with the login and the sign-up.
    std::function<QString()> machineId;
    // The application start-up; returns the configuration version for the window title.
    std::function<QString()> initApplication;
    // A login succeeded or the driver plays alone.
    std::function<void()> openMainWindow;
    // The user closed the login window: the instance lock is let go and the program ends.
    std::function<void()> releaseInstance;
    std::function<void()> endProgram;
};

// Keeps a window that deletes itself on close alive while it waits (for the server, for a message
// box) with events running, and the windows that own it, whose deletion would take it along: a
// close meanwhile only hides a window, and it is deleted when the wait is over, so the waiting
// code never runs on a deleted window. Waits may nest; the outermost one on a window deletes it.
class WaitingWindow
{
public:
    explicit WaitingWindow(QWidget& window);
    ~WaitingWindow();
    WaitingWindow(const WaitingWindow&) = delete;
    WaitingWindow& operator=(const WaitingWindow&) = delete;

    // The window was closed during the wait: the caller leaves it alone from here on.
    [[nodiscard]] bool closed() const;

private:
    QWidget& m_window;
    // The window and its owners whose deletion this wait holds back.
    std::vector<QPointer<QWidget>> m_heldBack;
};

// Sets each named control's caption from the window's section of the language file, when a
// language is set and its file exists. format turns the value into the caption.
void applyCaptions(QWidget& window, const QString& gamePath, const QString& language, const QString& section,
                   const QStringList& controlNames,
                   const std::function<QString(const QString& name, const QString& value)>& format = {});

} // namespace pb
