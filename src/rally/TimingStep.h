#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rally/RallyState.h"

namespace pb {

class GameMemory;

// What one tick of the timing loop sees of the game: whether its window exists, and the values of
// its run structure, each one missing when its read failed.
struct GameSnapshot
{
    bool windowPresent = false;
    std::optional<float> startPhase;
    std::optional<std::int32_t> stateWord; // 1 while the game shows its menus
    std::optional<float> distance;
    std::optional<std::int32_t> stageLength;
    std::optional<std::int32_t> splitCounter;
    std::optional<float> split1;
    std::optional<float> split2;
    std::optional<std::int32_t> finishFlag;
    std::optional<float> finalTime;
};

// Where the two pointers of the game led at the last look: the run structure and the stage's track.
// The next look reads what lies there in the same call as the pointers themselves, and reads again
// only when they have moved.
struct GamePointers
{
    std::int32_t base = 0;
    std::int32_t track = 0;
    bool known = false;
};

// One look at the game; the run structure is read only while its window exists. `lastSeen` is kept
// from one look to the next.
GameSnapshot readGameSnapshot(GameMemory& memory, GamePointers& lastSeen);

// What a tick found, in the order to act on it.
enum class RunEvent
{
    AttachGame,    // attach and patch the game of this start
    RestoreDamage, // the run is under way and not finished: the carried damage goes back in
    LeftStart,     // the run left the start line (reported in a rally)
    Progress,      // a higher percent of the stage driven (CurrentRun::ProgressNow)
    Split1,        // CurrentRun::Split1Text
    Split2,        // CurrentRun::Split2Text
    Finish,        // CurrentRun::FinalTimeText
    GameClosed,    // the game went away during the run
};

struct StepContext
{
    bool rallyInProgress = false;
};

// The percent of the stage driven: distance × (100 / length) as a 32-bit float, rounded half to
// even; 0 for a length of 0 or a result out of range.
int stageProgress(float distance, std::int32_t length);

// Moves the run and the game's run phase (RallyState::phase) on by what the snapshot shows and
// says what happened; the caller acts on the events (reports, screen, records). Pure: no reads, no
// writes, no waits.
//
// A value the tick needs that could not be read ends the tick there: nothing is decided from a
// missing value, so a failed read never gives a finish or a time. Splits and the finish are
// handled in order, all of those one snapshot shows, each once. The game closing is a retirement
// only while the phase has not ended.
std::vector<RunEvent> step(CurrentRun& run, TimingPhase& phase, const GameSnapshot& snapshot,
                           const StepContext& context);

} // namespace pb
