#pragma once

#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "rally/SessionLists.h"

namespace pb {

class EntryControls;
class EventInstallation;
class HttpTransfer;
class MessageTexts;
class Prompter;
struct RallyConfig;

// What a list window shows.
struct EventListView
{
    QStringList entries;
    int selected = -1;
    bool enterEnabled = false;
    bool refreshEnabled = true;
    bool loadingShown = true;
    QString nextTime; // official: field 4 of the first row, beside "Next hour :"
    bool nextTimeShown = false;
};

// A list window without widgets: the official rallies (Championnat) or the public sessions
// (PublicFrm) open to the driver, the choice, and the installation of the chosen one. The view
// binds its controls to it and closes when closed() is emitted; every way out gives the road's
// entry button back.
class EventListModel final : public QObject
{
    Q_OBJECT

public:
    struct Deps
    {
        HttpTransfer& transfer; // the window's own
        const RallyConfig& config;
        Prompter& prompter;
        const MessageTexts& messages;
        EntryControls& window;
        EventInstallation& installation;
    };

    EventListModel(EventKind kind, Deps deps, QObject* parent = nullptr);

    EventKind kind() const { return m_kind; }
    const EventListView& view() const { return m_view; }
    bool isClosed() const { return m_closed; }

    // Asks the server for the list (the window's first load, and Refresh).
    void load();
    void refresh();
    // Close, or the window closed any other way.
    void close();
    // Enter on the entry at `index` with the password the driver typed (public sessions); the
    // password box is emptied when the password is wrong.
    void enter(int index, const QString& typedPassword = {});
    // A double click enters only while Enter is enabled.
    void doubleClick(int index, const QString& typedPassword = {});
    void select(int index);

signals:
    void changed();
    // The session's password did not match: the view empties its password box and focuses it.
    void passwordRefused();
    // The window ends.
    void closed();

private:
    void failed(const QString& id, const QString& defaultText);
    void finish();
    QString text(const char* id, const char* defaultText) const;

    EventKind m_kind;
    Deps m_d;
    EventListView m_view;
    std::vector<ListedEvent> m_rows; // one per entry
    bool m_closed = false;
};

} // namespace pb
