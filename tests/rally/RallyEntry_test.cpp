// Entering a rally or session from the two entry buttons, with the server clock, the list windows'
// models and the installation as the program builds them.

#include "rally/RallyEntry.h"

#include <limits>

#include <gtest/gtest.h>

#include "core/Text1252.h"
#include "prep/ChoicePositions.h"
#include "rally/EventListModel.h"
#include "rally/IdleSessionTimer.h"
#include "rally/RallySession.h"
#include "rally/ServerClock.h"
#include "rally/StartFence.h"
#include "rally/support/SessionRig.h"

namespace pb {
namespace {

using rig::SessionRig;

// The server's clock this many seconds behind the PC (the PC reads 12:00:00, zone +1).
QByteArray serverClock(int pcAhead)
{
    // The server time is 12:00 UTC minus pcAhead seconds, written the way date_heure.asp answers;
    // pcAhead 10 gives 11:59:50, and a negative value puts the server ahead.
    return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)
        .addSecs(-pcAhead)
        .toString("dd/MM/yyyy HH:mm:ss")
        .toLatin1();
}

// A list window the driver closes at once, or in which the first entry is chosen.
void listWindow(SessionRig& r, bool choose, const QString& password = {})
{
    // Runs when the entry shows a list: it gets that road's list model, then enters the first row
    // with the password or closes the list; a list already closed is left as it is. It captures r
    // by reference, so the rig must outlive the entry.
    r.entryWindow.onList = [&r, choose, password](EventKind road) {
        const std::unique_ptr<EventListModel> list = r.session.eventList(road);
        if (list->isClosed()) {
            return;
        }
        if (choose) {
            list->enter(0, password);
        } else {
            list->close();
        }
    };
}

// Whether the starts are held at each request of the entry (its clock and its lists) and at each
// question it asks, in order; a start then would become the rally's first stage.
void recordHeldDuringTheEntry(SessionRig& r, QList<bool>& held)
{
    // look accepts any arguments, so the one lambda serves the server's, the lists' and the
    // prompter's hooks, and each call records whether the start fence is up at that moment.
    const auto look = [&r, &held](const auto&...) { held << r.flow.startFence().isUp(); };
    r.server.duringRequest(look);
    r.lists.duringRequest(look);
    r.panel.prompter.whileAsking(look);
}

void click(SessionRig& r, EventKind road)
{
    // Each road has its own button; advance(5000) lets the entry's scheduled steps finish.
    if (road == EventKind::Official) {
        r.session.entry().cmdChampionship_Click();
    } else {
        r.session.entry().cmdPublic_Click();
    }
    r.scheduler.advance(5000);
}

// The clock, the list of one rally or session of one stage and its installation answered, the
// stage's row written with "|" between its fields, and its first entry chosen in the list window.
void answerOneStage(SessionRig& r, EventKind road, const QString& stageRow)
{
    r.server.answer("date_heure.asp", serverClock(0));
    // Stage rows are written with "|" for readability and turned into the 0xA7 separator the
    // server rows use, while "|" remains the separator between rows, as in "head|" + row.
    const QString row = QString(stageRow).replace('|', QChar(0xA7));
    // An official entry answers three list requests (active sessions, car choice, then
    // installation with a head row), and a public entry answers two.
    if (road == EventKind::Official) {
        r.lists.answer("official_session_active.asp",
                       toWin1252(QString("Spring_Rally\u00A7-\u00A71\u00A7-\u00A720:00\u00A70\u00A70|")));
        r.lists.answer("test_car_choice.asp", "0");
        r.lists.answer("installation.asp", toWin1252("head|" + row));
    } else {
        r.lists.answer("public_session_active.asp",
                       toWin1252(QString("Evening_Run\u00A7\u00A7-\u00A71\u00A7tonight\u00A70\u00A70|")));
        r.lists.answer("public_installation.asp", toWin1252(row));
    }
    r.panel.host.rally = true;
    listWindow(r, true);
}

TEST(RallyEntryTest, TheButtonsRefuseWhileARallyIsOpenOrAStartIsUnderWay)
{
    struct Case
    {
        const char* what;
        EventKind road;
        bool rallyOpen;
        bool officialGo;
        bool publicGo;
    };
    const Case cases[] = {
        {"a rally open", EventKind::Official, true, true, true},
        {"a rally open, public", EventKind::Public, true, true, true},
        {"the official GO disabled", EventKind::Official, false, false, true},
        {"the public GO disabled", EventKind::Public, false, true, false},
    };
    // An open rally, or the road's GO being disabled, makes the click beep and send no report
    // request.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        if (c.rallyOpen) {
            r.openRally(2);
        }
        r.entryWindow.officialGo = c.officialGo;
        r.entryWindow.publicGo = c.publicGo;
        click(r, c.road);
        EXPECT_EQ(r.entryWindow.calls, QStringList{"beep"});
        EXPECT_TRUE(r.reportPages().empty());
    }
}

TEST(RallyEntryTest, TheClockToleranceDependsOnTheRoad)
{
    struct Case
    {
        const char* what;
        EventKind road;
        int pcAhead;
        bool listShown;
    };
    // Official entries accept up to 10 s of difference either way (11 s fails ahead and behind);
    // public entries accept up to 30 s (31 s ahead fails and 30 s behind passes).
    const Case cases[] = {
        {"official, 10 s ahead", EventKind::Official, 10, true},
        {"official, 11 s ahead", EventKind::Official, 11, false},
        {"official, 11 s behind", EventKind::Official, -11, false},
        {"public, 11 s ahead", EventKind::Public, 11, true},
        {"public, 20 s ahead", EventKind::Public, 20, true},
        {"public, 30 s behind", EventKind::Public, -30, true},
        {"public, 31 s ahead", EventKind::Public, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionRig r;
        r.server.answer("date_heure.asp", serverClock(c.pcAhead));
        listWindow(r, false);
        r.lists.answer("official_session_active.asp", "");
        r.lists.answer("public_session_active.asp", "");
        // No to the clock question, so a failed check ends the entry there.
        r.panel.prompter.answerNext(PromptAnswer::No);
        click(r, c.road);
        EXPECT_EQ(
            r.entryWindow.calls.contains(QString("list ") + testkit::RecordingEntryControls::name(c.road)),
            c.listShown);
        const bool asked =
            !r.panel.prompter.prompts().empty() &&
            r.panel.prompter.prompts()[0].text.startsWith("Your computer is not per hour of server");
        // The clock question is asked exactly when the list is not shown, and clockCheckFailed
        // agrees with it.
        EXPECT_EQ(asked, !c.listShown);
        EXPECT_EQ(r.session.clock().clockCheckFailed(), !c.listShown);
    }
}

TEST(RallyEntryTest, ARefusedClockResetsTheSessionAndOffersTheAdjustment)
{
    {
        SCOPED_TRACE("No: nothing opens");
        SessionRig r;
        r.server.answer("date_heure.asp", serverClock(40));
        // Set beforehand, so its clearing shows that the refusal reset the session.
        r.flow.mutableState().rally.SessionOpenFlag = true;
        r.panel.prompter.answerNext(PromptAnswer::No);
        QList<bool> held;
        recordHeldDuringTheEntry(r, held);
        click(r, EventKind::Official);
        // The fence is up at the clock request and at the question, and it is down once the entry
        // ends.
        EXPECT_EQ(held, (QList<bool>{true, true})) << "the clock and the question, after the reset";
        EXPECT_FALSE(r.flow.startFence().isUp());
        EXPECT_FALSE(r.window.startsHeld);
        EXPECT_FALSE(r.entryWindow.calls.contains("list official"));
        EXPECT_FALSE(r.flow.state().rally.SessionOpenFlag);
        EXPECT_TRUE(r.window.calls.contains("hide live"))
            << "the session was reset with the live pane hidden";
        EXPECT_TRUE(r.session.idle().isRunning()) << "the reset restarted the idle timer";
        EXPECT_EQ(r.panel.prompter.prompts()[0].icon, PromptIcon::Critical);
    }
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "Yes and the system answers late: the list opens once it has"
                          : "Yes and the adjustment succeeds: the list opens in the same click");
        SessionRig r;
        // The PC is 40 s ahead until the clock is set from the server's second answer.
        r.server.duringRequest([&](const testkit::FakeHttpTransfer::Request&) {
            const QDateTime server = r.clock.now().addSecs(r.setter.set.empty() ? -40 : 0);
            r.server.answer("date_heure.asp", server.toString("dd/MM/yyyy HH:mm:ss").toLatin1());
        });
        r.lists.answer("official_session_active.asp", "");
        listWindow(r, false);
        // A slow setter holds its answer until answerHeld, and the list opens only after that.
        r.setter.slow = late;
        r.panel.prompter.answerNext(PromptAnswer::Yes); // M2
        r.panel.prompter.answerNext(PromptAnswer::Yes); // the server's time
        click(r, EventKind::Official);
        if (late) {
            EXPECT_FALSE(r.entryWindow.calls.contains("list official")) << "not before the answer";
            r.setter.answerHeld();
        }
        // The clock is set exactly once, whether the answer comes at once or late.
        EXPECT_EQ(r.setter.set.size(), 1u);
        EXPECT_EQ(r.panel.prompter.prompts().back().text, "Date and Hour updated !");
        EXPECT_FALSE(r.session.clock().clockCheckFailed());
        EXPECT_TRUE(r.entryWindow.calls.contains("list official"));
    }
    {
        SCOPED_TRACE("Yes and the system refuses: nothing opens");
        SessionRig r;
        r.server.answer("date_heure.asp", serverClock(40));
        // A refusal text makes the setter fail, so the entry ends with the fence down and the
        // clock check still failed.
        r.setter.refusal = "Automatic time synchronization is enabled";
        r.panel.prompter.answerNext(PromptAnswer::Yes);
        r.panel.prompter.answerNext(PromptAnswer::Yes);
        click(r, EventKind::Official);
        EXPECT_FALSE(r.flow.startFence().isUp()) << "the entry is over";
        EXPECT_TRUE(r.panel.prompter.prompts().back().text.startsWith(
            "The date and hour were not able to be updated!"));
        EXPECT_TRUE(r.session.clock().clockCheckFailed());
        EXPECT_FALSE(r.entryWindow.calls.contains("list official"));
    }
}

TEST(RallyEntryTest, AListClosedWithoutChoosingGivesTheFreeChoiceBack)
{
    SessionRig r;
    r.server.answer("date_heure.asp", serverClock(0));
    r.lists.answer("official_session_active.asp", "");
    listWindow(r, false);
    r.flow.mutableState().rally.InfoReport = "old";
    r.session.idle().restart();
    QList<bool> held;
    recordHeldDuringTheEntry(r, held);
    click(r, EventKind::Official);
    // The fence is up at both requests of the entry, the clock and the list, and down once the
    // list is closed.
    EXPECT_EQ(held, (QList<bool>{true, true})) << "the clock and the list";
    EXPECT_FALSE(r.flow.startFence().isUp());
    EXPECT_FALSE(r.window.startsHeld) << "the free choice's starts are back";
    EXPECT_EQ(r.entryWindow.calls, (QStringList{"entry official 0", "entry official 0", "list official",
                                                "entry official 1", "hide picture"}));
    EXPECT_TRUE(r.window.calls.contains("driver"));
    EXPECT_FALSE(r.session.idle().isRunning()) << "entering stops the idle timer";
    // Entering clears the old InfoReport even though nothing was chosen.
    EXPECT_EQ(r.flow.state().rally.InfoReport, "");
    EXPECT_TRUE(r.recorded.calls.contains("jump 0"));
    EXPECT_FALSE(r.flow.state().rally.RallyInProgress);
}

TEST(RallyEntryTest, AnInstalledRallyLoadsItsFirstStage)
{
    SessionRig r;
    r.server.answer("date_heure.asp", serverClock(0));
    r.lists.answer("official_session_active.asp",
                   toWin1252(QString("Spring_Rally\u00A7-\u00A72\u00A7-\u00A720:00\u00A70\u00A70|")));
    r.lists.answer("test_car_choice.asp", "0");
    // A head row, then two stage rows separated by "|".
    r.lists.answer(
        "installation.asp",
        toWin1252(QString("head|1\u00A70\u00A71\u00A70\u00A701/05/2024 12:10:00\u00A70\u00A70\u00A7Legends"
                          "\u00A72\u00A7901\u00A70|1\u00A71\u00A71\u00A70\u00A701/05/2024 12:20:00\u00A70"
                          "\u00A70\u00A7Legends\u00A72\u00A7902\u00A70")));
    r.panel.host.rally = true;
    listWindow(r, true);
    // Set beforehand, so its clearing shows that the first stage's load resets it.
    r.flow.mutableState().rally.StartWindowOpened = true;
    QList<bool> held;
    recordHeldDuringTheEntry(r, held);
    // Clicked without advance, so the fence can be checked before the scheduled load finishes.
    r.session.entry().cmdChampionship_Click();
    // No start from the clock's request to the first stage's load, which takes the fence over.
    EXPECT_GE(held.size(), 4) << "the clock, the list, the car class, the installation";
    EXPECT_FALSE(held.contains(false));
    // After the click the fence is held for StageChange and no longer for Entry: the stage load
    // has taken it over.
    EXPECT_TRUE(r.flow.startFence().holds(StartFence::Reason::StageChange));
    EXPECT_FALSE(r.flow.startFence().holds(StartFence::Reason::Entry));
    // Once the load completes, the fence is down and stage 1 can be started.
    r.scheduler.advance(5000);
    EXPECT_FALSE(r.flow.startFence().isUp()) << "stage 1 is offered once loaded";

    const InstalledRally& rally = r.flow.state().rally;
    EXPECT_TRUE(rally.RallyInProgress);
    EXPECT_EQ(rally.CurrentStage, 1);
    EXPECT_FALSE(rally.StartWindowOpened);
    EXPECT_TRUE(r.window.calls.contains("labels SS1  Harwood Forest"))
        << r.window.calls.join("\n").toStdString();
    EXPECT_TRUE(r.recorded.calls.contains("index Spring_Rally driver 0"))
        << "the first load opens the live index";
    const QStringList& parts = r.recorded.calls;
    // The live selector is emptied before the live index opens.
    EXPECT_LT(parts.indexOf("live list 0 0 Spring_Rally"), parts.indexOf("index Spring_Rally driver 0"))
        << "the live selector is emptied before the first stage";
    EXPECT_EQ(r.panel.c.cmbPack.currentText(), "Legends");
    // Only the clock goes to the report server; the session lists and the installation go through
    // the lists server.
    EXPECT_EQ(r.reportPages(), std::vector<QString>{"date_heure.asp"});
    EXPECT_EQ(r.lists.pages(), (std::vector<QString>{"official_session_active.asp", "test_car_choice.asp",
                                                     "installation.asp"}));
}

// A rally or session whose itinerary names a surface past the mod list is refused at its
// installation: no stage is loaded, where turning that surface into the mod list's position used to
// overflow.
TEST(RallyEntryTest, AnItineraryThatSelectsNoModLoadsNoStage)
{
    // Stage 1 with the largest surface there is.
    const QString officialRow = "1|0|2147483647|0|01/05/2024 12:10:00|0|0|Legends|2|901|0";
    const QString publicRow = "1|0|2147483647|0|01/05/2024 12:10:00|0|Legends|0|0";
    for (const EventKind road : {EventKind::Official, EventKind::Public}) {
        const bool official = road == EventKind::Official;
        SCOPED_TRACE(official ? "official" : "public");
        SessionRig r;
        // The stage row's surface is past the mod list, so the installation is refused.
        answerOneStage(r, road, official ? officialRow : publicRow);
        click(r, road);

        EXPECT_FALSE(r.flow.state().rally.RallyInProgress);
        EXPECT_EQ(r.panel.prompter.prompts().back().text,
                  official ? "Rally installation inalienable" : "Session installation inalienable");
        EXPECT_FALSE(r.window.calls.join("\n").contains("labels")) << "no stage was loaded";
        EXPECT_TRUE(r.recorded.calls.filter("index").isEmpty()) << "no live index was opened";
        // The refused entry still hands the starts back to the free choice.
        EXPECT_FALSE(r.flow.startFence().isUp()) << "the free choice's starts are back";
    }
}

// A service park of any number but 0 comes before its stage, as a server that numbers its parks
// writes them, and a light that names neither night nor dusk is daylight. Installed and loaded,
// the first stage shows its park in the itinerary and on its bold stage button, and its light in
// the itinerary, the light label and the light list, which the start prepares the game folder
// from: daylight, never the driver's own night.
TEST(RallyEntryTest, AParkOfAnyNumberIsAServiceParkAndALightOfNoNameIsDaylightOnceLoaded)
{
    struct Case
    {
        EventKind road;
        int park;
        int light;
        int lightEntry; // of the light list
        const char* lightName;
    };
    // kMax as park and light shows that the largest value is handled like any other nonzero park
    // and any unnamed light.
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {EventKind::Official, 2, 5, choice::LightDaylight, "Daylight"},
        {EventKind::Public, -1, -1, choice::LightDaylight, "Daylight"},
        {EventKind::Official, kMax, kMax, choice::LightDaylight, "Daylight"},
        {EventKind::Public, 0, choice::LightDusk, choice::LightDusk, "Dusk"},
    };
    for (const Case& c : cases) {
        const bool official = c.road == EventKind::Official;
        SCOPED_TRACE(QString("%1 park %2 light %3")
                         .arg(official ? "official" : "public")
                         .arg(c.park)
                         .arg(c.light)
                         .toStdString());
        SessionRig r;
        // The official row puts the park sixth and the light last; the public row puts the light
        // eighth and the park last.
        const QString row =
            official ? QString("1|0|1|0|01/05/2024 12:10:00|%1|0|Legends|2|901|%2").arg(c.park).arg(c.light)
                     : QString("1|0|1|0|01/05/2024 12:10:00|0|Legends|%2|%1").arg(c.park).arg(c.light);
        answerOneStage(r, c.road, row);
        ChoicePanelControls& panel = r.panel.c;
        // The driver picks night first, so the test shows that the loaded stage's light replaces
        // that choice.
        panel.cmbNight.setCurrentIndex(choice::LightNight); // the driver's own choice
        click(r, c.road);

        const InstalledRally& rally = r.flow.state().rally;
        EXPECT_TRUE(rally.RallyInProgress);
        // Any park number but 0 is a service park, including -1 and kMax.
        const bool park = c.park != 0;
        const ItineraryRow start{"Start " + rally.Session.Name, ItineraryRow::Ends};
        const ItineraryRow servicePark{"\u00BB\u00BB\u00BB SERVICE PARK \u00AB\u00AB\u00AB",
                                       ItineraryRow::ServiceParkIcon};
        const ItineraryRow stage{QString("SS1 Harwood Forest (6.1 Km) - Gravel Mod - Good conditions - ") +
                                     c.lightName,
                                 ItineraryRow::StageIcon};
        const ItineraryRow end{"End " + rally.Session.Name, ItineraryRow::Ends};
        // The service-park row sits between the start and the stage only when there is a park.
        const auto rows = park ? std::vector{start, servicePark, stage, end} : std::vector{start, stage, end};
        EXPECT_EQ(r.flow.itinerary().rows(), rows);
        EXPECT_EQ(r.flow.itinerary().stageButton(1), (StageButton{.enabled = true, .bold = park}));
        EXPECT_EQ(rally.Session.Assistance[1], park);
        // The tyre list is shown only when the stage has a service park.
        EXPECT_EQ(panel.cmbTyre.isVisible(), park) << "tyres are chosen at a service park";
        EXPECT_EQ(r.window.live.light, c.lightName);
        EXPECT_EQ(panel.txtNight.text(), c.lightName);
        EXPECT_EQ(panel.cmbNight.currentIndex(), c.lightEntry);
    }
}

} // namespace
} // namespace pb
