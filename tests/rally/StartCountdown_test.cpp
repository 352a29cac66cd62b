#include "rally/StartCountdown.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rally/support/RallyRig.h"

namespace pb {
namespace {

// Stage n of the rig's rally starts at 12:(10 n):00 on the server, which keeps the driver's zone.
class StartCountdownTest : public ::testing::Test
{
protected:
    void open(int stages, const QString& prefix = {})
    {
        r.openRally(stages, prefix);
        r.flow.loader().LoadRallyStage();
        r.scheduler.runDue();
        r.flow.countdownTimer().setEnabled(true);
    }
    void at(int minute, int second)
    {
        r.clock.set(QDateTime(QDate(2024, 5, 1), QTime(12, minute, second), Qt::UTC));
    }
    void tick()
    {
        r.flow.countdown().TimeTimer_Timer();
        r.scheduler.runDue();
    }
    InstalledRally& rally() { return r.flow.mutableState().rally; }

    rig::RallyRig r;
};

TEST_F(StartCountdownTest, BeforeTheStartStageOneStandsByAndLaterStagesMayGo)
{
    open(3);
    rally().StageJumped = true;
    at(9, 30);
    tick();
    EXPECT_EQ(r.window.goCaption, "Standby");
    EXPECT_FALSE(r.window.goEnabled);
    EXPECT_FALSE(r.window.localEnabled);
    EXPECT_TRUE(r.window.calls.contains("simple 0"));
    EXPECT_EQ(r.window.countdown, "-00:00:30");
    EXPECT_EQ(r.window.clock, "01/05/2024 12:09:30");
    EXPECT_EQ(r.window.caption, "-00:00:30 - Pitboard2010 0.6 - 3.2");
    EXPECT_FALSE(rally().StageJumped);

    rally().CurrentStage = 3;
    at(29, 30);
    tick();
    EXPECT_EQ(r.window.goCaption, "GO  ss3");
    EXPECT_TRUE(r.window.goEnabled);

    // While the game's window is up nothing changes at all.
    r.window.calls.clear();
    r.window.clock.clear();
    r.game.setWindowPresent(true);
    at(35, 0);
    tick();
    EXPECT_TRUE(r.window.calls.isEmpty());
    EXPECT_TRUE(r.window.clock.isEmpty());
}

TEST_F(StartCountdownTest, AZoneThatIsNoNumberCountsAsZoneZero)
{
    r.config.GmtOffset = QStringLiteral("GMT");
    open(3);
    r.clock.set(QDateTime(QDate(2024, 5, 1), QTime(11, 9, 0), Qt::UTC)); // 12:09 on the server
    tick();
    EXPECT_EQ(r.window.countdown, "-00:01:00");
}

TEST_F(StartCountdownTest, TheStartWindowCountsDownAndAMissedStartIsBookedAt58Seconds)
{
    open(3);
    QObject::connect(&r.times, &TimesTable::rowInserted, [this](int) {
        r.flow.countdown().TimeTimer_Timer(); // a tick inside the booking books nothing more
    });
    at(9, 50);
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 10), Qt::UTC);
    QStringList captions;
    while (rally().CurrentStage == 1 && r.clock.now().secsTo(start) > -70) {
        tick();
        captions << r.window.goCaption;
        r.clock.advanceSeconds(1);
    }
    // e = -10 .. 58: the warning sound at -9, "GO  60'" at the start, "GO  05'" at 55, then the
    // booking on the tick of e = 58.
    ASSERT_EQ(captions.size(), 69);
    EXPECT_EQ(captions[10], "GO  60'");
    EXPECT_EQ(captions[65], "GO  05'");
    EXPECT_EQ(captions[67], "GO  03'");
    EXPECT_EQ(r.sound.played.size(), 2) << "at -9 and on the second tick of the window";

    EXPECT_EQ(r.pages(), (std::vector<QString>{"first_start.asp", "post_retry.asp"}));
    const QString car = r.panel.c.cmbCar.itemText(2);
    const QString pm = r.panel.c.cmbMod.currentText() + " - Legends";
    const QString tyre = QString::number(r.panel.c.cmbTyre.currentIndex());
    EXPECT_EQ(rig::keysOf(r.server.requests()[0]).join(','),
              "numero=4711,pseudo=driver,rallye=Spring_Rally,ES=1,statut=2,PM=" + pm + ",auto=" + car +
                  ",temps=08:27.00,IDCar=901,slot=2,pack=Legends,tyre=" + tyre);
    EXPECT_EQ(rig::keysOf(r.server.requests()[1]).join(','),
              "numero=4711,pseudo=driver,rallye=Spring_Rally,ES=1,statut=1,forfait=08:27.00,auto=" + car +
                  ",PM=" + pm + ",slot=2,pack=Legends");
    const SessionRecord& session = rally().Session;
    EXPECT_EQ(session.Status[1], StageStatusRetired);
    EXPECT_EQ(session.Time[1], "08:27.00");
    EXPECT_TRUE(rally().StageJumped);
    ASSERT_EQ(r.times.rowCount(), 1);
    const TimesRow& row = r.lastRow();
    EXPECT_EQ(row[TimesColumn::Name], "4711 - driver");
    EXPECT_EQ(row[TimesColumn::Split1], "--:--.--");
    EXPECT_EQ(row[TimesColumn::Time], "08:27.00");
    EXPECT_EQ(row[TimesColumn::Penalty], "Yes");
    EXPECT_EQ(row[TimesColumn::Status], "Skipped");
    EXPECT_EQ(row[TimesColumn::StageNumber], "1");
    EXPECT_EQ(row[TimesColumn::Light], "False");
    // The missed start's page names no country, as the repair's does not.
    EXPECT_TRUE(r.recorded.calls.contains("live ES=1 pays=- voiture=" + car + " PM=" + pm));
    EXPECT_TRUE(r.recorded.calls.contains("live list 1 1 Spring_Rally"));
    EXPECT_FALSE(r.flow.itinerary().stageButton(1).enabled);

    // Stage 2 is loaded; its own load clears the skipped mark.
    EXPECT_EQ(rally().CurrentStage, 2);
    EXPECT_EQ(rally().LastStageNo, 1);
    r.scheduler.advance(1000); // the server is asked about stage 1 a second later
    EXPECT_FALSE(r.flow.loader().isLoading());
    EXPECT_FALSE(rally().StageSkipped);
    EXPECT_EQ(r.panel.c.txtStage.text(), r.panel.c.cmbStage.itemText(1));
}

TEST_F(StartCountdownTest, WhileTheNextStageLoadsItsStartWaits)
{
    open(3);
    // Stage 1 is over; stage 2's load waits a second for the server's check of stage 1, while the
    // panel still shows stage 1's choices and stage 2's start window is open.
    rally().StartWindowOpened = true;
    rally().LastStageNo = 1;
    rally().CurrentStage = 2;
    r.flow.loader().LoadRallyStage();
    r.scheduler.runDue();
    ASSERT_TRUE(r.flow.loader().isLoading());
    r.window.calls.clear();
    at(20, 57);
    for (int second = 0; second < 3; ++second) {
        tick();
        r.clock.advanceSeconds(1);
    }
    EXPECT_TRUE(r.window.calls.filter(QRegularExpression("^go ")).isEmpty())
        << r.window.calls.join(", ").toStdString();
    EXPECT_EQ(r.flow.state().run.StartWindowTicks, 0);
    EXPECT_EQ(r.times.rowCount(), 0) << "no missed start booked";
    EXPECT_TRUE(r.server.requests().empty());
    EXPECT_EQ(rally().CurrentStage, 2);

    // The load's end gives the countdown back its stage.
    r.scheduler.advance(1000);
    ASSERT_FALSE(r.flow.loader().isLoading());
    tick();
    EXPECT_EQ(r.window.goCaption, "GO  00'");
    EXPECT_TRUE(r.window.goEnabled);
}

TEST_F(StartCountdownTest, AMissedLastStageEndsTheSession)
{
    for (const QString& prefix : {QString(), QStringLiteral("public_")}) {
        SCOPED_TRACE(prefix.toStdString());
        rig::RallyRig fresh;
        fresh.openRally(1, prefix);
        fresh.flow.loader().LoadRallyStage();
        fresh.scheduler.runDue();
        fresh.clock.set(QDateTime(QDate(2024, 5, 1), QTime(12, 11), Qt::UTC)); // loaded a minute late
        fresh.flow.countdown().TimeTimer_Timer();
        fresh.flow.countdown().TimeTimer_Timer(); // booked on the second window tick
        fresh.scheduler.runDue();
        EXPECT_EQ(fresh.server.pages().size(), 2u);
        EXPECT_EQ(fresh.window.calls.contains("PostAllTimes 1"), prefix.isEmpty());
        EXPECT_FALSE(fresh.flow.state().rally.RallyInProgress);
        EXPECT_FALSE(fresh.recorded.calls.contains("confirm times")) << "a missed last stage asks nothing";
    }
}

TEST_F(StartCountdownTest, AfterATestTrackStartTheBookedRowNamesTheTestTrack)
{
    open(2);
    r.flow.mutableState().run.BtbStart = true;
    r.window.testTrack = QStringLiteral("RX Hell Track");
    at(11, 0); // loaded a minute late: booked on the second window tick
    tick();
    tick();
    ASSERT_EQ(r.times.rowCount(), 1);
    EXPECT_EQ(r.lastRow()[TimesColumn::Pack], "RBR RX");
    EXPECT_EQ(r.lastRow()[TimesColumn::Stage], "RX Hell Track");
}

TEST_F(StartCountdownTest, APublicSessionEnteredLatePassesOverTheStagesThatStarted)
{
    open(3, "public_");
    rally().CarChangeAllowed = true;
    at(29, 30); // stages 1 and 2 started 19 and 9 minutes ago
    tick();
    EXPECT_EQ(rally().CurrentStage, 2);
    EXPECT_EQ(r.flow.countdownTimer().intervalMs(), 50);
    // Stage 2 is loaded once the server has been asked about stage 1; until then nothing moves.
    tick();
    EXPECT_EQ(rally().CurrentStage, 2);
    r.scheduler.advance(1000);
    tick();
    EXPECT_EQ(rally().CurrentStage, 3);
    tick();
    EXPECT_EQ(rally().CurrentStage, 3);
    EXPECT_EQ(r.flow.countdownTimer().intervalMs(), 1000);
    EXPECT_EQ(r.window.goCaption, "GO  ss3");
    EXPECT_TRUE(r.server.requests().empty());
    EXPECT_EQ(r.times.rowCount(), 0);
    EXPECT_FALSE(r.flow.itinerary().stageButton(2).enabled);

    // Past the last stage the session ends instead of loading a stage that is not there.
    rig::RallyRig late;
    late.openRally(2, "public_");
    late.flow.mutableState().rally.CarChangeAllowed = true;
    late.clock.set(QDateTime(QDate(2024, 5, 1), QTime(13, 0), Qt::UTC));
    for (int i = 0; i < 3; ++i) {
        late.flow.countdown().TimeTimer_Timer();
        late.scheduler.advance(1000);
    }
    EXPECT_FALSE(late.flow.state().rally.RallyInProgress);
    EXPECT_TRUE(late.server.requests().empty());
}

TEST_F(StartCountdownTest, AStartTimeThatCannotBeReadOpensNoWindow)
{
    open(3);
    rally().Session.StartTime[1] = "soon";
    at(10, 0);
    for (int i = 0; i < 120; ++i) {
        tick();
        r.clock.advanceSeconds(1);
    }
    EXPECT_EQ(r.window.goCaption, "Standby");
    EXPECT_TRUE(r.sound.played.isEmpty());
    EXPECT_TRUE(r.server.requests().empty());
    EXPECT_FALSE(rally().StartWindowOpened);
}

TEST_F(StartCountdownTest, OutsideARallyTheStartButtonsAreFree)
{
    r.flow.mutableState().run.RunPending = true;
    tick();
    EXPECT_EQ(r.window.goCaption, "GO");
    EXPECT_TRUE(r.window.goEnabled);
    EXPECT_TRUE(r.window.localEnabled);
    EXPECT_EQ(r.window.caption, "<base>");
    EXPECT_FALSE(r.flow.state().run.RunPending);
}

} // namespace
} // namespace pb
