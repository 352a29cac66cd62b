// Official rallies of three stages with cumulative damage through the program's own main window:
// the car's damage carried from one stage to the next and cleared by a service park, the Repair
// button giving up a stage for a sound car, and the Jump button after a lost stage. The stand-in
// game damages its car through its scenario; its state file shows the car block the next game
// starts with. The stand-in server's raw log is read back against the report table.

#include <gtest/gtest.h>

#include <string_view>

#include <QTimer>

#include "e2e/support/ControlStates.h"
#include "e2e/support/DeadControls.h"
#include "e2e/support/MainWindowRallySteps.h"

namespace {

using namespace pb;
using e2e::closeRequests;
using e2e::entryRequests;
using e2e::expectBookedRow;
using e2e::expectRow;
using e2e::joined;
using e2e::MainWindowRig;
using e2e::playedStage;
using testkit::spinUntil;

// A stage played as the driven stage, with the car damaged after split 1: four bytes of the car
// block at offset 1001, one of the carried values, become 44 33 22 11.
QString damagedStageScenario()
{
    QString text = QString::fromUtf8(e2e::kDrivenStageScenario);
    text.replace(QStringLiteral("split 1 41.37\n"),
                 QStringLiteral("split 1 41.37\npoke 0x0A0073E9 i32 287454020\n"));
    return text;
}

// The car block's runs that differ from the game's own pattern carry the damage when this one is
// among them.
constexpr const char* kCarriedDamage = "1001:44332211";

bool carriesDamage(const MainWindowRig& rig)
{
    return QString::fromStdString(rig.gameState()["carblock"])
        .contains(QLatin1String(kCarriedDamage), Qt::CaseInsensitive);
}

// Three stages with cumulative damage; `park` is the service park field of the third.
QString rallyScenario(const char* name, int park)
{
    return QString::fromUtf8(e2e::kServerHead) +
           QStringLiteral("[rally %1]\n"
                          "carchoice = 1\n"
                          "damage = 2\n"
                          "next = {clock+25}\n"
                          "stage = 1§0§1§0§{clock+25}§0§0§WRC2008§2§901§0\n"
                          "stage = 1§1§1§0§{clock+1800}§0§0§WRC2008§2§902§0\n"
                          "stage = 1§0§1§1§{clock+2400}§%2§0§WRC2008§2§903§0\n")
               .arg(QString::fromLatin1(name))
               .arg(park);
}

class MainWindowServicePark : public e2e::OfficialRallyTest
{
protected:
    // The rally entered, the first game set to damage its car.
    void enter(const char* rallyName, int park)
    {
        ASSERT_NO_FATAL_FAILURE(
            OfficialRallyTest::enter(rallyScenario(rallyName, park), damagedStageScenario()));
        ASSERT_EQ(flow().state().rally.DamageMode, 2);
    }
};

// The controls a driver reaches at each moment of this rally, as the Parts enable, disable, show
// and hide them, in the order of e2e::kRallyControls:
//   GO Repair Jump Close | Play alone 0 1 | Index selector ok Results Drivers | Save Post PostAll
// Entering shows "Stop and Close Rally" and leaves the live selector empty and hidden; the
// countdown offers GO and keeps both "Play alone" entries off; a start takes GO, Repair, Jump and
// "Play alone" away, and "Send Stage Time" once the folder is prepared; a finish offers "Send Stage
// Time" and "Save Official File" and fills the live selector; no start (and no leave, which would
// give up the stage just finished) is offered from the finish until the next stage's load has
// ended, though the end-of-stage menu frees GO as the game is closed; a load offers Repair before a stage
// that is neither the last nor after a service park and takes "Post All Times" away; the end of an
// official rally offers "Post All Times"; the reset hides "Stop and Close Rally", frees GO and
// "Play alone", keeps the selector with every stage, takes Drivers away, and the archive built at
// the close takes "Save Official File" away.
struct ControlMoment
{
    const char* moment;
    const char* states;
};
constexpr ControlMoment kControlTable[] = {
    {"rally entered", "D D D E  D D  E - D D E  D D D"},
    {"countdown", "E D D E  D D  E - D D E  D D D"},
    {"GO pressed", "D D D E  D D  E - D D E  D D D"},
    {"stage under way", "D D D E  D D  E - D D E  D D D"},
    {"finish", "D D D D  D D  E E E E E  E E D"},
    {"stage loading", "D D D D  D D  E E E E E  E E D"},
    {"between stages", "E E D E  D D  E E E E E  E E D"},
    {"next stage under way", "D D D E  D D  E E E E E  E D D"},
    {"service park", "E D D E  D D  E E E E E  E E D"},
    {"after the close", "E D D -  E E  E E E E D  D E E"},
};

TEST_F(MainWindowServicePark, TheDamageIsCarriedToTheNextStageAndClearedAtTheServicePark)
{
    const auto expectControls = [this](const char* moment) {
        for (const ControlMoment& row : kControlTable) {
            if (std::string_view(row.moment) == moment) {
                e2e::expectRallyControls(window(), moment, row.states);
                return;
            }
        }
        FAIL() << "no row for " << moment;
    };
    ASSERT_NO_FATAL_FAILURE(enter("Autumn_Rally", 1));
    QPushButton* go = panelButton("cmdGo");
    // Every control of the window in a rally leads somewhere.
    EXPECT_EQ(e2e::deadControls(window()), std::vector<std::string>{});
    // The countdown's first look at stage 1: it stands by, or its start window is already open.
    ASSERT_TRUE(spinUntil([&] { return !flow().loader().isLoading() && go->text() != "GO"; }, 10000));
    expectControls(go->text() == "Standby" ? "rally entered" : "countdown");

    // Stage 1: GO, under way, the finish, the next stage's load.
    ASSERT_NO_FATAL_FAILURE(waitForGo(1));
    expectControls("countdown");
    QFile::remove(rig.statePath());
    bool sawStart = false;
    QTimer::singleShot(0, [&] {
        sawStart = true; // inside the start, while the folder is prepared
        expectControls("GO pressed");
    });
    ASSERT_TRUE(MainWindowRig::click(go));
    EXPECT_TRUE(sawStart);
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["splits"] == "1"; }, 30000)) << rig.promptTexts();
    expectControls("stage under way");
    ASSERT_TRUE(spinUntil([&] { return flow().state().rally.CurrentStage == 2; }, 30000))
        << rig.promptTexts();
    expectControls("finish");
    // Once the client has seen the game go, the server's check of stage 1 holds the load a second.
    GameMemory& game = rig.root->rally()->memory();
    ASSERT_TRUE(
        spinUntil([&] { return !game.IsGameWindowPresent() || !flow().loader().isLoading(); }, 20000));
    ASSERT_TRUE(flow().loader().isLoading());
    expectControls("stage loading");
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 20000));
    EXPECT_TRUE(carriesDamage(rig)) << rig.gameState()["carblock"];

    // Stage 2 starts from the car as stage 1 left it; the game itself damages nothing this time.
    // While it is driven it can be neither given up nor jumped over.
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    ASSERT_NO_FATAL_FAILURE(waitForGo(2));
    expectControls("between stages");
    ASSERT_NO_FATAL_FAILURE(start(2));
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["splits"] == "1"; }, 30000)) << rig.promptTexts();
    expectControls("next stage under way");
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["finish"] == "1"; }, 30000));
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 20000));
    EXPECT_TRUE(carriesDamage(rig)) << "the damage of stage 1 is not in the car of stage 2: "
                                    << rig.gameState()["carblock"];

    // Stage 3 follows the service park: a sound car, and nothing to repair.
    ASSERT_NO_FATAL_FAILURE(waitForGo(3));
    expectControls("service park");
    ASSERT_NO_FATAL_FAILURE(play(3));
    EXPECT_FALSE(carriesDamage(rig)) << "the service park did not repair the car: "
                                     << rig.gameState()["carblock"];
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));
    expectControls("after the close");

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 3u);
    for (int stage = 1; stage <= 3; ++stage) {
        expectRow(rows[static_cast<std::size_t>(stage - 1)], stage, QStringLiteral("02:05.42"),
                  QStringLiteral("Finished"));
    }
    expectLog(joined({entryRequests(), playedStage("first_start.asp"), playedStage("post_another.asp", false),
                      playedStage("post_another.asp"), closeRequests()}));
}

TEST_F(MainWindowServicePark, TheRepairButtonGivesUpTheNextStageForASoundCar)
{
    ASSERT_NO_FATAL_FAILURE(enter("Repair_Rally", 0));

    ASSERT_NO_FATAL_FAILURE(play(1));
    ASSERT_TRUE(carriesDamage(rig)) << rig.gameState()["carblock"];

    // At stage 2 the driver repairs: stage 2 is given up with its forfeit time.
    ASSERT_NO_FATAL_FAILURE(waitForGo(2));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    rig.prompter.answerNext(PromptAnswer::Yes);
    ASSERT_TRUE(MainWindowRig::click(panelButton("cmdRepair")));
    EXPECT_EQ(flow().state().rally.Session.Status[2], StageStatusRepaired);
    EXPECT_FALSE(panelButton("cmdRepair")->isEnabled());

    ASSERT_NO_FATAL_FAILURE(play(3));
    EXPECT_FALSE(carriesDamage(rig)) << "the repair left the damage in the car: "
                                     << rig.gameState()["carblock"];
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 3u);
    expectRow(rows[0], 1, QStringLiteral("02:05.42"), QStringLiteral("Finished"));
    expectBookedRow(rows[1], 2, QStringLiteral("Car repair"));
    expectRow(rows[2], 3, QStringLiteral("02:05.42"), QStringLiteral("Finished"));
    expectLog(joined({entryRequests(),
                      playedStage("first_start.asp"),
                      {{"post_retry.asp", "POST", Report::RepairRetry}},
                      playedStage("post_another.asp"),
                      closeRequests()}));
}

// The game closed with the car under way on stage 1, a little after split 1.
QString lostStageScenario()
{
    QString text = QString::fromUtf8(e2e::kDrivenStageScenario);
    const QString split = QStringLiteral("split 1 41.37\n");
    text.truncate(text.indexOf(split) + split.size());
    return text + QStringLiteral("sleep 0.5\ndrive 3000 0.5\nsleep 1\nquit\n");
}

TEST_F(MainWindowServicePark, AfterALostStageTheJumpSkipsToTheStageAfterTheServicePark)
{
    ASSERT_NO_FATAL_FAILURE(enter("Jump_Rally", 1));
    rig.setStageScenario(lostStageScenario());

    ASSERT_NO_FATAL_FAILURE(start(1));
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["splits"] == "1"; }, 30000))
        << "the game is at step " << rig.gameState()["step"] << "; " << rig.promptTexts();
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 20000));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));

    // Stage 2 is loaded with the jump offered: the service park comes before stage 3.
    ASSERT_NO_FATAL_FAILURE(waitForGo(2));
    EXPECT_EQ(flow().state().rally.Session.Status[1], StageStatusRetired);
    EXPECT_FALSE(panelButton("cmdRepair")->isEnabled());
    ASSERT_TRUE(MainWindowRig::click(panelButton("cmdJump")));
    EXPECT_EQ(flow().state().rally.CurrentStage, 3);
    EXPECT_EQ(flow().state().rally.Session.Status[2], StageStatusSkipped);

    ASSERT_NO_FATAL_FAILURE(play(3));
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));

    const auto rows = rig.timesList();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][TimesColumn::StageNumber], "1");
    EXPECT_EQ(rows[0][TimesColumn::Status], "Retired");
    EXPECT_EQ(rows[0][TimesColumn::Split1], "00:41.37");
    expectBookedRow(rows[1], 2, QStringLiteral("Skipped"));
    expectRow(rows[2], 3, QStringLiteral("02:05.42"), QStringLiteral("Finished"));
    expectLog(joined({entryRequests(),
                      {{"first_start.asp", "POST", Report::StageStart},
                       {"post_split.asp", "GET", Report::Split},
                       {"post_retry.asp", "POST", Report::GiveUp},
                       {"post_session.asp", "GET", Report::SessionCheck}},
                      playedStage("post_another.asp"),
                      closeRequests()}));
}

} // namespace
