/*
 * Builds the results side of the main window and binds it to the window's panes and menus. The
 * constructor creates the records database in the game folder, the records panel, the three live
 * browsers and the official archive. It then places the times list, the records panel and the live
 * bar, and sets the File and pop-up commands. attach() must run afterwards to supply the rally
 * state. Until it does, showChronoRecords and the archive save do nothing, and the live page
 * prefix stays empty.
 */
#include "app/ui/ResultsWiring.h"

#include <QComboBox>
#include <QDateTime>

#include "app/LoginState.h"
#include "app/ProfileSettings.h"
#include "app/RallyStateAccess.h"
#include "app/RecordsPanelAdapter.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "core/Prompter.h"
#include "prep/ChoicePanel.h"
#include "results/ui/LivePaneView.h"
#include "results/ui/RecordsPanelView.h"
#include "results/ui/TimesTableView.h"

namespace pb {

// Members are built in declaration order, so m_deps is ready before the database path, the texts
// and the archive read it. The live pages get a callback that builds a fresh connection on each
// call.
ResultsWiring::ResultsWiring(Deps deps)
    : m_deps(std::move(deps)), m_database(SqliteRecordsDatabase::pathIn(m_deps.settings.GamePath)),
      m_records(m_database, stageLengths(m_deps.stages)), m_liveBrowser(m_deps.window.liveBrowser()),
      m_publicBrowser(m_deps.window.publicBrowser()),
      m_championshipBrowser(m_deps.window.championshipBrowser()),
      m_livePages(m_liveBrowser, [this] { return liveConnection(); }),
      m_archiver(m_deps.processes, m_deps.archiverPath),
      m_texts(m_deps.settings.GamePath, m_deps.settings.Language),
      m_archive(m_archiver, m_deps.store, m_deps.prompter, m_texts, m_deps.waiter)
{
    placePanes();
    connectMenus();
}

ResultsWiring::~ResultsWiring() = default;

LiveConnection ResultsWiring::liveConnection() const
{
    // The account and login come from the labels' current texts on every call. Before attach() the
    // page prefix is an empty string.
    LiveConnection c;
    c.connectionMode = static_cast<int>(m_deps.connection.ConnectionMode);
    c.serverBaseUrl = m_deps.connection.ServerBaseUrl;
    c.pagePrefix = m_rally != nullptr ? m_rally->pagePrefix() : QString();
    c.accountNumber = m_deps.choices.lblNumero.text();
    c.loginName = m_deps.choices.lblPseudo.text();
    return c;
}

void ResultsWiring::settingsChanged()
{
    // Each export builds its TimesExports from m_texts when it runs, so it picks up the new
    // language.
    m_texts = MessageTexts(m_deps.settings.GamePath, m_deps.settings.Language);
}

void ResultsWiring::placePanes()
{
    MainWindow& window = m_deps.window;
    m_timesView = new TimesTableView(m_times);
    window.setPane(PaneSlot::TimesList, m_timesView);
    connect(m_timesView, &TimesTableView::popUpRequested, this,
            [&window](const QPoint& at) { window.menus().popUp(QStringLiteral("Popup"), at); });

    m_recordsView = new RecordsPanelView(m_records);
    window.setPane(PaneSlot::RecordsPanel, m_recordsView);
    connect(m_recordsView, &RecordsPanelView::refreshClicked, this, &ResultsWiring::showChronoRecords);

    m_livePane = new LivePaneView(m_livePages);
    window.setPane(PaneSlot::LiveTimesBar, m_livePane);
    connect(m_livePane, &LivePaneView::recordsRefreshRequested, this, &ResultsWiring::showChronoRecords);

    // Three sources lead to the same refresh: the panel's button, the live bar, and the requests
    // from the choice panel and the flow.
    connect(&m_requests, &RecordsRequests::refreshRequested, this, &ResultsWiring::showChronoRecords);
    connect(&m_requests, &RecordsRequests::timesListFocusRequested, this,
            [this] { m_timesView->setFocus(); });
}

void ResultsWiring::connectMenus()
{
    MainMenus& menus = m_deps.window.menus();
    // Each export and the clear command answer to two menu names that share one action.
    menus.setCommand(QStringLiteral("SaveTimesHTML"), [this] { saveTimes(true); });
    menus.setCommand(QStringLiteral("Save_Times"), [this] { saveTimes(true); });
    menus.setCommand(QStringLiteral("ExportCSV"), [this] { saveTimes(false); });
    menus.setCommand(QStringLiteral("Save_CSV"), [this] { saveTimes(false); });
    const auto clear = [this] { (void)m_times.clearByDriver(); };
    menus.setCommand(QStringLiteral("ClearTabTimes"), clear);
    menus.setCommand(QStringLiteral("ClearTimes"), clear);
    menus.setCommand(QStringLiteral("SaveOfficialFile"), [this] { saveOfficialArchive(); });
    m_archive.setPackingStarted([&menus] { menus.setEnabled(QStringLiteral("SaveOfficialFile"), false); });
    menus.setCommand(QStringLiteral("SaveLiveWindow"), [this] { m_livePages.SaveLiveWindow_Click(); });
    // Clearing is offered only while canClearByDriver holds. The direct call below sets both
    // entries for the table's state at load, and sessionOpenChanged keeps them in step afterwards.
    const auto followClear = [this, &menus] {
        menus.setEnabled(QStringLiteral("ClearTabTimes"), m_times.canClearByDriver());
        menus.setEnabled(QStringLiteral("ClearTimes"), m_times.canClearByDriver());
    };
    connect(&m_times, &TimesTable::sessionOpenChanged, this, followClear);
    followClear();
}

void ResultsWiring::attach(RallyStateAccess& rally, MainWindowController& controller, ChoicePanel& panel)
{
    m_rally = &rally;
    connect(m_recordsView, &RecordsPanelView::closeClicked, &controller,
            &MainWindowController::btnCloseChrono_Click);
    // A stage chosen in the live selector (cmbES_Click) copies the choice lists' texts into their
    // twins again.
    connect(m_livePane, &LivePaneView::stageChosen, this, [&panel] { panel.SyncChoiceTexts(); });
    // The adapter reads the live bar's selected stage at the moment it runs, not when it is built.
    m_recordsAdapter =
        std::make_unique<RecordsPanelAdapter>(m_records, m_deps.settings, m_deps.choices, rally,
                                              [this] { return m_livePane->stageSelector()->currentText(); });
}

void ResultsWiring::showChronoRecords()
{
    // There is no adapter before attach(), so a refresh request is ignored.
    if (m_recordsAdapter) {
        m_recordsAdapter->ShowChronoRecords();
    }
}

void ResultsWiring::saveTimes(bool html)
{
    // true writes the HTML page with the program version; false writes the CSV with the table's
    // column titles. Both get a snapshot of the rows and the current time.
    TimesExports exports(m_deps.prompter, m_texts);
    const std::vector<TimesRow> rows = m_times.rows();
    const QDateTime now = QDateTime::currentDateTime();
    // The export tells the driver of a failure itself; its path is kept by nothing.
    if (html) {
        (void)exports.SaveTimesHTML_Click(rows, m_deps.settings.GamePath, m_deps.programVersion, now);
    } else {
        (void)exports.ExportTimesCsv(m_times.columnTitles(), rows, m_deps.settings.GamePath, now);
    }
}

void ResultsWiring::saveOfficialArchive()
{
    // Without the flow's state there is no rally id or times URL, so nothing is saved.
    if (m_rally == nullptr) {
        return;
    }
    const std::vector<TimesRow> rows = m_times.rows();
    OfficialArchiveInput input;
    input.gamePath = m_deps.settings.GamePath;
    input.accountNumber = m_deps.choices.lblNumero.text();
    input.loginName = m_deps.choices.lblPseudo.text();
    input.rallyId = m_rally->rallyId();
    input.allTimesUrl = m_rally->allTimesUrl();
    input.rows = rows;
    input.programVersion = m_deps.programVersion;
    input.pauseMode = m_deps.settings.PauseMode;
    (void)m_archive.SaveOfficialArchive(input, false);
}

} // namespace pb
