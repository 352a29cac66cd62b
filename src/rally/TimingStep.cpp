#include "rally/TimingStep.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/TimeText.h"

namespace pb {
namespace {

constexpr float kAtStartLine = 7.0f;

// The stretch of the run structure that holds every value a tick reads, from the distance to the
// finish flag.
constexpr game::Address kBlockStart = game::GameBaseDistance;
constexpr game::Address kBlockEnd = game::GameBaseFinishFlag + 4;
constexpr std::size_t kBlockLongs = (kBlockEnd - kBlockStart) / 4;
static_assert(game::GameBaseFinalTime >= kBlockStart && game::GameBaseStatus >= kBlockStart &&
              game::GameBaseStartPhase < kBlockEnd && game::GameBaseSplitCounter < kBlockEnd &&
              game::GameBaseSplit1 < kBlockEnd && game::GameBaseSplit2 < kBlockEnd);

} // namespace

GameSnapshot readGameSnapshot(GameMemory& memory, GamePointers& lastSeen)
{
    GameSnapshot snapshot;
    snapshot.windowPresent = memory.IsGameWindowPresent();
    if (!snapshot.windowPresent) {
        return snapshot;
    }
    // The two pointers, then what they lead to: the run's values lie in one stretch of the run
    // structure, read whole, and the stage length beside it. Where the pointers led at the last
    // look, that is read in the same batch as the pointers, so a look with pointers that stayed
    // put is one batch; when they moved, or a read failed, what they lead to now is read again.
    std::int32_t base = 0;
    std::int32_t track = 0;
    std::array<std::int32_t, kBlockLongs> block{};
    std::int32_t length = 0;
    const auto blockAt = [&block](std::int32_t runBase) {
        return GameMemory::LongsRead{.address = static_cast<game::Address>(runBase) + kBlockStart,
                                     .values = block};
    };
    const auto lengthAt = [&length](std::int32_t trackBase) {
        return GameMemory::LongsRead{.address =
                                         static_cast<game::Address>(trackBase) + game::StageLengthOffset,
                                     .values = {&length, 1}};
    };
    std::array look{GameMemory::LongsRead{.address = game::GameBasePointer, .values = {&base, 1}},
                    GameMemory::LongsRead{.address = game::StageLengthPointer, .values = {&track, 1}},
                    blockAt(lastSeen.base), lengthAt(lastSeen.track)};
    const GamePointers before = lastSeen;
    memory.ReadGameLongs(std::span(look).first(before.known ? 4 : 2));
    lastSeen = GamePointers{.base = base, .track = track, .known = look[0].done && look[1].done};
    if (!look[0].done) {
        return snapshot;
    }
    const std::span values = std::span(look).subspan<2>();
    const bool stayedPut = before.known && lastSeen.known && before.base == base && before.track == track;
    if (!stayedPut || !values[0].done || !values[1].done) {
        values[0] = blockAt(base);
        values[1] = lengthAt(track);
        memory.ReadGameLongs(values.first(look[1].done ? 2 : 1));
    }
    const auto at = [base](game::Address offset) { return static_cast<game::Address>(base) + offset; };
    // When the stretch cannot be read the values are read one by one, so that one value that
    // cannot be read hides no other.
    const bool blockRead = values[0].done;
    if (values[1].done) {
        snapshot.stageLength = length;
    }
    const auto longAt = [&](game::Address offset) -> std::optional<std::int32_t> {
        if (blockRead) {
            return block[(offset - kBlockStart) / 4];
        }
        return memory.ReadGameLong(at(offset));
    };
    const auto singleAt = [&](game::Address offset) -> std::optional<float> {
        const auto bits = longAt(offset);
        return bits ? std::optional<float>(std::bit_cast<float>(*bits)) : std::nullopt;
    };
    snapshot.startPhase = singleAt(game::GameBaseStartPhase);
    snapshot.stateWord = longAt(game::GameBaseStatus);
    snapshot.distance = singleAt(game::GameBaseDistance);
    snapshot.splitCounter = longAt(game::GameBaseSplitCounter);
    snapshot.split1 = singleAt(game::GameBaseSplit1);
    snapshot.split2 = singleAt(game::GameBaseSplit2);
    snapshot.finishFlag = longAt(game::GameBaseFinishFlag);
    snapshot.finalTime = singleAt(game::GameBaseFinalTime);
    return snapshot;
}

int stageProgress(float distance, std::int32_t length)
{
    if (length == 0) {
        return 0;
    }
    const float percent = distance * (100.0f / static_cast<float>(length));
    if (!std::isfinite(percent)) {
        return 0;
    }
    const float rounded = std::nearbyint(percent); // the default rounding: half to even
    if (rounded < static_cast<float>(std::numeric_limits<std::int16_t>::min()) ||
        rounded > static_cast<float>(std::numeric_limits<std::int16_t>::max())) {
        return 0;
    }
    return static_cast<int>(rounded);
}

std::vector<RunEvent> step(CurrentRun& run, TimingPhase& phase, const GameSnapshot& snapshot,
                           const StepContext& context)
{
    std::vector<RunEvent> events;
    if (run.SkipInGame) {
        return events;
    }

    // The game window.
    if (!snapshot.windowPresent) {
        run.OldGameLingers = false;
        if (run.Link != GameLink::NotSeen && phase != TimingPhase::Ended) {
            phase = TimingPhase::Ended;
            run.Link = GameLink::NotSeen;
            events.push_back(RunEvent::GameClosed);
        }
        return events;
    }
    if (run.OldGameLingers) {
        return events; // the game of an earlier start, still closing
    }
    if (run.Link == GameLink::NotSeen) {
        run.Link = GameLink::Seen; // acted on from the next tick
        return events;
    }
    if (run.Link == GameLink::Seen) {
        run.Link = GameLink::Patched;
        events.push_back(RunEvent::AttachGame);
    }

    // The start.
    if (!snapshot.startPhase) {
        return events;
    }
    if (*snapshot.startPhase < kAtStartLine) {
        if (!run.StageFinished) {
            events.push_back(RunEvent::RestoreDamage);
        }
        if (!run.StartSeen) {
            run.StartSeen = true;
            if (context.rallyInProgress) {
                events.push_back(RunEvent::LeftStart);
            }
        }
    } else if (*snapshot.startPhase == kAtStartLine) {
        phase = TimingPhase::Armed; // a new run stands at its start line
    }

    // The progress along the stage.
    if (!run.StageFinished) {
        int progress = 0;
        if (phase != TimingPhase::Ended && run.RunPending) {
            if (!snapshot.distance || !snapshot.stageLength) {
                return events;
            }
            progress = stageProgress(*snapshot.distance, *snapshot.stageLength);
        }
        run.ProgressPrevious = run.ProgressNow;
        run.ProgressNow = progress;
        if (run.ProgressNow > run.ProgressPrevious) {
            run.Record.RunProgress = static_cast<qint16>(run.ProgressNow);
            events.push_back(RunEvent::Progress);
        }
        if (context.rallyInProgress) {
            if (!snapshot.stateWord) {
                return events;
            }
            if (*snapshot.stateWord != 1) {
                run.StartSeen = true; // out of the menus at its start: taken as started, silently
                run.ProgressReached = run.ProgressNow;
            }
        }
    }

    // Splits and the finish: every one this snapshot shows, in order.
    if (phase == TimingPhase::Ended) {
        return events;
    }
    if (!snapshot.splitCounter || !snapshot.split1 || !snapshot.split2 || !snapshot.finishFlag) {
        return events;
    }
    const bool finished = *snapshot.finishFlag == 1;
    if (finished && !snapshot.finalTime) {
        return events;
    }
    const int counter = *snapshot.splitCounter;
    if (phase == TimingPhase::Armed && *snapshot.split1 > 0 && (counter >= 1 || finished)) {
        run.Split1Text = FormatStageTime(*snapshot.split1);
        phase = TimingPhase::Split1Handled;
        events.push_back(RunEvent::Split1);
    }
    if (phase != TimingPhase::Split2Handled && *snapshot.split2 > 0 && (counter >= 2 || finished)) {
        run.Split2Text = FormatStageTime(*snapshot.split2);
        phase = TimingPhase::Split2Handled;
        events.push_back(RunEvent::Split2);
    }
    if (finished) {
        run.FinalTimeText = FormatStageTime(*snapshot.finalTime);
        phase = TimingPhase::Ended;
        if (run.Link == GameLink::Patched) {
            run.Link = GameLink::Seen; // patched again on the next tick, as after every finish
        }
        run.StageFinished = true;
        events.push_back(RunEvent::Finish);
    }
    return events;
}

} // namespace pb
