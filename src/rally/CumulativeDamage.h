#pragma once

#include <cstdint>
#include <optional>

#include <QTimer>

#include "rally/RallyParts.h"

namespace pb {

class GameMemory;
class GameMemoryMap;
class PanelControl;
struct InstalledRally;

// The car's damage carried from one stage to the next while the damage mode in force asks for it
// (DamageMode 2): the values of the car block at the listed offsets are saved when a stage ends
// and written back once the next run is under way, then the car is set going again.
// Beside it, every 15 seconds while the car is driven, in every mode, four groups of car values
// are set back to their repaired state.
//
// A save takes all its values from one car block in one go, or none: a value that cannot be read
// drops the whole set, so no stale value is ever written back into the car. A restore never lets
// other events run and is not entered again while it writes.
class CumulativeDamage final : public CarDamage
{
public:
    // freePlayBox: the choice panel's cumulative-damage box, which decides outside a rally.
    CumulativeDamage(GameMemory& memory, GameMemoryMap& map, const PanelControl& freePlayBox);
    CumulativeDamage(const CumulativeDamage&) = delete;
    CumulativeDamage& operator=(const CumulativeDamage&) = delete;

    void SaveCarDamage(RallyState& state) override;
    void RestoreCarDamage(RallyState& state) override;

    // The damage mode in force: an open rally's own (it imposes it on every driver), otherwise
    // the free-play box's, so that a rally's mode ends with the rally. Only the carry-over reads
    // it: the rally's repair buttons follow the rally's mode alone.
    [[nodiscard]] int DamageMode(const InstalledRally& rally) const;

    // Starts the 15-second repair timer (from the main window's load on).
    void startRepairTimer();
    void RepairTimer_Timer();
    void RepairCarBlocks();

private:
    // The car block, or nothing when it cannot be read or no car is loaded.
    std::optional<std::int32_t> carBlock();
    void PatchCarStateAfterRestore(std::int32_t car);

    GameMemory& m_memory;
    GameMemoryMap& m_map;
    const PanelControl& m_freePlayBox;
    QTimer m_repairTimer;
    bool m_restoring = false;
};

} // namespace pb
