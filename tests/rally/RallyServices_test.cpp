#include "rally/RallyServices.h"

#include <gtest/gtest.h>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "fakes/FakeGameProcess.h"
#include "fakes/FakeWaiter.h"

namespace pb {
namespace {

using testkit::FakeGameProcess;

// Records what the services do to the main window, one line per call.
class RecordingWindow final : public RallyWindow
{
public:
    void setStartButtons(const QString& caption, bool enabled) override
    {
        calls.push_back(QStringLiteral("start %1 %2").arg(caption).arg(enabled));
    }
    void setSimplePlayEnabled(bool enabled) override
    {
        calls.push_back(QStringLiteral("simple %1").arg(enabled));
    }
    void setHourButtonEnabled(bool enabled) override
    {
        calls.push_back(QStringLiteral("hour %1").arg(enabled));
    }
    void showBaseCaption() override { calls.push_back(QStringLiteral("caption")); }
    void enableToolIcons() override { calls.push_back(QStringLiteral("tools")); }
    void unlockStageChoices() override { calls.push_back(QStringLiteral("unlock")); }
    void resetRallyPanes() override { calls.push_back(QStringLiteral("panes")); }
    void showChronoRecords() override { calls.push_back(QStringLiteral("records")); }
    void refreshDriverPanel() override { calls.push_back(QStringLiteral("driver")); }
    void hideLivePanes() override { calls.push_back(QStringLiteral("hide")); }

    QStringList calls;
};

// List B of the game with its current entry at menu 17 (the end-of-stage menu).
constexpr game::Address ListB = 0x11000000;

class RallyServicesTest : public ::testing::Test
{
protected:
    RallyServicesTest()
    {
        game.attachGameWindow();
        game.pokeLong(game::ListBPointer, static_cast<std::int32_t>(ListB));
        for (int i = 0; i < 89; ++i) {
            game.pokeLong(ListB + 0x80 + 4 * i, 0x21000000 + i * 0x1000);
        }
        game.pokeLong(ListB + 0x08, 0x21000000 + 17 * 0x1000);
    }

    FakeGameProcess game;
    GameMemory memory{game};
    GameMemoryMap map{memory};
    testkit::FakeWaiter waiter;
    RecordingWindow window;
    RallyState state;
    int closeMode = 0;
    int pauseMode = 1000;
    RallyFlowServices services{state, memory, map, waiter, window, closeMode, pauseMode};
};

TEST_F(RallyServicesTest, EndSessionWaitsForTheGameThenClearsTheRallyAndFreesTheWindow)
{
    state.RallyInProgress = true;
    state.SessionOpenFlag = true;
    state.CurrentStage = 3;
    state.StageCount = 6;
    state.RallyId = QStringLiteral("Rally_du_Nord");
    state.PagePrefix = QStringLiteral("public_");
    state.InfoReport = QStringLiteral("x, ");
    state.RunPending = state.StageFinished = state.SkipInGame = state.BtbStart = state.BtbFixedChoice = true;
    services.setTimeTimerEnabled(true);

    const std::int64_t start = waiter.nowMs();
    waiter.at(start + 5000, [this] { game.setWindowPresent(false); });
    const Status status = services.EndSession(true);

    EXPECT_GE(waiter.nowMs(), start + 5000);
    EXPECT_FALSE(services.isTimeTimerEnabled());
    // The closing reports of an open rally cannot be sent yet, and that is said, not hidden.
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(state.RallyInProgress);
    EXPECT_EQ(state.CurrentStage, 0);
    EXPECT_EQ(state.StageCount, 0);
    EXPECT_TRUE(state.RallyId.isEmpty());
    EXPECT_TRUE(state.PagePrefix.isEmpty());
    EXPECT_TRUE(state.InfoReport.isEmpty());
    EXPECT_FALSE(state.RunPending || state.StageFinished || state.SkipInGame || state.BtbStart ||
                 state.BtbFixedChoice);
    EXPECT_TRUE(state.SessionOpenFlag); // left to those who drop the session
    EXPECT_EQ(window.calls, (QStringList{"start Standby 0", "tools", "panes", "start GO 1", "hour 1",
                                         "simple 1", "unlock", "records", "driver", "hide"}));

    // Out of a rally there is nothing to report; without the pane flag the panes stay.
    window.calls.clear();
    EXPECT_TRUE(services.EndSession(false).ok());
    EXPECT_FALSE(window.calls.contains(QStringLiteral("hide")));
}

TEST_F(RallyServicesTest, CloseGameProcessLearnsWhichWayWorks)
{
    using Kind = FakeGameProcess::Kind;
    struct Case
    {
        const char* name;
        int modeBefore;
        bool titleWorks;
        bool idWorks;
        std::vector<Kind> attempts;
        int modeAfter;
    };
    const Case cases[] = {
        {"title works at once", 0, true, true, {Kind::TerminateByTitle}, 0},
        {"title fails, id works", 0, false, true, {Kind::TerminateByTitle, Kind::Terminate}, 1},
        {"id fails, title works", 1, true, false, {Kind::Terminate, Kind::TerminateByTitle}, 0},
        {"neither works", 1, false, false, {Kind::Terminate, Kind::TerminateByTitle, Kind::Terminate}, 1},
        {"mode 2, game dies at once", 2, true, true, {Kind::Terminate}, 1},
        {"mode 2, one retry by title", 2, false, false, {Kind::Terminate, Kind::TerminateByTitle}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.setRunning(true);
        game.setWindowPresent(true);
        game.failTerminateByTitle(!c.titleWorks);
        game.failTerminateById(!c.idWorks);
        game.clearEvents();
        closeMode = c.modeBefore;

        services.CloseGameProcess();

        std::vector<Kind> attempts;
        for (const auto& e : game.events()) {
            if (e.kind == Kind::Terminate || e.kind == Kind::TerminateByTitle) {
                attempts.push_back(e.kind);
            }
        }
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(closeMode, c.modeAfter);
    }
}

TEST_F(RallyServicesTest, CloseGameProcessWithoutAGameDoesNothingVisible)
{
    game.setWindowPresent(false);
    game.setRunning(false);
    services.CloseGameProcess();
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_EQ(closeMode, 0);
    EXPECT_FALSE(game.terminated());
}

TEST_F(RallyServicesTest, DamageOffsetsAreTheBuiltInListInOrder)
{
    services.LoadDamageOffsets();
    const auto& table = state.CarDamageTable;
    ASSERT_EQ(table.size(), 260u);
    EXPECT_EQ(table.front().offset, 1161);
    EXPECT_EQ(table[44].offset, 985);
    EXPECT_EQ(table[45].offset, 969);
    EXPECT_EQ(table.back().offset, 1);
    int notOnePastFour = 0;
    for (const auto& entry : table) {
        EXPECT_EQ(entry.value, 0);
        notOnePastFour += entry.offset % 4 != 1;
    }
    EXPECT_EQ(notOnePastFour, 1); // only 120, which the restore patch tests
    EXPECT_EQ(parseDamageOffsets(QStringLiteral(" 5, 9 ,13 ")), (std::vector<std::int32_t>{5, 9, 13}));
    EXPECT_EQ(parseDamageOffsets(QStringLiteral("5,x")), std::nullopt);
}

TEST_F(RallyServicesTest, IdleCountdownTickMakesTheStartButtonsUsable)
{
    game.setWindowPresent(true);
    state.RunPending = true;
    services.TimeTimer_Timer();
    EXPECT_TRUE(window.calls.isEmpty()); // a game runs: the start stays as it is
    EXPECT_TRUE(state.RunPending);

    game.setWindowPresent(false);
    services.TimeTimer_Timer();
    EXPECT_FALSE(state.RunPending);
    EXPECT_EQ(window.calls, (QStringList{"caption", "start GO 1", "simple 1"}));

    window.calls.clear();
    state.RallyInProgress = true;
    services.TimeTimer_Timer();
    EXPECT_TRUE(window.calls.isEmpty());
}

} // namespace
} // namespace pb
