// A stage of an open official rally played by the stand-in game and reported to the stand-in
// server by the rally flow, as the program runs it: the real game-process backend under a private
// X server, the real transport, Qt's timers.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/HttpForm.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "e2e/support/LiveRally.h"
#include "e2e/support/PrivateXServer.h"
#include "e2e/support/StandinRun.h"
#include "fakes/RecordingRally.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "prep/support/PanelRig.h"
#include "rally/Itinerary.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/RunReports.h"
#include "rally/Scheduler.h"
#include "rally/StageLoader.h"
#include "rally/StageTimingLoop.h"
#include "rally/support/RallyRig.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"
#include "server/StandinServerProcess.h"

namespace {

using namespace pb;

const QString kGameProgram = QStringLiteral(PB_BINARY_DIR "/testkit/game/standin-game");

const char* const kRallyScenario = R"([rally Spring_Rally]
stage = 1§0§1§0§01/05/2024 12:10:00§0§0§Legends§2§901§0
stage = 1§1§1§0§01/05/2024 12:20:00§0§0§Legends§2§902§0
)";

TEST(RallyStageTest, TheStandInsStageIsReportedToTheStandInServer)
{
    pb::standin::PrivateXServer x;
    if (!x.start()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ::standin::StandinServerProcess server;
    ASSERT_TRUE(
        server.start(QString::fromUtf8(testkit::kDriverServerScenario) + QString::fromUtf8(kRallyScenario)));

    PanelRig panel;
    auto process = platform::createGameProcess(kGameProgram.toStdString());
    testkit::LiveRally live(panel, *process, server.baseUrl());
    RallyFlow& flow = live.flow;
    TimesTable& times = live.times;
    testkit::RecordingRallyParts& recorded = live.recorded;

    // An official rally of two stages, installed as the installation leaves it; stage 1 loaded.
    rig::installRally(flow.mutableState().rally, 2);
    panel.host.rally = true;
    flow.loader().LoadRallyStage();
    ASSERT_TRUE(testkit::spinUntil([&] { return !flow.loader().isLoading(); }, 5000));

    // GO: the run begins, then the game starts.
    RunStart start;
    start.row[TimesColumn::Name] = "4711 - driver";
    flow.beginStart({});
    flow.beginRun(start);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile scenario(dir.filePath("stage.txt"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(e2e::kFinishedRunScenario);
    scenario.close();
    pb::standin::StandinProcess game;
    ASSERT_TRUE(game.start(kGameProgram.toStdString(), {"--scenario", scenario.fileName().toStdString()},
                           dir.filePath("game.txt").toStdString()));
    flow.timingLoop().start();

    const auto pages = [&] {
        std::vector<std::string> names;
        for (const auto& request : server.requests()) {
            names.push_back(request.page);
        }
        return names;
    };
    ASSERT_TRUE(testkit::spinUntil([&] { return pages().size() >= 5; }, 30000))
        << "requests so far: " << pages().size();
    ASSERT_TRUE(testkit::spinUntil(
        [&] { return flow.state().rally.CurrentStage == 2 && !flow.loader().isLoading(); }, 15000));

    // The server's raw log against the expected requests: page, method and keys in order.
    const QString car = panel.c.cmbCar.itemText(2);
    const QString pm = panel.c.cmbMod.itemText(2) + " - Legends";
    const QString id = "numero=4711,pseudo=driver,rallye=Spring_Rally,ES=1,";
    const QString tyre = QString::number(panel.c.cmbTyre.currentIndex());
    const struct
    {
        Report report;
        const char* page;
        const char* method;
        QString keys;
    } expected[] = {
        {Report::StageStart, "first_start.asp", "POST",
         id + "statut=2,PM=" + pm + ",auto=" + car +
             ",temps=08:27.00,IDCar=901,version=0.6,slot=2,pack=Legends,tyre=" + tyre},
        {Report::LeftStart, "post_start.asp", "POST",
         id + "statut=2,forfait=08:27.00,auto=" + car + ",PM=" + pm + ",IDCar=901"},
        {Report::Split, "post_split.asp", "GET",
         id + "statut=2,temps=00:41.37,auto=" + car + ",PM=" + pm + ",split=1,OptTimes=0,DriverNumber=0"},
        {Report::Split, "post_split.asp", "GET",
         id + "statut=2,temps=01:23.50,auto=" + car + ",PM=" + pm + ",split=2,OptTimes=0,DriverNumber=0"},
        {Report::Finish, "post_end.asp", "GET",
         id + "statut=0,temps=02:05.42,auto=" + car + ",PM=" + pm +
             ",split1=00:41.37,split2=01:23.50,IDCar=901,OptTimes=0,DriverNumber=0"},
    };
    const std::vector<::standin::LoggedRequest> log = server.requests();
    // The server's own protocol table has nothing to say against any of them.
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{});
    ASSERT_EQ(log.size(), std::size(expected)) << "nothing else was sent";
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(expected[i].page);
        EXPECT_EQ(log[i].page, expected[i].page);
        EXPECT_EQ(log[i].method, expected[i].method);
        EXPECT_EQ(e2e::loggedKeys(log[i]).join(','), expected[i].keys);
        // The keys in the order of the one table the builders use.
        QStringList names;
        for (const ReportKey key : reportSpec(expected[i].report).keys) {
            names << reportKeyName(key);
        }
        QStringList logged;
        for (const QString& pair : e2e::loggedKeys(log[i])) {
            logged << pair.section('=', 0, 0);
        }
        EXPECT_EQ(logged, names);
    }
    // The raw bytes: a blank of a POST body is "§", of a GET query "%20".
    EXPECT_NE(log[1].body.find("PM=Gravel\xA7Mod\xA7-\xA7Legends"), std::string::npos) << log[1].body;
    EXPECT_NE(log[2].query().find("PM=Gravel%20Mod%20-%20Legends"), std::string::npos) << log[2].query();

    // The times row shows the run; the server's answers reached the in-game display.
    ASSERT_EQ(times.rowCount(), 1);
    const TimesRow& row = times.rowAt(0);
    EXPECT_EQ(row[TimesColumn::Split1], "00:41.37");
    EXPECT_EQ(row[TimesColumn::Split2], "01:23.50");
    EXPECT_EQ(row[TimesColumn::Time], "02:05.42");
    EXPECT_EQ(row[TimesColumn::Percent], "100");
    EXPECT_EQ(row[TimesColumn::Status], "Finished");
    // The only driver leads, by nothing: the server's "leader|gap" answer, split and finish.
    EXPECT_TRUE(recorded.calls.contains("leader [driver 00:41.37|+00:00.00] 00:41.37"))
        << recorded.calls.join('\n').toStdString();
    EXPECT_TRUE(recorded.calls.contains("leader [driver 02:05.42|+00:00.00] 02:05.42"));
    EXPECT_EQ(game.waitExit(), pb::standin::kExitEnded);
}

} // namespace
