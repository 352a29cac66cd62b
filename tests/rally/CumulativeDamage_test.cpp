#include "rally/CumulativeDamage.h"

#include <gtest/gtest.h>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "fakes/FakeGameProcess.h"
#include "prep/PanelControl.h"
#include "rally/RallyServices.h"
#include "rally/RallyState.h"
#include "rally/support/RallyRig.h"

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
        state.rally.RallyInProgress = true;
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
    PanelControl freePlayBox;
    CumulativeDamage damage{memory, map, freePlayBox};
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

// The rally flow playing runs over the fake game with the car damage carried for real: the value
// at offset 1161 of the car block is damaged during a run, and the next run's new car shows
// whether that damage came back once the run got under way.
constexpr game::Address kDamaged = 1161;

struct CarriedDamageRig : rig::RallyRig
{
    CarriedDamageRig() : RallyRig({.carDamage = true})
    {
        game.pokeLong(game::CarBlockPointer, static_cast<std::int32_t>(kHolder));
        game.pokeLong(kHolder + game::CarBlockOffset, static_cast<std::int32_t>(kCar));
        loadDamageOffsets(flow.mutableState().damage);
    }

    // The car as the game loads it for a run: the same bytes every time.
    void newCar()
    {
        for (game::Address off = 0; off < 0x500; ++off) {
            game.poke(kCar + off, {static_cast<std::uint8_t>((off * 7 + 3) & 0xFF)});
        }
    }
    std::int32_t newCarValue()
    {
        newCar();
        return game.peekLong(kCar + kDamaged);
    }

    // A rally of two stages with this damage mode, stage 1 loaded.
    void openRally(int damageMode)
    {
        RallyRig::openRally(2);
        flow.mutableState().rally.DamageMode = damageMode;
        flow.loader().LoadRallyStage();
        scheduler.runDue();
    }
    // The driver leaves the rally.
    void leaveRally()
    {
        flow.services().EndSession(true);
        scheduler.advance(1000);
        panel.host.rally = false;
    }

    // One run from a new car at the start line to the finish and the game closed (in a rally the
    // next stage is loaded); `damage` is written into the car on the way. Answers the value the
    // car held once under way.
    std::int32_t play(std::int32_t damage)
    {
        newCar();
        run.atStart();
        begin();
        game.setWindowPresent(true);
        tick(2);
        run.go(1000);
        tick();
        const std::int32_t underWay = game.peekLong(kCar + kDamaged);
        game.pokeLong(kCar + kDamaged, damage);
        run.go(5000);
        run.finish(60.0f + static_cast<float>(runs++)); // each run its own times
        tick();
        game.setWindowPresent(false);
        tick(2);
        scheduler.advance(1000);
        return underWay;
    }

    int runs = 0;
};

TEST(CarriedDamage, InFreePlayTheBoxDecidesAndARallyLeavesNoModeBehind)
{
    constexpr std::int32_t kRallyDamage = 0x00ABCDEF;
    constexpr std::int32_t kFreePlayDamage = 0x00123456;
    struct Case
    {
        const char* name;
        bool cumulativeRallyBefore;
        bool boxTicked;
        bool carried; // the first free-play run's damage is in the second run's car
    };
    for (const Case& c : {
             Case{"ticked", false, true, true},
             Case{"unticked", false, false, false},
             Case{"unticked after a cumulative rally", true, false, false},
             Case{"ticked after a cumulative rally", true, true, true},
         }) {
        SCOPED_TRACE(c.name);
        CarriedDamageRig r;
        const std::int32_t sound = r.newCarValue();
        if (c.cumulativeRallyBefore) {
            r.openRally(2);
            (void)r.play(kRallyDamage);
            ASSERT_TRUE(r.flow.state().damage.DamageSaved) << "the rally carries its damage";
            r.leaveRally();
            ASSERT_FALSE(r.flow.state().rally.RallyInProgress);
        }
        r.panel.c.chkCumulDamages.setChecked(c.boxTicked);
        r.panel.panel.chkCumulDamages_Click();

        EXPECT_EQ(r.play(kFreePlayDamage), sound) << "nothing carried into the first run";
        EXPECT_EQ(r.play(kFreePlayDamage), c.carried ? kFreePlayDamage : sound);
        EXPECT_EQ(r.flow.state().damage.DamageSaved, c.carried);
    }
}

TEST(CarriedDamage, InARallyTheRallyDecidesWhateverTheBox)
{
    constexpr std::int32_t kStageOneDamage = 0x00ABCDEF;
    struct Case
    {
        const char* name;
        int damageMode;
        bool boxTicked;
    };
    for (const Case& c : {
             Case{"cumulative rally, box unticked", 2, false},
             Case{"rally without cumulative damage, box ticked", 0, true},
         }) {
        SCOPED_TRACE(c.name);
        CarriedDamageRig r;
        const std::int32_t sound = r.newCarValue();
        r.panel.c.chkCumulDamages.setChecked(c.boxTicked);
        r.panel.panel.chkCumulDamages_Click();
        const bool cumulative = c.damageMode == 2;

        r.openRally(c.damageMode);
        EXPECT_EQ(r.recorded.calls.contains("repair 1"), cumulative)
            << "repairs only with the rally's damage";
        (void)r.play(kStageOneDamage);
        ASSERT_EQ(r.flow.state().rally.CurrentStage, 2);
        EXPECT_EQ(r.play(kStageOneDamage + 1), cumulative ? kStageOneDamage : sound);
    }
}

} // namespace
} // namespace pb
