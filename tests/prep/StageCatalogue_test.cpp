/*
 * Checks the stage catalogue that StageTable::InitStages fills. It checks exact records at chosen
 * group and stage addresses, the group names and stage counts, and that addresses outside the
 * catalogue read as a default StageInfo. It also checks that a refill leaves every record at the
 * same address, that stage lengths follow the given locale's number format, and rules that every
 * record must keep. PrintTo gives gtest a readable dump of a StageInfo when an equality fails.
 * record() builds the expected value one field at a time.
 */
#include <map>
#include <ostream>
#include <utility>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "prep/StageCatalogue.h"
#include "prep/StageList.h"

namespace pb {

// Readable failures: gtest would otherwise dump the record's bytes.
void PrintTo(const StageInfo& s, std::ostream* os)
{
    *os << "{" << s.Name.toStdString() << ", " << s.ForfeitTime.toStdString() << ", "
        << s.ExeName.toStdString() << ", " << s.ExeNameBytes << ", 0x" << std::hex << s.ExeNameOffset
        << std::dec << ", " << s.LengthKm.toStdString() << ", tyres " << s.TyreBaseNormal << "/"
        << s.TyreBaseMix << ", btb " << s.BtbPack << ", forcedMod " << s.ForcedMod << ", "
        << s.TrackFolder.toStdString() << ", track " << s.TrackId << ", forced " << s.ForcedWeather << "/"
        << s.ForcedLight << ", banned " << s.BannedWeather << "/" << s.BannedMod << "/" << s.BannedLight
        << ", start " << s.StartProgress << ", extra " << s.Extra1 << "/" << s.Extra2 << "/" << s.Extra3
        << "}";
}

} // namespace pb

using namespace pb;

namespace {

// The C locale writes lengths with a dot, so the expected texts in the record cases read like
// "6.1".
StageTable filledTable()
{
    StageTable table;
    table.InitStages(QLocale::c());
    return table;
}

// The arguments follow the StageInfo field order. BannedLight and Extra1 to Extra3 are left at
// their defaults, so every expected record assumes the catalogue leaves those fields at their
// defaults too.
StageInfo record(const char* name, const char* forfeit, const char* exeName, qint16 bytes, qint32 offset,
                 const char* length, qint16 tyreNormal, qint16 tyreMix, qint16 btb, qint16 forcedMod,
                 const char* folder, qint16 trackId, qint16 forcedWeather, qint16 forcedLight,
                 qint16 bannedWeather, qint16 bannedMod, qint16 startProgress)
{
    StageInfo s;
    s.Name = QString::fromLatin1(name);
    s.ForfeitTime = QString::fromLatin1(forfeit);
    s.ExeName = QString::fromLatin1(exeName);
    s.ExeNameBytes = bytes;
    s.ExeNameOffset = offset;
    s.LengthKm = QString::fromLatin1(length);
    s.TyreBaseNormal = tyreNormal;
    s.TyreBaseMix = tyreMix;
    s.BtbPack = btb;
    s.ForcedMod = forcedMod;
    s.TrackFolder = QString::fromLatin1(folder);
    s.TrackId = trackId;
    s.ForcedWeather = forcedWeather;
    s.ForcedLight = forcedLight;
    s.BannedWeather = bannedWeather;
    s.BannedMod = bannedMod;
    s.StartProgress = startProgress;
    return s;
}

} // namespace

TEST(StageCatalogue, RecordsCarryEveryField)
{
    struct Case
    {
        int group;
        int stage;
        StageInfo expected;
    };
    // The cases cover the first and last records and records with unusual fields, where a slip in
    // the table would most likely show.
    const Case cases[] = {
        // first record
        {0, 0,
         record("Kaihuavaara", "08:48.00", "Kaihuavaara", 21, 0x33140C, "6.1", 6, 6, 0, 0, "track-10", 10, 0,
                0, 0, 0, 1)},
        // a variant: shortened name in its map's slot, a subfolder as track
        {0, 6,
         record("Sikakama II", "10:30.00", "Sika II", 15, 0x3313E0, "10.1", 6, 6, 0, 0, "NS\\track-12", 12, 0,
                0, 0, 0, 1)},
        // no name slot; refuses Bad conditions; tyre families differ by mod
        {1, 7,
         record("Rally School II", "04:30.00", "", 0, 0, "2.1", 3, 0, 0, 0, "track-90", 71, 0, 0, 2, 0, 2)},
        // its map (65) differs from its record's track id
        {5, 4,
         record("Prospect Ridge II", "09:15.00", "Prospect Ridge II", 33, 0x33109C, "7.9", 3, 3, 0, 0,
                "track-41", 41, 0, 0, 0, 0, 1)},
        {5, 3,
         record("Hualapai Nation", "08:55.00", "Hualapai Nation", 31, 0x331078, "8.6", 3, 3, 0, 0, "track-64",
                66, 0, 0, 0, 0, 1)},
        {5, 5,
         record("Diamond Creek II", "07:53.00", "", 0, 0, "6.8", 3, 3, 0, 0, "track-66", 66, 0, 0, 0, 0, 1)},
        // refuses Snow Mod and Bad conditions
        {6, 1,
         record("Canyon", "04:30.00", "Canyon", 23, 0x331250, "2.1", 3, 0, 0, 0, "track-1000", 36, 0, 0, 2, 3,
                1)},
        {7, 1,
         record("Joux Verte v.1", "06:02.00", "J Verte v1", 19, 0x33121C, "1.9", 0, 3, 0, 0, "CC1\\track-42",
                42, 0, 0, 0, 0, 21)},
        // forces Normal Mod and the last weather; under a kilometre
        {8, 5,
         record("Lyon-Gerland", "04:30.00", "Lyon-Gerl", 19, 0x3311F4, "0.7", 0, 0, 0, 4,
                "SuperS\\S7\\track-131", 44, 8, 0, 0, 0, 2)},
        {10, 11,
         record("Casar de Palomero Reverse", "10:00.00", "Palomero R", 25, 0x331234, "5", 0, 0, 2, 4,
                "track-41", 41, 1, 1, 0, 0, 0)},
        {12, 1,
         record("Mlynky snow", "10:00.00", "Mlynky snow", 25, 0x33138C, "6.9", 6, 0, 0, 4, "track-142", 15, 0,
                0, 0, 0, 1)},
        {13, 5,
         record("ROC Reverse", "08:00.00", "ROC Reverse", 25, 0x331234, "2.8", 0, 0, 5, 4, "track-41", 41, 1,
                1, 0, 0, 0)},
        // last record
        {13, 6,
         record("Subida a la Manzana", "08:03.00", "Subida", 25, 0x331234, "3.5", 0, 0, 5, 4, "track-41", 41,
                1, 1, 0, 0, 0)},
    };
    const StageTable table = filledTable();
    for (const Case& c : cases) {
        // The comparison covers the whole StageInfo, so any field that differs fails the case, and
        // PrintTo shows both records.
        EXPECT_EQ(table.at(c.group, c.stage), c.expected) << "group " << c.group << " stage " << c.stage;
    }
}

TEST(StageCatalogue, GroupsHoldTheirStageCountsAndNames)
{
    const StageTable table = filledTable();
    // Position g in this array must match group g. The counts add up to the 111 checked below:
    // 8+10+8+8+8+8+6+12+6+4+12+12+2+7.
    const std::pair<const char*, int> groups[] = {
        {"Finland", 8},      {"England", 10},    {"Australia", 8},       {"France", 8},
        {"Japan", 8},        {"USA", 8},         {"New Stages", 6},      {"Hill Climb", 12},
        {"Super Stages", 6}, {"Ireland", 4},     {"BTB Stages 1-2", 12}, {"BTB Stages 3-4", 12},
        {"Slovakia", 2},     {"BTB Stages 5", 7}};
    int total = 0;
    for (int g = 0; g < StageTable::kGroupCount; ++g) {
        EXPECT_EQ(countryGroupName(g), QString::fromLatin1(groups[g].first));
        EXPECT_EQ(table.stageCount(g), groups[g].second) << "group " << g;
        for (int s = 0; s < table.stageCount(g); ++s) {
            // Every address within a group's count must hold a named record, so no group has gaps.
            EXPECT_FALSE(table.at(g, s).Name.isEmpty()) << g << "/" << s;
        }
        total += table.stageCount(g);
    }
    EXPECT_EQ(total, 111);
    // Group numbers outside 0 to 13 have no name and yield an empty QString.
    EXPECT_EQ(countryGroupName(14), QString());
    EXPECT_EQ(countryGroupName(-1), QString());
}

TEST(StageCatalogue, AddressesWithoutAStageReadAsEmptyRecords)
{
    // A default-constructed StageInfo is what any address without a stage must compare equal to.
    const StageInfo empty;
    StageTable table;
    EXPECT_FALSE(table.isFilled());
    // Before InitStages has run, even the first address reads as the empty record, and every group
    // has a count of zero.
    EXPECT_EQ(table.at(0, 0), empty); // before the first fill
    EXPECT_EQ(table.stageCount(0), 0);

    table.InitStages(QLocale::c());
    // Each address lies just past a group's last stage or group index, or far beyond them, or
    // below zero. For example, {0, 8} is one past Finland's eight stages (0 to 7), and {13, 7} is
    // one past the seven stages of group 13.
    const std::pair<int, int> outside[] = {{14, 0}, {0, 8},  {13, 7}, {40, 80},        {41, 0},
                                           {0, 81}, {-1, 0}, {0, -1}, {100000, 100000}};
    for (const auto& [group, stage] : outside) {
        EXPECT_EQ(table.at(group, stage), empty) << group << "/" << stage;
    }
    EXPECT_EQ(table.stageCount(14), 0);
    EXPECT_EQ(table.stageCount(-1), 0);
}

TEST(StageCatalogue, RefillLeavesEveryRecordAsItWas)
{
    StageTable table = filledTable();
    // This copy is the reference state that the two later refills must reproduce exactly.
    const StageTable before = table;
    table.InitStages(QLocale::c());
    table.InitStages(QLocale::c());
    // The loop runs from -1 to kGroupCount, so one invalid group on each side is checked to still
    // count zero stages.
    for (int g = -1; g <= StageTable::kGroupCount; ++g) {
        ASSERT_EQ(table.stageCount(g), before.stageCount(g));
        for (int s = 0; s < before.stageCount(g); ++s) {
            EXPECT_EQ(table.at(g, s), before.at(g, s));
        }
    }
}

TEST(StageCatalogue, LengthFollowsTheNumberFormat)
{
    StageTable table;
    // The German locale writes the decimal separator as a comma.
    table.InitStages(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(table.at(0, 0).LengthKm, QStringLiteral("6,1"));   // Kaihuavaara
    // A whole-number length is written without a decimal part: "7", not "7,0".
    EXPECT_EQ(table.at(1, 2).LengthKm, QStringLiteral("7"));     // Chirdonhead, a whole number
    EXPECT_EQ(table.at(10, 8).LengthKm, QStringLiteral("21,8")); // Mont Herman
    EXPECT_EQ(table.at(8, 5).LengthKm, QStringLiteral("0,7"));

    // Whatever the format, the text reads back as the number with the same format.
    const QLocale german(QLocale::German, QLocale::Germany);
    bool ok = false;
    // Parsing the text back with the same locale must give the number, so the text stays
    // machine-readable and is not only for display.
    EXPECT_DOUBLE_EQ(german.toDouble(table.at(0, 0).LengthKm, &ok), 6.1);
    EXPECT_TRUE(ok);
}

// Whole-catalogue rules that a slip in one line of the data would break.
TEST(StageCatalogue, RecordsAgreeWithOneAnother)
{
    const StageTable table = filledTable();
    // Forfeit times must look like mm:ss.hh, with exactly two digits in each part.
    const QRegularExpression timeText(QStringLiteral("^\\d\\d:\\d\\d\\.\\d\\d$"));
    // Maps each map number to the name slot first seen for it. emplace never overwrites, so later
    // stages on the same map are compared against that first slot.
    std::map<qint32, std::pair<qint32, qint16>> slotOfMap; // map number -> (offset, bytes)
    for (int g = 0; g < StageTable::kGroupCount; ++g) {
        // The list items carry the map number the game loads, which can differ from the record's
        // TrackId (Prospect Ridge II uses map 65, while its record says 41).
        const auto items = stageListItems(table, g);
        for (int s = 0; s < table.stageCount(g); ++s) {
            const StageInfo& info = table.at(g, s);
            SCOPED_TRACE(info.Name.toStdString());
            EXPECT_TRUE(timeText.match(info.ForfeitTime).hasMatch());
            EXPECT_EQ(info.BannedLight, 0);

            // A stage has a name slot, with a name that fits it, or none at all.
            const bool hasSlot = info.ExeNameBytes > 0;
            // The three markers of a name slot must agree: a nonzero byte count, a nonzero offset
            // and a non-empty ExeName all appear together or not at all.
            EXPECT_EQ(hasSlot, info.ExeNameOffset != 0);
            EXPECT_EQ(hasSlot, !info.ExeName.isEmpty());
            // The name's character count may not exceed the slot's byte count.
            EXPECT_LE(info.ExeName.size(), info.ExeNameBytes);

            // One slot per game map.
            if (hasSlot) {
                const qint32 map = items[static_cast<std::size_t>(s)].data;
                const auto [it, inserted] =
                    slotOfMap.emplace(map, std::make_pair(info.ExeNameOffset, info.ExeNameBytes));
                // If the map was already present, its stored slot must equal this stage's slot; on
                // first insertion the check compares the pair with itself and always passes.
                EXPECT_EQ(it->second, std::make_pair(info.ExeNameOffset, info.ExeNameBytes)) << "map " << map;
            }

            // BTB stages: packs by group and position, always Normal Mod, good weather, daylight.
            const bool btbGroup = g == 10 || g == 11 || g == 13;
            EXPECT_EQ(info.BtbPack != 0, btbGroup);
            if (btbGroup) {
                // Pack number by group and position. Group 13 is always 5. Group 10 gives 1 for
                // positions 0 to 5 and 2 for 6 to 11, and group 11 gives 3 and 4. For example,
                // group 11 at position 7 gives (1)*2 + 1 + 1 = 4.
                const int pack = g == 13 ? 5 : (g - 10) * 2 + 1 + (s >= 6 ? 1 : 0);
                EXPECT_EQ(info.BtbPack, pack);
                EXPECT_EQ(info.ForcedMod, 4);
                EXPECT_EQ(info.ForcedWeather, 1);
                EXPECT_EQ(info.ForcedLight, 1);
            }
            // Tyre bases take only the values 0, 3 or 6, in both the normal and the mix column.
            EXPECT_TRUE(info.TyreBaseNormal == 0 || info.TyreBaseNormal == 3 || info.TyreBaseNormal == 6);
            EXPECT_TRUE(info.TyreBaseMix == 0 || info.TyreBaseMix == 3 || info.TyreBaseMix == 6);
        }
    }
}

// The stage list refills the catalogue on every country pick; a reader holding a record across
// such a pick must still read that record, not freed memory.
TEST(StageCatalogue, RefillKeepsRecordsWhereTheyAre)
{
    StageTable table;
    table.InitStages(QLocale::c());
    // A reference held across the refill below must still point at the same record.
    const StageInfo& held = table.at(5, 4);
    table.InitStages(QLocale(QLocale::German, QLocale::Germany));
    // The address is the same, so InitStages rewrites the records in place instead of reallocating
    // them.
    EXPECT_EQ(&held, &table.at(5, 4));
    EXPECT_EQ(held.Name, QStringLiteral("Prospect Ridge II"));
    // The held record now shows the German comma, so the refill rewrote the object the reference
    // points to.
    EXPECT_EQ(held.LengthKm, QStringLiteral("7,9"));
}
