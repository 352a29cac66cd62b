#include "rally/CumulativeDamage.h"

#include <gtest/gtest.h>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "fakes/FakeGameProcess.h"
#include "rally/RallyServices.h"
#include "rally/RallyState.h"

namespace pb {
namespace {

using testkit::FakeGameProcess;

constexpr game::Address kBase = 0x0A000000;
constexpr game::Address kHolder = 0x0A006000;
constexpr game::Address kCar = 0x0A007000;

class CumulativeDamageTest : public ::testing::Test
{
protected:
    CumulativeDamageTest()
    {
        game.attachGameWindow();
        game.pokeLong(game::GameBasePointer, static_cast<std::int32_t>(kBase));
        game.pokeLong(game::CarBlockPointer, static_cast<std::int32_t>(kHolder));
        game.pokeLong(kHolder + game::CarBlockOffset, static_cast<std::int32_t>(kCar));
        carPattern(0);
        const auto offsets = parseDamageOffsets(QString::fromLatin1(DamageOffsetList));
        for (const std::int32_t offset : offsets.value_or(std::vector<std::int32_t>{})) {
            state.damage.Table.push_back({offset, 0});
        }
        state.rally.DamageMode = 2;
        state.run.FinalTimeText = "02:05.42";
    }

    // A car block whose every byte says where it is, shifted by `salt`.
    void carPattern(int salt)
    {
        for (game::Address off = 0; off < 0x500; ++off) {
            game.poke(kCar + off, {static_cast<std::uint8_t>((off * 7 + 3 + salt) & 0xFF)});
        }
    }
    std::int32_t carLong(game::Address offset) const { return game.peekLong(kCar + offset); }
    int reads() const
    {
        int n = 0;
        for (const auto& e : game.events()) {
            n += e.kind == FakeGameProcess::Kind::Read;
        }
        return n;
    }

    FakeGameProcess game;
    GameMemory memory{game};
    GameMemoryMap map{memory};
    RallyState state;
    CumulativeDamage damage{memory, map};
};

// Stage N ends with a damaged car; stage N+1 starts with a new car block, gets stage N's values
// back once, and the car is set going.
TEST_F(CumulativeDamageTest, TheEndOfAStageIsWrittenBackIntoTheNextRunOnce)
{
    game.pokeLong(kCar + 0x78, 0);
    game.pokeLong(kCar + 1161, 0x11111111);
    damage.SaveCarDamage(state);
    ASSERT_TRUE(state.damage.DamageSaved);
    EXPECT_FALSE(state.run.DamageRestored);
    EXPECT_EQ(state.damage.Table.front().value, 0x11111111);

    carPattern(1); // the next stage's fresh car
    const std::int32_t before54 = carLong(0x54);
    ASSERT_NE(before54, 0);
    game.clearEvents();
    damage.RestoreCarDamage(state);
    EXPECT_TRUE(state.run.DamageRestored);
    EXPECT_EQ(carLong(1161), 0x11111111);
    // Every value as saved, but where the patch that follows wrote (the state and 0x54..0x67).
    const auto patched = [](std::int32_t off) { return (off + 4 > 0x54 && off < 0x68) || off == 0x78; };
    for (const CarDamageEntry& entry : state.damage.Table) {
        if (!patched(entry.offset)) {
            EXPECT_EQ(carLong(static_cast<game::Address>(entry.offset)), entry.value) << entry.offset;
        }
    }
    EXPECT_EQ(carLong(0x78), 1) << "the restored state 0 sets the car going";
    for (game::Address off : {0x54u, 0x58u, 0x5Cu, 0x60u, 0x64u}) {
        EXPECT_EQ(carLong(off), 0) << off;
    }
    EXPECT_EQ(game.holdOpens(), 2) << "the save and the restore each open the game once";

    game.clearEvents();
    damage.RestoreCarDamage(state);
    EXPECT_TRUE(game.writes().empty()) << "once per run";
}

TEST_F(CumulativeDamageTest, ARestoredCarThatRunsIsNotPatched)
{
    game.pokeLong(kCar + 0x78, 5);
    damage.SaveCarDamage(state);
    carPattern(1);
    damage.RestoreCarDamage(state);
    EXPECT_EQ(carLong(0x78), 5);
    EXPECT_NE(carLong(0x54), 0);
}

TEST_F(CumulativeDamageTest, OneSavePerRunUntilTheKeyIsCleared)
{
    damage.SaveCarDamage(state);
    game.clearEvents();
    damage.SaveCarDamage(state);
    EXPECT_EQ(reads(), 0) << "the same times: already saved";

    state.damage.DamageKey.clear(); // the end menu asks again
    damage.SaveCarDamage(state);
    EXPECT_GT(reads(), 260);

    // An end menu of a run without any time: the cleared key is the run's key, nothing is read.
    state.run.FinalTimeText.clear();
    state.damage.DamageKey.clear();
    game.clearEvents();
    damage.SaveCarDamage(state);
    EXPECT_EQ(reads(), 0);
    EXPECT_TRUE(state.damage.DamageSaved) << "the set saved before stays";
}

// A value that cannot be read takes the whole set with it: the next stage starts sound rather
// than with half of another run's damage.
TEST_F(CumulativeDamageTest, AFailedReadDropsTheWholeSet)
{
    damage.SaveCarDamage(state);
    const std::int32_t saved = state.damage.Table[10].value;
    carPattern(9);
    state.run.FinalTimeText = "03:00.00";
    game.failReadsAt(kCar + 221);
    damage.SaveCarDamage(state);
    EXPECT_FALSE(state.damage.DamageSaved);
    EXPECT_EQ(state.damage.Table[10].value, saved) << "no value of the failed save was kept";
    game.clearEvents();
    damage.RestoreCarDamage(state);
    EXPECT_TRUE(game.writes().empty());

    game.restoreReadsAt(kCar + 221);
    game.failReadsAt(kHolder + game::CarBlockOffset);
    state.run.FinalTimeText = "03:00.01";
    damage.SaveCarDamage(state);
    EXPECT_FALSE(state.damage.DamageSaved);
}

TEST_F(CumulativeDamageTest, NothingWithoutCumulativeDamageOrWithoutACar)
{
    state.rally.DamageMode = 0;
    damage.SaveCarDamage(state);
    EXPECT_FALSE(state.damage.DamageSaved);
    state.damage.DamageSaved = true;
    damage.RestoreCarDamage(state);
    EXPECT_TRUE(game.writes().empty());

    state.rally.DamageMode = 2;
    state.damage.DamageSaved = false;
    game.pokeLong(kHolder + game::CarBlockOffset, 0);
    game.clearEvents();
    damage.SaveCarDamage(state);
    EXPECT_EQ(state.damage.DamageKey, "02:05.42") << "the key is kept";
    EXPECT_FALSE(state.damage.DamageSaved);
    state.damage.DamageSaved = true;
    damage.RestoreCarDamage(state);
    damage.RepairCarBlocks();
    EXPECT_TRUE(game.writes().empty());
    EXPECT_FALSE(state.run.DamageRestored);
}

TEST_F(CumulativeDamageTest, TheRepairTimerRewritesFourGroupsWhileTheCarIsDriven)
{
    game.pokeLong(kBase + game::GameBaseStatus, 1); // in the menus
    damage.RepairTimer_Timer();
    EXPECT_TRUE(game.writes().empty());

    game.pokeLong(kBase + game::GameBaseStatus, 0); // driving, whatever the damage mode
    state.rally.DamageMode = 0;
    damage.RepairTimer_Timer();
    EXPECT_EQ(game.writes().size(), 16u);
    std::vector<std::uint8_t> expected(64, 0);
    for (std::size_t group : {0u, 16u, 32u, 48u}) {
        expected[group + 13] = 0x80;
        expected[group + 14] = 0x3F;
    }
    EXPECT_EQ(game.peek(kCar + 0x99, 64), expected);

    game.clearEvents();
    game.setWindowPresent(false);
    damage.RepairTimer_Timer();
    EXPECT_TRUE(game.writes().empty());
}

} // namespace
} // namespace pb
