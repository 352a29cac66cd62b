// Entering the stand-in server's official rally from its list (the clock checked, the car class
// chosen, the driver registered), playing its two stages in the stand-in game, closing it; then
// entering a public session with its password and leaving it. The program's own parts throughout:
// the real transports, Qt's timers, the real game-process backend under a private X server. The
// stand-in server's raw log is read back against the report table.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/HttpTransfer.h"
#include "core/InstallErrors.h"
#include "core/PackVersions.h"
#include "e2e/support/LiveRally.h"
#include "e2e/support/PrivateXServer.h"
#include "e2e/support/StandinRun.h"
#include "fakes/FakeMachineIdentity.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/FakeShellOpener.h"
#include "fakes/FakeSystemClockSetter.h"
#include "fakes/RecordingEntry.h"
#include "fakes/RecordingRally.h"
#include "fakes/RecordingSession.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "prep/support/PanelRig.h"
#include "rally/EventListModel.h"
#include "rally/RallyConfig.h"
#include "rally/RallyEntry.h"
#include "rally/RallyFlow.h"
#include "rally/RallySession.h"
#include "rally/ReportOutbox.h"
#include "rally/RunReports.h"
#include "rally/SessionLeave.h"
#include "rally/SessionPartsPlug.h"
#include "rally/StageLoader.h"
#include "rally/StageTimingLoop.h"
#include "results/TimesTable.h"
#include "server/StandinServerProcess.h"

namespace {

using namespace pb;

const QString kGameProgram = QStringLiteral(PB_BINARY_DIR "/testkit/game/standin-game");

// The rally's stages start well after the test, so that no start window runs out meanwhile; the
// runs begin as GO begins them.
const char* const kServerScenario = R"([server]
open-login = yes
strict = yes
clock = now

[rally Spring_Rally]
carchoice = 1
next = {clock+900}
stage = 1§0§1§0§{clock+900}§0§0§Legends§2§901§0
stage = 1§1§1§0§{clock+1800}§0§0§Legends§2§902§0

[session Evening_Run]
password = pw
label = tonight
carchange = 0
stage = 2§0§0§0§{clock+900}§0§§0§0
)";

// A list window in which the first entry is chosen, with the session's password.
void chooseFirst(RallySession& session, EventKind road)
{
    const std::unique_ptr<EventListModel> list = session.eventList(road);
    if (!list->isClosed()) {
        list->enter(0, QStringLiteral("pw"));
    }
}

TEST(RallyEntryEndToEnd, AnOfficialRallyIsEnteredRunAndClosedThenAPublicSessionEntered)
{
    pb::standin::PrivateXServer x;
    if (!x.start()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ::standin::StandinServerProcess server;
    ASSERT_TRUE(server.start(QString::fromUtf8(kServerScenario)));

    PanelRig panel;
    panel.stages.InitStages();
    auto process = platform::createGameProcess(kGameProgram.toStdString());
    SessionPartsPlug plug;
    testkit::LiveRally live(panel, *process, server.baseUrl(), &plug);
    RallyFlow& flow = live.flow;
    RallyConfig& config = live.config;
    config.UploadUrl = server.uploadUrl();
    config.Password = "secret";
    // The driver's zone is this machine's, so that the server's clock (GMT+1) agrees with it.
    config.GmtOffset = QString::number(QDateTime::currentDateTime().offsetFromUtc() / 3600);
    QtHttpTransfer listTransfer(live.waiter);
    QtHttpTransfer resendTransfer(live.waiter);
    QtHttpTransfer manualTransfer(live.waiter);
    testkit::RecordingRallyParts& recorded = live.recorded;

    testkit::FakeSystemClockSetter setter; // the PC's clock is never touched
    testkit::RecordingEntryControls entryWindow;
    testkit::RecordingArchiveSaver archive;
    InstallErrors installErrors;
    testkit::FakeMachineIdentity machine;
    machine.name = "RACE PC";
    testkit::FakeRegistryReader registry;
    registry.setString(kPacksRegistryKey, "Legends", "1");
    testkit::ScriptedCarClassPicker picker;
    picker.clicks = {2}; // JWRC
    testkit::ScriptedResendWindow resendWindow;
    testkit::FakeShellOpener shell;
    RallySession session(flow, RallySessionDeps{plug,
                                                listTransfer,
                                                resendTransfer,
                                                manualTransfer,
                                                setter,
                                                live.waiter,
                                                entryWindow,
                                                recorded,
                                                recorded,
                                                archive,
                                                installErrors,
                                                machine,
                                                registry,
                                                picker,
                                                resendWindow,
                                                shell,
                                                panel.game.path(),
                                                {}});
    entryWindow.onList = [&](EventKind road) { chooseFirst(session, road); };
    flow.timingLoop().start();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile scenario(dir.filePath("stage.txt"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(e2e::kFinishedRunScenario);
    scenario.close();
    const auto playStage = [&](int stage) {
        SCOPED_TRACE(stage);
        RunStart start;
        start.row[TimesColumn::Name] = "4711 - driver";
        flow.beginStart({});
        flow.beginRun(start);
        pb::standin::StandinProcess game;
        ASSERT_TRUE(game.start(kGameProgram.toStdString(), {"--scenario", scenario.fileName().toStdString()},
                               dir.filePath(QString("game%1.txt").arg(stage)).toStdString()));
        EXPECT_TRUE(testkit::spinUntil([&] { return game.exitCode().has_value(); }, 40000));
    };

    // The official rally: the clock, the list, the class, the installation, and stage 1 loaded.
    panel.host.rally = true;
    session.entry().cmdChampionship_Click();
    ASSERT_TRUE(flow.state().rally.RallyInProgress) << panel.prompter.prompts().size();
    EXPECT_EQ(flow.state().rally.SentCarChoice, 2);
    ASSERT_TRUE(testkit::spinUntil([&] { return !flow.loader().isLoading(); }, 5000));

    playStage(1);
    // Stage 1 checked with the server, stage 2 loaded.
    ASSERT_TRUE(testkit::spinUntil(
        [&] { return flow.state().rally.CurrentStage == 2 && !flow.loader().isLoading(); }, 20000));
    playStage(2);
    // The end of the rally: checked, closed, reset.
    ASSERT_TRUE(testkit::spinUntil([&] { return !flow.state().rally.RallyInProgress; }, 30000));
    ASSERT_TRUE(testkit::spinUntil(
        [&] { return flow.reports().isIdle() && flow.state().rally.RallyId.isEmpty(); }, 10000));
    ASSERT_EQ(archive.saved.size(), 1u);
    EXPECT_EQ(archive.saved[0].rows, 2);

    // The public session with its password, then left before its start.
    session.entry().cmdPublic_Click();
    ASSERT_TRUE(flow.state().rally.RallyInProgress);
    EXPECT_EQ(flow.state().rally.PagePrefix, "public_");
    ASSERT_TRUE(testkit::spinUntil([&] { return !flow.loader().isLoading(); }, 5000));
    session.leave().cmdClosePublic_Click();
    ASSERT_TRUE(testkit::spinUntil(
        [&] { return !flow.state().rally.RallyInProgress && flow.reports().isIdle(); }, 10000));

    // The server's raw log, request by request.
    const struct
    {
        const char* page;
        const char* method;
        std::optional<Report> report; // whose keys the request carries, in order
    } expected[] = {
        {"date_heure.asp", "GET", Report::ServerClock},
        {"official_session_active.asp", "GET", Report::OfficialList},
        {"test_car_choice.asp", "GET", Report::CarClassQuery},
        {"installation.asp", "GET", Report::OfficialInstall},
        {"first_start.asp", "POST", Report::StageStart},
        {"post_start.asp", "POST", Report::LeftStart},
        {"post_split.asp", "GET", Report::Split},
        {"post_split.asp", "GET", Report::Split},
        {"post_end.asp", "GET", Report::Finish},
        {"post_session.asp", "GET", Report::SessionCheck},
        {"post_another.asp", "POST", Report::StageStart},
        {"post_start.asp", "POST", Report::LeftStart},
        {"post_split.asp", "GET", Report::Split},
        {"post_split.asp", "GET", Report::Split},
        {"post_end.asp", "GET", Report::Finish},
        {"post_session.asp", "GET", Report::SessionCheck},
        {"post_all_times.asp", "GET", std::nullopt},
        {"post_close.asp", "POST", Report::FullClose},
        {"date_heure.asp", "GET", Report::ServerClock},
        {"public_session_active.asp", "GET", Report::PublicList},
        {"public_installation.asp", "GET", Report::PublicInstall},
        {"public_post_close.asp", "POST", Report::ShortClose},
    };
    const std::vector<::standin::LoggedRequest> log = server.requests();
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
    std::vector<std::string> pages;
    for (const auto& request : log) {
        pages.push_back(request.method + " " + request.page);
    }
    ASSERT_EQ(log.size(), std::size(expected)) << ::testing::PrintToString(pages);
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(expected[i].page);
        EXPECT_EQ(log[i].page, expected[i].page);
        EXPECT_EQ(log[i].method, expected[i].method);
        if (expected[i].report) {
            QStringList names;
            for (const ReportKey key : reportSpec(*expected[i].report).keys) {
                names << reportKeyName(key);
            }
            EXPECT_EQ(e2e::loggedKeyNames(log[i]), names);
        }
    }
    // The values the Parts give the entry pages and the close.
    EXPECT_EQ(e2e::loggedKeys(log[1]),
              (QStringList{"autorisation=1", "version=0.6", "numero=4711", "pseudo=driver", "mdp=secret"}));
    EXPECT_EQ(e2e::loggedKeys(log[3]), (QStringList{"rallye=Spring_Rally", "nbr_es=2", "pseudo=driver",
                                                    "numero=4711", "CarChoice=2", "RallyMod=0"}));
    EXPECT_TRUE(e2e::loggedKeys(log[16]).contains("T2=02:05.42"));
    EXPECT_TRUE(e2e::loggedKeys(log[17]).contains("pcname=RACE*PC"));
    EXPECT_EQ(e2e::loggedKeys(log[20]),
              (QStringList{"rallye=Evening_Run", "nbr_es=1", "pseudo=driver", "numero=4711"}));
    EXPECT_EQ(e2e::loggedKeys(log[21]), (QStringList{"pseudo=driver", "numero=4711", "rallye=Evening_Run"}));
    EXPECT_TRUE(setter.set.empty());
}

} // namespace
