/*
 * Drives the main window from a layout state that it keeps in m_layout. It recomputes that state
 * with the free layout functions and pushes every change through MainWindow::applyLayout. Window
 * signals and menu commands are answered here by opening dialogs, help windows, programs and
 * folders. load() runs the start-up steps in a set order, from the mode's panels through start
 * pages and captions to placing the window. A splitter drag shares m_dragging and m_dragTop across
 * three signals: press, move, then release, and only the release changes the layout.
 */
#include "app/ui/MainWindowController.h"

#include <chrono>
#include <cmath>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "app/FieldOfViewModel.h"
#include "app/GameIniModel.h"
#include "app/MainCaptions.h"
#include "app/MainWindowModel.h"
#include "app/PageFetcher.h"
#include "app/ProfileSettings.h"
#include "app/RallyStateAccess.h"
#include "app/ui/FieldOfViewDialog.h"
#include "app/ui/GameIniDialog.h"
#include "app/ui/HelpWindows.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NewsWindow.h"
#include "app/ui/QtFormHelpers.h"
#include "app/ui/SettingsDialog.h"
#include "core/GamePath.h"
#include "core/Messages.h"
#include "core/ProgramLauncher.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "prep/ChoicePanel.h"
#include "prep/ui/ChoicePanelView.h"

namespace pb {
namespace {

std::chrono::milliseconds pause(int milliseconds)
{
    // Negative pause settings become zero: a PauseMode of -400 halves to -200, which gives a 0 ms
    // sleep.
    return std::chrono::milliseconds(std::max(0, milliseconds));
}

} // namespace

MainWindowController::MainWindowController(MainWindow& window, ChoicePanel& panel,
                                           ChoicePanelControls& controls, MainWindowServices services)
    : QObject(&window), m_window(window), m_panel(panel), m_controls(controls),
      m_services(std::move(services)), m_layout(designLayout())
{
    // The controller is parented to the window and deleted with it; its layout starts from the
    // design layout, as the window's first layout does.
    connectWindow();
    connectMenus();
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::connectWindow()
{
    // Both a resize and the car picture being shown or hidden recompute the whole layout from the
    // window's current size.
    connect(&m_window, &MainWindow::resized, this, &MainWindowController::ArrangePanels);
    connect(&m_window, &MainWindow::carPictureToggled, this, &MainWindowController::ArrangePanels);
    connect(&m_window, &MainWindow::splitterPressed, this, [this] {
        m_dragging = true;
        // A drag starts from the handle's top in the current layout, so a release with no move
        // resizes to that same top.
        m_dragTop = m_layout[Pane::SplitterHandle].rect.top;
        m_window.showDragBar(true, m_dragTop);
    });
    connect(&m_window, &MainWindow::splitterMoved, this, [this](int mouseY) {
        if (!m_dragging) {
            return;
        }
        // Moves count only after a press; dragBarTop computes the bar's new top from the handle's
        // top, the pointer's offset and the window height.
        m_dragTop = dragBarTop(m_layout[Pane::SplitterHandle].rect.top, mouseY, m_layout.windowHeight);
        m_window.showDragBar(true, m_dragTop);
    });
    connect(&m_window, &MainWindow::splitterReleased, this, [this] {
        if (m_dragging) {
            // Only the release changes the layout, using the last top the bar showed;
            // ViewChronoManager enters as a flag that is on only for the value 1.
            m_layout = SizeControls(m_layout, m_dragTop, m_services.dialogs.settings.ViewChronoManager == 1);
            m_window.applyLayout(m_layout);
        }
        // The bar is hidden and dragging is cleared on every release, even one that had no press
        // before it.
        m_window.showDragBar(false, 0);
        m_dragging = false;
    });
    connect(&m_window, &MainWindow::newsClicked, this, &MainWindowController::cmdNews_Click);
    connect(&m_window, &MainWindow::camHackClicked, this, &MainWindowController::cmdCamhack_Click);
    connect(&m_window, &MainWindow::settingsButtonClicked, this, &MainWindowController::Settings_Click);
    connect(&m_window, &MainWindow::iniButtonClicked, this, &MainWindowController::cmdINI_Click);
    connect(&m_window, &MainWindow::folderButtonReleased, this,
            [this](const QPoint& at) { m_window.menus().popUp(QStringLiteral("Folder"), at); });
    connect(&m_window, &MainWindow::sendButtonClicked, this,
            [this](const QPoint& at) { m_window.menus().popUp(QStringLiteral("mnuLive"), at); });
    // A click on the car picture puts it away.
    connect(&m_window.choiceView(), &ChoicePanelView::pictureClicked, this,
            [this] { m_controls.PicImage.setVisible(false); });
}

void MainWindowController::connectMenus()
{
    MainMenus& menus = m_window.menus();
    // Entries are bound by name; the Cam entry runs the same command as the CamHack button, and
    // Settings the same as its button.
    menus.setCommand(QStringLiteral("Settings"), [this] { Settings_Click(); });
    menus.setCommand(QStringLiteral("Cam"), [this] { cmdCamhack_Click(); });
    menus.setCommand(QStringLiteral("Chat"), [this] { Chat_Click(); });
    menus.setCommand(QStringLiteral("OnlineHelp"), [this] { OnlineHelp_Click(); });
    menus.setCommand(QStringLiteral("ContractualTimes"), [this] { ContractualTimes_Click(); });
    menus.setCommand(QStringLiteral("About"), [this] { About_Click(); });
    // The two quitting entries differ only in the flag they pass to quitProgram.
    menus.setCommand(QStringLiteral("Exit_End"), [this] { m_services.quitProgram(false); });
    menus.setCommand(QStringLiteral("indexFrm"), [this] { m_services.quitProgram(true); });
    // One entry per game folder; each lambda holds its own copy of the folder name.
    for (const GameFolderEntry& entry : kGameFolders) {
        menus.setCommand(QString::fromLatin1(entry.menuEntry),
                         [this, folder = QString::fromLatin1(entry.folder)] { openGameFolder(folder); });
    }
}

void MainWindowController::load()
{
    ProfileSettings& settings = m_services.dialogs.settings;
    const ConnectionMode mode = m_services.connection.ConnectionMode;

    // 1. and 2. The start-up again, for the profile that logged in; no Close on the title bar.
    const QString configVersion = m_services.initApplication ? m_services.initApplication() : QString();
    SetFormCloseEnabled(m_window, true);

    // 3. Caption, and the fixed lists of the choice panel.
    m_baseCaption = pb::baseCaption(m_services.programVersion, configVersion);
    m_window.setWindowTitle(m_baseCaption);
    m_panel.FillChoiceCombos();

    // 4. to 6. The mode's prefix, news, panels and start pages.
    if (const std::optional<QString> prefix = pagePrefixForMode(mode)) {
        m_services.rally.setPagePrefix(*prefix);
    }
    if (mode == ConnectionMode::Championship) {
        checkNews();
    }
    showModePanels(mode);
    openStartPages(mode);

    // 7. to 10. The last free-play choice, the captions, the test tracks, the lists shown.
    m_panel.LoadOld();
    ApplyLanguage(settings.Language);
    // Optional services are tested before each call, and a missing one skips its step.
    if (m_services.fillBtbTrackList) {
        m_services.fillBtbTrackList();
    }
    m_services.dialogs.waiter.processEvents();
    showChoiceLists();

    // 11. to 14.
    placeWindow();
    m_services.rally.loadDamageOffsets();
    if (m_services.showChronoRecords) {
        m_services.showChronoRecords();
    }
    if (m_services.closeLoginWindow) {
        m_services.closeLoginWindow();
    }
}

void MainWindowController::checkNews()
{
    // Sends the account number to the server's news page and reads one line of answer. The button
    // is only ever shown here; cmdNews_Click hides it again.
    const QString answer = m_services.fetcher.getPage(
        m_services.connection.ServerBaseUrl, QStringLiteral("post_news.asp"),
        {{QStringLiteral("numero"), m_services.dialogs.settings.AccountNumber}}, 5, AnswerSize::Line);
    if (newsAnswerShowsButton(answer)) {
        m_window.setNewsButtonVisible(true);
    }
}

void MainWindowController::showModePanels(ConnectionMode mode)
{
    // The mode decides the layout's visible panes and button flags; the choice panel's own buttons
    // follow those flags before the window applies the layout.
    m_layout = applyModePanels(m_layout, mode);
    m_controls.cmdRandom.setVisible(m_layout.randomButtonVisible);
    m_controls.cmdSend.setVisible(m_layout.sendButtonVisible);
    // The free-play and test-track panels' buttons that the choice panel holds go with their panels.
    const bool freePlay = m_layout[Pane::FreePlayPanel].visible;
    // cmdTarvo, cmdRBRPlay0 and cmdRBRPlay1 follow the free-play panel's visibility, and cmdBTB
    // follows the test-track panel's.
    for (PanelControl* control : {&m_controls.cmdTarvo, &m_controls.cmdRBRPlay0, &m_controls.cmdRBRPlay1}) {
        control->setVisible(freePlay);
    }
    m_controls.cmdBTB.setVisible(m_layout[Pane::TestTrackPanel].visible);
    if (m_services.setHourButtonEnabled) {
        m_services.setHourButtonEnabled(m_layout.hourButtonEnabled);
    }
    m_window.applyLayout(m_layout);
}

void MainWindowController::openStartPages(ConnectionMode mode)
{
    if (mode == ConnectionMode::PlayAlone) {
        return;
    }
    BrowserPane& modeBrowser =
        mode == ConnectionMode::Public ? m_window.publicBrowser() : m_window.championshipBrowser();
    // Without a live server, both the live browser and the mode's browser show the not-connected
    // page, and no wait is made.
    if (!m_services.connection.LiveServerFound) {
        const QUrl notConnected(QString::fromLatin1(kNotConnectedPage));
        m_window.liveBrowser().navigate(notConnected);
        modeBrowser.navigate(notConnected);
        return;
    }
    Waiter& waiter = m_services.dialogs.waiter;
    const int pauseMode = m_services.dialogs.settings.PauseMode;
    // With PauseMode 1000: the live page is blanked, then 500 ms pass, then the start page loads
    // without history or cache and events run, then 500 ms more in public mode or 1000 ms in
    // championship mode.
    m_window.liveBrowser().navigate(QUrl(QStringLiteral("about:blank")));
    waiter.sleep(pause(pauseMode / 2));
    modeBrowser.navigate(QUrl(m_services.connection.ServerBaseUrl + startPageName(mode)), {}, {},
                         PageLoadOptions{.noHistory = true, .noCache = true});
    waiter.processEvents();
    waiter.sleep(pause(mode == ConnectionMode::Public ? pauseMode / 2 : pauseMode));
}

void MainWindowController::showChoiceLists()
{
    for (ChoiceList* list : {&m_controls.cmbPack, &m_controls.cmbMod, &m_controls.cmbCar, &m_controls.cmbTyre,
                             &m_controls.cmbCountry, &m_controls.cmbStage, &m_controls.cmbDamage,
                             &m_controls.cmbWeather, &m_controls.cmbNight}) {
        list->setVisible(true);
    }
    // The tyre list is also enabled; it is the only list whose enabled state is set here.
    m_controls.cmbTyre.setEnabled(true);
}

void MainWindowController::placeWindow()
{
    const ProfileSettings& settings = m_services.dialogs.settings;
    // A WindowScreen of 2 maximises the window and ignores the saved rectangle entirely.
    if (settings.WindowScreen == 2) {
        m_window.showMaximized();
        return;
    }
    // Screens are turned into twips with the window's scale, so placeOnDesktop works in the same
    // units as the saved rectangle: a 1920-pixel-wide screen at 15 is 28800 twips, and a saved
    // left of 1500 twips lands at pixel 100.
    const double scale = m_window.twipsPerPixel();
    std::vector<WindowRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        screens.push_back({r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale});
    }
    const WindowRect placed = placeOnDesktop(
        {settings.WindowLeft, settings.WindowTop, settings.WindowWidth, settings.WindowHeight}, screens);
    const auto px = [scale](double twips) { return static_cast<int>(std::lround(twips / scale)); };
    // showNormal comes first so the geometry applies to the normal window. ArrangePanels runs
    // afterwards, even when the size did not change and no resized signal arrived.
    m_window.showNormal();
    m_window.setGeometry(px(placed.left), px(placed.top), px(placed.width), px(placed.height));
    ArrangePanels();
}

void MainWindowController::ArrangePanels()
{
    const LayoutInput input{.width = m_window.widthTwips(),
                            .height = m_window.heightTwips(),
                            .mode = m_services.connection.ConnectionMode,
                            .rallyInProgress = m_services.rally.rallyInProgress(),
                            .sessionOpen = m_services.rally.sessionOpen(),
                            .viewChronoManager = m_services.dialogs.settings.ViewChronoManager == 1,
                            .carPictureRight = m_window.carPictureRightTwips()};
    // pb::ArrangePanels derives the new layout from the old one and this input, and the window
    // then applies it.
    m_layout = pb::ArrangePanels(m_layout, input);
    m_window.applyLayout(m_layout);
}

void MainWindowController::hideLiveBar()
{
    // Changes only this flag and applies the layout as it stands, without a fresh arrangement.
    m_layout[Pane::LiveTimesBar].visible = false;
    m_window.applyLayout(m_layout);
}

void MainWindowController::btnCloseChrono_Click()
{
    // Turning the records view off takes effect through a full re-arrangement, which reads this
    // setting.
    m_services.dialogs.settings.ViewChronoManager = 0;
    ArrangePanels();
}

void MainWindowController::hideLivePanes()
{
    // The four flags are cleared first; then a full arrangement starts from the changed layout.
    m_layout[Pane::LiveTimesBar].visible = false;
    m_layout[Pane::LiveBrowser].visible = false;
    m_layout[Pane::SplitterHandle].visible = false;
    m_layout.saveLiveWindowEnabled = false;
    ArrangePanels();
}

void MainWindowController::showItineraryPane()
{
    showSessionPane(true);
}

void MainWindowController::showStartPane()
{
    showSessionPane(false);
}

void MainWindowController::showSessionPane(bool itinerary)
{
    const ConnectionMode mode = m_services.connection.ConnectionMode;
    if (mode == ConnectionMode::PlayAlone) {
        return;
    }
    const bool official = mode == ConnectionMode::Championship;
    // The itinerary and the mode's browser exclude each other: showing one hides the other, in the
    // championship or public panel according to the mode.
    m_layout[official ? Pane::ChampionshipItinerary : Pane::PublicItinerary].visible = itinerary;
    m_layout[official ? Pane::ChampionshipBrowser : Pane::PublicBrowser].visible = !itinerary;
    m_window.applyLayout(m_layout);
}

void MainWindowController::focusPackList()
{
    // If no combo is found for the pack list, focus stays where it is.
    if (QComboBox* packs = m_window.choiceView().combo(m_controls.cmbPack)) {
        packs->setFocus();
    }
}

void MainWindowController::ApplyLanguage(const QString& language)
{
    // Captions are read from the game folder for this language; when none are found, the current
    // captions stay.
    if (const auto captions = interfaceCaptions(m_services.dialogs.settings.GamePath, language)) {
        m_window.applyCaptions(*captions);
    }
}

void MainWindowController::Settings_Click()
{
    ProfileSettings& settings = m_services.dialogs.settings;
    // The language is copied before the modal dialog so a change can be detected; captions are
    // reloaded only then, but panels are always re-arranged and settingsChanged is always emitted.
    const QString language = settings.Language;
    SettingsDialog dialog(m_services.dialogs, &m_window);
    dialog.exec();
    if (settings.Language != language) {
        ApplyLanguage(settings.Language);
    }
    ArrangePanels();
    emit settingsChanged();
}

void MainWindowController::cmdINI_Click()
{
    const DialogServices& d = m_services.dialogs;
    // The M45 text comes from the game's messages in the current language, with a built-in text as
    // fallback.
    const QString message =
        MessageTexts(d.settings.GamePath, d.settings.Language)
            .GetMessageText(QStringLiteral("M45"), QString::fromLatin1(kInvalidResolutionText));
    GameIniDialog dialog(GameIniModel(d.store, d.prompter, d.settings, message), d.settings, d.prompter,
                         &m_window);
    dialog.exec();
}

void MainWindowController::showFieldOfView()
{
    const ProfileSettings& settings = m_services.dialogs.settings;
    // If the chosen slot has no car row, no dialog opens.
    const PackCarSlot* car = m_services.cars.row(settings.Choice.CarSlot);
    if (car == nullptr) {
        return;
    }
    FieldOfViewModel model(m_services.dialogs.store, m_services.dialogs.prompter, settings.ProfileName,
                           fovCarLabel(car->CarName, settings.Choice.PackName),
                           fovCameraFile(settings.GamePath, car->CameraFile));
    FieldOfViewDialog dialog(std::move(model), m_services.dialogs.prompter, settings.GamePath,
                             settings.Language, &m_window);
    dialog.exec();
}

void MainWindowController::cmdNews_Click()
{
    // The news window deletes itself when closed, and the News button is hidden once it opens.
    m_news = new NewsWindow(m_services.makeBrowser, m_services.connection.ServerBaseUrl,
                            m_services.dialogs.settings.AccountNumber, &m_window);
    m_news->setAttribute(Qt::WA_DeleteOnClose);
    m_news->show();
    m_window.setNewsButtonVisible(false);
}

void MainWindowController::cmdCamhack_Click()
{
    const ProgramLauncher launcher(m_services.processes, m_services.dialogs.settings.GamePath,
                                   m_services.launcher);
    // The program is started in the game folder; a failed start is told to the user, and a
    // successful one says nothing.
    const Result<ProcessId> started = launcher.open(QStringLiteral("CamHack.exe"));
    if (!started.ok()) {
        tellFailure(started.status());
    }
}

void MainWindowController::openGameFolder(const QString& folder)
{
    const QString gamePath = m_services.dialogs.settings.GamePath;
    // tellFailure ignores a successful status, so only failures show a prompt.
    tellFailure(ShellOpen(m_services.shell, gameFile(gamePath, folder), gamePath));
}

void MainWindowController::Chat_Click()
{
    // A chat page that does not open is not reported.
    (void)ShellOpenLink(m_services.shell,
                        m_services.addresses.forumServer + QStringLiteral("chat/flashchat.php"));
}

void MainWindowController::OnlineHelp_Click()
{
    // showOrRaise gets a factory that builds the help window from the server and fixed addresses.
    showOrRaise(m_help, [this] {
        return openHelpWindow(m_services.makeBrowser, m_services.connection.ServerBaseUrl,
                              m_services.addresses.fixedServer);
    });
}

void MainWindowController::ContractualTimes_Click()
{
    showOrRaise(m_contractualTimes, [this] {
        return openContractualTimesWindow(m_services.makeBrowser, m_services.connection.ServerBaseUrl);
    });
}

void MainWindowController::About_Click()
{
    // A parentless top-level window, centred by moving its centre onto the main window's: a
    // 400×300 box over a window centred at (800,450) lands at about (600,300).
    auto* about = new AboutWindow(m_services.shell, m_services.addresses.webSite);
    about->adjustSize();
    about->move(m_window.geometry().center() - about->rect().center());
    about->show();
    about->activateWindow();
}

void MainWindowController::tellFailure(const Status& status)
{
    // What the desktop would have said about a program or folder it could not open.
    if (!status.ok()) {
        m_services.dialogs.prompter.tell(status.message(), {}, PromptIcon::Exclamation);
    }
}

} // namespace pb
