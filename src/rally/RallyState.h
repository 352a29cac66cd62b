#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

namespace pb {

// Stages of a rally or session are numbered 1 to 15; index 0 of every per-stage array is unused.
inline constexpr int MaxStages = 15;

template <typename T> using PerStage = std::array<T, MaxStages + 1>;

// The installed rally or public session: its itinerary and its results, per stage number.
struct SessionRecord
{
    QString Name;
    PerStage<QString> Pack{};
    PerStage<int> Car{};
    PerStage<int> Country{};
    PerStage<int> Stage{};
    PerStage<int> Surface{};
    PerStage<int> Weather{};
    PerStage<QString> StartTime{}; // scheduled start, as the server sent it
    PerStage<int> ServicePark{};
    PerStage<int> Damage{};
    PerStage<int> Light{};
    PerStage<std::int32_t> CarId{}; // the server's car id (official rallies only)
    PerStage<bool> Assistance{};
    PerStage<int> Status{};
    PerStage<QString> Time{};
    PerStage<QString> Split1{};
    PerStage<QString> Split2{};
    PerStage<QString> CarName{};
    PerStage<QString> PackMod{};
};

// One carried-over car value: its offset from the car block and the value last saved there.
struct CarDamageEntry
{
    std::int32_t offset = 0;
    std::int32_t value = 0;
};

// The state of the rally flow and of the current run, shared by the subsystems. One instance,
// owned by the main window's wiring and handed by reference to whoever reads or changes it.
struct RallyState
{
    // The open rally or session.
    bool RallyInProgress = false; // a rally or session is installed and open
    bool SessionOpenFlag = false; // second session flag, read by the panel layout
    int CurrentStage = 0;         // 1..StageCount, the stage to run next; 0 outside a rally
    int StageCount = 0;           // at most 15; 0 outside a rally
    QString RallyId;              // as the server lists it; sent as rallye=
    QString PagePrefix;           // "" official (and play alone), "public_" public session
    QString InfoReport;           // anomaly items sent with the close report
    int DamageMode = 0;           // 2 cumulative damage, anything else off
    SessionRecord Session;

    // The start in progress and the run.
    bool RunPending = false;    // a start is under way; cleared when the stage is closed
    bool StageFinished = false; // the game reported the finish; the track setting is left alone
    bool SkipInGame = false;    // a simple-play game runs: the watchers and the menu driver stay idle
    bool GamePatched = false;   // the display patches are in the running game
    bool BtbStart = false;
    bool BtbFixedChoice = false;
    bool Retired = false;
    bool StageJumped = false;
    bool StartSeen = false;
    bool StageRestarted = false;
    int RestartCount = 0;
    bool EndMenuConfirmed = false;
    bool WasDriving = false;
    bool DamageSaved = false; // car damage was saved at the end of the previous stage
    bool DamageRestored = false;
    bool Menu11Seen = false; // the game reached its menu 11 during the run
    bool StopWaitingForGame = false;
    bool StartWindowOpened = false;
    int StartWindowTicks = 0;
    int ProgressReached = 0;
    int ProgressPrevious = 0;
    int ProgressNow = 0;
    QString FinalTimeText;
    QString Split1Text;
    QString Split2Text;

    // The car values carried from stage to stage, built once at the main window's load.
    std::vector<CarDamageEntry> CarDamageTable;
};

} // namespace pb
