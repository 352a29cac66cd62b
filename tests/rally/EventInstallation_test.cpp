/*
 * Drives the official and public event lists end to end against a fake server, prompter, registry
 * and class picker. The tests check which pages are requested with which keys, which prompts
 * appear, and what ends up in the InstalledRally. Each test builds an InstallRig, scripts the fake
 * server's answer for each page, opens a list with list(), then calls enter(). The recorded
 * requests, prompts and window calls are then compared with the rally state. Itinerary answers are
 * built from the stage-row constants joined with bars, and official ones carry a leading head
 * field that public ones lack.
 */
#include "rally/EventInstallation.h"

#include <limits>

#include <gtest/gtest.h>

#include "core/Messages.h"
#include "core/Text1252.h"
#include "fakes/FakeHttpTransfer.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/RecordingEntry.h"
#include "prep/StageCatalogue.h"
#include "prep/support/GameFolder.h"
#include "rally/EventListModel.h"
#include "rally/RallyConfig.h"
#include "rally/RallyState.h"
#include "rally/support/RallyRig.h"

namespace pb {
namespace {

// Lets fixtures write the field separator as §: each one becomes the code point 0xA7 before
// toWin1252 encodes the text. The QString copy is needed because replace works in place on a
// non-const string.
QByteArray answer(const QString& text)
{
    return toWin1252(QString(text).replace(QLatin1String("§"), QString(QChar(0xA7))));
}

// Official itinerary rows. By the column table of the itinerary test, column 2 is surface, 3
// weather, 4 start time, 5 service park, 6 damage, 7 pack, 8 car, 9 car id and 10 light. So
// kStage2 gives stage 2 of the first test the surface 2, weather 3, service park 1, car -1, car id
// 902 and light 1 it checks.
const char* const kStage1 = "1§0§1§0§01/05/2024 12:10:00§0§0§Legends§2§901§0";
const char* const kStage2 = "1§1§2§3§01/05/2024 12:20:00§1§1§Legends§-1§902§1";
// Public rows have no car or car id: column 5 is damage, 6 the pack, 7 light and 8 service park.
// So kPublicStage2 installs damage 2, pack Legends, light 2 and service park 1 for stage 2.
const char* const kPublicStage1 = "2§0§0§0§01/05/2024 20:00:00§0§§0§0";
const char* const kPublicStage2 = "2§1§0§1§01/05/2024 20:10:00§2§Legends§2§1";

// The official and public windows over a scratch game folder and a recording server.
struct InstallRig
{
    // Legends has version 2 in both Config_P.ini and the registry, while Old has 5 and 4, which
    // the outdated-pack case relies on. Each list answers with one open event: official
    // Spring_Rally, whose next time 20:00 is checked, and public Evening_Run, whose password field
    // is pw.
    InstallRig()
    {
        stages.InitStages();
        game.write("Eyoda7698/Config_P.ini", "[Legends]\r\nversion=2\r\n[Old]\r\nversion=5\r\n");
        registry.setString(kPacksRegistryKey, "Legends", "2");
        registry.setString(kPacksRegistryKey, "Old", "4");
        config.ServerBaseUrl = "http://server.test/";
        config.AccountNumber = "4711";
        config.LoginName = "driver";
        config.Password = "s&cret";
        server.answer("official_session_active.asp", answer("Spring_Rally§-§2§-§20:00§2§1|"));
        server.answer("public_session_active.asp", answer("Evening_Run§pw§-§2§tonight§0§1|"));
    }

    // Each call replaces the previous model, destroying it. Because load() requests the kind's
    // session_active page here, the list's own request is always the first one recorded.
    EventListModel& list(EventKind kind)
    {
        model = std::make_unique<EventListModel>(
            kind, EventListModel::Deps{server, config, prompter, messages, window, installation});
        model->load();
        return *model;
    }
    std::vector<QString> pages() const { return server.pages(); }
    // Only the first request to the page is read, so a page asked twice shows the keys of its
    // first call; a page never asked gives an empty list.
    QStringList keys(const QString& page) const
    {
        for (const auto& r : server.requests()) {
            if (r.page() == page) {
                return rig::keysOf(r);
            }
        }
        return {};
    }

    ScratchGame game;
    StageTable stages;
    testkit::FakeHttpTransfer server;
    testkit::FakePrompter prompter;
    MessageTexts messages;
    testkit::FakeRegistryReader registry;
    testkit::RecordingEntryControls window;
    testkit::ScriptedCarClassPicker picker;
    RallyConfig config;
    InstalledRally rally;
    // Declared after every member it is built from, since members are constructed in declaration
    // order; the {} argument is passed value-initialised.
    EventInstallation installation{
        rally, {server, config, prompter, messages, stages, registry, game.path(), {}, picker, window}};
    // Kept in the rig so tests that only call list(...).enter() can still reach the model
    // afterwards through rig.model.
    std::unique_ptr<EventListModel> model;
};

TEST(EventInstallationTest, AnOfficialRallyIsListedChosenWithItsClassAndInstalled)
{
    InstallRig rig;
    // Answer 1 brings up the class dialog, and click 2 picks JWRC, which is sent as CarChoice=2
    // and stored in SentCarChoice.
    rig.server.answer("test_car_choice.asp", "1");
    rig.server.answer("installation.asp", answer(QString("head|") + kStage1 + "|" + kStage2));
    rig.picker.clicks = {2};
    rig.rally.Session.CarId[3] = 777; // a stage the rally does not have keeps what it had

    EventListModel& list = rig.list(EventKind::Official);
    // Spring_Rally is shown with a space, while the raw id with its underscore stays in RallyId
    // and in the request keys.
    EXPECT_EQ(list.view().entries, QStringList{"CARRIER MODE - Spring Rally"});
    EXPECT_EQ(list.view().nextTime, "20:00");
    EXPECT_TRUE(list.view().enterEnabled);
    list.enter(0);

    // The requests come in order: the list, the car choice test, then the registration. With car
    // choice 1, test_asphalte.asp is never asked for.
    EXPECT_EQ(rig.pages(), (std::vector<QString>{"official_session_active.asp", "test_car_choice.asp",
                                                 "installation.asp"}));
    EXPECT_EQ(rig.keys("official_session_active.asp"),
              (QStringList{"autorisation=1", "version=0.6", "numero=4711", "pseudo=driver", "mdp=s&cret"}));
    EXPECT_EQ(rig.keys("test_car_choice.asp"), QStringList{"rallye=Spring_Rally"});
    EXPECT_EQ(rig.keys("installation.asp"), (QStringList{"rallye=Spring_Rally", "nbr_es=2", "pseudo=driver",
                                                         "numero=4711", "CarChoice=2", "RallyMod=1"}));
    // Only the commitment question is prompted: a successful installation adds no message after
    // it.
    ASSERT_EQ(rig.prompter.prompts().size(), 1u);
    EXPECT_TRUE(
        rig.prompter.prompts()[0].text.endsWith("Please confirm your participation in rally : Spring Rally"));
    EXPECT_EQ(rig.prompter.prompts()[0].title, "Online");
    ASSERT_EQ(rig.picker.shown.size(), 1u);
    EXPECT_EQ(rig.picker.shown[0].options()[2].caption, "JWRC");

    const InstalledRally& r = rig.rally;
    EXPECT_TRUE(r.RallyInProgress);
    EXPECT_TRUE(r.SessionOpenFlag);
    EXPECT_EQ(r.RallyId, "Spring_Rally");
    EXPECT_EQ(r.Session.Name, "Spring Rally");
    EXPECT_EQ(r.StageCount, 2);
    EXPECT_EQ(r.CurrentStage, 1);
    EXPECT_EQ(r.DamageMode, 2);
    EXPECT_EQ(r.RallyMod, 1);
    EXPECT_EQ(r.SentCarChoice, 2);
    EXPECT_EQ(r.PagePrefix, "");
    EXPECT_EQ(r.Session.Stage[2], 1);
    EXPECT_EQ(r.Session.Surface[2], 2);
    EXPECT_EQ(r.Session.Weather[2], 3);
    EXPECT_EQ(r.Session.ServicePark[2], 1);
    EXPECT_EQ(r.Session.Car[1], 2);
    EXPECT_EQ(r.Session.Car[2], -1);
    EXPECT_EQ(r.Session.CarId[2], 902);
    EXPECT_EQ(r.Session.Light[2], 1);
    EXPECT_EQ(r.Session.StartTime[2], "01/05/2024 12:20:00");
    EXPECT_EQ(r.Session.CarId[3], 0) << "the results and car ids of the session before are cleared";
    EXPECT_TRUE(list.isClosed());
    // The list window is told to show its leave button before the entry is reported.
    EXPECT_EQ(rig.window.calls, (QStringList{"leave button official", "entry official 1"}));
}

// The list window's loading label is not shown under the commitment's question or the class
// dialog: only once the registration goes out.
TEST(EventInstallationTest, LoadingShowsOnlyOnceTheCommitmentAndTheClassAreSettled)
{
    InstallRig rig;
    rig.server.answer("test_car_choice.asp", "1");
    rig.server.answer("installation.asp", answer(QString("head|") + kStage1 + "|" + kStage2));
    EventListModel& list = rig.list(EventKind::Official);
    std::vector<std::string> shown;
    // Records, at each hook in the order they fire, whether the list is showing its loading label
    // at that moment.
    const auto note = [&](const std::string& when) {
        shown.push_back(when + (list.view().loadingShown ? " loading" : " -"));
    };
    rig.prompter.whileAsking([&] { note("commitment"); });
    rig.picker.whileShown = [&] { note("class"); };
    rig.server.duringRequest([&](const testkit::FakeHttpTransfer::Request& request) {
        if (request.page() == "installation.asp") {
            note("registration");
        }
    });
    list.enter(0);
    EXPECT_EQ(shown, (std::vector<std::string>{"commitment -", "class -", "registration loading"}));
    EXPECT_TRUE(rig.rally.RallyInProgress);
}

TEST(EventInstallationTest, RefusedAndFailedInstallationsLeaveTheRallyClosed)
{
    const QString row1 = kStage1;
    struct Case
    {
        const char* what;
        const char* carChoice;
        const char* tarmac;
        QString answer;
        const char* message; // the start of the one message after the confirmation
        int storedStages;    // stages of the itinerary written before the refusal
        // False only where the failure comes before installation.asp is requested, as with six
        // tarmac options.
        bool asksInstallation = true;
    };
    // Every case fails after the commitment, so exactly two prompts appear: the question and one
    // critical message. A row missing sends nbr_es=2 with one row, and the BTB case fails on its
    // second row, so stage 1 is stored in both. The outdated pack sits on the first row, so
    // nothing is stored.
    const Case cases[] = {
        {"a second installation", "0", "", "AlreadyRegistered", "You have already participated", 0},
        {"no car registered", "0", "", "CarNotRegistered", "You didn't choose a car", 0},
        {"a short answer", "0", "", "ok", "Rally installation inalienable", 0},
        {"no answer", "0", "", "", "Rally installation inalienable", 0},
        {"a row missing", "0", "", "head|" + row1, "Rally installation inalienable", 1},
        {"a missing BTB archive at stage 2", "0", "",
         "head|" + row1 + "|10§6§1§0§01/05/2024 12:20:00§0§0§§-1§902§0",
         "Please install Addon BTB Stages (2) to be able to participate in this session.", 1},
        {"an outdated car pack", "0", "", "head|1§0§1§0§01/05/2024 12:10:00§0§0§Old§2§901§0|" + row1,
         "a PACK Old not installed", 0},
        {"a start time that is no date", "0", "", "head|1§0§1§0§soon§0§0§§2§901§0|" + row1,
         "Rally installation inalienable", 0},
        {"six tarmac options", "4", "1|2|3|4|5|6|", "head|" + row1 + "|" + row1,
         "Rally installation inalienable", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallRig rig;
        rig.server.answer("test_car_choice.asp", c.carChoice);
        rig.server.answer("test_asphalte.asp", c.tarmac);
        rig.server.answer("installation.asp", answer(c.answer));
        rig.list(EventKind::Official).enter(0);

        EXPECT_FALSE(rig.rally.RallyInProgress);
        ASSERT_EQ(rig.prompter.prompts().size(), 2u);
        EXPECT_TRUE(rig.prompter.prompts()[1].text.startsWith(c.message))
            << rig.prompter.prompts()[1].text.toStdString();
        EXPECT_EQ(rig.prompter.prompts()[1].icon, PromptIcon::Critical);
        // StartTime[1] holds a value only when stage 1 was written before the failure, which is
        // what storedStages records.
        EXPECT_EQ(rig.rally.Session.StartTime[1].isEmpty(), c.storedStages < 1);
        EXPECT_TRUE(rig.model->isClosed());
        const auto pages = rig.pages();
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "installation.asp"), c.asksInstallation ? 1 : 0);
    }
}

// Every number of an itinerary row selects an entry of a list or table (the mod list from its
// second entry, the weather and damage lists, the pack's eight car slots or the driver's own car):
// a number that selects nothing fails the installation as a row that cannot be read, and nothing
// is installed, so no stage is loaded. A surface of the largest number used to overflow when the
// stage loading turned it into the mod list's position. Any service park other than 0 is one, as
// the server may number them, and a light that names neither night nor dusk is daylight: neither
// refuses the rally.
TEST(EventInstallationTest, ItineraryNumbersAreInstalledOnlyWhenTheySelectAnEntry)
{
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    struct Field
    {
        const char* name;
        int officialColumn;
        int publicColumn; // -1: a public row has none
        // Member pointer into SessionRecord, so one loop can read any per-stage array at stage 1.
        PerStage<int> SessionRecord::*stored;
        std::vector<int> accepted; // installed as sent: the first and the last entry
        std::vector<int> refused;
        // Values that still install but are stored as 0; only light uses it.
        std::vector<int> installedAsZero = {};
    };
    // The accepted lists bracket each range: surface 0 to 5, weather 0 to 7, damage 0 to 3 and car
    // -1 to 7 install, while the values just outside and the int extremes are refused. Service
    // park and car id accept every value tried. Light keeps 0 to 2 and writes 0 for anything else.
    const Field fields[] = {
        {"surface", 2, 2, &SessionRecord::Surface, {0, 5}, {kMax, kMin, -1, 6}},
        {"weather", 3, 3, &SessionRecord::Weather, {0, 7}, {kMax, kMin, -1, 8}},
        {"service park", 5, 8, &SessionRecord::ServicePark, {0, 1, 2, -1, kMax, kMin}, {}},
        {"damage", 6, 5, &SessionRecord::Damage, {0, 3}, {kMax, kMin, -1, 4}},
        {"car", 8, -1, &SessionRecord::Car, {-1, 7}, {kMax, kMin, -2, 8}},
        {"car id", 9, -1, &SessionRecord::CarId, {kMin, kMax}, {}},
        {"light", 10, 7, &SessionRecord::Light, {0, 1, 2}, {}, {3, 5, -1, kMax, kMin}},
    };
    // Builds a rally whose stage 1 has one column replaced by the value and whose stage 2 is the
    // fixture's own, so any failure comes from that column. Car choice 0 keeps the class dialog
    // away, public answers omit the head field, and pw is the public session's password.
    const auto install = [](EventKind kind, int column, int value) {
        const bool official = kind == EventKind::Official;
        QStringList stage1 = QString(official ? kStage1 : kPublicStage1).split("§");
        stage1[column] = QString::number(value);
        const QString itinerary = stage1.join("§") + "|" + (official ? kStage2 : kPublicStage2);
        auto rig = std::make_unique<InstallRig>();
        rig->server.answer("test_car_choice.asp", "0");
        rig->server.answer(official ? "installation.asp" : "public_installation.asp",
                           answer(official ? "head|" + itinerary : itinerary));
        rig->list(kind).enter(0, "pw");
        return rig;
    };
    for (const EventKind kind : {EventKind::Official, EventKind::Public}) {
        const bool official = kind == EventKind::Official;
        for (const Field& field : fields) {
            const int column = official ? field.officialColumn : field.publicColumn;
            // Car and car id have no public column, so they are only tried on official rows.
            if (column < 0) {
                continue;
            }
            const auto trace = [&](int value, const char* outcome) {
                return QString("%1 %2 %3 %4")
                    .arg(official ? "official" : "public", field.name)
                    .arg(value)
                    .arg(outcome)
                    .toStdString();
            };
            const auto expectInstalled = [&](int value, int stored) {
                const auto rig = install(kind, column, value);
                EXPECT_TRUE(rig->rally.RallyInProgress);
                EXPECT_EQ((rig->rally.Session.*field.stored)[1], stored);
            };
            for (const int value : field.accepted) {
                SCOPED_TRACE(trace(value, "accepted"));
                expectInstalled(value, value);
            }
            for (const int value : field.installedAsZero) {
                SCOPED_TRACE(trace(value, "installed as 0"));
                expectInstalled(value, 0);
            }
            // A refused value must leave the rally closed with no stage stored and fail with the
            // kind's own critical message. It must also never reach the leave-button step, and it
            // must close the list.
            for (const int value : field.refused) {
                SCOPED_TRACE(trace(value, "refused"));
                const auto rig = install(kind, column, value);
                EXPECT_FALSE(rig->rally.RallyInProgress);
                EXPECT_FALSE(rig->rally.SessionOpenFlag);
                const auto& prompts = rig->prompter.prompts();
                ASSERT_FALSE(prompts.empty());
                EXPECT_EQ(prompts.back().text,
                          official ? "Rally installation inalienable" : "Session installation inalienable");
                EXPECT_EQ(prompts.back().icon, PromptIcon::Critical);
                EXPECT_TRUE(rig->rally.Session.StartTime[1].isEmpty()) << "no stage of it is stored";
                EXPECT_FALSE(rig->window.calls.join(",").contains("leave button"));
                EXPECT_TRUE(rig->model->isClosed());
            }
        }
    }
}

TEST(EventInstallationTest, CancelAtTheCommitmentSendsNothingAndKeepsTheRallyAsItWas)
{
    InstallRig rig;
    // Cancel at the commitment question: nothing after the list request is sent, and the rally
    // keeps its earlier values.
    rig.prompter.answerNext(PromptAnswer::Cancel);
    rig.rally.RallyId = "Before";
    rig.list(EventKind::Official).enter(0);
    EXPECT_EQ(rig.pages(), std::vector<QString>{"official_session_active.asp"});
    EXPECT_EQ(rig.rally.RallyId, "Before");
    EXPECT_EQ(rig.rally.StageCount, 0);
    EXPECT_EQ(rig.rally.DamageMode, 0);
    EXPECT_TRUE(rig.model->isClosed());
}

TEST(EventInstallationTest, TheCarOptionSentFollowsTheDialogShown)
{
    struct Case
    {
        const char* what;
        const char* carChoice;
        const char* tarmac;
        std::vector<int> clicks;
        bool pressContinue;
        int sent;
        int dialogs;
    };
    // Car choice 0 or 9 shows no dialog and sends 0. Choice 4 splits the tarmac answer at each bar
    // into options, an empty one disabled: A||B|C| starts on option 1, and a click on disabled
    // option 2 keeps 1. The answer |B| starts on 2, and A, with no bar, shows no dialog. Closing
    // the class dialog instead of pressing Continue sends 0.
    const Case cases[] = {
        {"no dialog", "0", "", {}, true, 0, 0},
        {"another answer", "9", "", {2}, true, 0, 0},
        {"tarmac, Continue at once", "4", "A||B|C|", {}, true, 1, 1},
        {"tarmac, option 3", "4", "A||B|C|", {3}, true, 3, 1},
        {"tarmac, the disabled option 2", "4", "A||B|C|", {2}, true, 1, 1},
        {"tarmac, option 1 switched off", "4", "|B|", {}, true, 2, 1},
        {"tarmac without a bar", "4", "A", {3}, true, 0, 0},
        {"classes, JWRC then the close box", "1", "", {2}, false, 0, 1},
        {"France Cup 2", "6", "", {1}, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallRig rig;
        rig.server.answer("test_car_choice.asp", c.carChoice);
        rig.server.answer("test_asphalte.asp", c.tarmac);
        // Two copies of stage 1 make a valid two-stage itinerary, so every case installs.
        rig.server.answer("installation.asp", answer(QString("head|") + kStage1 + "|" + kStage1));
        rig.picker.clicks = c.clicks;
        rig.picker.pressContinue = c.pressContinue;
        rig.list(EventKind::Official).enter(0);
        EXPECT_EQ(static_cast<int>(rig.picker.shown.size()), c.dialogs);
        EXPECT_TRUE(rig.keys("installation.asp").contains(QString("CarChoice=%1").arg(c.sent)));
        EXPECT_TRUE(rig.rally.RallyInProgress);
    }
}

TEST(EventInstallationTest, APublicSessionTakesItsPasswordThenItsItinerary)
{
    InstallRig rig;
    rig.server.answer("public_installation.asp", answer(QString(kPublicStage1) + "|" + kPublicStage2));
    rig.rally.Session.CarId[1] = 901; // kept from an earlier official rally
    int refusals = 0;
    EventListModel& list = rig.list(EventKind::Public);
    // Counts refusals of the password; a refused password leaves the list open for another try.
    QObject::connect(&list, &EventListModel::passwordRefused, [&] { ++refusals; });
    EXPECT_EQ(list.view().entries, QStringList{"Evening Run (tonight)"});

    // An empty password against pw is refused before any installation request. The result is one
    // signal, a prompt that does not repeat the password, and no row values written.
    list.enter(0, "");
    EXPECT_EQ(refusals, 1);
    EXPECT_FALSE(list.isClosed());
    EXPECT_TRUE(list.view().enterEnabled);
    EXPECT_EQ(rig.prompter.prompts().back().text, "Invalid session password");
    EXPECT_FALSE(rig.prompter.prompts().back().text.contains("pw"));
    EXPECT_EQ(rig.rally.RallyId, "") << "a wrong password leaves no row values";
    EXPECT_EQ(rig.rally.StageCount, 0);

    list.enter(0, "pw");
    // Public registration sends no CarChoice or RallyMod keys.
    EXPECT_EQ(rig.keys("public_installation.asp"),
              (QStringList{"rallye=Evening_Run", "nbr_es=2", "pseudo=driver", "numero=4711"}));
    const InstalledRally& r = rig.rally;
    EXPECT_TRUE(r.RallyInProgress);
    EXPECT_EQ(r.PagePrefix, "public_");
    EXPECT_TRUE(r.CarChangeAllowed);
    EXPECT_EQ(r.CurrentStage, 1);
    // Public rows have no car column, so every stage gets -1.
    EXPECT_EQ(r.Session.Car[1], -1);
    EXPECT_EQ(r.Session.Car[2], -1);
    EXPECT_EQ(r.Session.Damage[2], 2);
    EXPECT_EQ(r.Session.Pack[2], "Legends");
    EXPECT_EQ(r.Session.Light[2], 2);
    EXPECT_EQ(r.Session.ServicePark[2], 1);
    EXPECT_TRUE(list.isClosed());
    EXPECT_TRUE(rig.window.calls.contains("leave button public"));
}

TEST(EventInstallationTest, APublicInstallationWithoutAnswerFailsUnderItsOwnMessage)
{
    InstallRig rig;
    // No answer is scripted for public_installation.asp, so the installation fails with the
    // session wording instead of the rally one.
    rig.list(EventKind::Public).enter(0, "pw");
    EXPECT_FALSE(rig.rally.RallyInProgress);
    EXPECT_EQ(rig.prompter.prompts().back().text, "Session installation inalienable");
    EXPECT_TRUE(rig.model->isClosed());
}

TEST(EventInstallationTest, ListsThatGiveNothingToChoose)
{
    {
        SCOPED_TRACE("no rally open");
        InstallRig rig;
        // An empty active list leaves the window open with a placeholder entry; Enter is disabled,
        // so enter(0) adds no request.
        rig.server.answer("official_session_active.asp", "");
        EventListModel& list = rig.list(EventKind::Official);
        EXPECT_EQ(list.view().entries, QStringList{"nonavailable rally"});
        EXPECT_FALSE(list.view().enterEnabled);
        EXPECT_TRUE(list.view().refreshEnabled);
        EXPECT_FALSE(list.isClosed());
        list.enter(0);
        EXPECT_EQ(rig.pages().size(), 1u) << "Enter is disabled";
    }
    {
        SCOPED_TRACE("an outdated program");
        InstallRig rig;
        // The noVersion answer closes the list after the update notice.
        rig.server.answer("official_session_active.asp", "noVersion");
        EventListModel& list = rig.list(EventKind::Official);
        EXPECT_TRUE(list.isClosed());
        EXPECT_EQ(rig.window.calls, (QStringList{"update notice", "entry official 1"}));
    }
    {
        SCOPED_TRACE("an answer that cannot be read");
        InstallRig rig;
        // A public row of only two fields cannot be read, so the list closes with an error prompt
        // and neither a leave button nor an update notice.
        rig.server.answer("public_session_active.asp", answer("Evening_Run§pw|"));
        EventListModel& list = rig.list(EventKind::Public);
        EXPECT_TRUE(list.isClosed());
        EXPECT_TRUE(
            rig.prompter.prompts().back().text.startsWith("Pitboard2010 could not recover information"));
        EXPECT_EQ(rig.window.calls, QStringList{"entry public 1"});
    }
}

} // namespace
} // namespace pb
