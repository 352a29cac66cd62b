// The session close and reset, the idle close and the two leave buttons, on the rally flow with
// its end check and close as the program builds them.

#include "rally/SessionCloser.h"

#include <gtest/gtest.h>

#include "core/MachineId.h"
#include "rally/IdleSessionTimer.h"
#include "rally/RallyEntry.h"
#include "rally/SessionLeave.h"
#include "rally/StartFence.h"
#include "rally/support/SessionRig.h"
#include "rally/TimesPosting.h"

namespace pb {
namespace {

using rig::SessionRig;

// The rally flow's reset, with every continuation run.
Status endSession(SessionRig& r, bool hideLivePanel)
{
    // Starts as a failure, so a continuation that is never called shows as not ok.
    Status reports = Status::failure(QStringLiteral("not finished"));
    r.flow.services().EndSession(hideLivePanel, [&](Status s) { reports = s; });
    // Ten seconds is long enough for every delayed step of the reset to run before the result is
    // read.
    r.scheduler.advance(10000);
    return reports;
}

// Returns only the key part of each pair, in order, so tests can check the key sequence without
// the values.
QStringList keyNames(const testkit::FakeHttpTransfer::Request& request)
{
    QStringList names;
    for (const QString& pair : rig::keysOf(request)) {
        // Section 0 is the text before the first '='.
        names << pair.section('=', 0, 0);
    }
    return names;
}

// Returns the value of the first pair whose key matches. section('=', 1) keeps any later '='
// inside the value.
QString value(const testkit::FakeHttpTransfer::Request& request, const QString& key)
{
    for (const QString& pair : rig::keysOf(request)) {
        if (pair.section('=', 0, 0) == key) {
            return pair.section('=', 1);
        }
    }
    return "<none>";
}

// A rally whose stage `stage` was the last one run: its results in the session record.
void ranStages(SessionRig& r, int stages)
{
    // Marks stages 1 to `stages` as finished. Stage n gets time "02:0n.00" and split "00:4n.00",
    // so stage 2 gets "02:02.00" and "00:42.00". The rally then points at the stage after them,
    // with the last of them as LastStageNo.
    InstalledRally& rally = r.flow.mutableState().rally;
    for (int n = 1; n <= stages; ++n) {
        const auto i = static_cast<std::size_t>(n);
        rally.Session.Status[i] = StageStatusFinished;
        rally.Session.Time[i] = QStringLiteral("02:0%1.00").arg(n);
        rally.Session.Split1[i] = QStringLiteral("00:4%1.00").arg(n);
    }
    rally.CurrentStage = stages + 1;
    rally.LastStageNo = stages;
}

TEST(SessionCloseTest, BeforeTheFirstStartOnlyTheShortCloseIsSent)
{
    SessionRig r;
    r.openRally(2);
    // No stage has run, so the only report is post_close with three keys. Nothing is archived, and
    // every rally field returns to its empty value.
    EXPECT_TRUE(endSession(r, true).ok());
    ASSERT_EQ(r.reportPages(), std::vector<QString>{"post_close.asp"});
    EXPECT_EQ(rig::keysOf(r.server.requests()[0]),
              (QStringList{"pseudo=driver", "numero=4711", "rallye=Spring_Rally"}));
    EXPECT_TRUE(r.archive.saved.empty());
    const InstalledRally& rally = r.flow.state().rally;
    EXPECT_FALSE(rally.RallyInProgress);
    EXPECT_EQ(rally.CurrentStage, 0);
    EXPECT_EQ(rally.StageCount, 0);
    EXPECT_EQ(rally.LastStageNo, 0);
    EXPECT_EQ(rally.RallyId, "");
    // The idle timer runs again after the reset, and the live panel is hidden because
    // hideLivePanel was true.
    EXPECT_TRUE(r.session.idle().isRunning()) << "the idle timer restarts after every reset";
    EXPECT_TRUE(r.window.calls.contains("hide live"));
}

TEST(SessionCloseTest, AOneStageOfficialRallyAfterSplitOneSendsItsTimesArchiveInfoAndFullClose)
{
    // The split's report may be lost; the start seen is enough for the stage to count as run.
    for (const bool splitSeen : {true, false}) {
        SCOPED_TRACE(splitSeen ? "split 1 seen" : "only the start seen");
        SessionRig r;
        r.openRally(1);
        InstalledRally& rally = r.flow.mutableState().rally;
        CurrentRun& run = r.flow.mutableState().run;
        // The start is seen in both cases. Only the split is optional.
        run.StartSeen = true;
        if (splitSeen) {
            run.Split1Text = "00:41.37";
            rally.Session.Split1[1] = "00:41.37";
        }
        // The stage is still under way when the session ends, which is what the close must handle.
        rally.Session.Status[1] = StageStatusUnderWay;
        // An anomaly report together with a physics folder found by the archive makes post_info
        // carry both texts.
        rally.InfoReport = "PackAnomaly";
        // The install error present before the save is the one the close sends under verif.
        r.installErrors.addItem("xyz.7z mismatch");
        r.archive.physicsFound = true;
        // A single times row, so the archive can be checked as saving one row.
        TimesRow row;
        row[TimesColumn::Name] = "4711 - driver";
        (void)r.times.addRow(row);
        // The installation problems the archive adds are not the ones sent.
        r.archive.onSave = [&] { r.installErrors.addItem("added later"); };

        EXPECT_TRUE(endSession(r, false).ok());
        ASSERT_EQ(r.reportPages(),
                  (std::vector<QString>{"post_all_times.asp", "post_info.asp", "post_close.asp"}));
        const auto& requests = r.server.requests();
        // The all-times post starts with its three fixed keys. K11 carries the split-1 time only
        // when one was seen.
        EXPECT_EQ(rig::keysOf(requests[0]).mid(0, 3), (QStringList{"A=2", "N=4711", "R=Spring_Rally"}));
        EXPECT_EQ(value(requests[0], "K11"), splitSeen ? "00:41.37" : "<none>");
        EXPECT_EQ(rig::keysOf(requests[1]),
                  (QStringList{"numero=4711", "pseudo=driver", "rallye=Spring_Rally",
                               "info=PackAnomaly Dossier Physics detecte"}));
        // The full close sends these nine keys in exactly this order.
        EXPECT_EQ(keyNames(requests[2]), (QStringList{"pseudo", "numero", "rallye", "tmps", "macaddress",
                                                      "idDD", "serialDD", "pcname", "verif"}));
        // The machine's MAC and disk values come from the same helper the program uses, so the
        // test does not hard-code them.
        const MachineIdParts machine = machineIdParts(r.machine);
        EXPECT_EQ(value(requests[2], "pcname"), "RACE*PC_1");
        EXPECT_EQ(value(requests[2], "idDD"), "305419896");
        EXPECT_EQ(value(requests[2], "macaddress"), machine.mac);
        EXPECT_EQ(value(requests[2], "serialDD"), machine.disk);
        // Each install error is followed by ", ", and the one added during the save is absent.
        EXPECT_EQ(value(requests[2], "verif"), "xyz.7z mismatch, ");
        EXPECT_TRUE(value(requests[2], "tmps").startsWith("4711*-*driver!"));
        ASSERT_EQ(r.archive.saved.size(), 1u);
        EXPECT_EQ(r.archive.saved[0].rallyId, "Spring_Rally");
        EXPECT_TRUE(
            r.archive.saved[0].allTimesUrl.startsWith("http://server.test/post_all_times.asp?N=4711&R="));
        // The archive save is silent and names the all-times URL for this driver and rally.
        EXPECT_TRUE(r.archive.saved[0].silent);
        EXPECT_EQ(r.archive.saved[0].rows, 1);
        // No finish was seen: the stage's live results open after the reports.
        EXPECT_EQ(r.recorded.calls.filter("live ES=").size(), 1);
        EXPECT_TRUE(r.recorded.calls.filter("live ES=").first().startsWith("live ES=1 "));
        EXPECT_TRUE(r.recorded.calls.contains("live list 1 1 Spring_Rally"));
    }
}

TEST(SessionCloseTest, APublicSessionSendsOnlyItsAllTimes)
{
    SessionRig r;
    r.openRally(3, "public_");
    ranStages(r, 3);
    // StageFinished set means the finish has already shown the stage, so the close opens no live
    // page.
    r.flow.mutableState().run.StageFinished = true;
    r.flow.mutableState().rally.InfoReport = "PackAnomaly";
    EXPECT_TRUE(endSession(r, false).ok());
    // A public session sends only its all-times page: no info report even with an anomaly set, no
    // close and no archive.
    EXPECT_EQ(r.reportPages(), std::vector<QString>{"public_post_all_times.asp"});
    EXPECT_TRUE(r.archive.saved.empty());
    EXPECT_TRUE(r.recorded.calls.filter("live ES=").isEmpty()) << "the finish has shown its stage";
}

TEST(SessionCloseTest, TheCloseOfAnOfficialRallyAsItEnds)
{
    struct Case
    {
        const char* what;
        QString info;
        bool physics;
        QByteArray allTimesAnswer;
        bool allTimesFails;
        std::vector<QString> pages;
        bool refusedBox;
        bool ok;
    };
    // In all three cases one stage has run in a two-stage rally, so both all times and close are
    // sent. The cases differ in the answer to all times, and in whether its transfer fails, which
    // makes the reset report failure.
    const Case cases[] = {
        {"no anomaly: no info, and the Physics text goes nowhere",
         "",
         true,
         "ok",
         false,
         {"post_all_times.asp", "post_close.asp"},
         false,
         true},
        {"times refused: the box shows although the close is quiet",
         "",
         false,
         "refuse",
         false,
         {"post_all_times.asp", "post_close.asp"},
         true,
         false},
        {"times not sent: the driver is told, to send them again",
         "",
         false,
         "",
         true,
         {"post_all_times.asp", "post_close.asp"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        r.openRally(2);
        ranStages(r, 1);
        r.flow.mutableState().rally.InfoReport = c.info;
        r.archive.physicsFound = c.physics;
        // "refuse" makes the close report failure and show a "Refused" box. An empty answer with a
        // failed transfer asks the driver to send again.
        r.server.answer("post_all_times.asp", c.allTimesAnswer);
        if (c.allTimesFails) {
            r.server.fail("post_all_times.asp");
        }
        EXPECT_EQ(endSession(r, true).ok(), c.ok);
        EXPECT_EQ(r.reportPages(), c.pages);
        const bool refused = !r.panel.prompter.prompts().empty() &&
                             r.panel.prompter.prompts().back().title == QLatin1String("Refused");
        EXPECT_EQ(refused, c.refusedBox);
        // Each case shows at most one prompt, and a successful close shows none.
        EXPECT_EQ(r.panel.prompter.prompts().size(), c.refusedBox || c.allTimesFails ? 1u : 0u)
            << "nothing else is shown";
        if (c.allTimesFails) {
            EXPECT_EQ(r.panel.prompter.prompts().back().text,
                      "Error of sending of times, please start again !");
        }
    }
}

TEST(SessionCloseTest, TheLastStagesLivePageAfterAMissedLastStartIsThatStages)
{
    SessionRig r;
    r.openRally(2);
    // The last two stages ran and no start followed, so CurrentStage is 3, which lies past the
    // two-stage itinerary.
    ranStages(r, 2); // CurrentStage 3 is past the itinerary
    (void)endSession(r, false);
    // The live page falls back to stage 2, the last stage run, and the list covers stages 1 to 2.
    ASSERT_EQ(r.recorded.calls.filter("live ES=").size(), 1);
    EXPECT_TRUE(r.recorded.calls.filter("live ES=").first().startsWith("live ES=2 "));
    EXPECT_TRUE(r.recorded.calls.contains("live list 1 2 Spring_Rally"));
}

TEST(SessionCloseTest, TwentyIdleMinutesAfterAResetCloseTheDriversSession)
{
    SessionRig r;
    r.openRally(2);
    (void)endSession(r, true);
    // The reset's own close is cleared, so only the idle close is counted.
    r.server.clear();
    // Set so the test can check that the idle close clears it.
    r.flow.mutableState().rally.SessionOpenFlag = true;
    IdleSessionTimer& idle = r.session.idle();

    r.scheduler.advance(10 * 60000);
    EXPECT_EQ(idle.idleMinutes(), 10);
    // A session entered now stops the timer; its end restarts it and the count goes on.
    idle.stop();
    r.scheduler.advance(60 * 60000);
    EXPECT_EQ(idle.idleMinutes(), 10);
    EXPECT_TRUE(r.reportPages().empty());
    idle.restart();
    r.scheduler.advance(9 * 60000);
    EXPECT_TRUE(r.reportPages().empty());
    r.window.calls.clear();
    r.scheduler.advance(60000);
    ASSERT_EQ(r.reportPages(), std::vector<QString>{"post_close_session.asp"});
    // The rally id is empty because the reset has already cleared it.
    EXPECT_EQ(rig::keysOf(r.server.requests()[0]), (QStringList{"rallye=", "pseudo=driver", "numero=4711"}));
    // After the close the timer stops with its count back at 0. The window is rearranged and no
    // second close follows.
    EXPECT_FALSE(idle.isRunning());
    EXPECT_EQ(idle.idleMinutes(), 0);
    EXPECT_FALSE(r.flow.state().rally.SessionOpenFlag);
    EXPECT_TRUE(r.window.calls.contains("arrange"));
    r.scheduler.advance(60 * 60000);
    EXPECT_EQ(r.reportPages().size(), 1u) << "the timer waits for the next reset";

    // A tick that finds a session open holds the count at 0.
    idle.restart();
    r.scheduler.advance(5 * 60000);
    // The count would reach 6 at this tick. The open rally makes the tick hold it at 0.
    r.flow.mutableState().rally.RallyInProgress = true;
    r.scheduler.advance(60000);
    EXPECT_EQ(idle.idleMinutes(), 0);
}

TEST(SessionCloseTest, LeavingReportsTheStageGivenUpThenCloses)
{
    struct Case
    {
        const char* what;
        EventKind road;
        int stages;
        int currentStage;
        QString split1;
        bool preparing;
        PromptAnswer answer;
        std::vector<QString> pages;
        bool asked;
        bool stillOpen;
    };
    // An official rally before any start sends only the close. Once a stage has run, the leave
    // posts a retry first. A public session sends no close. While a start is being prepared, the
    // leave asks nothing and keeps the rally open. Answering No keeps it open too.
    const Case cases[] = {
        {"official, before the first start",
         EventKind::Official,
         2,
         1,
         "",
         false,
         PromptAnswer::Yes,
         {"post_close.asp"},
         true,
         false},
        {"official, one stage after split 1",
         EventKind::Official,
         1,
         1,
         "00:41.37",
         false,
         PromptAnswer::Yes,
         {"post_retry.asp", "post_all_times.asp", "post_close.asp"},
         true,
         false},
        {"public, one stage after split 1",
         EventKind::Public,
         1,
         1,
         "00:41.37",
         false,
         PromptAnswer::Yes,
         {"public_post_all_times.asp"},
         true,
         false},
        {"public, at stage 3",
         EventKind::Public,
         4,
         3,
         "",
         false,
         PromptAnswer::Yes,
         {"public_post_retry.asp", "public_post_all_times.asp"},
         true,
         false},
        {"official, while a start is prepared",
         EventKind::Official,
         2,
         2,
         "",
         true,
         PromptAnswer::Yes,
         {},
         false,
         true},
        {"public, while a start is prepared",
         EventKind::Public,
         2,
         2,
         "",
         true,
         PromptAnswer::Yes,
         {},
         false,
         true},
        {"the driver says No", EventKind::Official, 2, 2, "", false, PromptAnswer::No, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        r.openRally(c.stages, c.road == EventKind::Public ? "public_" : "");
        r.flow.mutableState().rally.CurrentStage = c.currentStage;
        // The stage left is the current one, with the previous stage as the last run.
        r.flow.mutableState().rally.LastStageNo = c.currentStage - 1;
        r.flow.mutableState().run.Split1Text = c.split1;
        // The entry window reports a start being prepared, which makes the leave refuse without a
        // question.
        r.entryWindow.preparingNow = c.preparing;
        r.panel.prompter.answerNext(c.answer);
        if (c.road == EventKind::Official) {
            r.session.leave().cmdCloseSession_Click();
        } else {
            r.session.leave().cmdClosePublic_Click();
        }
        r.scheduler.advance(10000);
        EXPECT_EQ(r.reportPages(), c.pages);
        EXPECT_EQ(r.panel.prompter.prompts().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(r.panel.prompter.prompts()[0].title, "Caution");
            EXPECT_TRUE(r.panel.prompter.prompts()[0].text.startsWith("Do you want to really stop"));
        }
        EXPECT_EQ(r.flow.state().rally.RallyInProgress, c.stillOpen);
        // The retry names the stage given up through ES, sends statut "1", and sends its eight
        // keys in this order.
        if (!c.pages.empty() && c.pages[0].endsWith("post_retry.asp")) {
            const auto& retry = r.server.requests()[0];
            EXPECT_EQ(keyNames(retry),
                      (QStringList{"numero", "pseudo", "rallye", "ES", "statut", "forfait", "auto", "PM"}));
            EXPECT_EQ(value(retry, "ES"), QString::number(c.currentStage));
            EXPECT_EQ(value(retry, "statut"), "1");
        }
    }
}

// Stage `stage` of an official rally of `stages` stages loaded, started and driven to split 1, the
// game up; `finish` ends it.
void driveStage(SessionRig& r, int stages, int stage)
{
    r.openRally(stages);
    InstalledRally& rally = r.flow.mutableState().rally;
    rally.CurrentStage = stage;
    rally.LastStageNo = stage - 1;
    // Stage1Checked is set whenever the stage driven is not the first.
    rally.Stage1Checked = stage > 1;
    r.startCurrentStage();
    // Feeds game events: the go at 2000, split 1 at 41.37 s, then a tick so the flow reads them.
    r.run.go(2000);
    r.run.split(1, 41.37f);
    r.tick();
}

void finish(SessionRig& r)
{
    r.run.go(5000);
    // A finish of 125.42 s is booked as "02:05.42", the time the tests expect.
    r.run.finish(125.42f);
    r.tick();
}

// From a stage's finish until the next stage is loaded or the session has ended, the stage the
// rally names may be the one just finished (or its result is on its way): a leave then would book
// a forfeit over the driver's time. Both leave buttons refuse with a beep, before the question and
// after it (it lets events run), and a booked stage is never given up.
TEST(SessionCloseTest, NoLeaveGivesUpAStageWhoseEndIsHandled)
{
    // Queues a Yes before each click, so a leave that does get to ask would go through.
    const auto leave = [](SessionRig& r) {
        r.panel.prompter.answerNext(PromptAnswer::Yes);
        r.session.leave().cmdCloseSession_Click();
    };
    // Counts retry posts: a retry would mean a stage was given up.
    const auto retries = [](const SessionRig& r) {
        const std::vector<QString> pages = r.reportPages();
        return std::count(pages.begin(), pages.end(), QString("post_retry.asp"));
    };
    {
        SCOPED_TRACE("the last stage's end, while the server is asked and the session ends");
        SessionRig r;
        driveStage(r, 2, 2);
        // The first leave happens during the session post that follows the last stage's finish.
        r.server.duringRequest([&](const auto& request) {
            if (request.page() == "post_session.asp") {
                leave(r);
            }
        });
        finish(r);
        r.server.duringRequest({});
        // The second leave comes while the fence holds the session end for the game. Both leaves
        // only beep, and neither asks anything.
        ASSERT_TRUE(r.flow.startFence().isUp()) << "the session end waits for the game";
        leave(r);
        EXPECT_EQ(r.entryWindow.calls.count("beep"), 2);
        EXPECT_TRUE(r.panel.prompter.prompts().empty());
        // The game window closes and two ticks pass, which lets the held session end run.
        r.game.setWindowPresent(false);
        r.tick(2);
        r.scheduler.advance(10000);
        EXPECT_EQ(retries(r), 0);
        EXPECT_FALSE(r.flow.state().rally.RallyInProgress) << "the rally ended as it does";
        // Stage 2 keeps the driver's finish time and status, with no forfeit over them.
        EXPECT_EQ(r.flow.state().rally.Session.Time[2], "02:05.42");
        EXPECT_EQ(r.flow.state().rally.Session.Status[2], StageStatusFinished);
    }
    {
        SCOPED_TRACE("the gap after stage 1");
        SessionRig r;
        driveStage(r, 3, 1);
        // Between stage 1's finish and the load of stage 2, the leave only beeps once and the
        // rally stays open.
        finish(r);
        leave(r);
        EXPECT_EQ(retries(r), 0);
        EXPECT_TRUE(r.flow.state().rally.RallyInProgress);
        EXPECT_EQ(r.flow.state().rally.Session.Time[1], "02:05.42");
        EXPECT_EQ(r.entryWindow.calls.count("beep"), 1);
    }
    {
        SCOPED_TRACE("the stage finished while the driver was asked");
        SessionRig r;
        driveStage(r, 3, 2);
        // The finish arrives while the question is open. The Yes that follows must not give up the
        // stage that has just finished.
        r.panel.prompter.whileAsking([&] { finish(r); });
        leave(r);
        EXPECT_EQ(r.panel.prompter.prompts().size(), 1u);
        EXPECT_EQ(retries(r), 0);
        EXPECT_TRUE(r.flow.state().rally.RallyInProgress);
        EXPECT_EQ(r.flow.state().rally.Session.Time[2], "02:05.42");
    }
    {
        SCOPED_TRACE("a stage already booked");
        SessionRig r;
        r.openRally(3);
        ranStages(r, 1);
        r.flow.mutableState().rally.CurrentStage = 2;
        // Stage 2 already has a time, so the leave ends the rally without a retry for it.
        r.flow.mutableState().rally.Session.Time[2] = "08:27.00";
        leave(r);
        r.scheduler.advance(10000);
        EXPECT_EQ(retries(r), 0);
        EXPECT_FALSE(r.flow.state().rally.RallyInProgress) << "the driver has left";
    }
}

// The steps of the session that wait for the server while letting events run are known while
// they run, and only then: the program does not end in the middle of one.
TEST(SessionCloseTest, TheStepsThatWaitForTheServerAreKnownWhileTheyRun)
{
    {
        SCOPED_TRACE("the closing reports");
        SessionRig r;
        r.openRally(2);
        ranStages(r, 1);
        QList<bool> running;
        // Records the step flag at each request, which must be true for every one of them and
        // false before and after.
        r.server.duringRequest([&](const auto&) { running << r.session.stepRunning(); });
        EXPECT_FALSE(r.session.stepRunning());
        EXPECT_TRUE(endSession(r, false).ok());
        EXPECT_FALSE(running.isEmpty());
        EXPECT_FALSE(running.contains(false));
        EXPECT_FALSE(r.session.stepRunning());
    }
    {
        SCOPED_TRACE("a manual send");
        SessionRig r;
        r.openRally(2);
        ranStages(r, 1);
        bool running = false;
        r.manual.duringRequest([&](const auto&) { running = r.session.stepRunning(); });
        // A manual send is one of the steps that wait for the server.
        r.session.posting().PostTime_Click();
        EXPECT_TRUE(running);
        EXPECT_FALSE(r.session.stepRunning());
    }
    {
        SCOPED_TRACE("the entry");
        SessionRig r;
        bool running = false;
        r.server.duringRequest([&](const auto&) { running = r.session.stepRunning(); });
        // Entering a championship waits for the server too.
        r.session.entry().cmdChampionship_Click();
        EXPECT_TRUE(running);
        EXPECT_FALSE(r.session.stepRunning());
    }
}

// A manual send waits for the server while letting events run. Neither leave button acts then
// (a beep): the send is about the session the leave would end. And a send whose session ended
// while it waited opens no live page: that session has no page any more, and its rally's name
// and page prefix are gone with it.
TEST(SessionCloseTest, NoLeaveBesideAManualSendAndNoLivePageOnceItsSessionHasEnded)
{
    // Counts the live pages opened so far.
    const auto livePages = [](const SessionRig& r) {
        return std::count_if(r.recorded.calls.begin(), r.recorded.calls.end(),
                             [](const QString& call) { return call.startsWith("live ES="); });
    };
    for (const bool publicSession : {true, false}) {
        SCOPED_TRACE(publicSession ? "Close Session of a public session" : "Close Rally");
        SessionRig r;
        r.openRally(2, publicSession ? "public_" : "");
        ranStages(r, 1);
        r.manual.answer(publicSession ? "public_post_time.asp" : "post_time.asp", "ok");
        // The leave is clicked while the manual send waits. It must beep and do nothing more, so
        // the success box is the only prompt.
        r.manual.duringRequest([&](const auto&) {
            r.panel.prompter.answerNext(PromptAnswer::Yes);
            if (publicSession) {
                r.session.leave().cmdClosePublic_Click();
            } else {
                r.session.leave().cmdCloseSession_Click();
            }
        });
        r.session.posting().PostTime_Click();
        r.scheduler.advance(10000);
        EXPECT_EQ(r.entryWindow.calls.count("beep"), 1);
        EXPECT_TRUE(r.flow.state().rally.RallyInProgress);
        EXPECT_TRUE(r.reportPages().empty()) << "no give-up, no close";
        ASSERT_EQ(r.panel.prompter.prompts().size(), 1u) << "no question";
        EXPECT_EQ(r.panel.prompter.prompts()[0].text, "Time sent successfully !");
        // The send opens the one live page, and the rally stays open.
        EXPECT_EQ(livePages(r), 1);
    }
    {
        SCOPED_TRACE("the session ended while the send waited");
        SessionRig r;
        r.openRally(2, "public_");
        ranStages(r, 1);
        r.manual.answer("public_post_time.asp", "ok");
        std::ptrdiff_t shownByTheEnd = -1;
        // Ends the session in the middle of the send and notes how many pages the end itself
        // opened.
        r.manual.duringRequest([&](const auto&) {
            ASSERT_TRUE(endSession(r, false).ok());
            shownByTheEnd = livePages(r);
        });
        r.session.posting().PostTime_Click();
        EXPECT_FALSE(r.flow.state().rally.RallyInProgress);
        EXPECT_EQ(r.panel.prompter.prompts().back().text, "Time sent successfully !") << "the time is in";
        // The send's own success box still shows, but it adds no live page once its session has
        // ended.
        EXPECT_EQ(livePages(r), shownByTheEnd) << "the send opened a page after the end";
    }
}

TEST(SessionCloseTest, ThePublicSessionsPageOpensInTheBrowser)
{
    SessionRig r;
    // Opens the public sessions page of the test server in the shell's browser, and nothing else.
    r.session.leave().cmdCreationOnline_Click();
    ASSERT_EQ(r.shell.opened().size(), 1u);
    EXPECT_EQ(r.shell.opened()[0].toString(), "http://server.test/public_accueil.asp");
}

} // namespace
} // namespace pb
