// The stand-in server failing at each report page of an official rally while the stand-in game
// plays a stage: down, late, answering garbage, a body too large to read or an error status. The
// time driven must reach the server (with the run's own report, or sent again through the re-send
// window or the "Live" menu's posting), and the driver must hear of what did not reach it. The
// program's own Parts throughout: the real transports, Qt's timers, the game-process backend and
// the in-game messages under a private X server.

#include <gtest/gtest.h>

#include "core/Prompter.h"
#include "e2e/support/FaultRally.h"
#include "e2e/support/StandinRun.h"
#include "rally/RallySession.h"
#include "rally/TimesPosting.h"
#include "results/TimesTable.h"

namespace {

using namespace pb;
using e2e::FaultRally;

constexpr int kRallyEndMs = 60000;

// An answer such as a failing server page gives.
const char* const kGarbage = "<h1>Server Error</h1>{cr}{lf}ADODB.Recordset error '800a0bcd'{cr}{lf}\x01\x02";

const char* const kTimeSent = "Thank you, time sent successfully !";
const char* const kTimeNotSent = "Error of sending of time, please start again !";

// How the finish's time reached the server.
enum class Delivery
{
    Finish, // its own report (post_end.asp)
    Resend, // the re-send window (post_time.asp) after the server's check found it missing
};

struct ServerFault
{
    const char* name;
    const char* serverKeys;          // added to the [server] section
    const char* pages;               // [page] sections
    std::vector<QStringList> resend; // the re-send window's presses, per showing
    Delivery delivery;
    QStringList prompts; // the message boxes, by their first line
    // Answers shown in the game; -1: not counted (behind a late answer the others arrive together,
    // or after the game has gone).
    int gameMessages;
};

std::string caseName(const ::testing::TestParamInfo<ServerFault>& info)
{
    return info.param.name;
}
void PrintTo(const ServerFault& fault, std::ostream* out)
{
    *out << fault.name;
}

QString withServerKeys(const char* keys, const char* pages)
{
    QString scenario = e2e::faultServerScenario(1, QString::fromLatin1(pages));
    scenario.replace(QStringLiteral("GARBAGE"), QString::fromLatin1(kGarbage));
    return scenario.replace(QStringLiteral("strict = yes\n"), QStringLiteral("strict = yes\n") + keys);
}

// A row of the times table and the state the game ended in, as a played stage leaves them.
void expectTheRunShown(FaultRally& rally, int gameMessages)
{
    ASSERT_EQ(rally.live().times.rowCount(), 1);
    const TimesRow& row = rally.live().times.rowAt(0);
    EXPECT_EQ(row[TimesColumn::Split1], "00:41.37");
    EXPECT_EQ(row[TimesColumn::Time], "02:05.42");
    EXPECT_EQ(row[TimesColumn::Status], "Finished");
    auto shown = rally.gameState(QStringLiteral("stage1"));
    EXPECT_EQ(shown["fault"], "") << "the game ran into nothing the client wrote";
    EXPECT_EQ(shown["guard.message"], "intact");
    if (gameMessages >= 0) {
        EXPECT_EQ(shown["messages"], std::to_string(gameMessages))
            << "the server's answers shown in the game";
    }
}

class ServerFaultTest : public ::testing::TestWithParam<ServerFault>
{
};

TEST_P(ServerFaultTest, TheTimeReachesTheServerAndTheDriverHearsWhatDidNot)
{
    const ServerFault& c = GetParam();
    FaultRally rally;
    if (!rally.display()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rally.start(withServerKeys(c.serverKeys, c.pages), 1, testkit::InGame::Real)) << rally.error;
    rally.session->resendWindow.showings = c.resend;

    ASSERT_TRUE(rally.play(QStringLiteral("stage1"), QString::fromLatin1(e2e::kFinishedRunScenario)));
    ASSERT_TRUE(rally.waitGameExit(30000));
    ASSERT_TRUE(rally.waitRallyEnd(kRallyEndMs)) << ::testing::PrintToString(rally.pages());

    const std::vector<std::string> pages = rally.pages();
    EXPECT_EQ(rally.server.mismatches(), std::vector<std::string>{});
    // Nothing is lost: the server holds the finish's time.
    const auto held = testkit::heldResult(rally.server, QStringLiteral("Spring_Rally"), 1);
    ASSERT_TRUE(held.has_value()) << ::testing::PrintToString(pages);
    EXPECT_EQ(held->time, "02:05.42");
    EXPECT_EQ(held->status, "0");
    const bool resent = std::find(pages.begin(), pages.end(), "GET post_time.asp") != pages.end();
    EXPECT_EQ(resent, c.delivery == Delivery::Resend) << ::testing::PrintToString(pages);
    EXPECT_EQ(rally.session->resendWindow.captions,
              c.delivery == Delivery::Resend ? QStringList{"Send Time SS 1"} : QStringList{});
    // The driver is told what went wrong and what was sent again, and nothing else.
    EXPECT_EQ(rally.promptLines(), c.prompts);
    // The rally was closed with its reports.
    EXPECT_EQ(pages.back(), "POST post_close.asp");
    expectTheRunShown(rally, c.gameMessages);
}

const QStringList kNoPrompt;
const QStringList kResent{kTimeSent};

INSTANTIATE_TEST_SUITE_P(
    EachReportPage, ServerFaultTest,
    ::testing::Values(
        // The start: the run goes on, its splits and finish are reported.
        ServerFault{
            "StartDown", "", "[page first_start.asp]\ndown = yes\n", {}, Delivery::Finish, kNoPrompt, 3},
        ServerFault{
            "StartLate", "", "[page first_start.asp]\ndelay = 6000\n", {}, Delivery::Finish, kNoPrompt, -1},
        ServerFault{
            "LeftStartDown", "", "[page post_start.asp]\ndown = yes\n", {}, Delivery::Finish, kNoPrompt, 3},
        // The splits: no answer to show in the game, nothing else lost.
        ServerFault{
            "SplitsDown", "", "[page post_split.asp]\ndown = yes\n", {}, Delivery::Finish, kNoPrompt, 1},
        ServerFault{
            "SplitsLate", "", "[page post_split.asp]\ndelay = 6000\n", {}, Delivery::Finish, kNoPrompt, -1},
        ServerFault{"SplitsGarbage",
                    "",
                    "[page post_split.asp]\nanswer = GARBAGE\n",
                    {},
                    Delivery::Finish,
                    kNoPrompt,
                    -1},
        ServerFault{
            "SplitsHuge", "", "[page post_split.asp]\nbytes = 300000\n", {}, Delivery::Finish, kNoPrompt, 1},
        ServerFault{
            "SplitsError", "", "[page post_split.asp]\nstatus = 500\n", {}, Delivery::Finish, kNoPrompt, 1},
        // The finish: kept by a server that answers badly; sent again when the server lost it.
        ServerFault{
            "FinishDown", "", "[page post_end.asp]\ndown = yes\n", {{"send"}}, Delivery::Resend, kResent, 2},
        ServerFault{
            "FinishLate", "", "[page post_end.asp]\ndelay = 6000\n", {}, Delivery::Finish, kNoPrompt, 2},
        ServerFault{"FinishGarbage",
                    "",
                    "[page post_end.asp]\nanswer = GARBAGE\n",
                    {},
                    Delivery::Finish,
                    kNoPrompt,
                    -1},
        ServerFault{
            "FinishHuge", "", "[page post_end.asp]\nbytes = 300000\n", {}, Delivery::Finish, kNoPrompt, 2},
        ServerFault{
            "FinishError", "", "[page post_end.asp]\nstatus = 500\n", {}, Delivery::Finish, kNoPrompt, 2},
        // The upload server down as well: the re-send window's next try goes to the live server.
        ServerFault{"FinishAndUploadDown",
                    "down = upload\n",
                    "[page post_end.asp]\ndown = yes\n",
                    {{"send", "send"}},
                    Delivery::Resend,
                    {kTimeNotSent, kTimeSent},
                    2},
        // The check after stage 1: whatever does not say "2" offers the re-send window.
        ServerFault{"CheckGarbage",
                    "",
                    "[page post_session.asp]\nanswer = GARBAGE\n",
                    {{"send"}},
                    Delivery::Resend,
                    kResent,
                    3},
        ServerFault{"CheckHuge",
                    "",
                    "[page post_session.asp]\nbytes = 300000\n",
                    {{"send"}},
                    Delivery::Resend,
                    kResent,
                    3},
        ServerFault{"CheckError",
                    "",
                    "[page post_session.asp]\nstatus = 500\n",
                    {{"send"}},
                    Delivery::Resend,
                    kResent,
                    3},
        ServerFault{"CheckLate",
                    "",
                    "[page post_session.asp]\ndelay = 11000\n",
                    {{"send"}},
                    Delivery::Resend,
                    kResent,
                    3}),
    caseName);

// The server gone for the whole stage (no connection at all) and back only after the rally: the
// re-send window fails on both servers and says so, the close says the times did not go, and the
// menu's posting sends them once the server is back.
TEST(ServerDownTest, AStageRunWhileTheServerIsGoneIsSentFromTheMenuOnceItIsBack)
{
    FaultRally rally;
    if (!rally.display()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rally.start(e2e::faultServerScenario(1, {}), 1)) << rally.error;
    rally.session->resendWindow.showings = {{"send", "send", "close"}};
    testkit::FakePrompter& prompter = rally.panel.prompter;
    for (const PromptAnswer answer :
         {PromptAnswer::Ok, PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::No}) {
        prompter.answerNext(answer); // two failed sends, leave the rally, no new try
    }
    rally.server.stop();

    ASSERT_TRUE(rally.play(QStringLiteral("stage1"), QString::fromLatin1(e2e::kFinishedRunScenario)));
    ASSERT_TRUE(rally.waitGameExit(30000));
    ASSERT_TRUE(rally.waitRallyEnd(kRallyEndMs));
    EXPECT_EQ(rally.session->resendWindow.captions, QStringList{"Send Time SS 1"});
    EXPECT_EQ(rally.promptLines(),
              (QStringList{kTimeNotSent, kTimeNotSent, "Are you sure you want to leave the rally?",
                           "Would you try again ?", "Error of sending of times, please start again !"}));
    expectTheRunShown(rally, -1);

    // The server is back: "Send Stage Time" and "Post All Times" send what the rally kept.
    ASSERT_TRUE(rally.server.restart());
    prompter.clear();
    rally.session->session.posting().PostTime_Click();
    EXPECT_EQ(rally.promptLines(), QStringList{"Time sent successfully !"});
    EXPECT_TRUE(rally.session->session.posting().PostAllStageTimes(false).ok());
    const auto held = testkit::heldResult(rally.server, QStringLiteral("Spring_Rally"), 1);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->time, "02:05.42");
    EXPECT_EQ(rally.server.mismatches(), std::vector<std::string>{});
}

// The last stage's finish lost and the server failing at the close: at the end of a rally of
// more than one stage the check does not follow a missing result up, so the close's all-times
// page is the last to carry it. When that fails too, the driver is told, and the time is sent
// from the menu.
TEST(ServerDownTest, TheLastStagesTimeLostWithTheCloseIsOfferedAgain)
{
    FaultRally rally;
    if (!rally.display()) {
        GTEST_SKIP() << "needs Xvfb";
    }
    ASSERT_TRUE(rally.start(
        e2e::faultServerScenario(
            2, QStringLiteral("[page post_end.asp]\ndown = yes\n[page post_all_times.asp]\ndown = yes\n")),
        2))
        << rally.error;
    rally.session->resendWindow.showings = {{"send"}};

    // Stage 1: its finish lost, sent again through the re-send window after the check.
    ASSERT_TRUE(rally.play(QStringLiteral("stage1"), QString::fromLatin1(e2e::kFinishedRunScenario)));
    ASSERT_TRUE(rally.waitGameExit(30000));
    ASSERT_TRUE(rally.waitStage(2, 30000));
    EXPECT_EQ(rally.promptLines(), QStringList{kTimeSent});

    // Stage 2: its finish lost, the check not followed up, the all-times page lost.
    rally.panel.prompter.clear();
    ASSERT_TRUE(rally.play(QStringLiteral("stage2"), QString::fromLatin1(e2e::kFinishedRunScenario)));
    ASSERT_TRUE(rally.waitGameExit(30000));
    ASSERT_TRUE(rally.waitRallyEnd(kRallyEndMs));
    EXPECT_FALSE(testkit::heldResult(rally.server, QStringLiteral("Spring_Rally"), 2).has_value());
    EXPECT_EQ(rally.promptLines(), QStringList{"Error of sending of times, please start again !"});

    // "Send Stage Time" sends the last stage's result of the rally just closed.
    rally.panel.prompter.clear();
    rally.session->session.posting().PostTime_Click();
    EXPECT_EQ(rally.promptLines(), QStringList{"Time sent successfully !"});
    const auto held = testkit::heldResult(rally.server, QStringLiteral("Spring_Rally"), 2);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->time, "02:05.42");
    EXPECT_EQ(rally.server.mismatches(), std::vector<std::string>{});
}

} // namespace
