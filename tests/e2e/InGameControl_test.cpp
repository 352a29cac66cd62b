// Two stages of an official rally with cumulative damage, played by the stand-in game under the
// client's in-game control, as the program runs it: the real game-process backend under a private
// X server, the real transport, Qt's timers. The menu driver takes each game from its profile
// choice to the stage, the supervision writes the game's texts and, after the finish, confirms
// the end-of-stage menu and closes the game; the car's damage of stage 1 reaches the car of
// stage 2.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/HttpTransfer.h"
#include "core/Messages.h"
#include "core/Waiter.h"
#include "e2e/support/LiveRally.h"
#include "e2e/support/PrivateXServer.h"
#include "fakes/RecordingRally.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "prep/support/PanelRig.h"
#include "rally/InGameParts.h"
#include "rally/MenuDriver.h"
#include "rally/RallyConfig.h"
#include "rally/RallyFlow.h"
#include "rally/RallyServices.h"
#include "rally/Scheduler.h"
#include "rally/StageEndSupervision.h"
#include "rally/StageLoader.h"
#include "rally/StageTimingLoop.h"
#include "rally/support/RallyRig.h"
#include "rally/WallClock.h"
#include "results/TimesTable.h"
#include "server/StandinServerProcess.h"

namespace {

using namespace pb;
using testkit::spinUntil;

const QString kGameProgram = QStringLiteral(PB_BINARY_DIR "/testkit/game/standin-game");

const char* const kRallyScenario = R"([rally Spring_Rally]
stage = 1§0§1§0§01/05/2024 12:10:00§0§0§Legends§2§901§0
stage = 1§1§1§0§01/05/2024 12:20:00§0§0§Legends§2§902§0
)";

// Where stage 1 damages the car: a carried offset, and the car's state value, which the carry-over
// finds at 0 and sets going again.
constexpr game::Address kDamagedOffset = 1161;
constexpr std::uint32_t kDamage = 0x00ABCDEF;

// Stage 1: the game waits in its profile choice until the client has driven it to the stage's
// menu, then a run with two splits and damage to the car, the finish, and the end-of-stage menu,
// where it stays until the client closes it.
QString stageOneScenario()
{
    return QStringLiteral("timeout 60\nlength 5000\nwait menu A 12\nsleep 1\nload\nsleep 1\ngo\n"
                          "drive 2000 0.5\nsplit 1 41.37\nsleep 0.5\ndrive 4000 0.5\nsplit 2 83.5\n"
                          "poke %1 i32 %2\npoke %3 i32 0\nsleep 0.5\ndrive 5000 0.5\nfinish 125.42\n"
                          "sleep 1\nendmenu\nsleep 50\n")
        .arg(pb::standin::kCarBlock + kDamagedOffset)
        .arg(kDamage)
        .arg(pb::standin::kCarBlock + 0x78);
}

// Stage 2: driven to the stage again, then under way long enough for the carry-over.
const char* const kStageTwoScenario = "timeout 60\nlength 5000\nwait menu A 12\nsleep 1\nload\nsleep 1\n"
                                      "go\ndrive 2500 3\nsleep 50\n";

// The car-block runs of the state file, "offset:HEX,...", by offset.
std::map<int, std::string> carBlockRuns(const std::string& text)
{
    std::map<int, std::string> runs;
    std::stringstream list(text);
    for (std::string run; std::getline(list, run, ',');) {
        const auto colon = run.find(':');
        if (colon != std::string::npos) {
            runs[std::stoi(run.substr(0, colon))] = run.substr(colon + 1);
        }
    }
    return runs;
}

TEST(InGameControlTest, TheClientDrivesTheGameThroughTwoStagesAndCarriesTheDamage)
{
    pb::standin::PrivateXServer display;
    if (!display.start()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ::standin::StandinServerProcess server;
    ASSERT_TRUE(
        server.start(QString::fromUtf8(testkit::kDriverServerScenario) + QString::fromUtf8(kRallyScenario)));

    PanelRig panel;
    auto process = platform::createGameProcess(kGameProgram.toStdString());
    testkit::LiveRally rally(panel, *process, server.baseUrl(), testkit::InGame::Real);
    RallyFlow& flow = rally.flow;
    RallyConfig& config = rally.config;
    config.ProfileBypass = 1;
    config.ProfileSlot = 2;
    loadDamageOffsets(flow.mutableState().damage);
    // An official rally of two stages with cumulative damage; stage 1 loaded.
    rig::installRally(flow.mutableState().rally, 2);
    flow.mutableState().rally.DamageMode = 2;
    panel.host.rally = true;
    flow.loader().LoadRallyStage();
    ASSERT_TRUE(spinUntil([&] { return !flow.loader().isLoading(); }, 5000));
    flow.timingLoop().start();
    flow.menuDriver().start();
    flow.supervision().start();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto play = [&](pb::standin::StandinProcess& game, const QString& name, const QString& scenario) {
        RunStart start;
        start.row[TimesColumn::Name] = "4711 - driver";
        start.game = {.track = panel.state.StageID,
                      .weather = panel.state.WeatherCode,
                      .car = panel.state.CarSlot,
                      .damage = 3,
                      .transmission = 1};
        start.tyreIndex = 2;
        flow.beginStart({});
        flow.beginRun(start);
        QFile file(dir.filePath(name + ".txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scenario.toUtf8());
        file.close();
        return game.start(kGameProgram.toStdString(),
                          {"--scenario", file.fileName().toStdString(), "--state",
                           dir.filePath(name + ".state").toStdString()},
                          dir.filePath(name + ".out").toStdString());
    };
    const auto stateOf = [&](const QString& name) {
        return pb::standin::readStateFile(dir.filePath(name + ".state").toStdString());
    };

    // Stage 1: from the profile choice to the stage, the run, the end menu, the game closed.
    pb::standin::StandinProcess first;
    ASSERT_TRUE(play(first, "stage1", stageOneScenario()));
    ASSERT_TRUE(spinUntil([&] { return stateOf("stage1")["menuA"] == "12"; }, 15000))
        << "the client did not drive the menus: menu A " << stateOf("stage1")["menuA"];
    ASSERT_TRUE(spinUntil([&] { return first.exitCode().has_value(); }, 30000))
        << "the game was not closed; it is at step " << stateOf("stage1")["step"];
    EXPECT_EQ(first.exitCode(), 128 + SIGKILL) << "closed by the client";

    auto shown = stateOf("stage1");
    EXPECT_EQ(shown["fault"], "");
    EXPECT_EQ(shown["step"], "20") << "closed in the end-of-stage menu, not before";
    EXPECT_EQ(shown["menuB"], "17");
    EXPECT_EQ(shown["keys.enter"], "6") << "82, 10, 2, 11, then the end menu's two";
    EXPECT_EQ(shown["settings.track"], std::to_string(panel.state.StageID));
    EXPECT_EQ(shown["settings.car"], std::to_string(panel.state.CarSlot));
    EXPECT_EQ(shown["settings.damage"], "3");
    EXPECT_EQ(shown["settings.transmission"], "1");
    EXPECT_EQ(shown["code.tyre"], "B10290908B");
    EXPECT_EQ(shown["patch"], "on");
    EXPECT_EQ(shown["starttext"], "driver\\nStart to " + panel.c.cmbStage.currentText().toStdString());
    EXPECT_EQ(shown["starttext2"], shown["starttext"]);
    EXPECT_EQ(shown["restartlabel"], "Restart forbidden");
    EXPECT_EQ(shown["messages"], "3") << "the answers to both splits and the finish";
    EXPECT_EQ(shown["message"], "driver 02:05.42" + std::string(20, ' ') +
                                    "\\nYou : 02:05.42\\nDiff Leader : +00:00.00" + std::string(30, ' '));
    for (const char* guard : {"guard.restartlabel", "guard.starttext", "guard.message"}) {
        EXPECT_EQ(shown[guard], "intact") << guard;
    }
    EXPECT_EQ(rally.closeMode, 0) << "the title worked";
    EXPECT_TRUE(flow.state().damage.DamageSaved);

    // Stage 2: the next game is driven to the stage again and, once under way, carries stage 1's
    // damage; the car is set going again.
    ASSERT_TRUE(
        spinUntil([&] { return flow.state().rally.CurrentStage == 2 && !flow.loader().isLoading(); }, 15000));
    pb::standin::StandinProcess second;
    ASSERT_TRUE(play(second, "stage2", kStageTwoScenario));
    ASSERT_TRUE(spinUntil([&] { return flow.state().run.DamageRestored; }, 20000))
        << "no carry-over; the game is at step " << stateOf("stage2")["step"];
    ASSERT_TRUE(spinUntil([&] { return !stateOf("stage2")["carblock"].empty(); }, 5000));
    const auto runs = carBlockRuns(stateOf("stage2")["carblock"]);
    ASSERT_TRUE(runs.count(kDamagedOffset)) << stateOf("stage2")["carblock"];
    EXPECT_EQ(runs.at(kDamagedOffset).substr(0, 8), "EFCDAB00") << "the damage of stage 1";
    // The state value, restored as 0, is set to 1; the five values before it are cleared.
    const auto car = pb::standin::procReadBytes(second.pid(), pb::standin::kCarBlock + 0x54, 0x28);
    ASSERT_TRUE(car);
    EXPECT_EQ(std::vector<std::uint8_t>(car->begin(), car->begin() + 20), std::vector<std::uint8_t>(20, 0));
    EXPECT_EQ((std::vector<std::uint8_t>(car->begin() + 0x24, car->begin() + 0x28)),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(stateOf("stage2")["fault"], "");
    EXPECT_EQ(server.mismatches(), std::vector<std::string>{}) << "every report in the protocol's form";
    second.signal(SIGTERM);
    second.waitExit();
}

} // namespace
