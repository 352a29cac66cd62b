/*
 * Drives the rally timing `step` with hand-built game snapshots and checks the events it returns
 * on each tick and the split and final-time texts it leaves in the run. `Look` builds a snapshot
 * of a game at its start line in its menus, and its chained helpers move that game along the
 * stage. `Tick` and `Case` hold the scripted sequences, and `play` feeds one sequence through a
 * single `CurrentRun` and `TimingPhase`, the way a newly started program holds them. Further tests
 * cover a lingering earlier game, the progress percent and its rounding, a run with no pending
 * start, and a skipped run.
 */
#include "rally/TimingStep.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

using E = RunEvent;

// A game showing a run, at first in its menus at the start line; each tick of a case changes
// what it needs.
struct Look
{
    // The snapshot the helpers change in place; its optional fields can be `reset()` to stand for
    // a read that failed.
    GameSnapshot s;

    // Start phase 7 with a state word of 1 is the start line seen from the menus; the later
    // helpers only change the fields a case needs.
    Look()
    {
        s.windowPresent = true;
        s.startPhase = 7.0f;
        s.stateWord = 1;
        s.distance = 0.0f;
        s.stageLength = 5000;
        s.splitCounter = 0;
        s.split1 = 0.0f;
        s.split2 = 0.0f;
        s.finishFlag = 0;
        s.finalTime = 0.0f;
    }
    Look& noWindow()
    {
        // Resets to `GameSnapshot`'s defaults, which the cases treat as a window that has gone, so
        // every other field is dropped too.
        s = GameSnapshot{};
        return *this;
    }
    Look& go(float distance)
    {
        // A start phase of 0 with a state word of 0 puts the car on the stage, out of the menus;
        // distance 2500 of a 5000 m stage is 50 percent.
        s.startPhase = 0.0f;
        s.stateWord = 0;
        s.distance = distance;
        return *this;
    }
    Look& split1(float t, int counter = 1)
    {
        s.split1 = t;
        // The counter can be given on its own, so a case can show counter 2 with no split 1 time
        // (0.0f) or a split 1 time that arrives late.
        s.splitCounter = counter;
        return *this;
    }
    Look& split2(float t)
    {
        s.split2 = t;
        // Split 2 always sets the counter to 2, so chaining `split1(...).split2(...)` leaves it at
        // 2.
        s.splitCounter = 2;
        return *this;
    }
    Look& finish(float t)
    {
        s.finishFlag = 1;
        s.finalTime = t;
        return *this;
    }
    Look& menus()
    {
        // Only the state word changes; distance and the split fields stay as set, so a run can
        // return to its menus partway through the stage.
        s.stateWord = 1;
        return *this;
    }
    // In its menus before any run stands at a start line: the run structure cannot be read yet.
    Look& noRunYet()
    {
        s.startPhase.reset();
        return *this;
    }
    // In its menus with a start phase above the start line's.
    Look& beforeStartLine()
    {
        s.startPhase = 9.0f;
        return *this;
    }
};

struct Tick
{
    GameSnapshot snapshot;
    std::vector<E> events;
    // Applied by `play` before `step` is called, so this tick's expected events belong to a
    // freshly pending run.
    bool start = false; // a start (or a session reset) clears the program's run before this tick
};

struct Case
{
    const char* name;
    std::vector<Tick> ticks;
    // An empty expected text means the run must end with no split or time recorded.
    const char* split1 = "";
    const char* split2 = "";
    const char* time = "";
    // Becomes `StepContext::rallyInProgress`; when it is false the start is taken silently,
    // without `LeftStart`.
    bool rally = true;
};

// The two ticks every game start takes before the loop reads the run: the window is seen, then
// attached and patched.
std::vector<Tick> arrive()
{
    // The first tick sees the window and gives nothing; the second gives `AttachGame`. Each case
    // built on this starts at the start line, in the menus.
    return {{Look().s, {}}, {Look().s, {E::AttachGame}}};
}

// The next start's game, in its menus and not yet at its start line.
std::vector<Tick> nextGameInItsMenus(Look look)
{
    // The same two ticks, but the first one marks a new start, so the run is reset before it.
    return {{look.s, {}, true}, {look.s, {E::AttachGame}}};
}

std::vector<Tick> with(std::vector<Tick> first, std::vector<Tick> rest)
{
    // Plain concatenation; tick order is the order `step` sees them.
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// From the program's start on: the phase as a new program holds it.
void play(const Case& c)
{
    const StepContext context{.rallyInProgress = c.rally};
    CurrentRun run;
    run.RunPending = true;
    // The phase starts from `RallyState`'s default and, unlike `run`, is not reset on a start
    // tick, so it carries across starts.
    TimingPhase phase = RallyState{}.phase;
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i));
        if (c.ticks[i].start) {
            // A start replaces the whole run, dropping recorded texts and progress, and leaves it
            // pending again.
            run = CurrentRun{};
            run.RunPending = true;
        }
        // The events are compared as a vector, so their order matters, e.g. `Split1`, `Split2`,
        // `Finish` when all three arrive in one tick.
        EXPECT_EQ(step(run, phase, c.ticks[i].snapshot, context), c.ticks[i].events);
    }
    // The texts are checked once, after the last tick; 41.37 s is "00:41.37", 83.5 s is
    // "01:23.50", and 125.42 s is "02:05.42".
    EXPECT_EQ(run.Split1Text, c.split1);
    EXPECT_EQ(run.Split2Text, c.split2);
    EXPECT_EQ(run.FinalTimeText, c.time);
}

TEST(TimingStepTest, SnapshotSequencesGiveTheirEvents)
{
    // In these expectations `Progress` appears only when the distance has changed since the
    // previous tick (1000 → 2000 → 2000 gives it twice), and `RestoreDamage` comes on every tick
    // that has the car out on the stage.
    const Case cases[] = {
        {"a stage driven through",
         with(arrive(), {{Look().go(1000).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
                         {Look().go(2000).split1(41.37f).s, {E::RestoreDamage, E::Progress, E::Split1}},
                         {Look().go(2000).split1(41.37f).split2(83.5f).s, {E::RestoreDamage, E::Split2}},
                         {Look().go(5000).split1(41.37f).split2(83.5f).finish(125.42f).s,
                          {E::RestoreDamage, E::Progress, E::Finish}},
                         // After the finish the same game is attached again; nothing else happens.
                         {Look().go(5000).split1(41.37f).split2(83.5f).finish(125.42f).s, {E::AttachGame}},
                         {Look().go(5000).split1(41.37f).split2(83.5f).finish(125.42f).s, {}}}),
         "00:41.37", "01:23.50", "02:05.42"},
        {"a split and the finish in one tick: each handled, in order",
         with(arrive(), {{Look().go(100).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
                         {Look().go(5000).split1(41.37f).split2(83.5f).finish(125.42f).s,
                          {E::RestoreDamage, E::Progress, E::Split1, E::Split2, E::Finish}}}),
         "00:41.37", "01:23.50", "02:05.42"},
        {"the counter goes from 0 to 2 between two ticks",
         with(arrive(),
              {{Look().go(100).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
               {Look().go(100).split1(41.37f).split2(83.5f).s, {E::RestoreDamage, E::Split1, E::Split2}}}),
         "00:41.37", "01:23.50"},
        {"the counter goes to 2 without a split 1 time: only split 2",
         with(arrive(), {{Look().go(100).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
                         {Look().go(100).split1(0.0f, 2).split2(83.5f).s, {E::RestoreDamage, E::Split2}},
                         {Look().go(100).split1(50.0f, 2).split2(83.5f).s, {E::RestoreDamage}}}),
         "", "01:23.50"},
        {"a split time of 0 or below is no split",
         with(arrive(), {{Look().go(100).split1(0.0f).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
                         {Look().go(100).split1(-3.0f).s, {E::RestoreDamage}},
                         {Look().go(100).split1(0.01f).s, {E::RestoreDamage, E::Split1}}}),
         "00:00.01"},
        {"a restart re-arms the splits and the finish",
         with(arrive(),
              {{Look().go(100).split1(41.37f).s, {E::RestoreDamage, E::LeftStart, E::Progress, E::Split1}},
               {Look().menus().s, {}}, // back at the start line, in the menus
               {Look().go(100).split1(40.0f).s, {E::RestoreDamage, E::Progress, E::Split1}},
               {Look().go(200).split1(40.0f).split2(80.0f).finish(120.0f).s,
                {E::RestoreDamage, E::Progress, E::Split2, E::Finish}}}),
         "00:40.00", "01:20.00", "02:00.00"},
        {"a stage length of 0 shows no progress", with(arrive(), {{[] {
                                                                       Look l;
                                                                       l.go(2500);
                                                                       // With a stage length of 0 the percent cannot be
                                                                       // derived, so `Progress` is left out even though the
                                                                       // distance moved.
                                                                       l.s.stageLength = 0;
                                                                       return l.s;
                                                                   }(),
                                                                   {E::RestoreDamage, E::LeftStart}}})},
        {"a read that fails mid-tick ends the tick; the finish comes with the next good read",
         with(arrive(), {{Look().go(100).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
                         {[] {
                              Look l;
                              l.go(5000).split1(41.37f).split2(83.5f).finish(125.42f);
                              // With the finish flag unreadable, the tick stops after progress;
                              // neither the split times nor the finish are taken from this tick.
                              l.s.finishFlag.reset();
                              return l.s;
                          }(),
                          {E::RestoreDamage, E::Progress}},
                         {[] {
                              Look l;
                              l.go(5000).split1(41.37f).split2(83.5f).finish(125.42f);
                              l.s.finalTime.reset(); // no time: no finish either
                              return l.s;
                          }(),
                          {E::RestoreDamage}},
                         {[] {
                              Look l;
                              l.go(5000);
                              // Without a start phase nothing, not even `RestoreDamage`, comes
                              // out; the next full read then delivers all three stored events at
                              // once.
                              l.s.startPhase.reset(); // nothing at all is decided
                              return l.s;
                          }(),
                          {}},
                         {Look().go(5000).split1(41.37f).split2(83.5f).finish(125.42f).s,
                          {E::RestoreDamage, E::Split1, E::Split2, E::Finish}}}),
         "00:41.37", "01:23.50", "02:05.42"},
        {"the game closed during the run",
         with(arrive(), {{Look().go(100).s, {E::RestoreDamage, E::LeftStart, E::Progress}},
                         {Look().noWindow().s, {E::GameClosed}},
                         {Look().noWindow().s, {}}})},
        {"the game closed at the start line of the first run",
         with(arrive(), {{Look().s, {}}, {Look().noWindow().s, {E::GameClosed}}})},
        {"the game closed in its menus before the start line of the first run after the program started",
         with(nextGameInItsMenus(Look().noRunYet()), {{Look().noWindow().s, {E::GameClosed}}})},
        {"after a finished run the next start's game closed in its menus reports nothing",
         with(arrive(),
              {{Look().go(100).finish(60.0f).s, {E::RestoreDamage, E::LeftStart, E::Progress, E::Finish}},
               {Look().noWindow().s, {}},
               {Look().noRunYet().s, {}, true},
               {Look().noRunYet().s, {E::AttachGame}},
               {Look().beforeStartLine().s, {}},
               {Look().noWindow().s, {}}})},
        {"after a run closed under way the next start's game closed in its menus reports nothing",
         with(arrive(),
              {{Look().go(100).split1(41.37f).s, {E::RestoreDamage, E::LeftStart, E::Progress, E::Split1}},
               {Look().noWindow().s, {E::GameClosed}},
               {Look().beforeStartLine().s, {}, true},
               {Look().beforeStartLine().s, {E::AttachGame}},
               {Look().noWindow().s, {}}})},
        {"after a finished run the next run at its start line is armed again",
         with(arrive(),
              {{Look().go(100).finish(60.0f).s, {E::RestoreDamage, E::LeftStart, E::Progress, E::Finish}},
               {Look().noWindow().s, {}},
               {Look().noRunYet().s, {}, true},
               {Look().noRunYet().s, {E::AttachGame}},
               {Look().s, {}}, // at the start line
               {Look().noWindow().s, {E::GameClosed}}})},
        {"after a finished run the next run's splits and finish are handled",
         with(arrive(), {{Look().go(100).split1(30.0f).finish(60.0f).s,
                          {E::RestoreDamage, E::LeftStart, E::Progress, E::Split1, E::Finish}},
                         {Look().noWindow().s, {}},
                         {Look().s, {}, true},
                         {Look().s, {E::AttachGame}},
                         {Look().go(100).split1(41.37f).split2(83.5f).finish(125.42f).s,
                          {E::RestoreDamage, E::LeftStart, E::Progress, E::Split1, E::Split2, E::Finish}}}),
         "00:41.37", "01:23.50", "02:05.42"},
        {"the game closed after the finish",
         with(arrive(),
              {{Look().go(100).finish(60.0f).s, {E::RestoreDamage, E::LeftStart, E::Progress, E::Finish}},
               {Look().noWindow().s, {}}}),
         "", "", "01:00.00"},
        {"a run first seen out of the menus at its start line is taken as started silently",
         with(arrive(), {{[] {
                              Look l;
                              // Out of the menus but still at the start phase, as though the run
                              // had already been launched before it was first seen; the next tick
                              // moves on with no `LeftStart`.
                              l.s.stateWord = 0;
                              return l.s;
                          }(),
                          {}},
                         {Look().go(100).s, {E::RestoreDamage, E::Progress}}})},
        {"outside a rally the start is taken silently",
         with(arrive(), {{Look().go(100).s, {E::RestoreDamage, E::Progress}}}), "", "", "", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh run and phase inside `play`, so the cases do not depend on one
        // another.
        SCOPED_TRACE(c.name);
        play(c);
    }
}

TEST(TimingStepTest, TheGameOfAnEarlierStartIsLeftAloneUntilItHasGone)
{
    CurrentRun run;
    // Starts straight in `Armed`, with no arrival ticks, and marks the previous start's game as
    // still around.
    TimingPhase phase = TimingPhase::Armed;
    run.RunPending = true;
    run.OldGameLingers = true;
    const StepContext rally{.rallyInProgress = true};
    // The old game, finished, still on screen: no attach, no finish.
    EXPECT_TRUE(step(run, phase, Look().go(100).finish(60.0f).s, rally).empty());
    // Only after this missing window does a new window count as this run's game.
    EXPECT_TRUE(step(run, phase, Look().noWindow().s, rally).empty())
        << "its closing is not this run's retirement";
    EXPECT_TRUE(step(run, phase, Look().s, rally).empty());
    // As in `arrive`: the window is seen first, and it is attached one tick later.
    EXPECT_EQ(step(run, phase, Look().s, rally), std::vector<E>{E::AttachGame});
}

TEST(TimingStepTest, ProgressAndTheReachedPercent)
{
    // 2500 of 5000 m is 50; the two lines below show that halves round to the even neighbour.
    EXPECT_EQ(stageProgress(2500.0f, 5000), 50);
    EXPECT_EQ(stageProgress(125.0f, 1000), 12); // 12.5 rounds to the even 12
    EXPECT_EQ(stageProgress(135.0f, 1000), 14); // 13.5 to the even 14
    EXPECT_EQ(stageProgress(100.0f, 0), 0);
    // 1e9 percent of a 1 m stage does not fit, so 0 is returned instead.
    EXPECT_EQ(stageProgress(1e9f, 1), 0); // out of range

    CurrentRun run;
    TimingPhase phase = TimingPhase::Armed;
    run.RunPending = true;
    const StepContext rally{.rallyInProgress = true};
    (void)step(run, phase, Look().s, rally);
    (void)step(run, phase, Look().s, rally);
    (void)step(run, phase, Look().go(1000).s, rally);
    EXPECT_EQ(run.ProgressNow, 20);
    EXPECT_EQ(run.ProgressReached, 20);
    EXPECT_EQ(run.Record.RunProgress, 20);
    // In the menus the reached percent stays; a lower percent is not shown.
    (void)step(run, phase, Look().go(500).menus().s, rally);
    // The current percent follows the distance back to 10, while the reached percent and the
    // record keep the highest value, 20.
    EXPECT_EQ(run.ProgressNow, 10);
    EXPECT_EQ(run.ProgressReached, 20);
    EXPECT_EQ(run.Record.RunProgress, 20);

    // Without a pending start there is no progress at all.
    CurrentRun idle;
    (void)step(idle, phase, Look().s, rally);
    (void)step(idle, phase, Look().s, rally);
    // `RunPending` is left false here: the car leaving the start still gives `RestoreDamage` and
    // `LeftStart`, but no `Progress`.
    EXPECT_EQ(step(idle, phase, Look().go(1000).s, rally), (std::vector<E>{E::RestoreDamage, E::LeftStart}));
    // The percent is not even computed without a pending start, so it stays at its initial 0.
    EXPECT_EQ(idle.ProgressNow, 0);

    CurrentRun skipped;
    skipped.SkipInGame = true;
    // A run flagged to skip in game gives no events at all, even on a snapshot that has a finish.
    EXPECT_TRUE(step(skipped, phase, Look().go(1000).finish(60.0f).s, rally).empty());
}

} // namespace
} // namespace pb
