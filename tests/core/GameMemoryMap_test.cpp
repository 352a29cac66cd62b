#include "core/GameMemoryMap.h"

#include <gtest/gtest.h>

#include "fakes/FakeGameProcess.h"

namespace pb {
namespace {

using testkit::FakeGameProcess;
using Bytes = std::vector<std::uint8_t>;
constexpr std::int32_t L = GameMemoryMap::Leave;
constexpr float LF = GameMemoryMap::LeaveFloat;

// Two menu lists laid out as the game keeps them: list A at 0x10000000 with its table of entry
// pointers at +0x78, list B at 0x11000000 with its table at +0x80; entry i of A at
// 0x20000000 + i * 0x1000, of B at 0x21000000 + i * 0x1000. Each list's +0x04 word is 0x5A5A.
constexpr game::Address ListA = 0x10000000;
constexpr game::Address ListB = 0x11000000;
constexpr game::Address entryA(int i)
{
    return 0x20000000u + static_cast<game::Address>(i) * 0x1000u;
}
constexpr game::Address entryB(int i)
{
    return 0x21000000u + static_cast<game::Address>(i) * 0x1000u;
}

class GameMemoryMapTest : public ::testing::Test
{
protected:
    GameMemoryMapTest()
    {
        game.attachGameWindow();
        game.pokeLong(game::ListAPointer, static_cast<std::int32_t>(ListA));
        game.pokeLong(game::ListBPointer, static_cast<std::int32_t>(ListB));
        game.pokeLong(ListA + 0x04, 0x5A5A);
        game.pokeLong(ListB + 0x04, 0x5A5A);
        for (int i = 0; i <= 132; ++i) {
            game.pokeLong(ListA + 0x78 + 4 * i, static_cast<std::int32_t>(entryA(i)));
            game.pokeLong(ListB + 0x80 + 4 * i, static_cast<std::int32_t>(entryB(i)));
        }
        game.clearEvents();
    }

    std::set<game::Address> writtenAddresses() const
    {
        std::set<game::Address> result;
        for (const auto& w : game.writes()) {
            result.insert(w.address);
        }
        return result;
    }

    FakeGameProcess game;
    GameMemory memory{game};
    GameMemoryMap map{memory};
};

TEST_F(GameMemoryMapTest, ListEntryLineGoesWhereEachListKeepsIt)
{
    struct Case
    {
        char list;
        int menu;
        std::set<game::Address> lineAt;
    };
    // Entry 82 keeps its line at +0x124 in both lists; list A mirrors other lines at +0x1C.
    const Case cases[] = {
        {'A', 82, {entryA(82) + 0x124}},
        {'A', 11, {entryA(11) + 0x18, entryA(11) + 0x1C}},
        {'B', 11, {entryB(11) + 0x18}},
        {'B', 82, {entryB(82) + 0x124}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.list) + std::to_string(c.menu));
        game.clearEvents();
        const bool ok = c.list == 'A' ? map.SetGameListEntryA(c.menu, L, 5, L, LF, LF, LF, LF, false)
                                      : map.SetGameListEntryB(c.menu, L, 5, L, LF, LF, LF, LF, false);
        ASSERT_TRUE(ok);
        const game::Address entry = c.list == 'A' ? entryA(c.menu) : entryB(c.menu);
        // The line, plus the list's +0x04 word copied into the entry.
        auto expected = c.lineAt;
        expected.insert(entry + 0x04);
        EXPECT_EQ(writtenAddresses(), expected);
        for (const auto address : c.lineAt) {
            EXPECT_EQ(game.peekLong(address), 5);
        }
        EXPECT_EQ(game.peekLong(entry + 0x04), 0x5A5A);
    }
}

TEST_F(GameMemoryMapTest, ListEntryFullUpdateWritesValueFloatsLinkAndCurrent)
{
    ASSERT_TRUE(map.SetGameListEntryA(10, 82, 4, 0, 0.0f, 1.5f, LF, 0.0f, true));
    EXPECT_EQ(game.peekLong(entryA(10) + 0x14), 0);
    EXPECT_EQ(game.peekLong(entryA(10) + 0x18), 4);
    EXPECT_EQ(game.peekLong(entryA(10) + 0x1C), 4);
    EXPECT_EQ(game.peekLong(entryA(10) + 0x08), static_cast<std::int32_t>(entryA(82)));
    EXPECT_EQ(game.peekLong(ListA + 0x08), static_cast<std::int32_t>(entryA(10)));
    EXPECT_EQ(game.peekFloat(ListA + 0x4C), 1.5f);
    EXPECT_TRUE(game.written(ListA + 0x48, 4));
    EXPECT_FALSE(game.written(ListA + 0x50, 4)); // -1 leaves the third float alone
    EXPECT_TRUE(game.written(ListA + 0x54, 4));
}

// The named form writes what the positional one writes.
TEST_F(GameMemoryMapTest, ListEntryByNameMatchesThePositionalForm)
{
    ASSERT_TRUE(map.SetGameListEntryA({.menu = 11, .link = 12, .line = 4}));
    EXPECT_EQ(game.peekLong(entryA(11) + 0x18), 4);
    EXPECT_EQ(game.peekLong(entryA(11) + 0x1C), 4);
    EXPECT_EQ(game.peekLong(entryA(11) + 0x08), static_cast<std::int32_t>(entryA(12)));
    EXPECT_FALSE(game.written(ListA + 0x48, 16));
    EXPECT_FALSE(game.written(ListA + 0x08, 4));
    ASSERT_TRUE(
        map.SetGameListEntryB({.menu = 17, .value = 4, .floats = ZeroListFloats, .makeCurrent = true}));
    EXPECT_EQ(game.peekLong(entryB(17) + 0x14), 4);
    EXPECT_EQ(game.peekFloat(ListB + 0x54), 0.0f);
    EXPECT_EQ(game.peekLong(ListB + 0x08), static_cast<std::int32_t>(entryB(17)));
}

TEST_F(GameMemoryMapTest, ListEntryWithoutMenuWritesOnlyTheFloatsGiven)
{
    ASSERT_TRUE(map.SetGameListEntryA(L, L, 7, L, 0.0f, LF, 2.0f, LF, true));
    EXPECT_EQ(writtenAddresses(), (std::set<game::Address>{ListA + 0x48, ListA + 0x50}));
}

// With the list's base unknown every write would land at a guess, so none is made.
TEST_F(GameMemoryMapTest, ListEntryWithUnreadableBaseWritesNothing)
{
    game.failReadsAt(game::ListAPointer);
    EXPECT_FALSE(map.SetGameListEntryA(11, 12, 4, 6, 0.0f, 0.0f, 0.0f, 0.0f, true));
    EXPECT_TRUE(game.writes().empty());
}

TEST_F(GameMemoryMapTest, FindCurrentEntryReturnsIndexOr89OrNothing)
{
    game.pokeLong(ListA + 0x08, static_cast<std::int32_t>(entryA(12)));
    EXPECT_EQ(map.FindCurrentEntryA(), 12);
    game.pokeLong(ListB + 0x08, static_cast<std::int32_t>(entryB(88)));
    EXPECT_EQ(map.FindCurrentEntryB(), 88);

    // Entry 132 is current (the BTB menu): it lies beyond the searched 0..88.
    game.pokeLong(ListA + 0x08, static_cast<std::int32_t>(entryA(132)));
    EXPECT_EQ(map.FindCurrentEntryA(), 89);

    // Three reads whatever the answer: the list, its current entry, the whole searched table.
    game.clearEvents();
    EXPECT_EQ(map.FindCurrentEntryA(), 89);
    EXPECT_EQ(game.events().size(), 3u);

    // A table slot that cannot be read: no answer rather than a wrong menu number.
    game.failReadsAt(ListA + 0x78 + 4 * 40);
    EXPECT_EQ(map.FindCurrentEntryA(), std::nullopt);
    game.failReadsAt(ListB + 0x08);
    EXPECT_EQ(map.FindCurrentEntryB(), std::nullopt);
}

TEST_F(GameMemoryMapTest, TyreSelectorIsOneFiveByteWriteForIndexesZeroToSix)
{
    struct Case
    {
        int tyre;
        std::optional<Bytes> selector;
    };
    const Case cases[] = {
        {0, Bytes{0xB1, 0x00, 0x90, 0x90, 0x8B}},
        {3, Bytes{0xB1, 0x03, 0x90, 0x90, 0x8B}},
        {6, Bytes{0xB1, 0x06, 0x90, 0x90, 0x8B}},
        {-1, std::nullopt}, // no tyre chosen: the game's own code stays
        {7, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tyre);
        game.clearEvents();
        ASSERT_TRUE(map.WriteGameRallySettings({}, 0, c.tyre, false));
        std::vector<FakeGameProcess::Event> selectorWrites;
        for (const auto& w : game.writes()) {
            if (w.address >= game::TyreSelector && w.address < game::TyreSelector + 5) {
                selectorWrites.push_back(w);
            }
        }
        if (c.selector) {
            ASSERT_EQ(selectorWrites.size(), 1u);
            EXPECT_EQ(selectorWrites[0].address, game::TyreSelector);
            EXPECT_EQ(selectorWrites[0].bytes, *c.selector);
        } else {
            EXPECT_TRUE(selectorWrites.empty());
        }
    }
}

TEST_F(GameMemoryMapTest, RallySettingsGoToTheirAddressesInOrder)
{
    const GameRallySettings settings{.track = 41, .weather = 2, .car = 5, .damage = 3, .transmission = 1};
    ASSERT_TRUE(map.WriteGameRallySettings(settings, 0, -1, false));
    const auto writes = game.writes();
    ASSERT_EQ(writes.size(), 6u);
    const game::Address order[] = {game::SettingTrack,  game::SettingWeather,      game::SettingCar,
                                   game::SettingDamage, game::SettingTransmission, game::FloatStore};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(writes[i].address, order[i]) << i;
    }
    EXPECT_EQ(game.peekLong(0x1660804), 41);
    EXPECT_EQ(game.peekLong(0x1660848), 2);
    EXPECT_EQ(game.peekLong(0x1660808), 5);
    EXPECT_EQ(game.peekLong(0x1660850), 3);
    EXPECT_EQ(game.peekLong(0x1660814), 1);
    EXPECT_EQ(game.peek(0x576819, 8), (Bytes{0xF3, 0x0F, 0x11, 0x86, 0x40, 0x01, 0x00, 0x00}));

    // With the stage finished the track stays as the game has it; the switch byte 1 puts
    // no-operations over the store.
    game.pokeLong(0x1660804, 7);
    game.clearEvents();
    ASSERT_TRUE(map.WriteGameRallySettings(settings, 1, -1, true));
    EXPECT_FALSE(game.written(0x1660804, 4));
    EXPECT_EQ(game.peekLong(0x1660804), 7);
    EXPECT_EQ(game.writes().size(), 5u);
    EXPECT_EQ(game.peek(0x576819, 8), Bytes(8, 0x90));
}

// Where a relative jump (E9 rel32) at `at` lands.
game::Address jumpTarget(game::Address at, const Bytes& code, std::size_t offset)
{
    const std::uint32_t rel = static_cast<std::uint32_t>(code[offset + 1]) | code[offset + 2] << 8 |
                              code[offset + 3] << 16 | static_cast<std::uint32_t>(code[offset + 4]) << 24;
    return at + static_cast<game::Address>(offset) + 5 + rel;
}

TEST_F(GameMemoryMapTest, TextPatchWritesTheCaveBeforeTheJumpIntoIt)
{
    ASSERT_TRUE(map.ApplyGamePatches(1, 1));
    const auto writes = game.writes();
    ASSERT_EQ(writes.size(), 8u);
    EXPECT_EQ(writes[0].address, game::TextCave);
    EXPECT_EQ(writes[1].address, game::TextJump);

    const Bytes cave = writes[0].bytes;
    ASSERT_EQ(cave.size(), 57u);
    const Bytes jump = writes[1].bytes;
    EXPECT_EQ(jump, (Bytes{0xE9, 0xC7, 0xE1, 0xE4, 0xFF, 0x90, 0x90}));
    // The jump enters the cave; both ways out of the cave come back right after the seven bytes.
    EXPECT_EQ(jumpTarget(game::TextJump, jump, 0), game::TextCave);
    EXPECT_EQ(cave[0x2A], 0xE9);
    EXPECT_EQ(jumpTarget(game::TextCave, cave, 0x2A), game::TextJumpReturn);
    EXPECT_EQ(cave[0x34], 0xE9);
    EXPECT_EQ(jumpTarget(game::TextCave, cave, 0x34), game::TextJumpReturn);
    // The cave instruction by instruction; one wrong byte and the game runs into garbage.
    const struct
    {
        std::size_t offset;
        Bytes code;
        const char* what;
    } instructions[] = {
        {0x00, {0x8B, 0xBC, 0x24, 0xB8, 0x01, 0x00, 0x00}, "mov edi, [esp+0x1B8]"},
        {0x07, {0x89, 0x3D, 0xFC, 0x01, 0x40, 0x00}, "mov [0x4001FC], edi"},
        {0x0D, {0x8B, 0x3D, 0xD8, 0x35, 0x89, 0x00}, "mov edi, [0x8935D8]"},
        {0x13, {0x81, 0xC7, 0x7C, 0x1B, 0x00, 0x00}, "add edi, 0x1B7C"},
        {0x19, {0x8B, 0x3F}, "mov edi, [edi]"},
        {0x1B, {0x3B, 0x3D, 0xFC, 0x01, 0x40, 0x00}, "cmp edi, [0x4001FC]"},
        {0x21, {0x74, 0x0C}, "je +0x2F"},
        {0x23, {0x8B, 0xBC, 0x24, 0xB8, 0x01, 0x00, 0x00}, "mov edi, [esp+0x1B8]"},
        {0x2A, {0xE9, 0x0C, 0x1E, 0x1B, 0x00}, "jmp 0x5B203B"},
        {0x2F, {0xBF, 0x40, 0xA7, 0x7F, 0x00}, "mov edi, 0x7FA740"},
        {0x34, {0xE9, 0x02, 0x1E, 0x1B, 0x00}, "jmp 0x5B203B"},
    };
    std::size_t covered = 0;
    for (const auto& instruction : instructions) {
        EXPECT_EQ(instruction.offset, covered) << instruction.what;
        EXPECT_EQ(
            Bytes(cave.begin() + static_cast<std::ptrdiff_t>(instruction.offset),
                  cave.begin() + static_cast<std::ptrdiff_t>(instruction.offset + instruction.code.size())),
            instruction.code)
            << instruction.what;
        covered = instruction.offset + instruction.code.size();
    }
    EXPECT_EQ(covered, cave.size());
    EXPECT_EQ(0x21 + 2 + cave[0x22], 0x2F) << "the short jump lands on the substitution";

    const std::pair<game::Address, std::uint32_t> constants[] = {
        {0x746884, 0x43CA8000}, {0x746880, 0x42960000}, {0x573870, 0x43B90000},
        {0x5738AE, 0xC2C80000}, {0x5738D5, 0x43C80000}, {0x5738DB, 0x41200000},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(writes[2 + i].address, constants[i].first);
        EXPECT_EQ(static_cast<std::uint32_t>(game.peekLong(constants[i].first)), constants[i].second);
    }
    EXPECT_EQ(game.peekFloat(0x5738AE), -100.0f);
}

TEST_F(GameMemoryMapTest, PatchesFollowTheTwoSettings)
{
    ASSERT_TRUE(map.ApplyGamePatches(0, 1));
    EXPECT_TRUE(game.writes().empty());

    ASSERT_TRUE(map.ApplyGamePatches(0, 0));
    const auto writes = game.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].address, 0x572E3Fu);
    EXPECT_EQ(writes[1].address, 0x572E4Eu);
    EXPECT_EQ(writes[0].bytes, Bytes(8, 0x90));
    EXPECT_EQ(writes[1].bytes, Bytes(8, 0x90));
}

// A refused cave write must not leave the game jumping into the bare header page.
TEST_F(GameMemoryMapTest, NoJumpWhenTheCaveCouldNotBeWritten)
{
    game.setRunsGameExecutable(false);
    EXPECT_FALSE(map.ApplyGamePatches(1, 1));
    game.setRunsGameExecutable(true);
    EXPECT_FALSE(game.written(game::TextJump, 7));
}

TEST_F(GameMemoryMapTest, GameBaseReadsAndStatus)
{
    game.pokeLong(game::GameBasePointer, 0x3000000);
    game.pokeFloat(0x3000000 + 0x13C, 1234.5f);
    game.pokeLong(0x1659184, 0x4000000);
    game.pokeLong(0x4000000 + 0x75310, 9870);
    game.pokeFloat(0x1660E10, 0.25f);
    EXPECT_EQ(map.ReadGameBasePointerA(), 0x3000000);
    EXPECT_EQ(map.ReadGameBasePointerB(), static_cast<std::int32_t>(ListA));
    EXPECT_EQ(map.ReadGameFloatAt13C(), 1234.5f);
    EXPECT_EQ(map.ReadGameValueB(), 9870);
    EXPECT_EQ(map.ReadGameFloatE10(), 0.25f);

    const std::pair<std::int32_t, bool> states[] = {{1, false}, {0, true}, {2, true}};
    for (const auto& [word, notOne] : states) {
        game.pokeLong(0x3000000 + 0x144, word);
        EXPECT_EQ(map.IsGameStatusNotOne(), notOne) << word;
    }
    game.failReadsAt(0x3000000 + 0x144);
    EXPECT_EQ(map.IsGameStatusNotOne(), std::nullopt);
    game.failReadsAt(game::GameBasePointer);
    EXPECT_EQ(map.ReadGameFloatAt13C(), std::nullopt);
}

TEST_F(GameMemoryMapTest, KeysAndCloseCommand)
{
    game.setForeground(false);
    EXPECT_FALSE(map.PressEnterKey());
    game.setForeground(true);
    EXPECT_TRUE(map.PressEnterKey());
    EXPECT_TRUE(map.PressUpKey());
    EXPECT_EQ(game.keys(), (std::vector<platform::GameKey>{platform::GameKey::Enter, platform::GameKey::Up}));

    EXPECT_TRUE(map.SetGameCloseEnabled(true));
    EXPECT_FALSE(game.closeCommandEnabled());
    EXPECT_TRUE(map.SetGameCloseEnabled(false));
    EXPECT_TRUE(game.closeCommandEnabled());
}

} // namespace
} // namespace pb
