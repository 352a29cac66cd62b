/*
 * Checks how the pack configuration in Eyoda7698 below a scratch game folder is read: LoadPackList
 * fills a choice list with the packs a predicate calls current, and LoadPackCars fills a car
 * choice list and a CarTable from one pack's slot entries. A broken configuration is reported both
 * through the returned Status and by passing a message to an InstallationFailure handler, which
 * Installation records. The tests pin down how the pack count is parsed and bounded, how malformed
 * slots are blanked, and how containedRelativePath drops file fields that would leave their
 * folder.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/FakePrompter.h"
#include "fakes/FakeWaiter.h"
#include "prep/PackConfig.h"
#include "prep/support/GameFolder.h"

using namespace pb;

namespace {

// Two packs; "Rally Legends" has a short slot (three fields), a long one (nine fields), a
// separator and one whose picture tries to leave its folder.
const QByteArray kConfig =
    "[Nbre_Packs]\r\nnbre = 2 \r\n"
    "[Packs]\r\npack1=Old Pack\r\npack2=Rally Legends\r\n"
    "[Rally Legends]\r\nversion=3\r\n"
    "slot0=Lancia 037:Lancia 037 Rally:037:lancia.cam:lancia.jpg:a.ini:e.ini:en.ini\r\n"
    "slot1=Short car:x:y\r\n"
    "slot2=Long car:1:2:3:4:5:6:7:8\r\n"
    "slot3=---------------\r\n"
    "slot4=Sneaky:N:S:..\\..\\cam.cam:..\\evil.jpg:C\\a.ini:\\abs.ini:sub\\ok.ini\r\n"
    "slot5=Quattro:Audi Quattro:Quattro:q.cam:q.jpg:::q.ini\r\n"
    "slot6=Stratos:Lancia Stratos:Stratos:s.cam:s.jpg:s.ini:s.ini:s.ini\r\n"
    "slot7=Delta:Lancia Delta:Delta:d.cam:d.jpg:d.ini:d.ini:d.ini\r\n"
    "[Broken]\r\nslot0=A:a:a:a:a:a:a:a\r\nslot1=B:b:b:b:b:b:b:b\r\nslot2=C:c:c:c:c:c:c:c\r\n"
    "slot3=D:d:d:d:d:d:d:d\r\nslot4=E:e:e:e:e:e:e:e\r\nslot6=G:g:g:g:g:g:g:g\r\n"
    "slot7=H:h:h:h:h:h:h:h\r\n";

// Records each detail passed to the failure handler, in order, so a test can check both the
// message and that it came only once.
struct Installation
{
    std::vector<QString> failures;
    InstallationFailure handler()
    {
        return [this](const QString& detail) { failures.push_back(detail); };
    }
};

// Item texts in list order, for comparing a whole list at once.
std::vector<QString> texts(const ChoiceList& list)
{
    std::vector<QString> out;
    for (const auto& item : list.items()) {
        out.push_back(item.text);
    }
    return out;
}

} // namespace

TEST(PackConfig, ListsOnlyCurrentPacksAfterTheCallersFirstEntry)
{
    ScratchGame game;
    game.write("Eyoda7698/Config_P.ini", kConfig);
    ChoiceList packs;
    packs.addItem("Choose Pack");
    testkit::FakeWaiter waiter;
    Installation install;
    std::vector<QString> asked;
    // The predicate must receive the configuration's own path and is asked about each listed pack
    // in turn; only Rally Legends counts as current.
    const auto current = [&](const QString& config, const QString& name) {
        EXPECT_EQ(config, packConfigPath(game.path()));
        asked.push_back(name);
        return name == "Rally Legends";
    };

    ASSERT_TRUE(LoadPackList(packs, game.path(), current, waiter, install.handler()).ok());
    EXPECT_EQ(asked, (std::vector<QString>{"Old Pack", "Rally Legends"}));
    // The caller's "Choose Pack" stays first and Old Pack, not current, is left out; nothing gets
    // selected, so the index is -1.
    EXPECT_EQ(texts(packs), (std::vector<QString>{"Choose Pack", "Rally Legends"}));
    EXPECT_EQ(packs.currentIndex(), -1);
    // The loader lets events run through the waiter at least once while it reads.
    EXPECT_GE(waiter.eventRuns(), 1);
    EXPECT_TRUE(install.failures.empty());
}

TEST(PackConfig, PackCountDecidesOrBreaksTheInstallation)
{
    struct Case
    {
        const char* count;
        bool ok;
    };
    // A count of zero is valid and lists nothing although pack1 exists; a word, a missing key or a
    // negative count each fail with the same message.
    for (const Case c : {Case{"nbre=0\r\n", true}, Case{"nbre=two\r\n", false}, Case{"", false},
                         Case{"nbre=-1\r\n", false}}) {
        SCOPED_TRACE(c.count);
        ScratchGame game;
        game.write("Eyoda7698/Config_P.ini",
                   QByteArray("[Nbre_Packs]\r\n") + c.count + "[Packs]\r\npack1=A\r\n");
        ChoiceList packs;
        testkit::FakeWaiter waiter;
        Installation install;
        const Status status = LoadPackList(
            packs, game.path(), [](const QString&, const QString&) { return true; }, waiter,
            install.handler());
        EXPECT_EQ(status.ok(), c.ok);
        // A failing count lists no pack either.
        EXPECT_EQ(packs.count(), 0);
        EXPECT_EQ(install.failures, c.ok ? std::vector<QString>{}
                                         : std::vector<QString>{"View Pack configuration file invalid !"});
    }
}

// The count is outside data: the largest one a file can give reads only the entries that exist,
// in the order of their numbers; entries above the count and misspelt numbers are not packs.
TEST(PackConfig, AHugePackCountIsBoundedByTheEntriesThatExist)
{
    ScratchGame game;
    game.write("Eyoda7698/Config_P.ini",
               "[Nbre_Packs]\r\nnbre=2147483647\r\n"
               "[Packs]\r\npack10=Ten\r\npack2=Two\r\nPACK1=One\r\npack03=Zero three\r\n");
    ChoiceList packs;
    testkit::FakeWaiter waiter;
    Installation install;
    std::vector<QString> asked;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(LoadPackList(
                    packs, game.path(),
                    [&asked](const QString&, const QString& name) {
                        asked.push_back(name);
                        return true;
                    },
                    waiter, install.handler())
                    .ok());
    // A guard against walking the count, not a speed goal.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // Keys are matched regardless of case, as PACK1 shows, and read in numeric order rather than
    // file order; pack03, with its leading zero, is never read.
    EXPECT_EQ(asked, (std::vector<QString>{"One", "Two", "Ten"}));
    EXPECT_EQ(texts(packs), asked);

    // With a count of 2, pack3 lies above it, and the missing pack2 is passed over without a
    // failure.
    game.write("Eyoda7698/Config_P.ini", "[Nbre_Packs]\r\nnbre=2\r\n[Packs]\r\npack1=One\r\npack3=Three\r\n");
    ChoiceList two;
    ASSERT_TRUE(
        LoadPackList(
            two, game.path(), [](const QString&, const QString&) { return true; }, waiter, install.handler())
            .ok());
    EXPECT_EQ(texts(two), std::vector<QString>{"One"});
    EXPECT_TRUE(install.failures.empty());
}

TEST(PackConfig, SlotsFillTheCarListAndTable)
{
    ScratchGame game;
    game.write("Eyoda7698/Config_P.ini", kConfig);
    ChoiceList cars;
    cars.addItem("stale");
    CarTable table;
    // Whatever an earlier pack left must not survive in a short slot.
    table.rows[1] = PackCarSlot{"old", "old", "old.cam", "old.jpg", "a", "b", "c"};
    Installation install;

    // The pack section is found despite the lower-case name, and the earlier "stale" entry gives
    // way to the pack's slots.
    ASSERT_TRUE(LoadPackCars(cars, table, game.path(), "rally legends", nullptr, install.handler()).ok());
    EXPECT_EQ(texts(cars), (std::vector<QString>{"Lancia 037", "Short car", "Long car", "---------------",
                                                 "Sneaky", "Quattro", "Stratos", "Delta"}));
    // The list shows a slot's first field; the table row takes the other seven in order.
    EXPECT_EQ(table.rows[0], (PackCarSlot{"Lancia 037 Rally", "037", "lancia.cam", "lancia.jpg", "a.ini",
                                          "e.ini", "en.ini"}));
    // Slots of three or nine fields and the separator keep their list text but get this row,
    // overwriting what row 1 held.
    const PackCarSlot unnamed{"-", "-", "", "", "", "", ""};
    EXPECT_EQ(table.rows[1], unnamed); // three fields
    EXPECT_EQ(table.rows[2], unnamed); // nine fields
    EXPECT_EQ(table.rows[3], unnamed); // separator
    // Paths that leave their folder are dropped; a subfolder is fine.
    EXPECT_EQ(table.rows[4], (PackCarSlot{"N", "S", "", "", "C\\a.ini", "", "sub\\ok.ini"}));
    // Fields left empty in the slot stay empty rather than being blanked to "-".
    EXPECT_EQ(table.rows[5], (PackCarSlot{"Audi Quattro", "Quattro", "q.cam", "q.jpg", "", "", "q.ini"}));
    // field reads one column of one row; row 8, past the pack's slots, reads as an empty string.
    EXPECT_EQ(table.field(5, 6), "q.ini");
    EXPECT_EQ(table.field(8, 0), "");
    EXPECT_TRUE(install.failures.empty());
}

TEST(PackConfig, MissingSlotIsShownThenBreaksTheInstallation)
{
    ScratchGame game;
    game.write("Eyoda7698/Config_P.ini", kConfig);
    ChoiceList cars;
    CarTable table;
    testkit::FakePrompter prompter;
    Installation install;

    // Broken has every slot from 0 to 7 except slot5.
    const Status status = LoadPackCars(cars, table, game.path(), "Broken", &prompter, install.handler());
    EXPECT_FALSE(status.ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_TRUE(prompter.prompts()[0].text.contains("slot5"));
    EXPECT_EQ(install.failures, std::vector<QString>{"Load Pack configuration file invalid !"});
}

TEST(PackConfig, ContainedRelativePath)
{
    struct Case
    {
        const char* field;
        const char* kept;
    };
    // A ".." inside a name is kept; a parent step, leading separator, absolute path, drive letter
    // or empty field each yield an empty string.
    for (const Case c : {Case{"car.jpg", "car.jpg"}, Case{"Sub\\car.jpg", "Sub\\car.jpg"},
                         Case{"a..b.jpg", "a..b.jpg"}, Case{"..", ""}, Case{"x/../../y", ""}, Case{"\\x", ""},
                         Case{"/etc/passwd", ""}, Case{"C:\\x", ""}, Case{"", ""}}) {
        EXPECT_EQ(containedRelativePath(c.field), QString(c.kept)) << c.field;
    }
}
