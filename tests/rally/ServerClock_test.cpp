/*
 * Tests ServerClock, which reads date_heure.asp, works out how far the PC clock is from the
 * server's time in the driver's GMT zone, and through the clock button offers to set the PC clock.
 * The button asks a Yes/No question built from a first answer, sets the clock from a second answer
 * and reads a third to check the result. ClockRig scripts the answers one per request, lets each
 * take a chosen time on the waiter, and records prompts, clock settings and the hour button's
 * window calls.
 */
#include "rally/ServerClock.h"

#include <deque>

#include <gtest/gtest.h>

#include "core/Messages.h"
#include "fakes/FakeHttpTransfer.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSystemClockSetter.h"
#include "fakes/FakeWaiter.h"
#include "fakes/FakeWallClock.h"
#include "fakes/RecordingRally.h"
#include "rally/RallyConfig.h"

namespace pb {
namespace {

// The clock button over a server whose date_heure.asp answers from a script, one answer per
// request ("" for none), and a PC clock at 12:00:00 on 1 May 2024.
struct ClockRig
{
    // Each request pops the next scripted answer, or gets an empty one once the script has run
    // out, and lets answerTakesMs pass on the waiter before returning, so a test can make the
    // server slow.
    ClockRig()
    {
        config.ServerBaseUrl = "http://server.test/";
        server.duringRequest([this](const testkit::FakeHttpTransfer::Request&) {
            const QByteArray next = answers.empty() ? QByteArray() : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            server.answer("date_heure.asp", next);
            waiter.advance(answerTakesMs);
        });
    }

    std::deque<QByteArray> answers;
    std::int64_t answerTakesMs = 0;
    testkit::FakeHttpTransfer server;
    RallyConfig config;
    testkit::FakeWallClock clock;
    testkit::FakeSystemClockSetter setter{&clock};
    testkit::FakePrompter prompter;
    MessageTexts messages;
    testkit::RecordingRallyWindow window;
    testkit::FakeWaiter waiter;
    // ServerClock receives every collaborator through one deps struct whose members all live in
    // this rig; they are declared before serverClock and so are built first.
    ServerClock serverClock{{server, config, clock, setter, prompter, messages, window, waiter}};
};

TEST(ServerClockTest, TheOffsetCountsTheDriversZone)
{
    struct Case
    {
        const char* answer;
        const char* gmt;
        std::optional<qint64> offset;
    };
    // The server's times count as GMT+1; the offset is PC time minus the server's time moved into
    // the driver's zone. With zone +3 the server's 12:00:00 reads 14:00:00, so 12:00:00 − 14:00:00
    // gives −7200; with zone −5 it reads 06:00:00, giving 21600.
    const Case cases[] = {
        {"01/05/2024 12:00:00", "+1", 0},
        {"01/05/2024 12:00:00", "+3", -7200}, // the driver's local time is two hours ahead of the server's
        {"01/05/2024 12:00:00", "-5", 21600},
        {"01/05/2024 12:00:00", "0", 3600},
        {"01/05/2024 11:59:49", "+1", 11}, // the PC 11 s ahead
        {"1/5/2024 11:59:49", "+1", 11},   // day first, whatever the locale
        {"2024-05-01 12:00:30", "+1", -30},
        {"", "+1", std::nullopt},      // no answer
        {"later", "+1", std::nullopt}, // no date
        // A zone that is no number gives no offset, which every tolerance accepts (it used to be
        // taken as +1, which could refuse this PC, an hour off zone 0).
        {"01/05/2024 11:00:00", "GMT", std::nullopt},
        {"01/05/2024 11:00:00", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " in zone " + c.gmt);
        ClockRig rig;
        rig.config.GmtOffset = QString::fromLatin1(c.gmt);
        // Two answers because clockOffset and GetClockOffset each make their own request;
        // GetClockOffset turns a missing offset into 0.
        rig.answers = {c.answer, c.answer};
        EXPECT_EQ(rig.serverClock.clockOffset(), c.offset);
        EXPECT_EQ(rig.serverClock.GetClockOffset(), c.offset.value_or(0));
    }
}

TEST(ServerClockTest, TheClockButtonAsksThenSetsAndSaysWhatCameOfIt)
{
    const char* const shown = "01/05/2024 11:59:00";
    const char* const again = "01/05/2024 11:59:05";
    struct Case
    {
        const char* what;
        std::deque<QByteArray> answers;
        PromptAnswer reply;
        QString refusal;
        qint64 drift;
        std::int64_t answerTakesMs;
        bool set;
        QString lastMessage; // its start
        bool failedAfter;
        int requests;
    };
    const QString updated = "Date and Hour updated !";
    const QString notUpdated = "The date and hour were not able to be updated! ";
    // The request count shows how far a case got: 1 when the first answer is missing or the driver
    // says No, 2 when the system refuses or the second answer is an hour off, 3 when the clock is
    // set and read again. A drift of 30 s still passes and 31 s fails, so the tolerance includes
    // 30 s.
    const Case cases[] = {
        {"the server out of reach",
         {""},
         PromptAnswer::Yes,
         {},
         0,
         0,
         false,
         "Impossible to reach server !",
         false,
         1},
        {"the driver says No",
         {shown},
         PromptAnswer::No,
         {},
         0,
         0,
         false,
         "Server date and hour : ",
         false,
         1},
        {"adjusted", {shown, again, again}, PromptAnswer::Yes, {}, 0, 0, true, updated, false, 3},
        {"the system refuses",
         {shown, again, again},
         PromptAnswer::Yes,
         "Automatic time synchronization is enabled",
         0,
         0,
         true,
         notUpdated,
         true,
         2},
        {"no third answer", {shown, again, ""}, PromptAnswer::Yes, {}, 0, 0, true, notUpdated, true, 3},
        {"31 s off after the change",
         {shown, again, again},
         PromptAnswer::Yes,
         {},
         31,
         0,
         true,
         notUpdated,
         true,
         3},
        {"30 s off is within", {shown, again, again}, PromptAnswer::Yes, {}, 30, 0, true, updated, false, 3},
        {"a second answer an hour away",
         {shown, "01/05/2024 12:59:05", again},
         PromptAnswer::Yes,
         {},
         0,
         0,
         false,
         notUpdated,
         true,
         2},
        {"a second answer that moved on with the driver's minute",
         {shown, "01/05/2024 12:00:05", "01/05/2024 12:00:05"},
         PromptAnswer::Yes,
         {},
         0,
         60000,
         true,
         updated,
         false,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRig rig;
        rig.answers = c.answers;
        // Time passes during each request; in the last case a minute passes, so a second answer a
        // minute after the first is not taken as off.
        rig.answerTakesMs = c.answerTakesMs;
        rig.setter.refusal = c.refusal;
        rig.setter.driftSeconds = c.drift;
        rig.prompter.answerNext(c.reply);
        rig.serverClock.cmdHour_Click();

        // set stays empty only in the cases that never reach the setter; the last prompt is
        // matched by its start, since its end carries times or the refusal.
        EXPECT_EQ(rig.setter.set.empty(), !c.set);
        ASSERT_FALSE(rig.prompter.prompts().empty());
        EXPECT_TRUE(rig.prompter.prompts().back().text.startsWith(c.lastMessage))
            << rig.prompter.prompts().back().text.toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(rig.prompter.prompts().back().text.contains(c.refusal)) << "the driver is told why";
        }
        EXPECT_EQ(rig.serverClock.clockCheckFailed(), c.failedAfter);
        EXPECT_EQ(static_cast<int>(rig.server.requests().size()), c.requests);
        // Whatever the outcome, the hour button is disabled first and enabled again last.
        EXPECT_EQ(rig.window.calls.first(), "hour 0");
        EXPECT_EQ(rig.window.calls.last(), "hour 1");
    }
}

TEST(ServerClockTest, TheQuestionShowsBothTimesAndTheClockIsSetToTheLocalTime)
{
    struct Case
    {
        const char* zone;
        const char* local; // the server's 11:59:00 in the driver's zone
        const char* set;   // the second answer's 11:59:02 in it
    };
    // The question shows the server's time as GMT +1 and the same moment in the stored zone: with
    // +3 that is 11:59:00 plus two hours, 13:59:00; with 0 an hour back, 10:59:00.
    const Case cases[] = {
        {"+3", "13:59:00", "13:59:02"},
        {"0", "10:59:00", "10:59:02"},   // the zone as stored, not "+0"
        {"-05", "05:59:00", "05:59:02"}, // as stored, even a text the settings dialog does not write
        {"UTC", "10:59:00", "10:59:02"}, // no number: zone 0, as the countdown reads it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ClockRig rig;
        rig.config.GmtOffset = QString::fromLatin1(c.zone);
        rig.answers = {"01/05/2024 11:59:00", "01/05/2024 11:59:02", "01/05/2024 11:59:02"};
        // Starts from a failed clock check so a successful set can be seen clearing it.
        rig.serverClock.setClockCheckFailed(true);
        rig.serverClock.cmdHour_Click();
        ASSERT_EQ(rig.prompter.prompts().size(), 2u);
        EXPECT_EQ(rig.prompter.prompts()[0].text,
                  QStringLiteral("Server date and hour : 01/05/2024 11:59:00 [GMT +1]\r\n\r\nTo spend your "
                                 "computer with the original date and hour : \r\n01/05/2024 %1 [GMT %2] ? ")
                      .arg(QString::fromLatin1(c.local), QString::fromLatin1(c.zone)));
        EXPECT_EQ(rig.prompter.prompts()[0].buttons, PromptButtons::YesNo);
        ASSERT_EQ(rig.setter.set.size(), 1u);
        EXPECT_EQ(rig.setter.set[0].toString("dd/MM/yyyy HH:mm:ss"), QStringLiteral("01/05/2024 ") + c.set);
        EXPECT_EQ(rig.prompter.prompts()[1].text, "Date and Hour updated !")
            << "checked in the zone it was set in";
        EXPECT_FALSE(rig.serverClock.clockCheckFailed());
        EXPECT_EQ(rig.server.requests()[0].url, "http://server.test/date_heure.asp");
    }
}

TEST(ServerClockTest, ASlowSystemKeepsTheButtonDisabledUntilItAnswers)
{
    for (const QString& refusal : {QString(), QStringLiteral("Not authorized")}) {
        SCOPED_TRACE(refusal.toStdString());
        ClockRig rig;
        rig.answers = {"01/05/2024 11:59:00", "01/05/2024 11:59:02", "01/05/2024 11:59:02"};
        rig.setter.slow = true;
        rig.setter.refusal = refusal;
        rig.serverClock.setClockCheckFailed(true);
        int finished = 0;
        // With a slow setter the click returns before the system answers; the callback, the
        // enabled button and the second prompt all wait for answerHeld.
        rig.serverClock.cmdHour_Click([&finished] { ++finished; });

        // Back to the event loop with the system's answer still due.
        ASSERT_TRUE(rig.setter.answerDue());
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(rig.window.calls, QStringList{"hour 0"});
        EXPECT_EQ(rig.prompter.prompts().size(), 1u) << "only the question so far";
        EXPECT_TRUE(rig.serverClock.clockCheckFailed());
        // The entry asks again meanwhile: nothing happens, it hears at once.
        int again = 0;
        // A click while a set is still in flight calls its callback at once and sends no request,
        // so the count stays at the two answers already read.
        rig.serverClock.cmdHour_Click([&again] { ++again; });
        EXPECT_EQ(again, 1);
        EXPECT_EQ(rig.server.requests().size(), 2u);

        rig.setter.answerHeld();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(rig.window.calls.last(), "hour 1");
        // After the held answer, a refusal leaves the failed flag set and skips the "updated"
        // message.
        EXPECT_EQ(rig.serverClock.clockCheckFailed(), !refusal.isEmpty());
        ASSERT_EQ(rig.prompter.prompts().size(), 2u);
        EXPECT_EQ(rig.prompter.prompts()[1].text.startsWith("Date and Hour updated !"), refusal.isEmpty());
    }
}

TEST(ServerClockTest, AnAnswerAfterTheClockHasGoneIsDropped)
{
    auto rig = std::make_unique<ClockRig>();
    testkit::FakeSystemClockSetter slowSetter;
    slowSetter.slow = true;
    // This ServerClock uses its own slow setter, which outlives it, so the setter's answer can
    // arrive after reset().
    auto clock = std::make_unique<ServerClock>(ServerClockDeps{rig->server, rig->config, rig->clock,
                                                               slowSetter, rig->prompter, rig->messages,
                                                               rig->window, rig->waiter});
    rig->answers = {"01/05/2024 11:59:00", "01/05/2024 11:59:02"};
    clock->cmdHour_Click();
    clock.reset();
    slowSetter.answerHeld();
    // Only the question was shown: the answer arriving after the ServerClock was destroyed
    // produces no prompt.
    EXPECT_EQ(rig->prompter.prompts().size(), 1u);
}

} // namespace
} // namespace pb
