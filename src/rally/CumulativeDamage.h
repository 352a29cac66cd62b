#pragma once

#include <cstdint>
#include <optional>

#include <QTimer>

#include "rally/RallyParts.h"

namespace pb {

class GameMemory;
class GameMemoryMap;

// The car's damage carried from one stage to the next while the rally (or the free-play box)
// asks for it (DamageMode 2): the values of the car block at the listed offsets are saved when a
// stage ends and written back once the next run is under way, then the car is set going again.
// Beside it, every 15 seconds while the car is driven, in every mode, four groups of car values
// are set back to their repaired state.
//
// A save takes all its values from one car block in one go, or none: a value that cannot be read
// drops the whole set, so no stale value is ever written back into the car. A restore never lets
// other events run and is not entered again while it writes.
class CumulativeDamage final : public CarDamage
{
public:
    CumulativeDamage(GameMemory& memory, GameMemoryMap& map);
    CumulativeDamage(const CumulativeDamage&) = delete;
    CumulativeDamage& operator=(const CumulativeDamage&) = delete;

    void SaveCarDamage(RallyState& state) override;
    void RestoreCarDamage(RallyState& state) override;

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
    QTimer m_repairTimer;
    bool m_restoring = false;
};

} // namespace pb
