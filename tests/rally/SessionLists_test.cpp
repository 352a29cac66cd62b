/*
 * Tests for the parsers that read the server's list answers: open rallies and sessions, the fields
 * of a chosen event, tarmac options, itinerary rows and installation answers. They also cover the
 * car class dialogs built from those answers. Each parser takes answer text or fields and returns
 * a Result, so the tests check both the values read and the inputs refused. The itinerary parser
 * also checks rows against an initialised StageTable.
 */
#include "rally/SessionLists.h"

#include <gtest/gtest.h>

#include "prep/StageCatalogue.h"
#include "rally/CarClassChoice.h"

namespace pb {
namespace {

// "§" as the answers carry it (decoded from Windows-1252).
QString row(QStringList fields)
{
    // Fields are joined with the section sign, and the callers end each row with "|".
    return fields.join(QChar(0xA7));
}

TEST(SessionListsTest, ListAnswersGiveTheirEntries)
{
    // An official row has seven fields. The third gives the stage count and the seventh the rally
    // mode.
    const QString official = row({"A_B", "x", "3", "y", "20:00", "2", "1"}) + "|";
    const QString publicRow = row({"My_Cup", "x", "-", "4", "21h00", "0", "1"}) + "|";
    QString many;
    // 31 rows, one more than the list keeps.
    for (int k = 0; k < 31; ++k) {
        many += row({QString("R%1").arg(k), "-", "2", "-", "t", "0", "0"}) + "|";
    }
    struct Case
    {
        const char* what;
        EventKind kind;
        QString answer;
        bool ok;
        bool noVersion;
        QStringList entries;
    };
    // Official names lose their underscores and take a prefix from the mode: 1, 2 and 3 each have
    // one, and 7 has none. Public entries show the name with the fifth field in brackets. A
    // six-field row, a mode that is not a number, or text with no rows is refused, while an empty
    // answer is an empty list.
    const Case cases[] = {
        {"empty: no rally open", EventKind::Official, "", true, false, {}},
        {"one official row", EventKind::Official, official, true, false, {"CARRIER MODE - A B"}},
        {"the text after the last bar is not read",
         EventKind::Official,
         official + "junk",
         true,
         false,
         {"CARRIER MODE - A B"}},
        {"empty rows are skipped", EventKind::Official, "|" + official, true, false, {"CARRIER MODE - A B"}},
        {"modes 2, 3 and others",
         EventKind::Official,
         row({"S", "", "1", "", "", "0", "2"}) + "|" + row({"C", "", "1", "", "", "0", "3"}) + "|" +
             row({"N", "", "1", "", "", "0", "7"}) + "|",
         true,
         false,
         {"STABLE MODE - S", "CARRIER AND STABLE MODE - C", "N"}},
        {"noVersion", EventKind::Official, "noVersion please update", true, true, {}},
        {"a public row, its password not shown",
         EventKind::Public,
         publicRow,
         true,
         false,
         {"My Cup (21h00)"}},
        {"a row of six fields",
         EventKind::Official,
         row({"A", "", "3", "", "", "0"}) + "|",
         false,
         false,
         {}},
        {"a rally mode that is no number",
         EventKind::Official,
         row({"A", "", "3", "", "", "0", "x"}) + "|",
         false,
         false,
         {}},
        {"an answer that lists nothing", EventKind::Public, "Sorry", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<EventList> list = parseEventList(c.answer, c.kind);
        ASSERT_EQ(list.ok(), c.ok);
        if (!c.ok) {
            // A refused answer has no list to read.
            continue;
        }
        EXPECT_EQ(list->noVersion, c.noVersion);
        QStringList entries;
        for (const ListedEvent& event : list->events) {
            entries << eventEntryText(event, c.kind);
        }
        EXPECT_EQ(entries, c.entries);
    }
    // 31 rows: 30 are read.
    const Result<EventList> thirty = parseEventList(many, EventKind::Official);
    ASSERT_TRUE(thirty.ok());
    EXPECT_EQ(thirty->events.size(), 30u);
}

TEST(SessionListsTest, AConfirmedRowGivesTheRallysValuesWithinBounds)
{
    // Fields three, six and seven give the stage count, damage mode and rally mode.
    const ChosenEvent official =
        *chosenEventOf({{"A_B", "x", "3", "y", "20:00", "2", "1"}}, EventKind::Official);
    EXPECT_EQ(official.rallyId, "A_B");
    EXPECT_EQ(official.stageCount, 3);
    EXPECT_EQ(official.damageMode, 2);
    EXPECT_EQ(official.rallyMod, 1);
    EXPECT_FALSE(official.carChangeAllowed);

    // A public row has "-" as its third field, and its stage count comes from the fourth. Its
    // second field is the session password.
    const ListedEvent session{{"My_Cup", "pw", "-", "4", "21h00", "0", "1"}};
    const ChosenEvent pub = *chosenEventOf(session, EventKind::Public);
    EXPECT_EQ(pub.stageCount, 4);
    EXPECT_TRUE(pub.carChangeAllowed);
    EXPECT_EQ(sessionPasswordOf(session), "pw");

    // Counts of 0 and 16, negative counts and non-numbers are all refused.
    for (const char* stages : {"0", "16", "-1", "x", ""}) {
        SCOPED_TRACE(stages);
        EXPECT_FALSE(chosenEventOf({{"A", "", stages, "", "", "0", "0"}}, EventKind::Official).ok());
    }
    // A public row whose sixth field is not a number is refused.
    EXPECT_FALSE(chosenEventOf({{"A", "", "-", "3", "", "no", "0"}}, EventKind::Public).ok());
}

TEST(SessionListsTest, TarmacOptionsAndTheCarClassDialogs)
{
    // The result is a Result wrapping an optional list, hence the double dereference.
    const auto options = [](const QString& answer) { return parseTarmacOptions(answer); };
    // Only fields closed by a bar count, so "A||B|C" loses its trailing C, and an empty field
    // stays empty.
    EXPECT_EQ(**options("A||B|C|"), (QStringList{"A", "", "B", "C"}));
    EXPECT_EQ(**options("A||B|C"), (QStringList{"A", "", "B"}));
    // Text with no bar parses but gives no options. Six options are refused.
    EXPECT_FALSE(options("no bar")->has_value());
    EXPECT_TRUE(options("1|2|3|4|5|")->has_value());
    EXPECT_FALSE(options("1|2|3|4|5|6|").ok()) << "more than five options";

    // The tarmac dialog: 1 A, 2 disabled, 3 B, 4 C, 5 "?"; it opens on option 1.
    CarClassChoice tarmac = CarClassChoice::tarmacCup({"A", "", "B", "C"});
    QStringList captions;
    std::vector<bool> enabled;
    for (const CarClassOption& option : tarmac.options()) {
        captions << option.caption;
        enabled.push_back(option.enabled);
    }
    EXPECT_EQ(captions, (QStringList{"A", "?", "B", "C", "?"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(tarmac.result(), 1);
    tarmac.click(2); // disabled
    tarmac.confirm();
    EXPECT_EQ(tarmac.result(), 1);

    // A first option the server switched off is never preselected.
    EXPECT_EQ(CarClassChoice::tarmacCup({"", "B"}).openingChoice(), 2);

    struct Case
    {
        const char* what;
        std::vector<int> clicks;
        bool confirmed;
        int result;
    };
    // Closing the dialog without Continue keeps 0 whatever was clicked. Once confirmed, the last
    // click is the one that counts.
    const Case cases[] = {
        {"Continue at once", {}, true, 0},
        {"JWRC then the close box", {2}, false, 0},
        {"JWRC then Continue", {2}, true, 2},
        {"two clicks, the last counts", {2, 1}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarClassChoice classes = CarClassChoice::classes();
        for (const int click : c.clicks) {
            classes.click(click);
        }
        if (c.confirmed) {
            classes.confirm();
        }
        EXPECT_EQ(classes.result(), c.result);
    }
    EXPECT_EQ(CarClassChoice::franceCup("Car").options()[2].caption, "Car France Cup 3");
}

TEST(SessionListsTest, ItineraryRowsAreReadOrRefused)
{
    StageTable stages;
    // InitStages fills the table that the country and stage numbers are checked against.
    stages.InitStages();
    // An official row has eleven fields, ending with car, car id and light.
    const ItineraryStage official = *parseItineraryRow(
        row({"1", "2", "1", "3", "01/05/2024 12:10:00", "1", "2", "Legends", "4", "901", "2"}),
        EventKind::Official, stages);
    EXPECT_EQ(official.country, 1);
    EXPECT_EQ(official.stage, 2);
    EXPECT_EQ(official.surface, 1);
    EXPECT_EQ(official.weather, 3);
    EXPECT_EQ(official.startTime, "01/05/2024 12:10:00");
    EXPECT_EQ(official.servicePark, 1);
    EXPECT_EQ(official.damage, 2);
    EXPECT_EQ(official.pack, "Legends");
    EXPECT_EQ(official.car, 4);
    EXPECT_EQ(official.carId, 901);
    EXPECT_EQ(official.light, 2);

    // A public row has nine fields and no car, so car is -1 and carId is empty. Its damage comes
    // from the sixth field.
    const ItineraryStage pub = *parseItineraryRow(
        row({"2", "1", "0", "1", "01/05/2024 20:00:00", "3", "", "1", "1"}), EventKind::Public, stages);
    EXPECT_EQ(pub.damage, 3);
    EXPECT_EQ(pub.pack, "");
    EXPECT_EQ(pub.light, 1);
    EXPECT_EQ(pub.servicePark, 1);
    EXPECT_EQ(pub.car, -1);
    EXPECT_FALSE(pub.carId.has_value());

    const char* const start = "01/05/2024 12:10:00";
    const QString refused[] = {
        row({"1", "2", "1", "3", start, "1", "2", "Legends", "4", "901"}),           // ten fields
        row({"1", "x", "1", "3", start, "1", "2", "Legends", "4", "901", "2"}),      // no number
        row({"1", "2", "1", "3", start, "yes", "2", "Legends", "4", "901", "2"}),    // a park, no number
        row({"1", "2", "1", "3", start, "1", "2", "Legends", "4", "901", "night"}),  // a light, no number
        row({"41", "0", "1", "3", start, "1", "2", "Legends", "4", "901", "2"}),     // past the groups
        row({"-1", "0", "1", "3", start, "1", "2", "Legends", "4", "901", "2"}),     // before them
        row({"1", "81", "1", "3", start, "1", "2", "Legends", "4", "901", "2"}),     // past the stages
        row({"20", "0", "1", "3", start, "1", "2", "Legends", "4", "901", "2"}),     // a group with no stage
        row({"1", "2", "1", "3", "tomorrow", "1", "2", "Legends", "4", "901", "2"}), // no start time
    };
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(parseItineraryRow(text, EventKind::Official, stages).ok());
    }
    // Picks the given stage's row out of the barred answer. The official answer has a head row in
    // front, so both calls here give "two", and a row past the end gives no value.
    EXPECT_EQ(itineraryRowText("head|one|two", EventKind::Official, 2), "two");
    EXPECT_EQ(itineraryRowText("one|two", EventKind::Public, 2), "two");
    EXPECT_FALSE(itineraryRowText("head|one", EventKind::Official, 2).has_value());
}

TEST(SessionListsTest, InstallationAnswersThatRefuse)
{
    // The two known refusal words map to their values, and any other text to Other. An answer with
    // a bar is no refusal and gives no value.
    EXPECT_EQ(installRefusalOf("AlreadyRegistered"), InstallRefusal::AlreadyRegistered);
    EXPECT_EQ(installRefusalOf("CarNotRegistered"), InstallRefusal::CarNotRegistered);
    EXPECT_EQ(installRefusalOf("ok"), InstallRefusal::Other);
    EXPECT_EQ(installRefusalOf(""), InstallRefusal::Other);
    EXPECT_FALSE(installRefusalOf("head|1").has_value());
    // Only codes 1, 4 and 6 ask a car class question. Any other code, or none, gives None.
    EXPECT_EQ(carClassQuestionOf("1"), CarClassQuestion::Classes);
    EXPECT_EQ(carClassQuestionOf("4"), CarClassQuestion::TarmacCup);
    EXPECT_EQ(carClassQuestionOf("6"), CarClassQuestion::FranceCup);
    EXPECT_EQ(carClassQuestionOf("0"), CarClassQuestion::None);
    EXPECT_EQ(carClassQuestionOf(""), CarClassQuestion::None);
}

} // namespace
} // namespace pb
