/*
 * Checks FillStageCombo, which fills a ChoiceList with one group's stages from a StageTable and
 * selects the saved position. StagePanel wires the list the way the choice panel does: its click
 * handler copies the position and the item's map number back into fields, so each test can see
 * what a fill selected and how many times the handler ran. The tests show that a saved position is
 * lowered to the group's last stage, that an empty group clears the list with no selection, that a
 * refill runs the handler again and that positions below -1 are refused. The last test checks the
 * items against the records' names and tracks.
 */
#include <vector>

#include <gtest/gtest.h>

#include "prep/ChoiceList.h"
#include "prep/StageList.h"

using namespace pb;

namespace {

// The stage list as the choice panel wires it: its handler stores the position and the map.
struct StagePanel
{
    StagePanel()
    {
        // Each handler run counts one click and stores the position. value_or keeps the previous
        // stageId when the current item carries no data.
        cmbStage.setClickHandler([this] {
            ++clicks;
            stageIndex = cmbStage.currentIndex();
            stageId = cmbStage.currentData().value_or(stageId);
        });
    }

    // FillStageCombo can change stageIndex by itself: for a group without stages it sets the index
    // to -1 without the handler running.
    void fill(int group) { FillStageCombo(cmbStage, table, group, stageIndex); }

    ChoiceList cmbStage;
    StageTable table;
    qint32 stageIndex = 0;
    // No case expects this starting value, so a matching stageId shows the handler ran and read
    // the item's map.
    qint32 stageId = -99;
    int clicks = 0;
};

} // namespace

TEST(StageList, SelectsTheSavedStageLoweredToTheGroupsLast)
{
    struct Case
    {
        int group;
        qint32 savedIndex;
        int items;
        qint32 index;
        const char* text;
        qint32 stageId;
    };
    // clang-format off
    const Case cases[] = {
        {0, 3, 8, 3, "Autiovaara", 13},
        {0, 8, 8, 7, "Autiovaara II", 13},
        {6, 9, 6, 5, "Jourdain", 33},
        {12, 1, 2, 1, "Mlynky snow", 15},
        {5, 4, 8, 4, "Prospect Ridge II", 65}, // the game loads map 65, the record says 41
        {2, 0, 8, 0, "New Bobs", 31},
        {13, 5, 7, 5, "ROC reverse", 41},
        {1, 0, 10, 0, "Harwood Forest", 20},
        {13, 200, 7, 6, "Subida a la Manzana", 41},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StagePanel panel;
        panel.stageIndex = c.savedIndex;
        panel.fill(c.group);
        EXPECT_EQ(panel.cmbStage.count(), c.items);
        EXPECT_EQ(panel.cmbStage.currentIndex(), c.index);
        EXPECT_EQ(panel.stageIndex, c.index);
        EXPECT_EQ(panel.cmbStage.currentText(), QString::fromLatin1(c.text));
        EXPECT_EQ(panel.stageId, c.stageId);
        // Each fill with a valid selection runs the handler exactly once.
        EXPECT_EQ(panel.clicks, 1);
    }
}

TEST(StageList, GroupWithoutStagesGivesAnEmptyListAndNoSelection)
{
    // -1, 14 and 20 all lie outside the catalogue's groups, so none of them has stages.
    for (int group : {-1, 14, 20}) {
        StagePanel panel;
        panel.stageIndex = 3;
        panel.fill(group);
        EXPECT_EQ(panel.cmbStage.count(), 0) << group;
        EXPECT_EQ(panel.stageIndex, -1);
        EXPECT_EQ(panel.cmbStage.currentIndex(), -1);
        EXPECT_EQ(panel.clicks, 0);
        // FillStageCombo fills the table even when the group it was asked for has no stages.
        EXPECT_TRUE(panel.table.isFilled()); // the catalogue is written all the same
    }
}

TEST(StageList, RefillKeepsThePositionAndRunsTheHandlerAgain)
{
    StagePanel panel;
    panel.stageIndex = 2;
    panel.fill(3);
    EXPECT_EQ(panel.cmbStage.currentText(), QStringLiteral("Bisanne"));
    panel.fill(3);
    EXPECT_EQ(panel.cmbStage.currentText(), QStringLiteral("Bisanne"));
    EXPECT_EQ(panel.clicks, 2); // the cleared list had no selection, so the same position is a change

    // Another group takes the same position; a shorter one lowers it for good.
    panel.stageIndex = 7;
    // Group 8 has six stages, so the saved 7 is lowered to 5, and stageIndex keeps that lowered
    // value.
    panel.fill(8);
    EXPECT_EQ(panel.stageIndex, 5);
    // Group 0 has eight stages, but the saved position is now 5, so the earlier lowering persists
    // into later fills.
    panel.fill(0);
    EXPECT_EQ(panel.stageIndex, 5);
    EXPECT_EQ(panel.cmbStage.currentText(), QStringLiteral("Mustaselka II"));
}

TEST(StageList, SavedPositionBelowNoneIsRefused)
{
    StagePanel panel;
    // -5 is refused: the list is filled but nothing is selected, stageIndex is left unchanged and
    // the handler does not run.
    panel.stageIndex = -5;
    panel.fill(0);
    EXPECT_EQ(panel.cmbStage.count(), 8);
    EXPECT_EQ(panel.cmbStage.currentIndex(), -1);
    EXPECT_EQ(panel.stageIndex, -5);
    EXPECT_EQ(panel.clicks, 0);

    // -1 also selects nothing and runs no handler, but unlike -5 it is a valid "no selection"
    // value.
    panel.stageIndex = -1;
    panel.fill(0);
    EXPECT_EQ(panel.cmbStage.currentIndex(), -1);
    EXPECT_EQ(panel.clicks, 0);
}

TEST(StageList, ItemsAreTheRecordsNamesAndTracksButFourStages)
{
    StageTable table;
    table.InitStages();
    int total = 0;
    int differing = 0;
    for (int g = 0; g < StageTable::kGroupCount; ++g) {
        const auto items = stageListItems(table, g);
        ASSERT_EQ(static_cast<int>(items.size()), table.stageCount(g));
        for (int s = 0; s < table.stageCount(g); ++s) {
            const auto& item = items[static_cast<std::size_t>(s)];
            // An item differs if either its text or its map differs from its record's name or
            // TrackId.
            if (item.text != table.at(g, s).Name || item.data != table.at(g, s).TrackId) {
                ++differing;
            }
        }
        total += static_cast<int>(items.size());
    }
    EXPECT_EQ(total, 111);
    // Four items differ from their records across all groups; the item at group 2, position 4,
    // named "New Bobs II" on map 35, is one of them.
    EXPECT_EQ(differing, 4);
    EXPECT_EQ(stageListItems(table, 2)[4].text, QStringLiteral("New Bobs II"));
    EXPECT_EQ(stageListItems(table, 2)[4].data, 35);
    // A group past the last yields an empty item list.
    EXPECT_TRUE(stageListItems(table, 14).empty());
}
