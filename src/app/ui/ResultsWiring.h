#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "app/ui/MainPaneAdapters.h"
#include "core/Archiver.h"
#include "core/Messages.h"
#include "results/LivePages.h"
#include "results/OfficialArchive.h"
#include "results/RecordsPanel.h"
#include "results/SqliteRecordsDatabase.h"
#include "results/TimesExports.h"
#include "results/TimesTable.h"

namespace pb {

class ChoicePanel;
class LivePaneView;
class MainWindow;
class MainWindowController;
class Processes;
class Prompter;
class RallyStateAccess;
class RecordsPanelAdapter;
class RecordsPanelView;
class StageTable;
class TimesTableView;
class Waiter;
struct ChoicePanelControls;
struct ConnectionState;
struct ProfileSettings;

namespace platform {
class SettingsStore;
}

// The results side of the main window: the run's times table and its list, the personal records
// database with its panel, the live pages in the live browser with their bar, and the File and
// pop-up menus' exports and the official archive. Built before the rally flow, which writes into
// the times table and asks for the records; attach() completes it once the flow's state and the
// window's controllers are there.
class ResultsWiring final : public QObject
{
    Q_OBJECT

public:
    struct Deps
    {
        MainWindow& window;
        ProfileSettings& settings;
        const ConnectionState& connection;
        platform::SettingsStore& store;
        Prompter& prompter;
        Waiter& waiter;
        Processes& processes;
        QString archiverPath;
        QString programVersion;
        const StageTable& stages;
        const ChoicePanelControls& choices;
    };

    explicit ResultsWiring(Deps deps);
    ~ResultsWiring() override;

    TimesTable& times() { return m_times; }
    RecordsDatabase& database() { return m_database; }
    RecordsPanel& recordsPanel() { return m_records; }
    LivePages& livePages() { return m_livePages; }
    OfficialArchive& officialArchive() { return m_archive; }
    // The records side as the choice panel and the rally flow ask for it.
    RecordsPanelService& recordsService() { return m_requests; }
    // The account, server and page prefix the live pages are asked of, as they stand now.
    LiveConnection liveConnection() const;

    void attach(RallyStateAccess& rally, MainWindowController& controller, ChoicePanel& panel);

    // The records panel's refresh (ShowChronoRecords).
    void showChronoRecords();
    // The language or the game folder may have changed.
    void settingsChanged();

private:
    void placePanes();
    void connectMenus();
    void saveTimes(bool html);
    void saveOfficialArchive();

    Deps m_deps;
    TimesTable m_times;
    SqliteRecordsDatabase m_database;
    RecordsPanel m_records;
    RecordsRequests m_requests;
    PaneLiveBrowser m_liveBrowser;
    PaneLiveBrowser m_publicBrowser;
    PaneLiveBrowser m_championshipBrowser;
    LivePages m_livePages;
    Archiver m_archiver;
    MessageTexts m_texts;
    OfficialArchive m_archive;
    std::unique_ptr<RecordsPanelAdapter> m_recordsAdapter;
    RallyStateAccess* m_rally = nullptr;
    LivePaneView* m_livePane = nullptr; // owned by the window
    RecordsPanelView* m_recordsView = nullptr;
    TimesTableView* m_timesView = nullptr;
};

} // namespace pb
