#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "app/RallyStartHost.h"
#include "core/Archiver.h"
#include "core/Messages.h"
#include "prep/BtbInstaller.h"
#include "prep/PackageArchives.h"
#include "prep/PlayAloneStart.h"
#include "prep/StagePreparation.h"
#include "prep/StageStart.h"
#include "prep/TestTrackStart.h"

namespace pb {

class ChoicePanelView;
class InstallErrors;
class MainWindow;
class MainWindowController;
class Processes;
class ProgramLauncher;
class Prompter;
class RallyWiring;
class RecordsPanelService;
class ShellOpener;
class Waiter;
struct ArchivePasswords;
struct ProfileSettings;

namespace platform {
class RegistryReader;
class SettingsStore;
} // namespace platform

// The starts as the main window offers them: the GO buttons of the three panels, the package and
// game start buttons of the choice panel, the "Play alone" menu entries, the BTB test tracks and
// the tool programs; each prepares the game folder and starts the game through the launcher, then
// hands the run to the rally flow.
class StartsWiring final : public QObject
{
    Q_OBJECT

public:
    struct Deps
    {
        MainWindow& window;
        ProfileSettings& settings;
        platform::SettingsStore& store;
        platform::RegistryReader& registry;
        Prompter& prompter;
        Waiter& waiter;
        Processes& processes;
        InstallErrors& installErrors;
        BrokenInstallationExit& installationExit; // the program's end over a broken installation
        ShellOpener& shell;
        ProgramLauncher& launcher;
        RallyWiring& rally;
        RecordsPanelService& records;
        ChoiceRefs choice;
        StartButtonControls& starts;
        QString archiverPath;
        QString tempFolder;
        const ArchivePasswords& passwords;
        QString commandLine;
        QString btbToolSite;
        // The window's own: its caption, the live panes, the settings saved with its place.
        std::function<void()> showBaseCaption;
        std::function<void()> hideLivePanes;
        std::function<Status(bool withWindowPlacement)> saveSettings;
    };

    explicit StartsWiring(Deps deps);
    ~StartsWiring() override;

    StageStart& stageStart() { return m_stageStart; }
    BtbInstaller& btb() { return m_btb; }
    PackageArchives& archives() { return m_archives; }
    const StartState& state() const { return m_state; }

private:
    // The starts' view of the main window.
    class WindowHost final : public StartWindowHost
    {
    public:
        explicit WindowHost(Deps& deps) : m_deps(deps) {}
        StartSettings settings() const override;
        QString messageText(const QString& id, const QString& defaultText) const override;
        void showBaseCaption() override;
        void focusTimesList() override;
        void stopPageLoads() override;
        void hideLivePanes() override;
        Status saveSettings(bool withWindowPlacement) override;
        void beep() override;

    private:
        Deps& m_deps;
    };

    StartContext context();
    void placePanes();
    void connectCommands();

    Deps m_deps;
    StartState m_state;
    WindowHost m_window;
    RallyStartHost m_host;
    Archiver m_archiver;
    PackageArchives m_archives;
    BtbInstaller m_btb;
    StagePreparation m_preparation;
    StageStart m_stageStart;
    PlayAloneStart m_playAlone;
    TestTrackStart m_testTrack;
    ToolLaunchers m_tools;
};

} // namespace pb
