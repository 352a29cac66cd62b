// The end check with its re-send window, and the "Live" menu's manual posting.

#include "rally/TimesCheck.h"

#include <gtest/gtest.h>

#include "rally/RallySession.h"
#include "rally/support/SessionRig.h"
#include "rally/TimesPosting.h"

namespace pb {
namespace {

using rig::SessionRig;

// The check as the flow calls it, with every continuation run; nothing when it did not answer.
std::optional<bool> confirm(SessionRig& r)
{
    std::optional<bool> result;
    bool answered = false;
    // The check answers through a continuation that may run only after scheduled work, so the
    // scheduler is advanced a full second to let its delayed steps run before the flag is read; a
    // check that never answers fails the test but still returns an empty result.
    r.session.endCheck().ConfirmSessionTimes([&](std::optional<bool> mayGoOn) {
        answered = true;
        result = mayGoOn;
    });
    r.scheduler.advance(1000);
    EXPECT_TRUE(answered);
    return result;
}

// Stage `stage` of an official rally of `stages` stages was just run: its result is recorded.
void afterStage(SessionRig& r, int stages, int stage, const QString& prefix = {})
{
    // The rally is opened first, and only then is its session overwritten, so that these values
    // are the ones the check reads.
    r.openRally(stages, prefix);
    InstalledRally& rally = r.flow.mutableState().rally;
    // Session arrays are indexed by the stage number itself, so stage 1 sits at index 1 and index
    // 0 stays unused.
    const auto i = static_cast<std::size_t>(stage);
    rally.Session.Status[i] = StageStatusFinished;
    rally.Session.Time[i] = "02:05.42";
    rally.Session.Split1[i] = "00:41.37";
    rally.Session.CarName[i] = "Audi Quattro";
    rally.Session.PackMod[i] = "Gravel Mod - Legends";
    // LastStageNo and CurrentStage mark the stage as just run with the next one pending; after
    // stage 5 of 5 CurrentStage becomes 6.
    rally.LastStageNo = stage;
    rally.CurrentStage = stage + 1;
    CurrentRun& run = r.flow.mutableState().run;
    run.Split1Text = "00:41.37";
    // Full progress and a split make the default run count as under way; the void-start test
    // overrides both per case.
    run.ProgressReached = 100;
}

TEST(TimesCheckTest, FirstStagesThatNeverGotUnderWayAreReportedVoid)
{
    struct Case
    {
        const char* what;
        int progress;
        QString split1;
        bool isVoid;
    };
    // The expected values pin the boundary: 0, 1 and 89 percent without a split are void, while 55
    // percent is not, and a recorded split keeps even 89 percent from being void.
    const Case cases[] = {
        {"never left the start", 0, "", true},
        {"stopped at the start line", 89, "", true},
        {"at the start line with a split", 89, "00:41.37", false},
        {"the stage's own start progress", 1, "", true}, // the choice panel's stage starts at 1 percent
        {"under way", 55, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        afterStage(r, 3, 1);
        r.panel.c.cmbCountry.setCurrentIndex(1);
        r.panel.c.cmbStage.setCurrentIndex(0);
        r.flow.mutableState().run.ProgressReached = c.progress;
        r.flow.mutableState().run.Split1Text = c.split1;
        // The answer is set for every case, but a void start reports to post_session1.asp instead,
        // so only the cases that are not void read it.
        r.server.answer("post_session.asp", "2");
        const std::optional<bool> result = confirm(r);
        if (c.isVoid) {
            EXPECT_EQ(result, false);
            // A void start sends one POST carrying only the driver's number and the rally's name,
            // answers false so the flow stops, and shows a single box that offers a restart.
            ASSERT_EQ(r.reportPages(), std::vector<QString>{"post_session1.asp"});
            EXPECT_EQ(r.server.requests()[0].method, "POST");
            EXPECT_EQ(rig::keysOf(r.server.requests()[0]),
                      (QStringList{"numero=4711", "rallye=Spring_Rally"}));
            ASSERT_EQ(r.panel.prompter.prompts().size(), 1u);
            EXPECT_TRUE(r.panel.prompter.prompts()[0].text.startsWith("You can start the rally again !"));
        } else {
            EXPECT_EQ(result, true);
            EXPECT_EQ(r.reportPages(), std::vector<QString>{"post_session.asp"});
        }
    }
}

TEST(TimesCheckTest, TheServersAnswerDecidesWhetherTheResultIsSentAgain)
{
    {
        SCOPED_TRACE("a public session is never asked");
        SessionRig r;
        // A public session returns true without any report page being requested.
        afterStage(r, 3, 1, "public_");
        EXPECT_EQ(confirm(r), true);
        EXPECT_TRUE(r.reportPages().empty());
    }
    {
        SCOPED_TRACE("the server holds the times");
        SessionRig r;
        afterStage(r, 3, 1);
        // An answer of "2" lets the check go on at once, with no re-send window shown.
        r.server.answer("post_session.asp", "2");
        EXPECT_EQ(confirm(r), true);
        EXPECT_EQ(r.reportPages(), std::vector<QString>{"post_session.asp"});
        EXPECT_EQ(rig::keysOf(r.server.requests()[0]), (QStringList{"numero=4711", "rallye=Spring_Rally"}));
        EXPECT_TRUE(r.resendWindow.captions.isEmpty());
    }
    {
        SCOPED_TRACE("the end of a five-stage rally with a result missing");
        SessionRig r;
        // After the last stage of five, an answer of "1" also lets the session go on without the
        // re-send window.
        afterStage(r, 5, 5);
        r.server.answer("post_session.asp", "1");
        EXPECT_EQ(confirm(r), true);
        EXPECT_EQ(r.reportPages(), std::vector<QString>{"post_session.asp"});
        EXPECT_TRUE(r.resendWindow.captions.isEmpty());
    }
}

TEST(TimesCheckTest, TheReSendWindowAlternatesBetweenItsTwoServers)
{
    SessionRig r;
    afterStage(r, 3, 1);
    // An empty answer from the session check is what opens the re-send window here.
    r.server.answer("post_session.asp", "");
    // The upload server is down; the live server takes the time.
    r.resendServer.duringRequest([&](const testkit::FakeHttpTransfer::Request& request) {
        r.resendServer.answer("post_time.asp", request.url.startsWith("http://upload.test/") ? "" : "ok");
    });
    // One showing with two clicks of "send": the first goes to the upload server and fails, the
    // second switches to the main server.
    r.resendWindow.showings = {{"send", "send"}};
    EXPECT_EQ(confirm(r), true);

    EXPECT_EQ(r.resendWindow.captions, QStringList{"Send Time SS 1"});
    const auto& sends = r.resendServer.requests();
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_TRUE(sends[0].url.startsWith("http://upload.test/post_time.asp?"));
    EXPECT_TRUE(sends[1].url.startsWith("http://server.test/post_time.asp?"));
    // Re-sends wait ten seconds, while a manual stage send below waits five.
    EXPECT_EQ(sends[1].timeout, std::chrono::seconds(10));
    EXPECT_EQ(rig::keysOf(sends[1]),
              (QStringList{"numero=4711", "pseudo=driver", "rallye=Spring_Rally", "ES=1", "statut=0",
                           "temps=02:05.42", "PM=Gravel Mod - Legends", "split1=00:41.37",
                           "split2=", "IDCar=901", "auto=Audi Quattro"}));
    // One box per send: an error after the failed attempt, then a thank-you after the accepted
    // one.
    const auto& prompts = r.panel.prompter.prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[0].text.startsWith("Error of sending of time"));
    EXPECT_TRUE(prompts[1].text.startsWith("Thank you, time sent successfully !"));
    // Only the accepted send publishes the live page for stage 1, so exactly one such call is
    // expected.
    EXPECT_EQ(r.recorded.calls.filter("live ES=1 ").size(), 1);
    EXPECT_TRUE(r.recorded.calls.contains("live list 1 1 Spring_Rally"));
    EXPECT_EQ(r.reportPages(), std::vector<QString>{"post_session.asp"}) << "the window's own transfer";

    // Every showing starts again with the upload server.
    TimeResend again(r.flow.state().rally, r.config, r.resendServer, r.panel.prompter);
    EXPECT_FALSE(again.usesMainServer());
}

TEST(TimesCheckTest, LeavingTheReSendWindowAsksWhetherToTryAgain)
{
    SessionRig r;
    afterStage(r, 3, 1);
    r.server.answer("post_session.asp", "");
    // "Close Session" refused, then confirmed; then Yes to trying again, the close box, and No.
    r.resendWindow.showings = {{"close", "close"}, {}};
    r.panel.prompter.answerNext(PromptAnswer::No);  // leave the rally? No
    r.panel.prompter.answerNext(PromptAnswer::Yes); // leave the rally? Yes
    r.panel.prompter.answerNext(PromptAnswer::Yes); // try again? Yes
    r.panel.prompter.answerNext(PromptAnswer::No);  // try again? No
    EXPECT_EQ(confirm(r), false);
    // The session check is requested once per attempt, and no time is ever re-sent because no send
    // button was clicked.
    EXPECT_EQ(r.reportPages(), (std::vector<QString>{"post_session.asp", "post_session.asp"}));
    EXPECT_EQ(r.resendWindow.captions.size(), 2);
    const auto& prompts = r.panel.prompter.prompts();
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[0].title, "CAUTION");
    EXPECT_TRUE(prompts[2].text.startsWith("Would you try again ?"));
    EXPECT_TRUE(r.resendServer.requests().empty());
}

TEST(TimesCheckTest, SendStageTimeUsesItsOwnRequest)
{
    struct Case
    {
        const char* what;
        QByteArray answer;
        bool accepted;
        const char* message;
    };
    // The "refused" case answers "OK" in capitals, which the expectations treat as a refusal,
    // unlike the lower-case "ok".
    const Case cases[] = {
        {"accepted", "ok", true, "Time sent successfully !"},
        {"refused", "OK", false, "Error of sending of time, please start again !"},
        {"the server down", "", false, "Error of sending of time, please start again !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        // After stage 3 of 4, the manual send must carry ES=3.
        afterStage(r, 4, 3);
        r.manual.answer("post_time.asp", c.answer);
        r.window.calls.clear();
        EXPECT_EQ(r.session.posting().PostStageTime(false), c.accepted);
        ASSERT_EQ(r.manual.requests().size(), 1u);
        EXPECT_TRUE(rig::keysOf(r.manual.requests()[0]).contains("ES=3"));
        EXPECT_EQ(r.manual.requests()[0].timeout, std::chrono::seconds(5));
        EXPECT_EQ(r.panel.prompter.prompts().back().text, c.message);
        EXPECT_EQ(r.window.calls.contains("PostTime 0"), c.accepted);
        EXPECT_EQ(r.recorded.calls.filter("live ES=3 ").size(), c.accepted ? 1 : 0);
        // Manual sends use their own transfer, so the window's transfer sees neither requests nor
        // cancels.
        EXPECT_EQ(r.server.cancels(), 0) << "a report in flight on the window's transfer is left alone";
        EXPECT_TRUE(r.server.requests().empty());
    }
    // With no stage run yet, the send returns false before any request is built.
    SessionRig none;
    none.openRally(2);
    EXPECT_FALSE(none.session.posting().PostStageTime(false));
    EXPECT_TRUE(none.manual.requests().empty()) << "no stage run yet";
}

TEST(TimesCheckTest, PostAllTimesSendsEveryResultAndSaysWhenItFailed)
{
    struct Case
    {
        const char* what;
        QByteArray answer;
        bool fails;
        bool ok;
        const char* title; // of the one box, "" for none
    };
    // An empty answer counts as taken here, while an empty answer to a stage send counts as
    // failure; only a refusal or a timeout shows a box.
    const Case cases[] = {
        {"taken", "ok", false, true, ""},
        {"an empty answer", "", false, true, ""},
        {"refused", "refuse", false, false, "Refused"},
        {"timed out", "", true, false, "Pitboard2010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        r.openRally(4);
        InstalledRally& rally = r.flow.mutableState().rally;
        rally.Session.Status[1] = StageStatusFinished;
        rally.Session.Time[1] = "02:05.42";
        rally.Session.Split1[1] = "00:41.37";
        rally.Session.Split2[1] = "01:23.50";
        // Stage 2 is marked skipped, so its keys below carry no split or time entries.
        rally.Session.Status[2] = StageStatusSkipped; // jumped: no times
        r.manual.answer("post_all_times.asp", c.answer);
        if (c.fails) {
            r.manual.fail("post_all_times.asp");
        }
        EXPECT_EQ(r.session.posting().PostAllStageTimes(false).ok(), c.ok);
        ASSERT_EQ(r.manual.requests().size(), 1u);
        const QStringList keys = rig::keysOf(r.manual.requests()[0]);
        // The query lists the header keys and then each stage's keys in stage order; stage 2's
        // block starts right after stage 1's.
        EXPECT_EQ(keys.mid(0, 13),
                  (QStringList{"A=2", "N=4711", "R=Spring_Rally", "K11=00:41.37", "K21=01:23.50", "S1=0",
                               "M1=0", "P1=1", "SF1=1", "T1=02:05.42", "SP1=0", "I1=901", "S2=3"}));
        EXPECT_EQ(keys.mid(13, 5), (QStringList{"M2=0", "P2=1", "SF2=1", "SP2=1", "I2=902"}));
        EXPECT_EQ(r.manual.requests()[0].timeout, std::chrono::seconds(10));
        const auto& prompts = r.panel.prompter.prompts();
        if (QString(c.title).isEmpty()) {
            EXPECT_TRUE(prompts.empty());
        } else {
            ASSERT_EQ(prompts.size(), 1u);
            // A box without its own title is compared as if it bore the application's name.
            EXPECT_EQ(prompts[0].title.isEmpty() ? QString("Pitboard2010") : prompts[0].title, c.title);
        }
        // The URL is stored even when the send fails or is refused, and its query begins with the
        // driver, the rally and stage 1's first split.
        EXPECT_TRUE(r.flow.state().rally.AllTimesUrl.startsWith(
            "http://server.test/post_all_times.asp?N=4711&R=Spring_Rally&K11="));
    }
}

// The two menu entries wait for the server: while one does, both are held off and a second click
// of either sends nothing and shows no second box.
TEST(TimesCheckTest, AManualSendWaitingForTheServerTakesNoSecondClick)
{
    for (const bool allTimes : {false, true}) {
        SCOPED_TRACE(allTimes ? "Post All Times" : "Send Stage Time");
        SessionRig r;
        afterStage(r, 4, 3);
        r.manual.answer("post_time.asp", "ok");
        TimesPosting& posting = r.session.posting();
        // Both menu entries are clicked while the first request is in flight; the early return
        // keeps a wrongly made second request from recursing, so the request count alone shows the
        // failure.
        r.manual.duringRequest([&](const auto&) {
            if (r.manual.requests().size() > 1) {
                return; // a second send, which must not be
            }
            EXPECT_TRUE(posting.isPosting());
            posting.PostTime_Click();
            posting.PostAllTimes_Click();
        });
        r.window.calls.clear();
        if (allTimes) {
            posting.PostAllTimes_Click();
        } else {
            posting.PostTime_Click();
        }
        EXPECT_EQ(r.manual.requests().size(), 1u);
        // A stage send always shows its result box, while a successful Post All Times shows none.
        EXPECT_EQ(r.panel.prompter.prompts().size(), allTimes ? 0u : 1u);
        // The hold is switched on once for the send and off once afterwards, not once per click.
        EXPECT_EQ(r.window.calls.filter("posting held"), (QStringList{"posting held 1", "posting held 0"}));
        EXPECT_FALSE(posting.isPosting());
    }
}

TEST(TimesCheckTest, AfterTheResetTheMenuStillSendsTheClosedRallysResults)
{
    SessionRig r;
    afterStage(r, 2, 2);
    // The close report fails, and ten seconds of scheduled work let the session's reset finish
    // regardless.
    r.server.fail("post_close.asp"); // a close that failed
    r.flow.services().EndSession(false);
    r.scheduler.advance(10000);
    ASSERT_FALSE(r.flow.state().rally.RallyInProgress);
    // The reset clears the rally's id, yet sends made with true still name the closed rally and
    // carry its stage 2 results.
    ASSERT_EQ(r.flow.state().rally.RallyId, "");

    r.manual.answer("post_time.asp", "ok");
    EXPECT_TRUE(r.session.posting().PostStageTime(true));
    EXPECT_TRUE(r.session.posting().PostAllStageTimes(true).ok());
    ASSERT_EQ(r.manual.requests().size(), 2u);
    EXPECT_TRUE(rig::keysOf(r.manual.requests()[0]).contains("rallye=Spring_Rally"));
    EXPECT_TRUE(rig::keysOf(r.manual.requests()[0]).contains("ES=2"));
    EXPECT_TRUE(rig::keysOf(r.manual.requests()[1]).contains("R=Spring_Rally"));
    EXPECT_TRUE(rig::keysOf(r.manual.requests()[1]).contains("T2=02:05.42"));
}

} // namespace
} // namespace pb
