// The stand-in game closing at each phase of a stage of an official rally, and a read of its
// memory failing mid-stage, under the client's in-game control (the menu driver, the in-game
// messages, the end-of-stage supervision): what the run reached is reported and kept, nothing is
// booked that did not happen, and the driver sees how the stage ended. The program's own Parts
// throughout, against the stand-in server.

#include <gtest/gtest.h>

#include "e2e/support/FaultRally.h"
#include "rally/MenuDriver.h"
#include "rally/RallyConfig.h"
#include "rally/RallyServices.h"
#include "rally/StageEndSupervision.h"
#include "results/TimesTable.h"

namespace {

using namespace pb;
using e2e::FaultRally;

// How the stage ends for the rally.
enum class Outcome
{
    Void,     // closed before the run got under way: stage 1 is void, the rally may start again
    Retired,  // closed during the run: the stage's forfeit
    Finished, // the time driven
};

struct GameFault
{
    const char* name;
    const char* scenario;
    Outcome outcome;
    // The server losing the stage's last report as well: its result goes through the re-send
    // window after the check.
    const char* serverPages = "";
};

std::string caseName(const ::testing::TestParamInfo<GameFault>& info)
{
    return info.param.name;
}
void PrintTo(const GameFault& fault, std::ostream* out)
{
    *out << fault.name;
}

bool logged(const std::vector<std::string>& pages, const char* page)
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

class GameFaultTest : public ::testing::TestWithParam<GameFault>
{
};

TEST_P(GameFaultTest, WhatTheRunReachedIsKeptAndShown)
{
    const GameFault& c = GetParam();
    FaultRally rally;
    if (!rally.display()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rally.start(e2e::faultServerScenario(1, QString::fromLatin1(c.serverPages)), 1,
                            testkit::InGame::Real))
        << rally.error;
    const bool resent = *c.serverPages != '\0';
    rally.session->resendWindow.showings = {{"send"}};
    RallyFlow& flow = rally.flow();
    rally.live().config.ProfileBypass = 1;
    rally.live().config.ProfileSlot = 2;
    loadDamageOffsets(flow.mutableState().damage);
    flow.menuDriver().start();
    flow.supervision().start();

    RunStart start;
    start.game = {.track = rally.panel.state.StageID,
                  .weather = rally.panel.state.WeatherCode,
                  .car = rally.panel.state.CarSlot,
                  .damage = 3,
                  .transmission = 1};
    start.tyreIndex = 2;
    ASSERT_TRUE(rally.play(QStringLiteral("stage1"), QString::fromLatin1(c.scenario), start));
    ASSERT_TRUE(rally.waitGameExit(40000)) << "the game is at step " << rally.gameState("stage1")["step"];
    ASSERT_TRUE(rally.waitRallyEnd(30000)) << ::testing::PrintToString(rally.pages());

    const std::vector<std::string> pages = rally.pages();
    EXPECT_EQ(rally.server.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(pages.back(), "POST post_close.asp") << "the rally was closed with its reports";
    EXPECT_EQ(rally.gameState("stage1")["fault"], "") << "the game ran into nothing the client wrote";
    ASSERT_EQ(rally.live().times.rowCount(), 1);
    const TimesRow& row = rally.live().times.rowAt(0);
    const auto held = testkit::heldResult(rally.server, QStringLiteral("Spring_Rally"), 1);
    switch (c.outcome) {
    case Outcome::Void:
        // The forfeit goes out, then the void first stage, which the server forgets with it.
        EXPECT_TRUE(logged(pages, "POST post_retry.asp")) << ::testing::PrintToString(pages);
        EXPECT_TRUE(logged(pages, "POST post_session1.asp")) << ::testing::PrintToString(pages);
        EXPECT_TRUE(!held || held->status == "1") << "no time that was not driven";
        EXPECT_EQ(rally.promptLines(), QStringList{"You can start the rally again !"});
        EXPECT_EQ(row[TimesColumn::Status], "Retired");
        break;
    case Outcome::Retired:
        EXPECT_TRUE(logged(pages, "GET post_split.asp"));
        ASSERT_TRUE(held.has_value()) << ::testing::PrintToString(pages);
        EXPECT_EQ(held->time, "08:27.00");
        EXPECT_EQ(held->status, "1");
        EXPECT_EQ(logged(pages, "GET post_time.asp"), resent);
        EXPECT_EQ(rally.promptLines(),
                  resent ? QStringList{"Thank you, time sent successfully !"} : QStringList{});
        EXPECT_EQ(row[TimesColumn::Split1], "00:41.37");
        EXPECT_EQ(row[TimesColumn::Status], "Retired");
        break;
    case Outcome::Finished:
        EXPECT_FALSE(logged(pages, "POST post_retry.asp")) << ::testing::PrintToString(pages);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "GET post_split.asp"), 2) << "each split once";
        ASSERT_TRUE(held.has_value()) << ::testing::PrintToString(pages);
        EXPECT_EQ(held->time, "02:05.42");
        EXPECT_EQ(held->status, "0");
        EXPECT_EQ(rally.promptLines(), QStringList{});
        EXPECT_EQ(row[TimesColumn::Split1], "00:41.37");
        EXPECT_EQ(row[TimesColumn::Split2], "01:23.50");
        EXPECT_EQ(row[TimesColumn::Time], "02:05.42");
        EXPECT_EQ(row[TimesColumn::Status], "Finished");
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachPhase, GameFaultTest,
    ::testing::Values(
        // While the client drives the game's menus.
        GameFault{"ClosedInTheMenus", "timeout 40\nsleep 2\nquit\n", Outcome::Void},
        // The stage loading, at the start line.
        GameFault{"ClosedWhileLoading", "timeout 40\nwait menu A 12\nsleep 0.5\nload\nsleep 0.5\nquit\n",
                  Outcome::Void},
        GameFault{"ClosedMidStage",
                  "timeout 40\nlength 5000\nwait menu A 12\nsleep 0.5\nload\nsleep 0.5\ngo\ndrive 2000 0.5\n"
                  "split 1 41.37\nsleep 0.5\ndrive 3000 0.3\nquit\n",
                  Outcome::Retired},
        GameFault{"ClosedMidStageAndItsReportLost",
                  "timeout 40\nlength 5000\nwait menu A 12\nsleep 0.5\nload\nsleep 0.5\ngo\ndrive 2000 0.5\n"
                  "split 1 41.37\nsleep 0.5\ndrive 3000 0.3\nquit\n",
                  Outcome::Retired, "[page post_retry.asp]\ndown = yes\n"},
        // In the end-of-stage menu, before the client closes it.
        GameFault{"ClosedInTheEndMenu",
                  "timeout 40\nlength 5000\nwait menu A 12\nsleep 0.5\nload\nsleep 0.5\ngo\ndrive 2000 0.5\n"
                  "split 1 41.37\nsleep 0.3\ndrive 4000 0.5\nsplit 2 83.5\nsleep 0.3\ndrive 5000 0.3\n"
                  "finish 125.42\nsleep 0.3\nendmenu\nsleep 0.1\nquit\n",
                  Outcome::Finished},
        // The game's run data unreadable for a while just after split 1: no information, neither
        // a closed game nor a run that stopped; the rest of the run is reported as driven.
        GameFault{"MemoryUnreadableMidStage",
                  "timeout 40\nlength 5000\nwait menu A 12\nsleep 0.5\nload\nsleep 0.5\ngo\ndrive 2000 0.5\n"
                  "split 1 41.37\nunmap 0x0A000000 1.5\nsleep 2\ndrive 4000 0.5\nsplit 2 83.5\nsleep 0.3\n"
                  "drive 5000 0.3\nfinish 125.42\nsleep 0.5\nendmenu\nsleep 50\n",
                  Outcome::Finished}),
    caseName);

} // namespace
