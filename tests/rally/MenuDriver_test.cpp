/*
 * Tests MenuDriver's timer tick, which reads the game's current menu from list A (and from list B
 * in the stage's menu) and runs that menu's sequence of memory writes and key presses. A RallyRig
 * supplies the fake game, the flow state, a scheduler whose advance lets a sequence's pauses pass,
 * and a fake server; GameMenus shows menus and can make Enter move between them. The tests cover
 * each menu's steps, a full walk from the profile choice to the stage's menu, and what stops or
 * skips a sequence: the game leaving the foreground, failed reads and driving. They also cover
 * list B's effects in the stage's menu and how restarts are counted and reported.
 */
#include "rally/MenuDriver.h"

#include <gtest/gtest.h>

#include "rally/MenuSteps.h"
#include "rally/StageEndSupervision.h"
#include "rally/support/GameMenus.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

using platform::GameKey;

// The keys the game received, "E" for Enter and "U" for Up.
QString keyText(const testkit::FakeGameProcess& game)
{
    QString text;
    for (const GameKey key : game.keys()) {
        // Any key other than Enter is written as "U", so only Enter and Up are told apart.
        text += key == GameKey::Enter ? 'E' : 'U';
    }
    return text;
}

class MenuDriverTest : public ::testing::Test
{
protected:
    // The window must be present and attached before a tick can reach the game; the run's settings
    // set here are the ones the stage's menu later writes into the game.
    MenuDriverTest()
    {
        r.game.setWindowPresent(true);
        r.game.attachGameWindow();
        CurrentRun& run = r.flow.mutableState().run;
        run.Game = {.track = 14, .weather = 1, .car = 3, .damage = 2, .transmission = 1};
        run.TyreIndex = 4;
    }

    // One tick and everything its sequence waits for.
    void tick()
    {
        // The timer call starts the sequence and advance(5000) runs its pauses to the end, so one
        // tick() is one whole sequence.
        r.flow.menuDriver().mnuTimer_Timer();
        r.scheduler.advance(5000);
    }
    QString keys() const { return keyText(r.game); }
    CurrentRun& run() { return r.flow.mutableState().run; }

    rig::RallyRig r;
    rig::GameMenus menus{r.game};
};

TEST(MenuStepsTest, CarSlotsGoToTheirLinesOfTheCarChoice)
{
    const int lines[] = {10, 7, 11, 5, 8, 4, 6, 9};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(carLine(slot), lines[slot]) << slot;
    }
    EXPECT_EQ(carLine(-1), 3);
    EXPECT_EQ(carLine(8), 3);
}

// Each menu of list A with the game standing still in it (Enter moves nothing): what is written
// and which keys go to the game.
TEST_F(MenuDriverTest, EachMenuWritesItsStepsAndPressesItsKeys)
{
    struct Case
    {
        const char* name;
        int menuA;
        MenuContext setup; // bypass, slot, package, btb
        QString keys;
        // flag70 is the value expected at list A's ListAFlag after the tick.
        std::int32_t flag70;
        std::int32_t track;
        std::function<void(const testkit::FakeGameProcess&)> more;
    };
    const Case cases[] = {
        {"profile choice, no bypass",
         82,
         {},
         "",
         1,
         14,
         [](const auto& g) {
             // Without the bypass the profile choice only zeroes MenuFloatE14, presses nothing and
             // leaves entry 82 + 0x124 alone.
             EXPECT_EQ(g.peekFloat(game::MenuFloatE14), 0.0f);
             EXPECT_FALSE(g.written(rig::entryA(82) + 0x124, 4));
         }},
        {"profile choice, bypass to slot 3",
         82,
         {.profileBypass = true, .profileSlot = 3},
         "E",
         7,
         14,
         [](const auto& g) {
             // With the bypass, slot 3 is written as 4, one above the slot, and Enter is pressed
             // once.
             EXPECT_EQ(g.peekLong(rig::entryA(82) + 0x124), 4);
             EXPECT_EQ(g.peekFloat(rig::kListA + 0x48), 0.0f);
         }},
        {"menu 11",
         11,
         {},
         "EEEEEEEEE",
         0,
         14,
         [](const auto& g) {
             EXPECT_EQ(g.peekLong(rig::entryA(11) + 0x18), 4);
             EXPECT_EQ(g.peekLong(rig::entryA(11) + 0x1C), 4);
             // After its nine Enters, menu 11 leaves entry 11's link at +0x08 pointing at entry
             // 12.
             EXPECT_EQ(g.peekLong(rig::entryA(11) + 0x08), static_cast<std::int32_t>(rig::entryA(12)));
         }},
        {"the stage's menu",
         12,
         {},
         "",
         1,
         14,
         [](const auto& g) {
             EXPECT_EQ(g.peekLong(rig::entryA(12) + 0x14), 6);
             EXPECT_EQ(g.peekLong(rig::entryB(18) + 0x14), 3);
         }},
        {"the stage's menu, package start",
         12,
         {.packageStart = true},
         "",
         1,
         14,
         [](const auto& g) { EXPECT_FALSE(g.written(rig::entryA(12) + 0x14, 4)); }},
        {"main menu",
         0,
         {},
         "EEEEE",
         0,
         14,
         [](const auto& g) {
             EXPECT_EQ(g.peekFloat(game::MenuFloatE10), 0.0f);
             EXPECT_EQ(g.peekLong(rig::entryA(2) + 0x18), 5) << "car slot 3";
             EXPECT_EQ(g.peekLong(rig::entryA(10) + 0x18), 4);
             EXPECT_EQ(g.peekLong(rig::entryA(10) + 0x08), static_cast<std::int32_t>(rig::entryA(82)));
         }},
        {"main menu, BTB start",
         0,
         {.btb = true},
         "UEEEEEEE",
         0,
         BtbTrack,
         [](const auto& g) {
             // A BTB start presses Up first, writes 1 at entry 132 and sets the track to BtbTrack
             // instead of the run's 14, and it does not write the car line.
             EXPECT_EQ(g.peekLong(rig::entryA(132) + 0x18), 1);
             EXPECT_FALSE(g.written(rig::entryA(2) + 0x18, 4));
         }},
        {"car choice",
         2,
         {},
         "E",
         0,
         14,
         [](const auto& g) { EXPECT_EQ(g.peekLong(rig::entryA(2) + 0x18), 5); }},
        {"any other menu", 5, {}, "", 7, 10, [](const auto& g) { EXPECT_TRUE(g.writes().empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps one case's writes, keys and state out of the next.
        rig::RallyRig fresh;
        rig::GameMenus game{fresh.game};
        fresh.game.setWindowPresent(true);
        fresh.game.attachGameWindow();
        // The track starts at 10, so a case that writes it reads 14 or BtbTrack, and an untouched
        // menu keeps 10.
        fresh.game.pokeLong(game::SettingTrack, 10);
        fresh.config.ProfileBypass = c.setup.profileBypass ? 1 : 0;
        fresh.config.ProfileSlot = c.setup.profileSlot;
        CurrentRun& run = fresh.flow.mutableState().run;
        run.Game = {.track = 14, .weather = 1, .car = 3, .damage = 2, .transmission = 1};
        run.PackageStart = c.setup.packageStart;
        run.BtbStart = c.setup.btb;
        game.showA(c.menuA);
        // Events are cleared after showA, so only the tick's own writes and keys are compared.
        fresh.game.clearEvents();

        fresh.flow.menuDriver().mnuTimer_Timer();
        fresh.scheduler.advance(5000);

        EXPECT_EQ(keyText(fresh.game), c.keys);
        EXPECT_EQ(fresh.game.peekLong(rig::kListA + game::ListAFlag), c.flag70);
        EXPECT_EQ(fresh.game.peekLong(game::SettingTrack), c.track);
        c.more(fresh.game);
        // After advance the driver is no longer busy, which shows the sequence ran to its end.
        EXPECT_FALSE(fresh.flow.menuDriver().busy());
    }
}

// With the game's menus answering Enter, ticks take it from the profile choice to the stage's
// menu with the run's settings, one press per move.
TEST_F(MenuDriverTest, TicksTakeTheGameFromItsProfileChoiceToTheStage)
{
    // With the bypass on and slot 0, the profile choice presses Enter and moves on.
    r.config.ProfileBypass = 1;
    r.config.ProfileSlot = 0;
    menus.letEnterMove();
    std::vector<int> seen{menus.menuA()};
    // At most eight ticks, stopping at menu 12; each tick moves exactly one menu with one Enter,
    // so 82, 0, 2, 11, 12 takes four presses.
    for (int i = 0; i < 8 && menus.menuA() != 12; ++i) {
        tick();
        seen.push_back(menus.menuA());
    }
    EXPECT_EQ(seen, (std::vector<int>{82, 0, 2, 11, 12}));
    EXPECT_EQ(keys(), "EEEE");
    // A further tick inside menu 12 writes the run's settings into the game.
    tick();
    EXPECT_EQ(r.game.peekLong(game::SettingTrack), 14);
    EXPECT_EQ(r.game.peekLong(game::SettingWeather), 1);
    EXPECT_EQ(r.game.peekLong(game::SettingCar), 3);
    EXPECT_EQ(r.game.peekLong(game::SettingDamage), 2);
    EXPECT_EQ(r.game.peekLong(game::SettingTransmission), 1);
    // The second byte of the tyre selector is the run's TyreIndex, 4.
    EXPECT_EQ(r.game.peek(game::TyreSelector, 2), (std::vector<std::uint8_t>{0xB1, 4}));
    // The float that the profile choice zeroed comes back here with its kept value, 0.5.
    EXPECT_EQ(r.game.peekFloat(game::MenuFloatE14), 0.5f) << "kept in the profile choice, put back here";
    EXPECT_TRUE(run().Menu11Seen);
}

// The driver may switch to another window while a sequence waits in a pause: not one more key
// goes out, and the sequence ends there.
TEST_F(MenuDriverTest, TheGameLeavingTheFrontEndsTheSequence)
{
    menus.showA(11);
    // Menu 11 would press Enter nine times; the hook below drops the foreground at the second
    // press, inside the sequence.
    int presses = 0;
    r.game.onKey([&](GameKey) {
        if (++presses == 2) {
            r.game.setForeground(false);
        }
    });
    r.game.pokeLong(game::SettingTrack, 10);
    tick();
    EXPECT_EQ(keys(), "EE");
    EXPECT_FALSE(r.flow.menuDriver().busy());
    // Counts every recorded write to SettingTrack in this test, poke and sequence alike.
    int trackWrites = 0;
    for (const auto& w : r.game.writes()) {
        trackWrites += w.address == game::SettingTrack;
    }
    EXPECT_EQ(trackWrites, 1) << "the steps after the presses were not run";
}

TEST_F(MenuDriverTest, NothingWhileDrivingBehindAnotherWindowOrWithoutAMenuNumber)
{
    // Out of the menus means driving: the tick marks WasDriving even with the game behind another
    // window, and it writes nothing.
    menus.inMenus(false);
    r.game.setForeground(false);
    tick();
    EXPECT_TRUE(run().WasDriving) << "driving counts even with the game behind";
    EXPECT_TRUE(r.game.writes().empty());

    // Back in the menus but still behind another window, menu 11's sequence does not start.
    menus.inMenus(true);
    menus.showA(11);
    tick();
    EXPECT_TRUE(r.game.writes().empty());
    EXPECT_TRUE(keys().isEmpty());

    // A menu number that cannot be read: no step runs at all.
    r.game.setForeground(true);
    // The menu number is read at this slot of list A; failing the read stops the tick before its
    // first step.
    r.game.failReadsAt(rig::kListA + 0x78 + 4 * 40);
    tick();
    EXPECT_TRUE(r.game.writes().empty());
    EXPECT_TRUE(keys().isEmpty());

    // A read that fails within the sequence ends it: no zero over a float that was never kept.
    r.game.restoreReadsAt(rig::kListA + 0x78 + 4 * 40);
    menus.showA(2);
    // Menu 2's sequence reads MenuFloatE10 before it zeroes it, so a failed read there ends the
    // sequence with no write.
    r.game.failReadsAt(game::MenuFloatE10);
    tick();
    EXPECT_TRUE(r.game.writes().empty());
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(MenuDriverTest, TheStagesMenuFollowsListB)
{
    menus.showA(12);
    run().DamageRestored = true;
    // List B 1 in the stage's menu clears DamageRestored.
    menus.showB(1);
    tick();
    EXPECT_FALSE(run().DamageRestored);

    // List B 0 asks the window to put the physics aside.
    menus.showB(0);
    tick();
    EXPECT_TRUE(r.window.calls.contains("physics aside"));

    // A package start keeps its game at menu B 18.
    run().PackageStart = true;
    r.flow.mutableState().damage.DamageSaved = true;
    menus.showB(18);
    tick();
    EXPECT_TRUE(r.flow.mutableState().damage.DamageSaved);
    EXPECT_FALSE(r.game.terminated());

    // Otherwise menu B 18 drops the saved damage, frees the start buttons and closes the game.
    run().PackageStart = false;
    run().RunPending = true;
    // A bare timer call with no advance: the saved damage, RunPending and the GO button change at
    // once, but the game is terminated only after the scheduler passes 125 ms.
    r.flow.menuDriver().mnuTimer_Timer();
    EXPECT_FALSE(r.flow.mutableState().damage.DamageSaved);
    EXPECT_FALSE(run().RunPending);
    EXPECT_TRUE(r.window.goEnabled);
    EXPECT_FALSE(r.game.terminated()) << "PauseMode / 2 first";
    r.scheduler.advance(125);
    EXPECT_TRUE(r.game.terminated());
}

// Back in the stage's menu at its start: a restart when less of the stage is behind than was
// reached. The first is marked and reported; the second is reported and closes the game.
TEST_F(MenuDriverTest, RestartsAreCountedReportedAndTheSecondClosesTheGame)
{
    // An open, begun rally makes restarts counted and posted to the server.
    r.openRally(3);
    r.begin();
    r.game.clearEvents();
    menus.showA(12);
    menus.showB(0);
    // driveTo spends one tick driving (which marks WasDriving), sets the reached progress above
    // the current 0, returns to the menu for one tick, then lets the report go out; less done than
    // reached counts as a restart.
    const auto driveTo = [&](int reached) {
        menus.inMenus(false);
        tick();
        run().ProgressReached = reached;
        run().ProgressNow = 0;
        menus.inMenus(true);
        tick();
        r.scheduler.advance(1000);
    };

    const auto restartPosts = [&] {
        const auto pages = r.pages();
        return std::count(pages.begin(), pages.end(), QString("post_restart.asp"));
    };
    // The server log is cleared after the start's report, so only restart posts remain.
    r.scheduler.advance(1000); // the start's report goes out
    r.server.clear();
    driveTo(40);
    EXPECT_EQ(run().RestartCount, 1);
    EXPECT_EQ(r.pages(), std::vector<QString>{"post_restart.asp"});
    // The post carries the stage as ES=1 and the reached progress, 40, as pourcent.
    EXPECT_EQ(rig::keysOf(r.server.requests().back()),
              (QStringList{"numero=4711", "pseudo=driver", "rallye=Spring_Rally", "ES=1", "pourcent=40"}));
    EXPECT_EQ(r.lastRow()[TimesColumn::Penalty], "Yes");
    EXPECT_EQ(r.lastRow()[TimesColumn::Status], "Restarted");
    EXPECT_TRUE(run().StageRestarted);
    // The first restart retires the rally but leaves the game running.
    EXPECT_TRUE(r.flow.state().rally.Retired);
    EXPECT_FALSE(r.game.terminated());

    // Still in the menu: no second count without driving in between.
    tick();
    EXPECT_EQ(run().RestartCount, 1);

    // Overwriting the Status cell shows whether the second restart marks the row again.
    r.times.setCell(*run().Row, TimesColumn::Status, "x");
    driveTo(55);
    EXPECT_EQ(run().RestartCount, 2);
    EXPECT_EQ(restartPosts(), 2);
    EXPECT_TRUE(r.game.terminated());
    EXPECT_EQ(r.lastRow()[TimesColumn::Status], "x") << "the row is not marked again";
}

TEST_F(MenuDriverTest, WhatIsNotARestartAndWhatAPublicSessionSends)
{
    // The first three cases are not restarts: nothing reached, a reached value of 89, and a
    // ProgressNow left by the loop that differs from the fresh reading of 0. A public session
    // counts its restart but posts nothing.
    struct Case
    {
        const char* name;
        QString prefix;
        int reached;
        int now; // ProgressNow as the loop left it; the fresh reading is 0
        int count;
    };
    const Case cases[] = {
        {"nothing reached", "", 0, 0, 0},
        {"the game's own 89", "", 89, 0, 0},
        {"a fresh reading that differs", "", 40, 3, 0},
        {"public session", "public_", 40, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig::RallyRig fresh;
        rig::GameMenus game{fresh.game};
        fresh.game.setWindowPresent(true);
        fresh.game.attachGameWindow();
        fresh.openRally(3, c.prefix);
        fresh.begin();
        game.showA(12);
        game.showB(0);
        CurrentRun& run = fresh.flow.mutableState().run;
        // WasDriving is set directly, in place of a driving tick, so one tick in the menu decides
        // the restart.
        run.WasDriving = true;
        run.ProgressReached = c.reached;
        run.ProgressNow = c.now;
        fresh.flow.menuDriver().mnuTimer_Timer();
        fresh.scheduler.advance(1000);
        EXPECT_EQ(run.RestartCount, c.count);
        const auto pages = fresh.pages();
        EXPECT_EQ(std::count(pages.begin(), pages.end(), QString("post_restart.asp")), 0)
            << "nothing posted outside an official rally's counted restart";
        // Retired is set exactly when a restart was counted, and that holds in a public session
        // too.
        EXPECT_EQ(fresh.flow.state().rally.Retired, c.count == 1);
    }
}

} // namespace
} // namespace pb
