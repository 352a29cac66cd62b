#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "core/GameMemoryMap.h"
#include "core/Result.h"
#include "core/RunRecord.h"
#include "results/TimesTable.h"

namespace pb {

// Stages of a rally or session are numbered 1 to 15; index 0 of every per-stage array is unused.
inline constexpr int MaxStages = 15;

template <typename T> using PerStage = std::array<T, MaxStages + 1>;

// Whether a number names one of the 15 stage slots.
constexpr bool isStageSlot(int stage)
{
    return stage >= 1 && stage <= MaxStages;
}

// The installed rally or public session: its itinerary and its results, per stage number.
struct SessionRecord
{
    QString Name;
    PerStage<QString> Pack{};
    PerStage<int> Car{}; // the imposed car slot, or FreeCarChoice
    PerStage<int> Country{};
    PerStage<int> Stage{};
    PerStage<int> Surface{};
    PerStage<int> Weather{};
    PerStage<QString> StartTime{}; // scheduled start, as the server sent it
    PerStage<int> ServicePark{};   // any number but 0: a service park comes before the stage
    PerStage<int> Damage{};
    PerStage<int> Light{};          // the light list's entry: daylight, night or dusk
    PerStage<std::int32_t> CarId{}; // the server's car id (official rallies only)
    PerStage<bool> Assistance{};
    PerStage<int> Status{};
    PerStage<QString> Time{};
    PerStage<QString> Split1{};
    PerStage<QString> Split2{};
    PerStage<QString> CarName{};
    PerStage<QString> PackMod{};
    PerStage<int> StageTyre{}; // the tyre list's position when the stage was started

    // Empties the results of every stage, and the car ids and service-park marks that belonged
    // to the session before, so that a public session never reports an earlier rally's car and
    // a jump never aims at an earlier itinerary's service park. The itinerary stays.
    void ClearStageResults();
};

// The result status of a stage, as the session record keeps it and the server receives it.
enum StageStatus : int
{
    StageStatusFinished = 0,
    StageStatusRetired = 1,
    StageStatusUnderWay = 2,
    StageStatusSkipped = 3,
    StageStatusRepaired = 4,
};

// The installed rally or session and where the rally flow stands in it. Written by the rally flow
// only; the installation fills the itinerary, the flow moves CurrentStage on, the session reset
// clears the flow's part and leaves the record readable.
struct InstalledRally
{
    SessionRecord Session;
    QString RallyId;              // as the server lists it; sent as rallye=
    bool RallyInProgress = false; // a rally or session is installed and open
    bool SessionOpenFlag = false; // second session flag, read by the panel layout
    int CurrentStage = 0;         // the stage to run next, 1..StageCount; 0 outside a rally
    int LastStageNo = 0;          // the stage last loaded or finished
    int StageCount = 0;           // 1..15 in a rally; 0 outside one
    int DamageMode = 0;           // 2: damage carried over and repairs allowed (this rally only)
    bool CarChangeAllowed = false;
    int CarChoice = 0;
    int SentCarChoice = 0;
    int RallyMod = 0;
    QString PagePrefix; // "" official (and play alone), "public_" public session
    QString InfoReport; // anomaly items sent with the close report

    // What the flow keeps from stage to stage of one session.
    bool StartWindowOpened = false; // a start window of this session opened, or a start was made
    bool Stage1Checked = false;     // the server was asked once after stage 1
    QString AllTimesUrl;            // the last all-times address, for the archive's shortcut
    // A retirement or a jump counts for every stage until the next service park.
    bool Retired = false;
    bool StageJumped = false;
    bool StageSkipped = false; // the start of the stage just booked was missed

    bool isOfficial() const { return PagePrefix.isEmpty(); }
    // Whether the stage belongs to the installed itinerary.
    bool inItinerary(int stage) const { return stage >= 1 && stage <= StageCount && isStageSlot(stage); }
    // The itinerary's length; refused (and left as it was) outside 1 to 15.
    [[nodiscard]] Status setStageCount(int count);
};

// Where the timing loop stands with the game window of this start.
enum class GameLink
{
    NotSeen, // no game window, or not yet looked at
    Seen,    // seen once; acted on from the next tick
    Patched, // attached and patched
};

// How far the run in the game has gone, as far as it was handled. It only moves forward, so a
// split or a finish is never handled twice; only a new run at the game's start line (its start
// phase exactly 7.0) arms it again.
enum class TimingPhase
{
    Armed,
    Split1Handled,
    Split2Handled,
    Ended, // finished, or the game was closed during the run
};

// The current run: set up whole by each start, written by the rally flow while the run goes on.
struct CurrentRun
{
    bool RunPending = false; // a started stage is not yet closed
    bool SkipInGame = false; // a simple-play game runs: the watchers stay idle
    bool PackageStart = false;
    bool BtbStart = false;
    bool BtbFixedChoice = false;
    // What the menu driver forces into the game: the stage, weather, car, damage and gearbox
    // chosen for this run, and the tyre list position (-1: the game's own tyre choice).
    GameRallySettings Game;
    int TyreIndex = -1;

    // The timing loop.
    GameLink Link = GameLink::NotSeen;
    bool OldGameLingers = false; // a game window was up at the start: it is not this run's game
    bool StartSeen = false;
    bool StageFinished = false;
    int ProgressNow = 0;
    int ProgressPrevious = 0;
    int ProgressReached = 0;
    QString Split1Text;
    QString Split2Text;
    QString FinalTimeText;

    // The menu driver and the end of the stage.
    bool StageRestarted = false;
    int RestartCount = 0;
    bool WasDriving = false;
    bool Menu11Seen = false;
    bool EndMenuConfirmed = false;
    bool DamageRestored = false;

    // The countdown's start window counter, and the stage refresh's way out of the game wait.
    int StartWindowTicks = 0;
    bool StopWaitingForGame = false;

    // The run handed to the records, and its row of the times table.
    RunRecord Record;
    std::optional<TimesRowId> Row;
};

// One carried-over car value: its offset from the car block and the value last saved there.
struct CarDamageEntry
{
    std::int32_t offset = 0;
    std::int32_t value = 0;
};

// The car damage carried from stage to stage, in free play as in a rally.
struct CarDamageCarry
{
    std::vector<CarDamageEntry> Table; // built once at the main window's load
    bool DamageSaved = false;          // saved at the end of the previous stage
    QString DamageKey;                 // the times of the run last saved: one save per run
};

// The rally flow's state: the installed rally and the current run, two records. One instance,
// owned by the rally flow; everything outside it reads it through a const reference.
struct RallyState
{
    InstalledRally rally;
    CurrentRun run;
    // How far the game's own run has been handled. It belongs to the game, not to a start: neither
    // a start nor a session reset clears it. So a game closed before its start line after a run
    // that ended (finished, or closed during the run) reports nothing, while the first run after
    // the program started is armed and forfeits.
    TimingPhase phase = TimingPhase::Armed;
    CarDamageCarry damage;
};

} // namespace pb
