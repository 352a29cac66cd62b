// Official rallies of three stages with cumulative damage through the program's own main window:
// the car's damage carried from one stage to the next and cleared by a service park, the Repair
// button giving up a stage for a sound car, and the Jump button after a lost stage. The stand-in
// game damages its car through its scenario; its state file shows the car block the next game
// starts with. The stand-in server's raw log is read back against the report table.

#include <gtest/gtest.h>

#include "e2e/support/MainWindowRallySteps.h"

namespace {

using namespace pb;
using e2e::ExpectedRequest;
using e2e::MainWindowRig;
using e2e::playStage;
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

// The requests of a stage played to its finish: its start, two splits, the finish; then the
// server is asked whether it holds every time, after stage 1 and after the last stage only.
std::vector<ExpectedRequest> playedStage(const char* startPage, bool checked = true)
{
    std::vector<ExpectedRequest> requests{
        {startPage, "POST", Report::StageStart},
        {"post_split.asp", "GET", Report::Split},
        {"post_split.asp", "GET", Report::Split},
        {"post_end.asp", "GET", Report::Finish},
    };
    if (checked) {
        requests.push_back({"post_session.asp", "GET", Report::SessionCheck});
    }
    return requests;
}

std::vector<ExpectedRequest> entryRequests()
{
    return {
        {"date_heure.asp", "GET", Report::ServerClock},
        {"official_session_active.asp", "GET", Report::OfficialList},
        {"test_car_choice.asp", "GET", Report::CarClassQuery},
        {"installation.asp", "GET", Report::OfficialInstall},
    };
}

// The end of the rally: every time posted, the close.
std::vector<ExpectedRequest> closeRequests()
{
    return {{"post_all_times.asp", "GET", std::nullopt}, {"post_close.asp", "POST", Report::FullClose}};
}

std::vector<ExpectedRequest> joined(std::initializer_list<std::vector<ExpectedRequest>> parts)
{
    std::vector<ExpectedRequest> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void expectRow(const TimesRow& row, int stage, const QString& time, const QString& status)
{
    SCOPED_TRACE("row of stage " + std::to_string(stage));
    EXPECT_EQ(row[TimesColumn::StageNumber], QString::number(stage));
    EXPECT_EQ(row[TimesColumn::Time], time);
    EXPECT_EQ(row[TimesColumn::Status], status);
}

class MainWindowServicePark : public ::testing::Test
{
protected:
    // Logged in to championships, the rally entered with class 2.
    void enter(const char* rallyName, int park)
    {
        if (!rig.startDisplay()) {
            GTEST_SKIP() << "needs Xvfb";
        }
        ASSERT_TRUE(rig.setUp(rallyScenario(rallyName, park)));
        rig.setStageScenario(damagedStageScenario());
        ASSERT_NO_FATAL_FAILURE(rig.login(2));
        afterLogin = rig.server.requests().size();
        ASSERT_NO_FATAL_FAILURE(e2e::enterOfficialRally(rig, 2));
        ASSERT_EQ(flow().state().rally.DamageMode, 2);
    }

    RallyFlow& flow() { return rig.root->rally()->flow(); }
    QPushButton* panelButton(const char* name)
    {
        return rig.button(PaneSlot::ChampionshipControls, QString::fromLatin1(name));
    }

    void play(int stage) { playStage(rig, PaneSlot::ChampionshipControls, "cmdGo", stage); }

    void expectLog(const std::vector<ExpectedRequest>& expected)
    {
        EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
        e2e::expectRequests(rig.server.requests(), afterLogin, expected);
    }

    MainWindowRig rig;
    std::size_t afterLogin = 0;
};

TEST_F(MainWindowServicePark, TheDamageIsCarriedToTheNextStageAndClearedAtTheServicePark)
{
    ASSERT_NO_FATAL_FAILURE(enter("Autumn_Rally", 1));

    ASSERT_NO_FATAL_FAILURE(play(1));
    EXPECT_TRUE(carriesDamage(rig)) << rig.gameState()["carblock"];

    // Stage 2 starts from the car as stage 1 left it; the game itself damages nothing this time.
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));
    ASSERT_NO_FATAL_FAILURE(e2e::waitForGo(rig, PaneSlot::ChampionshipControls, "cmdGo", 2));
    EXPECT_TRUE(panelButton("cmdRepair")->isEnabled()) << "a repair is offered before a stage with damage";
    ASSERT_NO_FATAL_FAILURE(play(2));
    EXPECT_TRUE(carriesDamage(rig)) << "the damage of stage 1 is not in the car of stage 2: "
                                    << rig.gameState()["carblock"];

    // Stage 3 follows the service park: a sound car, and nothing to repair.
    ASSERT_NO_FATAL_FAILURE(e2e::waitForGo(rig, PaneSlot::ChampionshipControls, "cmdGo", 3));
    EXPECT_FALSE(panelButton("cmdRepair")->isEnabled());
    EXPECT_FALSE(panelButton("cmdJump")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(play(3));
    EXPECT_FALSE(carriesDamage(rig)) << "the service park did not repair the car: "
                                     << rig.gameState()["carblock"];
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));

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
    ASSERT_NO_FATAL_FAILURE(e2e::waitForGo(rig, PaneSlot::ChampionshipControls, "cmdGo", 2));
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
    EXPECT_EQ(rows[1][TimesColumn::StageNumber], "2");
    EXPECT_EQ(rows[1][TimesColumn::Status], "Car repair");
    EXPECT_NE(rows[1][TimesColumn::Time], "");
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

    ASSERT_NO_FATAL_FAILURE(e2e::startStage(rig, PaneSlot::ChampionshipControls, "cmdGo", 1));
    ASSERT_TRUE(spinUntil([&] { return rig.gameState()["splits"] == "1"; }, 30000))
        << "the game is at step " << rig.gameState()["step"] << "; " << rig.promptTexts();
    ASSERT_TRUE(spinUntil([&] { return !rig.gameRuns(); }, 20000));
    rig.setStageScenario(QString::fromUtf8(e2e::kDrivenStageScenario));

    // Stage 2 is loaded with the jump offered: the service park comes before stage 3.
    ASSERT_NO_FATAL_FAILURE(e2e::waitForGo(rig, PaneSlot::ChampionshipControls, "cmdGo", 2));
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
    EXPECT_EQ(rows[1][TimesColumn::StageNumber], "2");
    EXPECT_EQ(rows[1][TimesColumn::Status], "Skipped");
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
