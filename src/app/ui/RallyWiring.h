#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "app/RallyWindowAdapters.h"
#include "app/ui/MainPaneAdapters.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "rally/InGameParts.h"
#include "rally/RallyConfig.h"
#include "rally/Scheduler.h"
#include "rally/SessionLists.h"
#include "rally/SessionPanelControls.h"
#include "rally/SessionPartsPlug.h"
#include "rally/WallClock.h"

namespace pb {

class CarClassPicker;
class ChoicePanel;
class InstallErrors;
class OfficialArchive;
class OfficialArchiveSaver;
class RallySession;
class ResendWindow;
class ShellOpener;
class SystemClockSetter;
class HttpTransfer;
class LivePages;
class MainWindow;
class MainWindowController;
class ProgramRallyParts;
class Prompter;
class RallyFlow;
class RallyStateAccess;
class RecordsDatabase;
class RecordsPanelService;
class SessionPanelView;
class SoundPlayer;
class StageTable;
class TimesTable;
class Waiter;
struct ChoicePanelControls;
struct ConnectionState;
struct LiveConnection;
struct ProfileSettings;
struct StartButtonControls;

namespace platform {
class GameProcess;
class MachineIdentitySource;
class RegistryReader;
} // namespace platform

// The rally flow in the main window: the game process of the game folder's executable, the flow
// with its timers, its adapters onto the window (start buttons, countdown labels, menus, panes),
// the Parts it calls, and its panes in their places (the session panels' controls, the official
// rally's information box, both itinerary lists).
class RallyWiring final : public QObject
{
    Q_OBJECT

public:
    struct Deps
    {
        MainWindow& window;
        const ConnectionState& connection;
        ProfileSettings& settings;
        QString programVersion;
        QString gameExecutable; // the full path the game's process must run
        HttpTransfer& transfer; // the window's
        Waiter& waiter;
        SoundPlayer& sound;
        Prompter& prompter;
        ChoicePanelControls& choices;
        const StageTable& stages;
        StartButtonControls& starts;
        TimesTable& times;
        RecordsPanelService& records;
        RecordsDatabase& database;
        LivePages& livePages;
        std::function<LiveConnection()> liveConnection;
        std::function<void()> refreshRecordsPanel;
        // What entering and closing a rally need besides.
        OfficialArchive& archive;
        const InstallErrors& installErrors;
        platform::RegistryReader& registry;
        ShellOpener& shell;
        std::function<void()> showUpdateNotice;
        std::unique_ptr<SystemClockSetter> clockSetter; // the PC's clock
    };

    explicit RallyWiring(Deps deps);
    ~RallyWiring() override;

    RallyFlow& flow() { return *m_flow; }
    RallyStateAccess& state() { return *m_access; }
    GameMemory& memory() { return m_memory; }
    SessionPanelControls& sessionPanels() { return m_session; }
    RallySession& session() { return *m_rallySession; }
    InGameParts& inGame() { return m_inGame; }

    // The timers of the main window's load: the flow's watchers and countdown, the repair timer.
    void startTimers();

    // Connects the panes' requests to the window's controllers, now that they are built.
    void attach(MainWindowController& controller, ChoicePanel& panel);
    // Gives a button of both session panels its command (the GO buttons are the starts').
    void setPanelCommand(const QString& controlName, const std::function<void()>& command);

    // What the flow reads of the settings and the login, again after the load or a change of
    // settings; the captions' language.
    void settingsChanged(const QString& configVersion, const QString& baseCaption);

private:
    void placePanes();
    void buildSession();
    void connectCommands();
    void showEventList(EventKind road);

    Deps m_deps;
    SessionPanelControls m_session;
    std::unique_ptr<platform::GameProcess> m_process;
    GameMemory m_memory;
    GameMemoryMap m_map;
    QtScheduler m_scheduler;
    SystemWallClock m_clock;
    MessageTexts m_messages;
    RallyConfig m_config;
    InGameParts m_inGame;
    SessionPartsPlug m_sessionPlug;
    StartButtonsForRally m_startButtons;
    SessionPanelsDisplay m_display;
    MainRallyPanes m_panes;
    MainRallyMenus m_menus;
    std::unique_ptr<ProgramRallyParts> m_parts;
    std::unique_ptr<RallyFlow> m_flow;
    std::unique_ptr<RallyStateAccess> m_access;
    QtHttpTransfer m_listTransfer;
    QtHttpTransfer m_resendTransfer;
    QtHttpTransfer m_manualTransfer;
    std::unique_ptr<SystemClockSetter> m_clockSetter;
    std::unique_ptr<platform::MachineIdentitySource> m_machine;
    std::unique_ptr<PanelEntryControls> m_entryControls;
    std::unique_ptr<CarClassPicker> m_carClassPicker;
    std::unique_ptr<ResendWindow> m_resendWindow;
    std::unique_ptr<OfficialArchiveSaver> m_archiveSaver;
    std::unique_ptr<RallySession> m_rallySession;
    SessionPanelView* m_championshipControls = nullptr; // owned by the window
    SessionPanelView* m_publicControls = nullptr;
};

} // namespace pb
