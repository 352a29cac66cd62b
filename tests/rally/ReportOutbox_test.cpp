/*
 * Checks that ReportOutbox sends queued reports one after another from the scheduler, never from
 * inside send, and in the order they were queued. A callback given to send receives the server's
 * answer or its failure status, and then() runs only after everything queued before it. The outbox
 * reads the mode member by reference, so switching it to PlayAlone keeps posts from being made.
 */
#include "rally/ReportOutbox.h"

#include <gtest/gtest.h>

#include "fakes/FakeHttpTransfer.h"
#include "fakes/FakeScheduler.h"

namespace pb {
namespace {

// Builds a minimal report for a server with no page prefix, with only the account and stage set.
ReportRequest report(Report kind, int stage)
{
    ReportValues values;
    values.account = "1";
    values.stage = stage;
    return buildReport(kind, values, {"http://server.test/", ""});
}

class ReportOutboxTest : public ::testing::Test
{
protected:
    testkit::FakeHttpTransfer server;
    testkit::FakeScheduler scheduler;
    ConnectionMode mode = ConnectionMode::Championship;
    ReportOutbox outbox{server, mode, scheduler};
};

TEST_F(ReportOutboxTest, QueuingNeverSendsFromTheCallerAndKeepsTheOrder)
{
    std::vector<QString> answers;
    server.answer("post_split.asp", "Split 1 : 00:41.37|Stage 1");
    outbox.send(report(Report::LeftStart, 1));
    outbox.send(report(Report::Split, 1), [&](const ReportOutbox::Answer& a) { answers.push_back(*a); });
    // Counts as a third pending item and runs only after the split's answer has arrived.
    outbox.then([&] { answers.push_back("after"); });
    EXPECT_TRUE(server.requests().empty()) << "the caller (a timer tick) returns first";
    EXPECT_EQ(outbox.pending(), 3);

    scheduler.runDue();
    EXPECT_EQ(server.pages(), (std::vector<QString>{"post_start.asp", "post_split.asp"}));
    EXPECT_EQ(answers, (std::vector<QString>{"Split 1 : 00:41.37|Stage 1", "after"}));
    EXPECT_TRUE(outbox.isIdle());
}

TEST_F(ReportOutboxTest, ASlowServerLosesNothingAndReportsStayInOrder)
{
    // While the first report waits for its answer, window events run: timer ticks queue the
    // next reports, one of them even while the second is on the wire.
    int ticks = 0;
    // Runs inside each request, as window events do during a blocking post: the first three
    // requests each queue one more split, for stages 1, 2 and 3.
    server.duringRequest([&](const testkit::FakeHttpTransfer::Request&) {
        if (ticks < 3) {
            ++ticks;
            outbox.send(report(Report::Split, ticks));
            scheduler.runDue(); // the pump that is sending takes it; no second pump starts
        }
    });
    server.fail("post_start.asp"); // the first one times out
    std::optional<Status> first;
    outbox.send(report(Report::LeftStart, 1), [&](const ReportOutbox::Answer& a) { first = a.status(); });
    scheduler.runDue();

    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->code(), HttpTimeout) << "its caller hears of the failure";
    // The failed start does not stop the queue: the three splits still go out after it, and the
    // loop below checks that request n carries ES=n.
    EXPECT_EQ(server.pages(),
              (std::vector<QString>{"post_start.asp", "post_split.asp", "post_split.asp", "post_split.asp"}));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(server.requests()[static_cast<std::size_t>(n)].url.contains(QByteArray("ES=") +
                                                                                QByteArray::number(n)));
    }
    EXPECT_TRUE(outbox.isIdle());
}

TEST_F(ReportOutboxTest, PlayingAloneNoPostLeavesTheMachine)
{
    // Changing the mode after construction is enough; the callback gets HttpPlayAlone and no
    // request is made.
    mode = ConnectionMode::PlayAlone;
    std::optional<int> code;
    outbox.send(report(Report::LeftStart, 1),
                [&](const ReportOutbox::Answer& a) { code = a.status().code(); });
    scheduler.runDue();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(code, HttpPlayAlone);
}

} // namespace
} // namespace pb
