// Runs of an official rally that do not go as planned, through the program's own main window: a
// stage restarted in the game (reported, penalised, the second run timed), and a stage whose start
// window passes without GO (the countdown books the missed start and the rally closes). The
// stand-in server's raw log is read back against the report table.

#include <gtest/gtest.h>

#include "core/Prompter.h"
#include "e2e/support/MainWindowRallySteps.h"

namespace {

using namespace pb;
using e2e::closeRequests;
using e2e::entryRequests;
using e2e::expectBookedRow;
using e2e::expectRow;
using e2e::joined;
using e2e::playedStage;
using testkit::spinUntil;

// Two stages; stage 1 soon after the server starts, stage 2 at `stage2`.
QString rallyScenario(const char* name, const char* stage2)
{
    return QString::fromUtf8(e2e::kServerHead) +
           QStringLiteral("[rally %1]\n"
                          "carchoice = 1\n"
                          "next = {clock+25}\n"
                          "stage = 1§0§1§0§{clock+25}§0§0§WRC2008§2§901§0\n"
                          "stage = 1§1§1§0§%2§0§0§WRC2008§2§902§0\n")
               .arg(QString::fromLatin1(name), QString::fromLatin1(stage2));
}

// The driven stage, restarted once a little after split 1 (back at the start line, in the menus),
// then driven again from the start.
QString restartedStageScenario()
{
    const QString text = QString::fromUtf8(e2e::kDrivenStageScenario);
    const QString go = QStringLiteral("go\n");
    const QString split = QStringLiteral("split 1 41.37\n");
    const qsizetype run = text.indexOf(go) + go.size();
    return text.left(text.indexOf(split) + split.size()) +
           QStringLiteral("sleep 0.5\ndrive 2500 0.5\nsleep 1\nrestart\nsleep 3\nload\nsleep 1\ngo\n") +
           text.mid(run);
}

class MainWindowRallyRuns : public e2e::OfficialRallyTest
{
};

// A restart counts as a retirement: the stage and the ones after it up to a service park are
// booked with their forfeit times, their finishes reported as retired with the times driven.
TEST_F(MainWindowRallyRuns, ARestartedStageIsReportedAndCountsAsARetirement)
{
    ASSERT_NO_FATAL_FAILURE(enter(rallyScenario("Restart_Rally", "{clock+1800}"), restartedStageScenario()));

    ASSERT_NO_FATAL_FAILURE(play(1, "Close Game"));
    EXPECT_EQ(flow().state().rally.Session.Status[1], StageStatusRetired);
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    ASSERT_NO_FATAL_FAILURE(play(2));
    EXPECT_EQ(flow().state().rally.Session.Status[2], StageStatusRetired);
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 2u);
    expectRow(rows[0], 1, QStringLiteral("02:05.42"), QStringLiteral("Restarted"));
    expectRow(rows[1], 2, QStringLiteral("02:05.42"), QStringLiteral("Retired"));
    for (const auto& row : rows) {
        EXPECT_EQ(row[TimesColumn::Penalty], "Yes");
    }
    // Both runs' finishes: POSTed with status 1 and the time driven.
    const auto retiredRun = [](const char* startPage, bool restarted) {
        std::vector<e2e::ExpectedRequest> requests{{startPage, "POST", Report::StageStart},
                                                   {"post_split.asp", "GET", Report::Split}};
        if (restarted) {
            requests.push_back({"post_restart.asp", "POST", Report::Restart});
            requests.push_back({"post_split.asp", "GET", Report::Split});
        }
        requests.push_back({"post_split.asp", "GET", Report::Split});
        requests.push_back({"post_end.asp", "POST", Report::RetiredFinish});
        requests.push_back({"post_session.asp", "GET", Report::SessionCheck});
        return requests;
    };
    expectLog(joined({entryRequests(), retiredRun("first_start.asp", true),
                      retiredRun("post_another.asp", false), closeRequests()}));
    const auto log = rig.server.requests();
    for (const auto& request : log) {
        if (request.page == "post_end.asp") {
            EXPECT_TRUE(e2e::loggedKeys(request).contains("temps=02:05.42"))
                << e2e::loggedKeys(request).join('&').toStdString();
            EXPECT_TRUE(e2e::loggedKeys(request).contains("statut=1"));
        }
    }
}

TEST_F(MainWindowRallyRuns, AStartWindowThatPassesWithoutGoBooksAMissedStart)
{
    // Stage 2's start is already past when stage 1 ends: its window is nearly over when it loads.
    ASSERT_NO_FATAL_FAILURE(
        enter(rallyScenario("Late_Rally", "{clock-15}"), QString::fromUtf8(e2e::kDrivenStageScenario)));

    ASSERT_NO_FATAL_FAILURE(play(1));
    ASSERT_TRUE(spinUntil(
        [&] { return flow().state().rally.CurrentStage > 2 || !flow().state().rally.RallyInProgress; },
        80000))
        << "the missed start was not booked; stage " << flow().state().rally.CurrentStage;
    EXPECT_FALSE(rig.gameRuns());
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 2u);
    expectRow(rows[0], 1, QStringLiteral("02:05.42"), QStringLiteral("Finished"));
    expectBookedRow(rows[1], 2, QStringLiteral("Skipped"));
    expectLog(joined({entryRequests(),
                      playedStage("first_start.asp"),
                      {{"post_another.asp", "POST", Report::MissedStageStart},
                       {"post_retry.asp", "POST", Report::MissedStartRetry}},
                      closeRequests()}));
}

// Leaving the program with the rally open after its first stage: the session's close is a live page
// that reaches the server with the client header, then the exit's close is posted.
TEST_F(MainWindowRallyRuns, LeavingTheProgramAfterTheFirstStageClosesTheSessionAsALivePage)
{
    ASSERT_NO_FATAL_FAILURE(
        enter(rallyScenario("Leave_Rally", "{clock+1800}"), QString::fromUtf8(e2e::kDrivenStageScenario)));
    ASSERT_NO_FATAL_FAILURE(play(1));
    ASSERT_NO_FATAL_FAILURE(waitForGo(2));
    ASSERT_TRUE(spinUntil([&] { return flow().reports().isIdle(); }, 10000));

    testkit::FakeBrowserPane* liveBrowser = rig.liveBrowser();
    ASSERT_NE(liveBrowser, nullptr);
    const std::size_t shown = liveBrowser->navigations().size();
    const std::size_t sent = rig.server.requests().size();
    rig.prompter.clear();
    rig.prompter.answerNext(PromptAnswer::Yes);
    window().menus().action(QStringLiteral("Exit_End"))->trigger();
    ASSERT_FALSE(rig.prompter.prompts().empty());
    EXPECT_TRUE(rig.prompter.prompts()[0].text.startsWith("Do you want to really stop the rally"));
    EXPECT_FALSE(flow().state().rally.RallyInProgress);

    e2e::MainWindowRig::fetchPages(*liveBrowser, shown);
    const std::vector<::standin::LoggedRequest> log = rig.server.requests();
    std::vector<std::string> pages;
    for (std::size_t i = sent; i < log.size(); ++i) {
        pages.push_back(log[i].method + " " + log[i].page);
        if (log[i].page == "post_close_session.asp") {
            EXPECT_EQ(log[i].target, "/post_close_session.asp?rallye=Leave_Rally&pseudo=driver&numero=4711");
            EXPECT_EQ(log[i].header("TarvoLive"), std::optional<std::string>("Active"));
        }
    }
    // The close is posted while the program leaves; the page opened in the pane is asked for here.
    EXPECT_EQ(pages, (std::vector<std::string>{"POST post_close.asp", "GET post_close_session.asp"}));
    EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
}

} // namespace
