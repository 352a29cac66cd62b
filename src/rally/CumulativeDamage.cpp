#include "rally/CumulativeDamage.h"

#include <array>
#include <vector>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "prep/PanelControl.h"
#include "rally/RallyState.h"

namespace pb {
namespace {

constexpr int kRepairIntervalMs = 15'000;
constexpr int kCumulativeDamage = 2;

// The restore patch: the car block's state word, set to 1 when the restored value is 0, and the
// five values then cleared.
constexpr game::Address kCarState = 0x78;
constexpr std::array<game::Address, 5> kClearedAfterRestore{0x54, 0x58, 0x5C, 0x60, 0x64};

// The repair: four groups of four values from +0x99, the last of each group 0x003F8000.
struct CarValue
{
    game::Address offset;
    std::int32_t value;
};
constexpr std::int32_t kRepaired = 0x003F8000;
constexpr std::array<CarValue, 16> kRepairValues{{
    {0x99, 0},
    {0x9D, 0},
    {0xA1, 0},
    {0xA5, kRepaired}, //
    {0xA9, 0},
    {0xAD, 0},
    {0xB1, 0},
    {0xB5, kRepaired}, //
    {0xB9, 0},
    {0xBD, 0},
    {0xC1, 0},
    {0xC5, kRepaired}, //
    {0xC9, 0},
    {0xCD, 0},
    {0xD1, 0},
    {0xD5, kRepaired},
}};

game::Address at(std::int32_t car, game::Address offset)
{
    return static_cast<game::Address>(car) + offset;
}

} // namespace

CumulativeDamage::CumulativeDamage(GameMemory& memory, GameMemoryMap& map, const PanelControl& freePlayBox)
    : m_memory(memory), m_map(map), m_freePlayBox(freePlayBox)
{
    m_repairTimer.setInterval(kRepairIntervalMs);
    QObject::connect(&m_repairTimer, &QTimer::timeout, &m_repairTimer, [this] { RepairTimer_Timer(); });
}

int CumulativeDamage::DamageMode(const InstalledRally& rally) const
{
    if (rally.RallyInProgress) {
        return rally.DamageMode;
    }
    return m_freePlayBox.isChecked() ? kCumulativeDamage : 0;
}

std::optional<std::int32_t> CumulativeDamage::carBlock()
{
    const auto car = m_memory.ReadGamePointerValue();
    if (!car || *car == 0) {
        return std::nullopt;
    }
    return car;
}

void CumulativeDamage::SaveCarDamage(RallyState& state)
{
    CarDamageCarry& carry = state.damage;
    const CurrentRun& run = state.run;
    if (DamageMode(state.rally) != kCumulativeDamage) {
        return;
    }
    // One save per run: the finish and the end menu of the same run make the same key.
    const QString key = run.FinalTimeText + run.Split1Text + run.Split2Text;
    if (key == carry.DamageKey) {
        return;
    }
    carry.DamageKey = key;

    const auto car = m_memory.ReadGamePointerValue();
    if (car == 0) {
        return; // no car loaded: nothing to save, the set saved before stays
    }
    std::vector<std::int32_t> values;
    values.reserve(carry.Table.size());
    for (const CarDamageEntry& entry : carry.Table) {
        const auto value =
            car ? m_memory.ReadGameLong(at(*car, static_cast<game::Address>(entry.offset))) : std::nullopt;
        if (!value) {
            // Half a set would put another run's values back into the car: nothing is carried.
            carry.DamageSaved = false;
            return;
        }
        values.push_back(*value);
    }
    if (!car) {
        carry.DamageSaved = false;
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        carry.Table[i].value = values[i];
    }
    carry.DamageSaved = true;
    state.run.DamageRestored = false;
}

void CumulativeDamage::RestoreCarDamage(RallyState& state)
{
    const CarDamageCarry& carry = state.damage;
    if (m_restoring || DamageMode(state.rally) != kCumulativeDamage || state.run.DamageRestored ||
        !carry.DamageSaved) {
        return;
    }
    const auto car = carBlock();
    if (!car) {
        return;
    }
    m_restoring = true;
    for (const CarDamageEntry& entry : carry.Table) {
        if (!m_memory.WriteGameLong(at(*car, static_cast<game::Address>(entry.offset)), entry.value)) {
            m_restoring = false;
            return; // tried again on the next tick of the run
        }
    }
    PatchCarStateAfterRestore(*car);
    state.run.DamageRestored = true;
    m_restoring = false;
}

void CumulativeDamage::PatchCarStateAfterRestore(std::int32_t car)
{
    // The state value is one of those just restored.
    if (m_memory.ReadGameLong(at(car, kCarState)) != 0) {
        return;
    }
    m_memory.WriteGameLongNoResult(at(car, kCarState), 1);
    for (const game::Address offset : kClearedAfterRestore) {
        m_memory.WriteGameLongNoResult(at(car, offset), 0);
    }
}

void CumulativeDamage::startRepairTimer()
{
    m_repairTimer.start();
}

void CumulativeDamage::RepairTimer_Timer()
{
    if (m_memory.IsGameWindowPresent() && m_map.IsGameStatusNotOne() == true) {
        RepairCarBlocks();
    }
}

void CumulativeDamage::RepairCarBlocks()
{
    const auto car = carBlock();
    if (!car) {
        return;
    }
    for (const CarValue& v : kRepairValues) {
        m_memory.WriteGameLongNoResult(at(*car, v.offset), v.value);
    }
}

} // namespace pb
