/*
 * Checks how GameCloser ends the game through the fake process, either by window title or by id.
 * The order of the two tries follows a close mode that the closer reads and rewrites, and between
 * tries it waits PauseMode milliseconds on a fake scheduler. The result reaches an optional
 * callback only from scheduled work, never inside CloseGameProcess, and a second call made while
 * one close runs joins it.
 */
#include "rally/GameCloser.h"

#include <gtest/gtest.h>

#include "core/GameMemory.h"
#include "fakes/FakeGameProcess.h"
#include "fakes/FakeScheduler.h"

namespace pb {
namespace {

using testkit::FakeGameProcess;
using Kind = FakeGameProcess::Kind;

class GameCloserTest : public ::testing::Test
{
protected:
    GameCloserTest() { game.attachGameWindow(); }

    // Keeps only the termination events, in order, so window and running-state queries do not
    // count as tries.
    std::vector<Kind> attempts() const
    {
        std::vector<Kind> kinds;
        for (const auto& e : game.events()) {
            if (e.kind == Kind::Terminate || e.kind == Kind::TerminateByTitle) {
                kinds.push_back(e.kind);
            }
        }
        return kinds;
    }

    FakeGameProcess game;
    GameMemory memory{game};
    testkit::FakeScheduler scheduler;
    // The closer reads and rewrites this same int: the tests set it before a close and check what
    // it was left at.
    int closeMode = 0;
    int pauseMode = 500;
    GameCloser closer{memory, scheduler, closeMode, pauseMode};
};

TEST_F(GameCloserTest, TriesTheRememberedWayFirstAndKeepsTheOneThatWorked)
{
    struct Case
    {
        const char* name;
        int modeBefore;
        bool titleWorks;
        bool idWorks;
        std::vector<Kind> attempts;
        int modeAfter;
        bool gone;
    };
    // Mode 0 tries the title first and mode 1 the id first, and the way that ended the game is
    // kept as 0 or 1. When neither works from mode 1, the tries are id, title, id, and the mode
    // stays 1. Mode 2 starts by id and becomes 1 if that works; otherwise one title retry follows
    // and the mode ends at 0.
    const Case cases[] = {
        {"title works at once", 0, true, true, {Kind::TerminateByTitle}, 0, true},
        {"title fails, id works", 0, false, true, {Kind::TerminateByTitle, Kind::Terminate}, 1, true},
        {"id fails, title works", 1, true, false, {Kind::Terminate, Kind::TerminateByTitle}, 0, true},
        {"neither works",
         1,
         false,
         false,
         {Kind::Terminate, Kind::TerminateByTitle, Kind::Terminate},
         1,
         false},
        {"mode 2, game dies at once", 2, true, true, {Kind::Terminate}, 1, true},
        {"mode 2, one retry by title", 2, false, false, {Kind::Terminate, Kind::TerminateByTitle}, 0, false},
    };
    // One closer serves every case, which works because each close finishes within the 10 seconds
    // advanced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.setRunning(true);
        game.setWindowPresent(true);
        game.failTerminateByTitle(!c.titleWorks);
        game.failTerminateById(!c.idWorks);
        game.clearEvents();
        closeMode = c.modeBefore;

        std::optional<bool> gone;
        closer.CloseGameProcess([&](bool g) { gone = g; });
        EXPECT_FALSE(gone.has_value()) << "never from inside the caller";
        scheduler.advance(10'000);

        EXPECT_EQ(attempts(), c.attempts);
        EXPECT_EQ(closeMode, c.modeAfter);
        EXPECT_EQ(gone, c.gone);
        EXPECT_FALSE(closer.isClosing());
    }
}

// The other way comes only after the game had PauseMode to go; a game that goes while the closer
// waits is not shot at again, whatever menu it was in.
TEST_F(GameCloserTest, WaitsForTheGameToGoBeforeTheOtherWay)
{
    game.failTerminateByTitle(true);
    // With the default mode 0 the title comes first, and the id kill waits for the 500 ms of
    // pauseMode. So there is nothing more at 450 ms, and the second try has come by 550.
    closer.CloseGameProcess();
    scheduler.runDue();
    EXPECT_EQ(attempts(), std::vector<Kind>{Kind::TerminateByTitle});
    scheduler.advance(450);
    EXPECT_EQ(attempts().size(), 1u);
    scheduler.advance(100);
    EXPECT_EQ(attempts(), (std::vector<Kind>{Kind::TerminateByTitle, Kind::Terminate}));

    // The title kill was slow, not failed: the window goes while the closer waits.
    game.clearEvents();
    game.setRunning(true);
    game.setWindowPresent(true);
    closeMode = 0;
    bool done = false;
    closer.CloseGameProcess([&](bool gone) { done = gone; });
    closer.CloseGameProcess(); // joins the close under way
    scheduler.advance(200);
    // The window goes 200 ms into the wait, so the closer reports success without trying the id
    // and keeps mode 0.
    game.setWindowPresent(false);
    scheduler.advance(5000);
    EXPECT_TRUE(done);
    EXPECT_EQ(attempts(), std::vector<Kind>{Kind::TerminateByTitle});
    EXPECT_EQ(closeMode, 0);
}

TEST_F(GameCloserTest, WithoutAGameNothingIsEnded)
{
    // With no window and no process, success is reported from the scheduler with no try and the
    // mode left untouched.
    game.setWindowPresent(false);
    game.setRunning(false);
    bool gone = false;
    closer.CloseGameProcess([&](bool g) { gone = g; });
    scheduler.runDue();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(attempts().empty());
    EXPECT_EQ(closeMode, 0);
}

} // namespace
} // namespace pb
