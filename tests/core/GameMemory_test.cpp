#include "core/GameMemory.h"

#include <array>

#include <gtest/gtest.h>

#include "core/GameAddresses.h"
#include "fakes/FakeGameProcess.h"

namespace pb {
namespace {

using testkit::FakeGameProcess;
using Bytes = std::vector<std::uint8_t>;

class GameMemoryTest : public ::testing::Test
{
protected:
    GameMemoryTest() { game.attachGameWindow(); }
    FakeGameProcess game;
    GameMemory memory{game};
};

TEST_F(GameMemoryTest, ReadsLittleEndianWordsAndFloats)
{
    game.poke(0x1000, {0x78, 0x56, 0x34, 0x12});
    game.poke(0x2000, {0x00, 0x80, 0xCA, 0x43}); // 405.0
    game.poke(0x3000, {0xFE, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(memory.ReadGameLong(0x1000), 0x12345678);
    EXPECT_EQ(memory.ReadGameSingle(0x2000), 405.0f);
    EXPECT_EQ(memory.ReadGameLong(0x3000), -2);
}

// A failed read must not hand back the value of an earlier successful one: the watchers would
// take a stale menu number or distance for a fresh one.
TEST_F(GameMemoryTest, FailedReadIsNoInformationNotThePreviousValue)
{
    game.pokeLong(0x1000, 17);
    ASSERT_EQ(memory.ReadGameLong(0x1000), 17);
    ASSERT_EQ(memory.ReadGameSingle(0x1000).has_value(), true);

    game.failReadsAt(0x2002); // one byte of the word cannot be read
    EXPECT_EQ(memory.ReadGameLong(0x2000), std::nullopt);
    EXPECT_EQ(memory.ReadGameSingle(0x2000), std::nullopt);

    game.setRunning(false);
    EXPECT_EQ(memory.ReadGameLong(0x1000), std::nullopt);
    EXPECT_EQ(memory.ReadGamePointerValue(), std::nullopt);
}

TEST_F(GameMemoryTest, PointerValueFollowsTheCarBlockChain)
{
    game.pokeLong(game::CarBlockPointer, 0x2000000);
    game.pokeLong(0x2000000 + 0x620, 0x3100000);
    EXPECT_EQ(memory.ReadGamePointerValue(), 0x3100000);

    // Either link failing gives nothing, not the pointer plus 0x620 or 0x620 itself.
    game.failReadsAt(0x2000000 + 0x620);
    EXPECT_EQ(memory.ReadGamePointerValue(), std::nullopt);
    game.failReadsAt(game::CarBlockPointer);
    EXPECT_EQ(memory.ReadGamePointerValue(), std::nullopt);
}

TEST_F(GameMemoryTest, WritesWordsFloatsAndBytesAfterMakingTheRangeWritable)
{
    ASSERT_TRUE(memory.WriteGameLong(0x1000, -100));
    ASSERT_TRUE(memory.WriteGameSingle(0x2000, 405.0f));
    ASSERT_TRUE(memory.WriteGameByte(0x3000, 1));
    EXPECT_EQ(game.peek(0x1000, 4), (Bytes{0x9C, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(game.peek(0x2000, 4), (Bytes{0x00, 0x80, 0xCA, 0x43}));
    EXPECT_EQ(game.peek(0x3000, 2), (Bytes{0x01, 0x00}));

    // Each write is preceded by the protection change of exactly its own range.
    const auto& events = game.events();
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < events.size(); i += 2) {
        EXPECT_EQ(events[i].kind, FakeGameProcess::Kind::Protect);
        EXPECT_EQ(events[i + 1].kind, FakeGameProcess::Kind::Write);
        EXPECT_EQ(events[i].address, events[i + 1].address);
        EXPECT_EQ(events[i].size, events[i + 1].bytes.size());
    }
}

// The in-game texts are UTF-16LE with no terminator: 16 characters are exactly 32 bytes and the
// bytes after them keep what the game had there.
TEST_F(GameMemoryTest, TextGoesInAsUtf16WithoutTerminator)
{
    game.poke(game::MessageBuffer + 32, {0xAA, 0xBB});
    ASSERT_TRUE(memory.WriteGameString(game::MessageBuffer, QStringLiteral("Start to Ouninpo")));
    const auto writes = game.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes.size(), 32u);
    EXPECT_EQ(game.peek(game::MessageBuffer, 6), (Bytes{'S', 0, 't', 0, 'a', 0}));
    EXPECT_EQ(game.peek(game::MessageBuffer + 30, 4), (Bytes{'o', 0, 0xAA, 0xBB}));

    // Characters beyond Latin-1 keep their high byte; a caller's NUL is written like any other.
    game.clearEvents();
    ASSERT_TRUE(memory.WriteGameString(0x7FA008, QString::fromUtf8("é€\n") + QChar(0)));
    EXPECT_EQ(game.writes().at(0).bytes, (Bytes{0xE9, 0x00, 0xAC, 0x20, 0x0A, 0x00, 0x00, 0x00}));
}

TEST_F(GameMemoryTest, HexTextsWriteTheirBytesAndRefuseMalformedOnes)
{
    int count = -1;
    ASSERT_TRUE(memory.WriteGameHexBytes(0x572E3F, "9090", &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(game.writes().at(0).bytes, (Bytes{0x90, 0x90}));
    EXPECT_EQ(game.writes().at(0).address, 0x572E3Fu);

    ASSERT_TRUE(memory.WriteGameHexBytes(0x1000, "f30F11", &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(game.peek(0x1000, 3), (Bytes{0xF3, 0x0F, 0x11}));

    game.clearEvents();
    for (const char* bad : {"", "909", "9G", "90 0", "0x90"}) {
        SCOPED_TRACE(bad);
        count = -1;
        EXPECT_FALSE(memory.WriteGameHexBytes(0x2000, bad, &count));
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(game.events().empty());
}

// Writes and kills go only to a process running the game's executable.
TEST_F(GameMemoryTest, RefusedWritesAndAGoneGameReportFailure)
{
    game.setRunsGameExecutable(false);
    EXPECT_FALSE(memory.WriteGameLong(0x1000, 5));
    EXPECT_FALSE(memory.WriteGameHexBytes(0x1000, "9090"));
    EXPECT_FALSE(memory.TerminateGameProcess());
    EXPECT_FALSE(game.written(0x1000, 4));

    game.setRunsGameExecutable(true);
    game.setRunning(false);
    EXPECT_FALSE(memory.WriteGameLong(0x1000, 5));
    EXPECT_FALSE(memory.WriteGameString(0x1000, QStringLiteral("x")));
}

TEST_F(GameMemoryTest, KeysArePressedOnlyWhileTheGameIsInFront)
{
    game.setForeground(false);
    EXPECT_FALSE(memory.PressGameKey(platform::GameKey::Enter));
    EXPECT_TRUE(game.keys().empty());

    game.setForeground(true);
    EXPECT_TRUE(memory.PressGameKey(platform::GameKey::Up));
    EXPECT_EQ(game.keys(), (std::vector<platform::GameKey>{platform::GameKey::Up}));
}

TEST_F(GameMemoryTest, AttachRecordsWindowAndProcessAndClearsThemWithoutAGame)
{
    EXPECT_NE(memory.GameWindowHandle(), 0u);
    EXPECT_EQ(memory.GameProcessId(), 4242u);
    game.setWindowPresent(false);
    EXPECT_FALSE(memory.IsGameWindowPresent());
    memory.AttachGameWindow();
    EXPECT_EQ(memory.GameWindowHandle(), 0u);
    EXPECT_EQ(memory.GameProcessId(), 0u);
    EXPECT_EQ(memory.ReadGameLong(0x1000), std::nullopt);
}

} // namespace
} // namespace pb

namespace pb {
namespace {

// Several values in one read: all of them, little-endian, or none when any byte cannot be read.
TEST_F(GameMemoryTest, ConsecutiveLongsComeTogetherOrNotAtAll)
{
    game.poke(0x4000, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0});
    EXPECT_EQ(memory.ReadGameLongs(0x4000, 3), (std::vector<std::int32_t>{1, -1, 3}));
    game.failReadsAt(0x4009);
    EXPECT_EQ(memory.ReadGameLongs(0x4000, 3), std::nullopt);
}

// A batch of reads: each request gets its own values, little-endian, and one that cannot be read
// hides no other.
TEST_F(GameMemoryTest, ABatchOfReadsAnswersEachRequest)
{
    game.poke(0x4000, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    game.pokeLong(0x5000, 0x12345678);
    game.failReadsAt(0x6002);
    std::array<std::int32_t, 2> pair{};
    std::int32_t unreadable = 7;
    std::int32_t single = 0;
    std::array batch{GameMemory::LongsRead{.address = 0x4000, .values = pair},
                     GameMemory::LongsRead{.address = 0x6000, .values = {&unreadable, 1}},
                     GameMemory::LongsRead{.address = 0x5000, .values = {&single, 1}}};
    memory.ReadGameLongs(batch);
    EXPECT_TRUE(batch[0].done);
    EXPECT_EQ(pair, (std::array<std::int32_t, 2>{1, -1}));
    EXPECT_FALSE(batch[1].done);
    EXPECT_TRUE(batch[2].done);
    EXPECT_EQ(single, 0x12345678);
}

} // namespace
} // namespace pb
