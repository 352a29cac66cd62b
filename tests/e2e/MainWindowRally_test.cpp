// Rallies through the program's own main window, as a driver runs them: logged in, the session
// panel's entry button, the list window and the car-class dialog answered, then GO on each stage;
// the game folder prepared with the real 7-Zip, the stand-in game started through the launcher
// setting, driven through its menus, played and closed by the client. The stand-in server's raw
// request log is read back against the report table, the times list against the driven times.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "e2e/support/MainWindowRallySteps.h"

// After the project's headers: Xlib's macros would rename their types.
#include <X11/Xlib.h>
#undef Status
#undef Bool

namespace {

using namespace pb;
using e2e::enterPublicSession;
using e2e::expectRequests;
using e2e::kServerHead;
using e2e::MainWindowRig;
using e2e::playStage;
using testkit::spinUntil;

const char* const kOfficialScenario = R"([rally Spring_Rally]
carchoice = 1
next = {clock+25}
stage = 1§0§1§0§{clock+25}§0§0§WRC2008§2§901§0
stage = 1§1§1§0§{clock+1800}§0§0§WRC2008§2§902§0
)";

TEST(MainWindowRally, AnOfficialRallyIsEnteredAndItsStagesPlayedFromTheSessionPanel)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(kServerHead) + QString::fromUtf8(kOfficialScenario)));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.login(2);
    const std::size_t afterLogin = rig.server.requests().size();
    RallyFlow& flow = rig.root->rally()->flow();

    // The entry: the clock, the list, the class, the installation.
    ASSERT_NO_FATAL_FAILURE(e2e::enterOfficialRally(rig, 2));
    EXPECT_EQ(flow.state().rally.SentCarChoice, 2);
    rig.screenshot(QStringLiteral("official-rally-entered"));

    // Stage 1, and GO clicked at once after its finish, as often as it lets itself be clicked,
    // until stage 2 is loaded: no start begins between the stages, so stage 1 stands.
    ASSERT_NO_FATAL_FAILURE(e2e::startStage(rig, PaneSlot::ChampionshipControls, "cmdGo", 1));
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["finish"] == "1"; }, 30000))
        << "the game is at step " << rig.gameState()["step"] << "; " << rig.promptTexts();
    QPushButton* go = rig.button(PaneSlot::ChampionshipControls, QStringLiteral("cmdGo"));
    int started = 0;
    ASSERT_TRUE(spinUntil(
        [&] {
            if (flow.state().rally.CurrentStage == 2 && !flow.loader().isLoading()) {
                return true;
            }
            started += MainWindowRig::click(go) ? 1 : 0;
            return false;
        },
        60000))
        << rig.promptTexts() << "; " << rig.requestPages();
    EXPECT_EQ(started, 0) << "GO could be clicked between the stages";
    EXPECT_TRUE(flow.state().rally.RallyInProgress);
    EXPECT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 20000)) << "the client closed the game of stage 1";
    EXPECT_EQ(rig.gameState()["fault"], "");
    EXPECT_EQ(rig.promptTexts().find("You can start the rally again"), std::string::npos) << "stage 1 voided";
    rig.screenshot(QStringLiteral("official-rally-stage-1-done"));

    // Stage 2 loaded: the live navigation offers the stage run, and the records panel shows the
    // stage that its selector names.
    ASSERT_NO_FATAL_FAILURE(e2e::waitForGo(rig, PaneSlot::ChampionshipControls, "cmdGo", 2));
    QWidget* livePane = rig.window().pane(PaneSlot::LiveTimesBar);
    auto* selector = livePane->findChild<QComboBox*>(QStringLiteral("cmbES"));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->count(), 1);
    EXPECT_EQ(selector->currentText(), "1");
    EXPECT_FALSE(selector->isHidden());
    for (const char* name : {"cmdLiveIndex", "cmdLiveGo", "cmbLiveResults", "cmdOnlineDrivers"}) {
        EXPECT_TRUE(rig.button(PaneSlot::LiveTimesBar, QString::fromLatin1(name))->isEnabled()) << name;
    }
    QWidget* records = rig.window().pane(PaneSlot::RecordsPanel);
    EXPECT_EQ(records->findChild<QLabel*>(QStringLiteral("LblFTsess"))->text(), "02:05.42");

    playStage(rig, PaneSlot::ChampionshipControls, "cmdGo", 2);
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));
    rig.screenshot(QStringLiteral("official-rally-closed"));

    // Both runs in the times list with the driven times.
    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][TimesColumn::Name], "4711 - driver");
        EXPECT_EQ(rows[i][TimesColumn::StageNumber], QString::number(i + 1));
        EXPECT_EQ(rows[i][TimesColumn::LiveSession], "Spring Rally");
        EXPECT_EQ(rows[i][TimesColumn::Split1], "00:41.37");
        EXPECT_EQ(rows[i][TimesColumn::Split2], "01:23.50");
        EXPECT_EQ(rows[i][TimesColumn::Time], "02:05.42");
        EXPECT_EQ(rows[i][TimesColumn::Pack], "WRC2008");
    }

    // The server's raw log from the entry on, request by request. The game leaves its menus at the
    // start line before the car moves, which counts as the start without a report of its own.
    const std::vector<::standin::LoggedRequest> log = rig.server.requests();
    EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
    expectRequests(log, afterLogin,
                   {
                       {"date_heure.asp", "GET", Report::ServerClock},
                       {"official_session_active.asp", "GET", Report::OfficialList},
                       {"test_car_choice.asp", "GET", Report::CarClassQuery},
                       {"installation.asp", "GET", Report::OfficialInstall},
                       {"first_start.asp", "POST", Report::StageStart},
                       {"post_split.asp", "GET", Report::Split},
                       {"post_split.asp", "GET", Report::Split},
                       {"post_end.asp", "GET", Report::Finish},
                       {"post_session.asp", "GET", Report::SessionCheck},
                       {"post_another.asp", "POST", Report::StageStart},
                       {"post_split.asp", "GET", Report::Split},
                       {"post_split.asp", "GET", Report::Split},
                       {"post_end.asp", "GET", Report::Finish},
                       {"post_session.asp", "GET", Report::SessionCheck},
                       {"post_all_times.asp", "GET", std::nullopt},
                       {"post_close.asp", "POST", Report::FullClose},
                   });
    if (log.size() == afterLogin + 16) {
        EXPECT_EQ(e2e::loggedKeys(log[afterLogin + 3]),
                  (QStringList{"rallye=Spring_Rally", "nbr_es=2", "pseudo=driver", "numero=4711",
                               "CarChoice=2", "RallyMod=0"}));
        EXPECT_TRUE(e2e::loggedKeys(log[afterLogin + 7]).contains("temps=02:05.42"))
            << e2e::loggedKeys(log[afterLogin + 7]).join('&').toStdString();
        EXPECT_TRUE(e2e::loggedKeys(log[afterLogin + 14]).contains("T1=02:05.42"));
        EXPECT_TRUE(e2e::loggedKeys(log[afterLogin + 14]).contains("T2=02:05.42"));
    }
    ASSERT_NE(rig.clockSetter, nullptr);

    // After the close the selector keeps the rally's stages: "ok" asks for the stage chosen in it,
    // "Results" for the standings after the last stage.
    ASSERT_EQ(selector->count(), 2);
    testkit::FakeBrowserPane* liveBrowser = rig.liveBrowser();
    ASSERT_NE(liveBrowser, nullptr);
    const std::size_t shown = liveBrowser->navigations().size();
    selector->setCurrentIndex(0);
    emit selector->activated(0);
    ASSERT_TRUE(MainWindowRig::click(rig.button(PaneSlot::LiveTimesBar, QStringLiteral("cmdLiveGo"))));
    ASSERT_TRUE(MainWindowRig::click(rig.button(PaneSlot::LiveTimesBar, QStringLiteral("cmbLiveResults"))));
    MainWindowRig::fetchPages(*liveBrowser, shown);
    const std::vector<::standin::LoggedRequest> pages = rig.server.requests();
    ASSERT_EQ(pages.size(), log.size() + 2);
    EXPECT_EQ(pages[log.size()].page, "live.asp");
    EXPECT_TRUE(e2e::loggedKeys(pages[log.size()]).contains("ES=1"));
    EXPECT_EQ(pages[log.size() + 1].page, "classement_live.asp");
    EXPECT_TRUE(e2e::loggedKeys(pages[log.size() + 1]).contains("ES=2"));
    EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
}

// A rally of one stage that follows a service park the server numbers 2, in light 5, which names
// neither night nor dusk.
const char* const kNumberedParkScenario = R"([rally Summer_Rally]
carchoice = 1
next = {clock+25}
stage = 1§0§1§0§{clock+25}§2§0§WRC2008§2§901§5
)";

// The park numbered 2 is a service park and light 5 is daylight, in the window and at the start:
// the driver had chosen night, and the light plug-in a night run left is gone once the stage is
// prepared.
TEST(MainWindowRally, AParkOfAnyNumberIsAServiceParkAndALightOfNoNameIsDaylightUpToTheStart)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(kServerHead) + QString::fromUtf8(kNumberedParkScenario)));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.login(2);
    ASSERT_TRUE(rig.choose(QStringLiteral("Night")));
    const QDir plugins(rig.gamePath() + QStringLiteral("/Plugins"));
    ASSERT_TRUE(plugins.mkpath(QStringLiteral(".")));
    QFile nightLight(plugins.filePath(QStringLiteral("light.dll")));
    ASSERT_TRUE(nightLight.open(QIODevice::WriteOnly));
    nightLight.write("night light");
    nightLight.close();

    ASSERT_NO_FATAL_FAILURE(e2e::enterOfficialRally(rig, 2));
    ASSERT_NO_FATAL_FAILURE(e2e::waitForGo(rig, PaneSlot::ChampionshipControls, "cmdGo", 1));
    const MainWindow& window = rig.window();
    const auto* itinerary = window.findChild<QListWidget*>(QStringLiteral("LstLive"));
    ASSERT_NE(itinerary, nullptr);
    ASSERT_EQ(itinerary->count(), 4);
    EXPECT_EQ(itinerary->item(1)->text(), "\u00BB\u00BB\u00BB SERVICE PARK \u00AB\u00AB\u00AB");
    EXPECT_TRUE(itinerary->item(2)->text().endsWith(" - Daylight"))
        << itinerary->item(2)->text().toStdString();
    const auto* stageButton = window.findChild<QPushButton*>(QStringLiteral("cmdEs(1)"));
    ASSERT_NE(stageButton, nullptr);
    EXPECT_TRUE(stageButton->font().bold());
    const auto* light = window.findChild<QLabel*>(QStringLiteral("lblLiveLight"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->text(), "Daylight");

    playStage(rig, PaneSlot::ChampionshipControls, "cmdGo", 1);
    EXPECT_FALSE(nightLight.exists()) << "the stage was not prepared for daylight";
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));
}

TEST(MainWindowRally, ABrokenInstallationAtGoEndsTheProgramWithoutClosingTheRally)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(kServerHead) + QString::fromUtf8(kOfficialScenario)));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.login(2);
    ASSERT_NO_FATAL_FAILURE(e2e::enterOfficialRally(rig, 2));
    const std::size_t afterEntry = rig.server.requests().size();

    // The rally's car pack moved aside: GO finds the installation broken.
    const QString pack = QDir(rig.gamePath()).filePath(QStringLiteral("Eyoda7698/WRC2008.7z"));
    ASSERT_TRUE(QFile::rename(pack, pack + QStringLiteral(".aside")));
    ASSERT_NO_FATAL_FAILURE(e2e::startStage(rig, PaneSlot::ChampionshipControls, "cmdGo", 1));

    // The message, and the program asked to end at once with the start-up's code.
    ASSERT_FALSE(rig.prompter.prompts().empty());
    EXPECT_EQ(rig.prompter.prompts().back().text,
              "Pack File absent !\r\nYour installation of Eyoda7698 is not valid !!!");
    EXPECT_EQ(rig.endCodes, std::vector<int>{3});
    // Nothing reaches the server, a close report least of all: the rally stays open for the driver
    // who repairs the installation. (Reports go out from the event loop; it runs a while here.)
    (void)spinUntil([&] { return rig.server.requests().size() > afterEntry; }, 3000);
    expectRequests(rig.server.requests(), afterEntry, {});
    EXPECT_TRUE(rig.root->rally()->flow().state().rally.RallyInProgress);
    EXPECT_FALSE(rig.gameRuns());
}

// A public session with its password: its two stages, stage 1 soon after the server starts.
const char* const kPublicScenario = R"([session Evening_Run]
password = pw
label = tonight
carchange = 0
stage = 2§0§0§0§{clock+25}§0§§0§0
stage = 2§1§0§1§{clock+1800}§0§§0§0
)";

TEST(MainWindowRally, APublicSessionIsEnteredWithItsPasswordAndItsTwoStagesPlayed)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(kServerHead) + QString::fromUtf8(kPublicScenario)));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.login(1);
    const std::size_t afterLogin = rig.server.requests().size();
    RallyFlow& flow = rig.root->rally()->flow();

    ASSERT_NO_FATAL_FAILURE(enterPublicSession(rig, QStringLiteral("pw")));
    EXPECT_EQ(flow.state().rally.PagePrefix, "public_");
    rig.screenshot(QStringLiteral("public-session-entered"));

    playStage(rig, PaneSlot::PublicControls, "cmdGoP", 1);
    playStage(rig, PaneSlot::PublicControls, "cmdGoP", 2);
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));
    rig.screenshot(QStringLiteral("public-session-closed"));

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][TimesColumn::StageNumber], QString::number(i + 1));
        EXPECT_EQ(rows[i][TimesColumn::Time], "02:05.42");
        EXPECT_EQ(rows[i][TimesColumn::Car], "Alder R4 WRC");
    }

    const std::vector<::standin::LoggedRequest> log = rig.server.requests();
    EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
    std::vector<std::string> pages;
    for (std::size_t i = afterLogin; i < log.size(); ++i) {
        pages.push_back(log[i].method + " " + log[i].page);
    }
    ASSERT_GE(log.size(), afterLogin + 3) << ::testing::PrintToString(pages);
    EXPECT_EQ(e2e::loggedKeys(log[afterLogin + 2]),
              (QStringList{"rallye=Evening_Run", "nbr_es=2", "pseudo=driver", "numero=4711"}))
        << ::testing::PrintToString(pages);
}

// A window of another program that the driver brings in front, taking the keyboard from the game.
class WindowInFront
{
public:
    ~WindowInFront()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    bool show()
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr) {
            return false;
        }
        const Window window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 200, 100, 0, 0, 0);
        XMapRaised(m_display, window);
        XSync(m_display, False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
            return false;
        }
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
        return true;
    }

private:
    Display* m_display = nullptr;
};

// The driver clicks another window during stage 1, and the game reaches its end menu behind it.
// No key may go to that window, yet the game is closed at once: the next stage loads and is
// played, and nothing is booked as missed.
TEST(MainWindowRally, AGameBehindAnotherWindowIsClosedAtItsEndMenuAndTheSessionGoesOn)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(kServerHead) + QString::fromUtf8(kPublicScenario)));
    // Time enough between the finish and the end menu for the other window to come in front.
    QString stage = QString::fromUtf8(e2e::kDrivenStageScenario);
    stage.replace(QStringLiteral("sleep 1\nendmenu"), QStringLiteral("sleep 4\nendmenu"));
    ASSERT_TRUE(stage.contains(QStringLiteral("sleep 4\nendmenu")));
    rig.setStageScenario(stage);
    rig.login(1);
    const std::size_t afterLogin = rig.server.requests().size();
    RallyFlow& flow = rig.root->rally()->flow();
    ASSERT_NO_FATAL_FAILURE(enterPublicSession(rig, QStringLiteral("pw")));

    ASSERT_NO_FATAL_FAILURE(e2e::startStage(rig, PaneSlot::PublicControls, "cmdGoP", 1));
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["finish"] == "1"; }, 30000))
        << "the game is at step " << rig.gameState()["step"] << "; " << rig.promptTexts();
    WindowInFront other;
    ASSERT_TRUE(other.show());
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["focus"] == "0"; }, 3000));
    ASSERT_NE(rig.gameState()["menuB"], "17") << "the end menu came before the other window";
    const std::string enterBefore = rig.gameState()["keys.enter"];

    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["menuB"] == "17"; }, 10000));
    QElapsedTimer atEndMenu;
    atEndMenu.start();
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 10000))
        << "the game waits in its end menu behind the other window";
    // Two ticks of the supervision, with room for a loaded machine.
    EXPECT_LT(atEndMenu.elapsed(), 5000);
    EXPECT_EQ(rig.gameState()["keys.enter"], enterBefore) << "a key went to the window in front";
    EXPECT_EQ(rig.gameState()["fault"], "");

    playStage(rig, PaneSlot::PublicControls, "cmdGoP", 2);
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));
    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 2u);
    e2e::expectRow(rows[0], 1, QStringLiteral("02:05.42"), QStringLiteral("Finished"));
    e2e::expectRow(rows[1], 2, QStringLiteral("02:05.42"), QStringLiteral("Finished"));
    const std::vector<::standin::LoggedRequest> log = rig.server.requests();
    for (std::size_t i = afterLogin; i < log.size(); ++i) {
        EXPECT_NE(log[i].page, "public_post_retry.asp") << "a stage was booked as missed";
    }
    EXPECT_EQ(flow.state().rally.CurrentStage, 0) << "the session was reset after its last stage";
}

// A public session whose first start went by before the driver entered it: stage 1 is passed over
// at once, and stage 2 is played.
const char* const kLateSessionScenario = R"([session Late_Run]
password =
label = late
carchange = 1
stage = 2§0§0§0§{clock-90}§0§§0§0
stage = 2§1§0§1§{clock+25}§0§§0§0
)";

TEST(MainWindowRally, APublicSessionPassesOverAStageWhoseStartWentBy)
{
    MainWindowRig rig;
    if (!rig.startDisplay()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rig.setUp(QString::fromUtf8(kServerHead) + QString::fromUtf8(kLateSessionScenario)));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.login(1);
    const std::size_t afterLogin = rig.server.requests().size();
    RallyFlow& flow = rig.root->rally()->flow();

    ASSERT_NO_FATAL_FAILURE(enterPublicSession(rig, {}));
    ASSERT_TRUE(spinUntil([&] { return flow.state().rally.CurrentStage == 2; }, 10000))
        << "stage 1 was not passed over";
    playStage(rig, PaneSlot::PublicControls, "cmdGoP", 2);
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 1u) << "a stage passed over is no run";
    e2e::expectRow(rows[0], 2, QStringLiteral("02:05.42"), QStringLiteral("Finished"));

    EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
    // Nothing for the stage passed over; stage 2 starts as a later stage.
    expectRequests(rig.server.requests(), afterLogin,
                   {
                       {"date_heure.asp", "GET", Report::ServerClock},
                       {"public_session_active.asp", "GET", Report::PublicList},
                       {"public_installation.asp", "GET", Report::PublicInstall},
                       {"public_post_another.asp", "POST", Report::StageStart},
                       {"public_post_split.asp", "GET", Report::Split},
                       {"public_post_split.asp", "GET", Report::Split},
                       {"public_post_end.asp", "GET", Report::Finish},
                       {"public_post_all_times.asp", "GET", std::nullopt},
                   });
}

} // namespace
