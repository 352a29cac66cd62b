/*
 * Builds every start the main window offers from one set of dependencies, and adapts that window
 * to the interface the starts call back through (WindowHost). The constructor builds its parts in
 * the order the header declares them: archiver, package archives, BTB installer, stage
 * preparation, then the starts that use them. Each part is handed references to the parts built
 * before it, so moving a declaration changes that order and can leave a part holding a reference
 * to one not yet built. Once everything exists, it places the free-play and test-track panes and
 * binds the panel buttons and menu entries to the starts.
 */
#include "app/ui/StartsWiring.h"

#include <QApplication>

#include "app/ProfileSettings.h"
#include "app/ui/MainMenus.h"
#include "app/ui/MainWindow.h"
#include "app/ui/RallyWiring.h"
#include "core/PackVersions.h"
#include "core/ProgramLauncher.h"
#include "prep/ArchivePasswords.h"
#include "prep/RecordsPanelService.h"
#include "prep/StartButtonControls.h"
#include "prep/ui/BtbTrackListView.h"
#include "prep/ui/ChoicePanelView.h"
#include "prep/ui/FreePlayStartsView.h"
#include "rally/RallyFlow.h"

namespace pb {

StartSettings StartsWiring::WindowHost::settings() const
{
    // Built afresh from the profile on each call, so a start always sees the values the profile
    // holds at that moment, not those from when the wiring was made.
    const ProfileSettings& p = m_deps.settings;
    StartSettings s;
    s.GamePath = p.GamePath;
    s.ProfileName = p.ProfileName;
    s.LoadingMode = p.LoadingMode;
    s.PauseMode = p.PauseMode;
    s.Ratio = p.Ratio;
    s.EnableShowName = p.EnableShowName;
    s.ManageGameIni = p.ManageGameIni;
    s.NightIni = p.NightIni;
    s.BtbIni = p.BtbIni;
    s.CommandLine = m_deps.commandLine;
    s.BtbToolSite = m_deps.btbToolSite;
    return s;
}

QString StartsWiring::WindowHost::messageText(const QString& id, const QString& defaultText) const
{
    // The texts are looked up on each call with the current game path and language, so a language
    // changed in settings applies to the next message.
    return MessageTexts(m_deps.settings.GamePath, m_deps.settings.Language).GetMessageText(id, defaultText);
}

void StartsWiring::WindowHost::showBaseCaption()
{
    m_deps.showBaseCaption();
}

void StartsWiring::WindowHost::focusTimesList()
{
    m_deps.records.focusTimesList();
}

void StartsWiring::WindowHost::stopPageLoads()
{
    // All three browsers are stopped.
    m_deps.window.liveBrowser().stop();
    m_deps.window.publicBrowser().stop();
    m_deps.window.championshipBrowser().stop();
}

void StartsWiring::WindowHost::hideLivePanes()
{
    m_deps.hideLivePanes();
}

Status StartsWiring::WindowHost::saveSettings(bool withWindowPlacement)
{
    return m_deps.saveSettings(withWindowPlacement);
}

void StartsWiring::WindowHost::beep()
{
    QApplication::beep();
}

namespace {

QString btbPassword(platform::SettingsStore& store)
{
    // Without a stored password the test tracks cannot be unpacked; the installer tells the driver
    // when one is tried.
    Result<QString> password = LoadBtbPassword(store);
    // A failed load gives an empty password rather than an error, and the installer goes on
    // without one.
    return password.ok() ? *password : QString();
}

} // namespace

StartsWiring::StartsWiring(Deps deps)
    : m_deps(std::move(deps)), m_window(m_deps),
      m_host(m_deps.rally.flow(), m_deps.rally.state(), m_deps.rally.memory(), m_deps.choice.state,
             m_deps.settings),
      m_archiver(m_deps.processes, m_deps.archiverPath),
      m_archives({.archiver = m_archiver,
                  .prompter = m_deps.prompter,
                  .waiter = m_deps.waiter,
                  .installErrors = m_deps.installErrors,
                  .installationExit = m_deps.installationExit},
                 m_deps.settings.GamePath, m_deps.tempFolder, m_deps.passwords),
      m_btb({m_archiver, m_deps.waiter, m_deps.prompter,
             [this](const QString& stagePack) {
                 // The registry is read when the installer asks, not once at construction.
                 return IsStagePackCurrent(m_deps.registry, m_deps.settings.GamePath, stagePack);
             }},
            btbPassword(m_deps.store), m_deps.choice.controls, m_deps.starts, m_host, m_window, m_state),
      m_preparation(
          {m_archives, m_deps.store, m_deps.waiter, m_deps.prompter, [] { QApplication::beep(); }, {}},
          m_deps.choice, m_btb, m_host, m_window, m_state),
      m_stageStart(context()), m_playAlone(context()),
      m_testTrack(m_deps.choice.controls, m_deps.starts, m_btb, m_stageStart, m_window, m_state,
                  m_deps.shell),
      m_tools(m_deps.launcher)
{
    // Placing the panes and connecting commands comes last, because both reach into the starts
    // built above.
    placePanes();
    connectCommands();
}

StartsWiring::~StartsWiring()
{
    // The entries belong to the start buttons, not to this object; clearing their observers stops
    // them updating the menus once the wiring is gone.
    for (PanelControl* entry : {&m_deps.starts.SimplePlay0, &m_deps.starts.SimplePlay1}) {
        entry->setChangeObserver({});
    }
}

StartContext StartsWiring::context()
{
    // Each call makes a new context; the stage start and play-alone start each get their own,
    // taken while the members they refer to already exist.
    StartServices services{m_deps.launcher,
                           m_deps.processes,
                           m_deps.prompter,
                           m_deps.waiter,
                           [this](const QString& configPath, const QString& packName) {
                               return IsPackVersionCurrent(m_deps.registry, configPath, packName);
                           },
                           {}};
    return StartContext{services, m_deps.choice, m_deps.starts, m_preparation, m_host, m_window, m_state};
}

void StartsWiring::placePanes()
{
    auto* freePlay = new FreePlayStartsView(m_deps.starts);
    m_deps.window.setPane(PaneSlot::FreePlayStarts, freePlay);
    freePlay->connectStarts(m_stageStart, m_tools);
    auto* testTracks = new BtbTrackListView(m_deps.starts);
    m_deps.window.setPane(PaneSlot::TestTracks, testTracks);
    testTracks->connectStarts(m_testTrack);
}

void StartsWiring::connectCommands()
{
    m_deps.rally.setPanelCommand(QStringLiteral("cmdGo"), [this] { m_stageStart.cmdGo_Click(); });
    m_deps.rally.setPanelCommand(QStringLiteral("cmdGoP"), [this] { m_stageStart.cmdGoP_Click(); });

    ChoicePanelView& choices = m_deps.window.choiceView();
    connect(&choices, &ChoicePanelView::packageStartClicked, this, [this] { m_stageStart.cmdTarvo_Click(); });
    connect(&choices, &ChoicePanelView::playClicked, this,
            [this](int index) { m_playAlone.cmdRBRPlay_Click(index); });
    connect(&choices, &ChoicePanelView::testTrackClicked, this, [this] { m_testTrack.cmdBTB_Click(); });

    MainMenus& menus = m_deps.window.menus();
    // Index 0 gives the menu entry "Simple_play(0)" bound to SimplePlay0, and index 1 gives
    // "Simple_play(1)" bound to SimplePlay1.
    for (const int index : {0, 1}) {
        const QString name = QStringLiteral("Simple_play(%1)").arg(index);
        PanelControl& entry = index == 0 ? m_deps.starts.SimplePlay0 : m_deps.starts.SimplePlay1;
        menus.setCommand(name, [this, index] { m_playAlone.Simple_play_Click(index); });
        // The starts and the countdown switch the entries; the menu shows it.
        const auto show = [&menus, name, &entry] { menus.setEnabled(name, entry.isEnabled()); };
        entry.setChangeObserver(show);
        // Run once now, so the menu matches the entry's state before any change has been reported.
        show();
    }
    menus.setCommand(QStringLiteral("RBRWrong"), [this] { m_tools.cmdRBRWrong_Click(); });
    menus.setCommand(QStringLiteral("PaceNotes"), [this] { m_tools.PaceNotes_Click(); });
    menus.setCommand(QStringLiteral("SetupManager"), [this] { m_tools.SetupManager_Click(); });
    menus.setCommand(QStringLiteral("SkinManager"), [this] { m_tools.SkinManager_Click(); });
    menus.setCommand(QStringLiteral("SendReplays"), [this] { m_tools.SendReplays_Click(); });
    menus.setCommand(QStringLiteral("SendTimes"), [this] { m_tools.SendTimes_Click(); });
}

} // namespace pb
