#include "rally/StageEndSupervision.h"

#include <gtest/gtest.h>

#include "rally/GameMessages.h"
#include "rally/support/GameMenus.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

constexpr game::Address kBase = 0x0A000000;

class StageEndSupervisionTest : public ::testing::Test
{
protected:
    StageEndSupervisionTest()
    {
        r.game.setWindowPresent(true);
        r.game.attachGameWindow();
        r.panel.c.cmbCountry.setCurrentIndex(1);
        r.panel.c.cmbStage.setCurrentIndex(0);
    }

    void tick()
    {
        supervision().pTimer_Timer();
        r.scheduler.advance(1000);
    }
    StageEndSupervision& supervision() { return r.flow.supervision(); }
    CurrentRun& run() { return r.flow.mutableState().run; }
    // The UTF-16 text at the address up to its NUL, and whether a NUL came at all.
    QString textAt(game::Address address) const
    {
        QString text;
        for (int i = 0; i < 800; ++i) {
            const auto unit = static_cast<char16_t>(r.game.peekLong(address + 2 * i) & 0xFFFF);
            if (unit == 0) {
                return text;
            }
            text += QChar(unit);
        }
        return "<no NUL>";
    }
    QString shownStartText() const
    {
        return textAt(static_cast<game::Address>(r.game.peekLong(kBase + game::GameBaseStartText)));
    }

    rig::RallyRig r;
    rig::GameMenus menus{r.game};
};

TEST_F(StageEndSupervisionTest, TheStartTextNamesTheDriverAndTheStageInTheMenusOnly)
{
    const QString stage = r.panel.c.cmbStage.currentText();
    ASSERT_FALSE(stage.isEmpty());
    // A longer text before: the terminator keeps its tail from showing.
    r.game.poke(0x7FA140, std::vector<std::uint8_t>(400, 'z'));
    tick();
    EXPECT_EQ(shownStartText(), "driver\nStart to " + stage);
    EXPECT_EQ(r.game.peekLong(kBase + game::GameBaseStartText2), 0x7FA140) << "both pointers";

    r.flow.mutableState().rally.Retired = true;
    tick();
    EXPECT_EQ(shownStartText(), "driver\nRetired of " + stage);

    r.game.clearEvents();
    menus.inMenus(false);
    r.flow.mutableState().rally.Retired = false;
    tick();
    EXPECT_FALSE(r.game.written(0x7FA140, 64)) << "not while driving";
}

TEST_F(StageEndSupervisionTest, TheRestartLabelFollowsTheRestartsOfARally)
{
    tick();
    EXPECT_FALSE(r.game.written(0x7FA008, 36)) << "out of a rally the game's own label stays";

    r.openRally(3);
    tick();
    EXPECT_EQ(r.game.peekLong(rig::kHud + 0x24DC), 0x7FA008);
    EXPECT_EQ(textAt(0x7FA008), "Restart forbidden");
    run().RestartCount = 1;
    tick();
    EXPECT_EQ(textAt(0x7FA008), "Close Game");
    // Every tick sets the two values of list B.
    EXPECT_EQ(r.game.peekLong(rig::entryB(1) + 0x14), 9);
    EXPECT_EQ(r.game.peekLong(rig::entryB(17) + 0x14), 4);
}

// The end-of-stage menu: the damage is saved, the menu confirmed (a second Enter when the first
// did not take), and the next visit ends the stage and closes the game.
TEST_F(StageEndSupervisionTest, TheEndMenuIsConfirmedThenTheGameIsClosed)
{
    r.flow.mutableState().damage.DamageKey = "02:05.42";
    run().RunPending = true;
    menus.showA(12);
    menus.showB(17);
    supervision().pTimer_Timer();
    EXPECT_TRUE(r.recorded.calls.contains("save damage"));
    EXPECT_TRUE(r.flow.state().damage.DamageKey.isEmpty()) << "the end menu's values replace the finish's";
    EXPECT_EQ(r.game.peekLong(rig::entryB(17) + 0x18), 5);
    EXPECT_EQ(r.game.peekLong(rig::entryB(17) + 0x08), static_cast<std::int32_t>(rig::entryB(27)));
    EXPECT_TRUE(r.game.keys().empty()) << "the Enter comes after a pause";

    supervision().pTimer_Timer(); // a tick within the pause does nothing
    EXPECT_EQ(r.recorded.calls.count("save damage"), 1);
    r.scheduler.advance(50);
    EXPECT_EQ(r.game.keys().size(), 2u) << "the game stayed in the menu: a second Enter";
    EXPECT_TRUE(run().EndMenuConfirmed);

    r.scheduler.advance(450);
    supervision().pTimer_Timer();
    EXPECT_FALSE(run().EndMenuConfirmed);
    EXPECT_FALSE(run().RunPending);
    EXPECT_TRUE(r.window.goEnabled);
    EXPECT_TRUE(r.window.localEnabled);
    EXPECT_TRUE(supervision().ending());
    supervision().pTimer_Timer();
    r.scheduler.advance(125);
    EXPECT_TRUE(r.game.terminated());
    r.scheduler.advance(1000);
    EXPECT_FALSE(supervision().ending());
    EXPECT_EQ(r.recorded.calls.count("save damage"), 1);
}

TEST_F(StageEndSupervisionTest, AnEndMenuLeftAfterTheFirstEnterIsConfirmedAgainLater)
{
    menus.showA(12);
    menus.showB(17);
    menus.letEnterMove({{17, 3}});
    tick();
    EXPECT_EQ(r.game.keys().size(), 1u);
    EXPECT_FALSE(run().EndMenuConfirmed);

    menus.showB(17);
    tick();
    EXPECT_EQ(r.recorded.calls.count("save damage"), 2);
    EXPECT_FALSE(r.game.terminated());
}

// Keys go only to the game. A game the driver left for another window gets no Enter at its end
// menu, yet is closed: the damage is saved and the time booked, and a game waiting in its menu
// until it is brought back would cost the next stage its start.
TEST_F(StageEndSupervisionTest, AnEndMenuOfAGameNotInFrontCountsAsConfirmedAndTheGameIsClosed)
{
    for (const bool lostBetweenTheEnters : {false, true}) {
        SCOPED_TRACE(lostBetweenTheEnters ? "lost between the two Enters" : "lost before the menu");
        rig::RallyRig fresh;
        fresh.game.setWindowPresent(true);
        fresh.game.attachGameWindow();
        rig::GameMenus freshMenus{fresh.game};
        StageEndSupervision& watch = fresh.flow.supervision();
        fresh.flow.mutableState().run.RunPending = true;
        freshMenus.showA(12);
        freshMenus.showB(17);
        if (!lostBetweenTheEnters) {
            fresh.game.setForeground(false);
        }
        watch.pTimer_Timer();
        EXPECT_TRUE(fresh.recorded.calls.contains("save damage"));
        if (lostBetweenTheEnters) {
            // The first Enter goes out; the game loses the keyboard before the second.
            fresh.game.onKey([&fresh](platform::GameKey) { fresh.game.setForeground(false); });
        }
        fresh.scheduler.advance(50);
        EXPECT_EQ(fresh.game.keys().size(), lostBetweenTheEnters ? 1u : 0u) << "no key outside the game";
        EXPECT_TRUE(fresh.flow.state().run.EndMenuConfirmed);

        fresh.scheduler.advance(450);
        watch.pTimer_Timer();
        fresh.scheduler.advance(1000);
        EXPECT_TRUE(fresh.game.terminated()) << "closed on the next visit";
        EXPECT_FALSE(fresh.flow.state().run.RunPending);
        EXPECT_TRUE(fresh.window.goEnabled);
        EXPECT_EQ(fresh.recorded.calls.count("save damage"), 1);
    }
}

TEST_F(StageEndSupervisionTest, NothingForAPackageStartASimplePlayGameOrNoGame)
{
    menus.showB(17);
    run().PackageStart = true;
    tick();
    run().PackageStart = false;
    run().SkipInGame = true;
    tick();
    run().SkipInGame = false;
    r.game.setWindowPresent(false);
    tick();
    EXPECT_TRUE(r.game.writes().empty());
    EXPECT_TRUE(r.game.keys().empty());
    supervision().EndStageAndCloseGame();
    EXPECT_FALSE(supervision().ending());

    // An unreadable state word ends the tick before anything is written.
    r.game.setWindowPresent(true);
    r.game.failReadsAt(kBase + game::GameBaseStatus);
    tick();
    EXPECT_TRUE(r.game.writes().empty());
}

} // namespace
} // namespace pb
