/*
 * Holds the state of one list window, either official rallies or public sessions, and emits
 * changed() whenever the view should redraw. load fetches and parses the list. enter checks the
 * chosen row, and for a session its password, then hands it to EventInstallation. Every path that
 * ends the window goes through finish, which sets m_closed, enables the road's entry button again
 * and emits closed().
 */
#include "rally/EventListModel.h"

#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Prompter.h"
#include "rally/EntryControls.h"
#include "rally/EntryRequests.h"
#include "rally/EventInstallation.h"
#include "rally/RallyConfig.h"

namespace pb {

EventListModel::EventListModel(EventKind kind, Deps deps, QObject* parent)
    : QObject(parent), m_kind(kind), m_d(deps)
{}

QString EventListModel::text(const char* id, const char* defaultText) const
{
    return m_d.messages.GetMessageText(QString::fromLatin1(id), QString::fromUtf8(defaultText));
}

// While the request runs, the list shows a single placeholder entry with the loading label.
void EventListModel::load()
{
    const bool official = m_kind == EventKind::Official;
    m_rows.clear();
    m_view.entries = {official ? text("M34", "nonavailable rally") : text("M33", "nonavailable session")};
    m_view.selected = 0;
    m_view.loadingShown = true;
    emit changed();

    const QString answer = fetchAnswer(
        m_d.transfer, entryRequest(official ? Report::OfficialList : Report::PublicList, m_d.config));
    // An empty answer leaves the placeholder with Enter off and Refresh on, and the window stays
    // open for another try.
    if (answer.isEmpty()) {
        m_view.enterEnabled = false;
        m_view.loadingShown = false;
        m_view.refreshEnabled = true;
        emit changed();
        return;
    }
    const Result<EventList> list = parseEventList(answer, m_kind);
    // An unreadable list shows M32 and closes the window.
    if (!list) {
        failed(QStringLiteral("M32"),
               QStringLiteral("Pitboard2010 could not recover information, want to test later on  !"));
        return;
    }
    // An out-of-date program never shows the list; the window closes whether or not the driver
    // opens the update page.
    if (list->noVersion) {
        m_view.enterEnabled = false;
        emit changed();
        if (m_d.prompter.ask(
                text("M65", "Pitboard is not up to date. Do you want to open the page of download ?"), {},
                PromptButtons::YesNo, PromptIcon::Exclamation) == PromptAnswer::Yes) {
            m_d.window.showUpdateNotice();
        }
        finish();
        return;
    }
    m_rows = list->events;
    m_view.entries.clear();
    for (const ListedEvent& event : m_rows) {
        m_view.entries << eventEntryText(event, m_kind);
    }
    if (official) {
        m_view.nextTime = m_rows.front().fields.value(4);
        m_view.nextTimeShown = true;
    }
    m_view.enterEnabled = true;
    m_view.selected = 0;
    m_view.loadingShown = false;
    // The transfer is cancelled once its answer has been read.
    m_d.transfer.cancel();
    emit changed();
}

void EventListModel::refresh()
{
    m_view.entries.clear();
    m_view.enterEnabled = false;
    m_view.loadingShown = true;
    m_d.transfer.cancel();
    load();
}

// Safe to call more than once: after the first finish, a second close does nothing.
void EventListModel::close()
{
    if (m_closed) {
        return;
    }
    m_d.transfer.cancel();
    finish();
}

// An out-of-range index is ignored, and no changed() is emitted.
void EventListModel::select(int index)
{
    if (index >= 0 && index < m_view.entries.size()) {
        m_view.selected = index;
    }
}

void EventListModel::doubleClick(int index, const QString& typedPassword)
{
    if (m_view.enterEnabled) {
        enter(index, typedPassword);
    }
}

void EventListModel::enter(int index, const QString& typedPassword)
{
    if (!m_view.enterEnabled || index < 0 || index >= static_cast<int>(m_rows.size())) {
        return;
    }
    m_view.selected = index;
    // Enter goes off before any work, so a second click cannot start a second installation.
    m_view.enterEnabled = false;
    emit changed();
    const ListedEvent& row = m_rows[static_cast<std::size_t>(index)];
    const Result<ChosenEvent> chosen = chosenEventOf(row, m_kind);
    if (!chosen) {
        m_d.prompter.tell(text("M26", "Identification Error, restart Pitboard2010 !"), {},
                          PromptIcon::Critical);
        m_view.enterEnabled = true;
        emit changed();
        return;
    }
    // The official window closes whatever the installation's outcome; the installation shows its
    // own messages.
    if (m_kind == EventKind::Official) {
        (void)m_d.installation.Installation(*chosen, [this] {
            m_view.loadingShown = true;
            emit changed();
        });
        finish();
        return;
    }
    // The session's password is the server's own, compared here as the server expects; it is
    // neither shown nor kept.
    if (typedPassword != sessionPasswordOf(row)) {
        m_d.prompter.tell(text("M30", "Invalid session password"), {}, PromptIcon::Exclamation);
        m_view.enterEnabled = true;
        emit changed();
        emit passwordRefused();
        return;
    }
    m_view.loadingShown = true;
    emit changed();
    (void)m_d.installation.PublicInstallation(*chosen);
    // Enter is turned back on before the window closes, for any view that is still bound to it.
    m_view.enterEnabled = true;
    finish();
}

void EventListModel::failed(const QString& id, const QString& defaultText)
{
    m_view.loadingShown = false;
    emit changed();
    m_d.prompter.tell(m_d.messages.GetMessageText(id, defaultText), {}, PromptIcon::Critical);
    finish();
}

// Sets the closed flag before emitting closed(), so a close() from a slot returns at once.
void EventListModel::finish()
{
    m_closed = true;
    m_d.window.setEntryEnabled(m_kind, true);
    emit closed();
}

} // namespace pb
