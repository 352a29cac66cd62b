/*
 * Drives the main window and its controller over a small game folder the fixture writes, the local
 * scenario server and fakes that record calls. load() drops any earlier window, starts the server
 * with a [server] section plus the given lines, sets the connection as the login would leave it,
 * and builds the window, choice-panel host, panel and controller before calling the controller's
 * load(). Tests then check the pages requested, each browser pane's navigations, the controller's
 * layout state, the menus and the fixture's counters. Dialogs are driven by a zero-delay timer
 * that fires inside the modal dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "app/MainChoicePanelHost.h"
#include "app/MainWindowModel.h"
#include "app/ProfileSettings.h"
#include "app/RallyStateAccess.h"
#include "app/TransferPageFetcher.h"
#include "app/ui/FieldOfViewDialog.h"
#include "app/ui/GameIniDialog.h"
#include "app/ui/HelpWindows.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MainWindowController.h"
#include "app/ui/SettingsDialog.h"
#include "core/InstallErrors.h"
#include "core/OpenFileDialog.h"
#include "core/Processes.h"
#include "core/Sound.h"
#include "core/Waiter.h"
#include "fakes/FakeBrowserPane.h"
#include "fakes/FakeProcessRunner.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeRecordsPanel.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShellOpener.h"
#include "fakes/FakeWaiter.h"
#include "prep/ChoicePanel.h"
#include "prep/ui/ChoicePanelView.h"
#include "rally/RallyState.h"
#include "server/StandinServerProcess.h"
#include "support/ShownAsWritten.h"

namespace pb {
namespace {

using testkit::FakeBrowserPane;

// Parent folders are created first. An ASSERT failure here returns from this helper only, so the
// calling test goes on with the file missing.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The French file names the fifteen translated headers, the two start buttons and a menu; the
// English file is the language of the load.
QByteArray frenchInterface()
{
    // Besides the menu and labels, the French file gives lstTab(16) a caption that the header
    // check below expects not to appear.
    QByteArray text =
        "[Interface]\r\nmnuFile=Fichier\r\ncmdRBRPlay(0)=Jeu original\r\ncmdRBRPlay(1)=Jeu RBRdll\r\n"
        "lblPack=Pack FR\r\nlblNumber=Numero FR\r\nlblLogin=<b>Pseudo</b> FR\r\nlstTab(16)=Lumiere\r\n";
    // Adds lstTab(1) to lstTab(15), which the language test finds as header columns 0 to 14, so
    // lstTab(n) is column n - 1.
    for (int column = 1; column <= 15; ++column) {
        text += QStringLiteral("lstTab(%1)=Colonne %1\r\n").arg(column).toLatin1();
    }
    return text + "[Settings]\r\nTitle=Parametres\r\n";
}

class NoSound final : public SoundPlayer
{
public:
    void playWave(const QString&) override {}
};

class NoFiles final : public FileChooser
{
public:
    // Always returns an empty path, as if every open-file dialog were cancelled.
    QString chooseFileToOpen(const OpenFileRequest&) override { return {}; }
};

// The main window with its controller over a small game folder, the stand-in server and recording
// fakes; the load runs with the connection as the login left it.
struct MainWindowFixture : ::testing::Test
{
    // Builds one pack holding a single car slot, an English file that names only the File menu and
    // a full French file. The page prefix is set to "kept_" so a play-alone load can be shown to
    // leave it unchanged.
    MainWindowFixture()
    {
        writeFile(game.filePath(QStringLiteral("Eyoda7698/Config_P.ini")),
                  "[Nbre_Packs]\r\nnbre=1\r\n[Packs]\r\npack1=Legends\r\n[Legends]\r\nversion=1\r\n"
                  "slot0=Lancia 037:Lancia:037:\\Lancia\\cameras.ini:l.png:::\r\n");
        writeFile(game.filePath(QStringLiteral("Eyoda7698/lang/EN.lang")), "[Interface]\r\nmnuFile=File\r\n");
        writeFile(game.filePath(QStringLiteral("Eyoda7698/lang/FR.lang")), frenchInterface());
        settings.LoginName = settings.ProfileName = QStringLiteral("Demo Driver");
        settings.AccountNumber = QStringLiteral("1001");
        settings.GamePath = game.path();
        settings.Language = QStringLiteral("EN");
        settings.PauseMode = 1000;
        rallyAccess.setPagePrefix(QStringLiteral("kept_"));
    }

    // A test may call load() twice; earlier objects are dropped in reverse build order, the panel
    // first because it holds the host.
    void load(ConnectionMode mode, bool liveServer, const QString& scenario = {})
    {
        // A second load in one test starts from a new window.
        panel.reset();
        host.reset();
        window.reset();
        ASSERT_TRUE(server.start(QStringLiteral("[server]\n") + scenario));
        connection.ConnectionMode = mode;
        connection.LiveServerFound = liveServer;
        // Only the online modes get a server address; play alone gets an empty one.
        connection.ServerBaseUrl = mode == ConnectionMode::PlayAlone ? QString() : server.baseUrl();
        fetcher = makeTransferPageFetcher(defaultWaiter());
        // Each pane the window makes is recorded, so browser() can later find it by its widget's
        // object name.
        const BrowserPaneFactory panes = [this](QWidget* parent) -> std::unique_ptr<BrowserPane> {
            auto pane = std::make_unique<FakeBrowserPane>(parent);
            browsers.push_back(pane.get());
            return pane;
        };
        window = std::make_unique<MainWindow>(controls, panes);
        host = std::make_unique<MainChoicePanelHost>(
            rallyAccess, settings, registry,
            MainChoicePanelHost::Hooks{{}, {}, {}, [this](const QString&) { ++installationFailures; }});
        panel = std::make_unique<ChoicePanel>(controls, settings.Choice, stages, cars, *host, records,
                                              prompter, waiter);
        MainWindowServices services{connection,
                                    rallyAccess,
                                    DialogServices{settings, store, prompter, waiter, sound, openFile},
                                    shell,
                                    processes,
                                    *fetcher,
                                    cars,
                                    panes,
                                    ServerAddresses{},
                                    QStringList{},
                                    QStringLiteral("0.6")};
        services.initApplication = [] { return QStringLiteral("for 1.2"); };
        services.closeLoginWindow = [this] { ++loginClosed; };
        services.setHourButtonEnabled = [this](bool enabled) { hourButton.push_back(enabled); };
        services.quitProgram = [this](bool restart) { quits.push_back(restart); };
        controller = new MainWindowController(*window, *panel, controls, std::move(services));
        controller->load();
    }

    // Gives the first pane whose widget carries the name, or nullptr; navigations() uses the
    // result without a null check.
    FakeBrowserPane* browser(const char* name) const
    {
        for (FakeBrowserPane* pane : browsers) {
            if (pane->widget()->objectName() == QLatin1String(name)) {
                return pane;
            }
        }
        return nullptr;
    }

    std::vector<QString> navigations(const char* name) const
    {
        std::vector<QString> urls;
        for (const auto& n : browser(name)->navigations()) {
            urls.push_back(n.url.toString());
        }
        return urls;
    }

    std::vector<std::string> pages() const
    {
        std::vector<std::string> names;
        for (const auto& r : server.requests()) {
            names.push_back(r.page);
        }
        return names;
    }

    QAbstractItemView* timesList() const
    {
        return qobject_cast<QAbstractItemView*>(window->pane(PaneSlot::TimesList));
    }

    QTemporaryDir game;
    standin::StandinServerProcess server;
    testkit::FakeSettingsStore store;
    testkit::FakePrompter prompter;
    testkit::FakeWaiter waiter;
    testkit::FakeShellOpener shell;
    testkit::FakeProcessRunner runner;
    testkit::FakeRecordsPanel records;
    testkit::FakeRegistryReader registry;
    InstallErrors installErrors;
    Processes processes{runner, waiter, installErrors};
    NoSound sound;
    NoFiles files;
    OpenFileDialog openFile{files};
    ProfileSettings settings;
    ConnectionState connection;
    RallyState rally;
    RallyStateAccess rallyAccess{rally};
    ChoicePanelControls controls;
    StageTable stages;
    CarTable cars;
    std::unique_ptr<PageFetcher> fetcher;
    std::vector<FakeBrowserPane*> browsers;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainChoicePanelHost> host;
    std::unique_ptr<ChoicePanel> panel;
    MainWindowController* controller = nullptr;
    int installationFailures = 0;
    int loginClosed = 0;
    std::vector<bool> hourButton;
    std::vector<bool> quits;
};

// Play alone sends nothing, navigates no browser, keeps the page prefix and shows only free-play
// panels. The hour button is switched off once, and the login window is closed once.
TEST_F(MainWindowFixture, PlayAloneSendsNothingAndShowsTheFreePlayPanels)
{
    load(ConnectionMode::PlayAlone, false);
    EXPECT_TRUE(pages().empty());
    for (const char* name : {"WebBrowser1", "WebBrowser(1)", "WebBrowser(2)"}) {
        EXPECT_TRUE(navigations(name).empty()) << name;
    }
    EXPECT_EQ(rallyAccess.pagePrefix(), "kept_");
    EXPECT_EQ(window->windowTitle(), "Interface Pitboard2010 0.6 - for 1.2");
    const MainLayoutState& layout = controller->layoutState();
    EXPECT_TRUE(layout[Pane::FreePlayPanel].visible);
    EXPECT_TRUE(layout[Pane::TestTrackPanel].visible);
    EXPECT_FALSE(window->menus().menu(QStringLiteral("mnuLive"))->menuAction()->isVisible());
    EXPECT_TRUE(window->menus().menu(QStringLiteral("mnuGame"))->menuAction()->isVisible());
    EXPECT_FALSE(window->isNewsButtonVisible());
    EXPECT_FALSE(controls.cmdSend.isVisible());
    EXPECT_EQ(hourButton, std::vector<bool>{false}) << "no server hour to show";
    EXPECT_EQ(loginClosed, 1);
    EXPECT_EQ(installationFailures, 0);
    EXPECT_FALSE(rally.damage.Table.empty());
    // The last free-play choice is back in the lists.
    EXPECT_GT(controls.cmbCountry.count(), 0);
    EXPECT_GT(controls.cmbPack.count(), 0);
    // A window that is not yet as large as the minimum is enlarged.
    EXPECT_GE(window->widthTwips(), layout::kMinimumWidth - 15);
}

// The public mode never asks for the news, the championship asks post_news.asp with the account
// number, and the button shows only for the exact answer "ok". Without a live server both browsers
// show the not-connected page and nothing sleeps.
TEST_F(MainWindowFixture, OnlineModesOpenTheirStartPagesAndOnlyExactlyOkShowsTheNews)
{
    struct Case
    {
        const char* name;
        ConnectionMode mode;
        bool liveServer;
        const char* news;
        std::vector<std::string> pages;
        bool newsShown;
        const char* prefix;
        const char* modeBrowser;
        const char* startPage; // after the base address, or the whole text page
    };
    const Case cases[] = {
        {"public",
         ConnectionMode::Public,
         true,
         "ok",
         {},
         false,
         "public_",
         "WebBrowser(1)",
         "public_moment.asp"},
        {"championship, ok",
         ConnectionMode::Championship,
         true,
         "ok",
         {"post_news.asp"},
         true,
         "",
         "WebBrowser(2)",
         "live_week.asp"},
        {"championship, OK",
         ConnectionMode::Championship,
         true,
         "OK",
         {"post_news.asp"},
         false,
         "",
         "WebBrowser(2)",
         "live_week.asp"},
        {"championship, ok and a line break",
         ConnectionMode::Championship,
         true,
         "ok{lf}",
         {"post_news.asp"},
         false,
         "",
         "WebBrowser(2)",
         "live_week.asp"},
        {"public, no live server",
         ConnectionMode::Public,
         false,
         "ok",
         {},
         false,
         "public_",
         "WebBrowser(1)",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.stop();
        // The panes of the previous window are gone, so their pointers must not be searched.
        browsers.clear();
        // A fresh waiter, so each case's sleeps are counted on their own.
        waiter = testkit::FakeWaiter();
        load(c.mode, c.liveServer, QStringLiteral("news = %1\n").arg(QString::fromLatin1(c.news)));
        EXPECT_EQ(pages(), c.pages);
        if (!c.pages.empty()) {
            EXPECT_EQ(server.requests().front().query(), "numero=1001");
        }
        EXPECT_EQ(window->isNewsButtonVisible(), c.newsShown);
        EXPECT_EQ(rallyAccess.pagePrefix(), c.prefix);
        const QString notConnected = QString::fromLatin1(kNotConnectedPage);
        if (c.startPage != nullptr) {
            EXPECT_EQ(navigations("WebBrowser1"), std::vector<QString>{"about:blank"});
            EXPECT_EQ(navigations(c.modeBrowser),
                      std::vector<QString>{server.baseUrl() + QString::fromLatin1(c.startPage)});
            EXPECT_FALSE(waiter.sleeps().empty());
        } else {
            EXPECT_EQ(browser("WebBrowser1")->navigations().at(0).url, QUrl(notConnected));
            EXPECT_EQ(browser(c.modeBrowser)->navigations().at(0).url, QUrl(notConnected));
            EXPECT_TRUE(waiter.sleeps().empty());
        }
        const bool championship = c.mode == ConnectionMode::Championship;
        EXPECT_EQ(controller->layoutState()[Pane::ChampionshipPanel].visible, championship);
        EXPECT_EQ(controller->layoutState()[Pane::PublicPanel].visible, !championship);
        EXPECT_FALSE(window->menus().menu(QStringLiteral("mnuGame"))->menuAction()->isVisible());
        EXPECT_FALSE(controls.cmdRandom.isVisible());
    }
}

// One click opens the news, parented to the main window, and hides the button until a later load
// shows it again.
TEST_F(MainWindowFixture, NewsButtonOpensTheNewsOnceUntilTheNextLoad)
{
    load(ConnectionMode::Championship, true, QStringLiteral("news = ok\n"));
    ASSERT_TRUE(window->isNewsButtonVisible());
    window->findChild<QPushButton*>(QStringLiteral("cmdNews"))->click();
    EXPECT_FALSE(window->isNewsButtonVisible());
    ASSERT_NE(controller->newsWindow(), nullptr);
    EXPECT_EQ(controller->newsWindow()->parentWidget(), window.get());
}

// The timer is queued before trigger(), so it fires inside the modal settings dialog's event loop
// and can pick FR and save.
TEST_F(MainWindowFixture, ChangingTheLanguageInTheSettingsRecaptionsTheWindow)
{
    load(ConnectionMode::PlayAlone, false);
    QAbstractItemView* list = timesList();
    ASSERT_NE(list, nullptr);
    // The English file names no header: a missing key empties the caption.
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "");

    // The settings dialog: pick FR and save.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* language = dialog->findChild<QComboBox*>(QStringLiteral("cmbLanguage"));
        language->setCurrentIndex(language->findText(QStringLiteral("FR")));
        // setCurrentIndex does not emit activated, which Qt only sends for user choices, so the
        // test emits it as a user pick would.
        emit language->activated(language->currentIndex());
        dialog->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    });
    window->menus().action(QStringLiteral("Settings"))->trigger();

    EXPECT_EQ(settings.Language, "FR");
    for (int column = 0; column < 15; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(),
                  QStringLiteral("Colonne %1").arg(column + 1));
    }
    // The sixteenth header keeps its built-in caption "Light"; the French file's lstTab(16) is not
    // used for it.
    EXPECT_EQ(list->model()->headerData(15, Qt::Horizontal).toString(), "Light");
    EXPECT_EQ(window->menus().action(QStringLiteral("Simple_play(0)"))->text(), "Jeu original");
    EXPECT_EQ(window->menus().action(QStringLiteral("Simple_play(1)"))->text(), "Jeu RBRdll");
    EXPECT_EQ(window->menus().menu(QStringLiteral("mnuFile"))->title(), "Fichier");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblPack"))->text(), "Pack FR");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblNumber"))->text(), "Numero FR");
    // The file's characters, not what they would draw as markup.
    testfixture::expectShownAsWritten(window->findChild<QLabel*>(QStringLiteral("lblLogin")),
                                      QStringLiteral("<b>Pseudo</b> FR"));
    // A key the file lacks empties its caption.
    EXPECT_EQ(window->menus().menu(QStringLiteral("mnuHelp"))->title(), "");
    // The new language is also stored under the profile's own settings section.
    EXPECT_EQ(store.get(kSettingsApplication, "Demo Driver Settings", "Language"), "FR");
}

// A car and pack named in the pack configuration, a web site address in the settings: the dialogs
// show their characters, not what they would draw as markup.
TEST_F(MainWindowFixture, DialogsShowTheCarAndTheWebSiteAsWritten)
{
    // The car and pack carry markup tags, which the camera dialog must show as literal characters.
    const QString car = fovCarLabel(QStringLiteral("<b>Lancia</b> & <i>037</i>"), QStringLiteral("Legends"));
    FieldOfViewDialog camera(FieldOfViewModel(store, prompter, settings.ProfileName, car, std::nullopt),
                             prompter, game.path(), settings.Language);
    testfixture::expectShownAsWritten(camera.findChild<QLabel*>(QStringLiteral("lblCar")), car);

    const QString site = QStringLiteral("http://<b>site</b>.example/");
    AboutWindow about(shell, site);
    testfixture::expectShownAsWritten(about.findChild<QLabel*>(QStringLiteral("Label1")), site);
}

// Changes made and then cancelled must leave the store unwritten and every setting, the language
// included, as it was.
TEST_F(MainWindowFixture, CancelledSettingsWriteNothing)
{
    load(ConnectionMode::PlayAlone, false);
    const ProfileSettings before = settings;
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>(QStringLiteral("chkViewChronoManager"))->setChecked(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtSound"))->setText(QStringLiteral("/tmp/x.wav"));
        auto* language = dialog->findChild<QComboBox*>(QStringLiteral("cmbLanguage"));
        language->setCurrentIndex(language->findText(QStringLiteral("FR")));
        emit language->activated(language->currentIndex());
        dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    window->menus().action(QStringLiteral("Settings"))->trigger();
    EXPECT_TRUE(store.writes().empty());
    EXPECT_EQ(settings.ViewChronoManager, before.ViewChronoManager);
    EXPECT_EQ(settings.SoundFile, before.SoundFile);
    EXPECT_EQ(settings.Language, "EN");
}

TEST_F(MainWindowFixture, MenuEntriesWithoutACommandStayDisabledAndTheCloseBoxIsRefused)
{
    load(ConnectionMode::Championship, true);
    MainMenus& menus = window->menus();
    EXPECT_TRUE(menus.action(QStringLiteral("Settings"))->isEnabled());
    EXPECT_TRUE(menus.action(QStringLiteral("About"))->isEnabled());
    EXPECT_FALSE(menus.action(QStringLiteral("ContractualTimes"))->isVisible());
    // Other parts of the program give these their commands later.
    EXPECT_FALSE(menus.action(QStringLiteral("SaveTimesHTML"))->isEnabled());
    EXPECT_FALSE(menus.action(QStringLiteral("Simple_play(0)"))->isEnabled());
    // Enabling an entry that has no command still leaves it disabled; giving it a command is what
    // enables it.
    menus.setEnabled(QStringLiteral("Simple_play(0)"), true);
    EXPECT_FALSE(menus.action(QStringLiteral("Simple_play(0)"))->isEnabled());
    int runs = 0;
    menus.setCommand(QStringLiteral("Simple_play(0)"), [&runs] { ++runs; });
    EXPECT_TRUE(menus.action(QStringLiteral("Simple_play(0)"))->isEnabled());
    menus.action(QStringLiteral("Simple_play(0)"))->trigger();
    EXPECT_EQ(runs, 1);

    // The close box is refused. Exit_End asks to quit without a restart, and indexFrm asks to quit
    // with a restart, in that order.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    menus.action(QStringLiteral("Exit_End"))->trigger();
    menus.action(QStringLiteral("indexFrm"))->trigger();
    EXPECT_EQ(quits, (std::vector<bool>{false, true}));
}

TEST_F(MainWindowFixture, AClickOnTheCarPictureHidesIt)
{
    load(ConnectionMode::PlayAlone, false);
    auto* picture = window->choiceView().findChild<QLabel*>(QStringLiteral("PicImage"));
    ASSERT_NE(picture, nullptr);
    controls.PicImage.setVisible(true);
    // Only a button release is sent, with no press before it, and that alone hides the picture.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &release);
    EXPECT_FALSE(controls.PicImage.isVisible());
}

TEST_F(MainWindowFixture, FoldersOpenDirectlyAndCamHackGoesThroughTheLauncher)
{
    // Replays exists and is opened through the shell; MyTimes does not exist, so its entry prompts
    // once and opens nothing.
    QDir(game.path()).mkpath(QStringLiteral("Replays"));
    writeFile(game.filePath(QStringLiteral("CamHack.exe")), "MZ");
    load(ConnectionMode::PlayAlone, false);
    window->menus().action(QStringLiteral("FReplays"))->trigger();
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl::fromLocalFile(game.filePath(QStringLiteral("Replays"))));
    // A folder that is not there is told, not opened.
    window->menus().action(QStringLiteral("FMyTimes"))->trigger();
    EXPECT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(prompter.prompts().size(), 1u);

    // CamHack.exe holds just two bytes; it is started through the process runner from the game
    // folder, never run for real.
    window->findChild<QPushButton*>(QStringLiteral("cmdCamhack"))->click();
    ASSERT_EQ(runner.starts().size(), 1u);
    EXPECT_EQ(runner.starts()[0].program, game.filePath(QStringLiteral("CamHack.exe")));
    EXPECT_EQ(runner.starts()[0].workingDirectory, game.path());
}

TEST_F(MainWindowFixture, HelpAndContractualTimesOpenOneWindowEach)
{
    load(ConnectionMode::Championship, true);
    // Lists the visible top-level page windows with the given object name.
    const auto openWindows = [](const char* name) {
        std::vector<PageWindow*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* page = qobject_cast<PageWindow*>(widget);
            if (page != nullptr && page->objectName() == QLatin1String(name) && page->isVisible()) {
                open.push_back(page);
            }
        }
        return open;
    };
    for (const char* entry : {"OnlineHelp", "ContractualTimes"}) {
        SCOPED_TRACE(entry);
        // OnlineHelp opens the window named AideFrm, ContractualTimes the one named Cont_Times.
        const char* name = QLatin1String(entry) == QLatin1String("OnlineHelp") ? "AideFrm" : "Cont_Times";
        QAction* command = window->menus().action(QString::fromLatin1(entry));
        command->trigger();
        command->trigger();
        std::vector<PageWindow*> open = openWindows(name);
        ASSERT_EQ(open.size(), 1u) << "the second click raises the first window";
        EXPECT_EQ(static_cast<FakeBrowserPane&>(open[0]->pane()).navigations().size(), 1u)
            << "and leaves its page as it was";

        // Once closed, the next click opens it anew.
        open[0]->close();
        // Runs the deletion the close posted, so the window is really gone before the next two
        // clicks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(openWindows(name).empty());
        command->trigger();
        command->trigger();
        EXPECT_EQ(openWindows(name).size(), 1u);
    }
}

TEST_F(MainWindowFixture, LiveBrowserAndSplitterFollowTheSessionFlags)
{
    load(ConnectionMode::Championship, true);
    QWidget* live = browser("WebBrowser1")->widget();
    EXPECT_FALSE(live->isVisible());
    // The live browser stays hidden until a session is open and the panels are arranged again, and
    // it then sits below the times list.
    rally.rally.SessionOpenFlag = true;
    controller->ArrangePanels();
    EXPECT_TRUE(live->isVisibleTo(window.get()));
    EXPECT_TRUE(controller->layoutState().saveLiveWindowEnabled);
    const QRect times = window->pane(PaneSlot::TimesList)->parentWidget()->geometry();
    EXPECT_LE(times.bottom(), live->geometry().top());

    // Dragging the handle far down stops the bar at 3800 twips from the bottom; releasing moves
    // the handle there.
    QWidget* handle = window->findChild<QWidget*>(QStringLiteral("imgsplitter"));
    ASSERT_NE(handle, nullptr);
    const int before = controller->layoutState()[Pane::SplitterHandle].rect.top;
    // Press and move hold the left button; the release holds none, as a real release would report.
    const auto mouse = [handle](QEvent::Type type, double y) {
        QMouseEvent event(type, QPointF(5, y), handle->mapToGlobal(QPointF(5, y)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    // The press shows the drag bar; moving 2000 pixels down goes past the limit, and the handle
    // stops there on release, with the times list ending at the handle.
    mouse(QEvent::MouseButtonPress, 1);
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("picSplitter"))->isVisibleTo(window.get()));
    mouse(QEvent::MouseMove, 2000);
    mouse(QEvent::MouseButtonRelease, 2000);
    const MainLayoutState& after = controller->layoutState();
    EXPECT_NE(after[Pane::SplitterHandle].rect.top, before);
    EXPECT_EQ(after[Pane::SplitterHandle].rect.top, after.windowHeight - layout::kDragBottomLimit);
    EXPECT_EQ(after[Pane::TimesList].rect.bottom(), after[Pane::SplitterHandle].rect.top);
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("picSplitter"))->isVisibleTo(window.get()));

    // Leaving an open rally hides the live-results bar, and it stays hidden while the rally is
    // still open.
    rally.rally.RallyInProgress = true;
    // While the rally is in progress the bar is shown; hideLiveBar() then hides it.
    controller->ArrangePanels();
    QWidget* bar = window->pane(PaneSlot::LiveTimesBar)->parentWidget();
    ASSERT_TRUE(bar->isVisibleTo(window.get()));
    controller->hideLiveBar();
    EXPECT_FALSE(bar->isVisibleTo(window.get()));
}

} // namespace
} // namespace pb

namespace pb {
namespace {

// Renders the dialogs and windows of the main window for the documentation when PB_SCREENSHOT_DIR
// names a folder, with the captions of the language file PB_SCREENSHOT_LANGUAGE names (the English
// file of a game folder), or else the built-in ones.
TEST_F(MainWindowFixture, Screenshots)
{
    // Skipped in ordinary runs; it only writes pictures of dialogs built from this fixture's
    // folder.
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "PB_SCREENSHOT_DIR not set";
    }
    // Writes the camera and graphics files the camera and graphics dialogs read, so they show
    // filled values.
    writeFile(
        game.filePath(QStringLiteral("Cars/Lancia/cameras.ini")),
        "[Cam_backseat]\r\nFOV=1.100000\r\n[Cam_bonnet]\r\nFOV=1.200000\r\n[Cam_bonnet2]\r\nFOV=1.250000\r\n"
        "[Cam_external]\r\nFOV=1.300000\r\n[Cam_internal]\r\nFOV=1.150000\r\n");
    writeFile(game.filePath(QStringLiteral("RichardBurnsRally.ini")),
              "[Settings]\r\nXRes=1280\r\nYRes=1024\r\nParticleQuality=medium\r\nRenderQuality=high\r\n");
    const QString english = game.filePath(QStringLiteral("Eyoda7698/lang/EN.lang"));
    // With EN.lang removed the built-in captions are used, unless a language file is given to copy
    // in its place.
    QFile::remove(english);
    if (const QString language = qEnvironmentVariable("PB_SCREENSHOT_LANGUAGE"); !language.isEmpty()) {
        ASSERT_TRUE(QFile::copy(language, english)) << language.toStdString();
    }
    // Set before load() so the load sees the game ini as managed.
    settings.ManageGameIni = 1;
    load(ConnectionMode::PlayAlone, false);
    // Shows the widget and lets pending events run so it is laid out and painted before the grab,
    // then closes it.
    const auto save = [&folder](QWidget& widget, const char* name) {
        widget.show();
        QApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
        widget.close();
    };
    SettingsDialog settingsDialog(DialogServices{settings, store, prompter, waiter, sound, openFile});
    save(settingsDialog, "settings-dialog.png");
    GameIniDialog graphics(GameIniModel(store, prompter, settings, QString()), settings, prompter);
    save(graphics, "graphics-dialog.png");
    FieldOfViewDialog camera(
        FieldOfViewModel(store, prompter, settings.ProfileName,
                         fovCarLabel(QStringLiteral("Lancia 037"), QStringLiteral("Legends")),
                         fovCameraFile(game.path(), QStringLiteral("\\Lancia\\cameras.ini"))),
        prompter, game.path(), settings.Language);
    save(camera, "camera-dialog.png");
    AboutWindow about(shell, QStringLiteral("http://www.korvadine.example/"));
    save(about, "about-window.png");
}

} // namespace
} // namespace pb
