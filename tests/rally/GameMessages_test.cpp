/*
 * Tests how rally answers are laid out as game messages and how GameMessages writes them into a
 * fake game process. The free layout functions split an answer on "|" into space-padded lines or
 * return nothing when they refuse it, and terminatedGameText cuts a text to a byte budget with a
 * trailing NUL. The fixture points the game's base pointer at kBase, and GameMessages then writes
 * through GameMemory. The tests check the order of those writes, the buffer cap, and that nothing
 * is written when the setting is off, a field is missing or the base cannot be read.
 */
#include "rally/GameMessages.h"

#include <gtest/gtest.h>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"
#include "fakes/FakeGameProcess.h"
#include "rally/RallyConfig.h"

namespace pb {
namespace {

using testkit::FakeGameProcess;

// The value poked at GameBasePointer; every message offset checked below, such as 0x2D0, 0x12C and
// 0x138, is relative to it.
constexpr game::Address kBase = 0x0A000000;

// A run of n spaces, the padding the expected layouts are built from.
QString blanks(int n)
{
    return QString(n, ' ');
}

// The UTF-16LE text the game would read at the address, up to its NUL (at most `chars`).
QString gameTextAt(const FakeGameProcess& game, game::Address address, int chars)
{
    QString text;
    for (int i = 0; i < chars; ++i) {
        // peekLong reads four bytes at each two-byte step; the mask keeps the low 16 bits, which
        // are the unit at that address in little-endian order.
        const auto unit = static_cast<char16_t>(game.peekLong(address + 2 * i) & 0xFFFF);
        // Stops at the first zero unit, so the tail of an older, longer message behind the NUL is
        // not read.
        if (unit == 0) {
            break;
        }
        text += QChar(unit);
    }
    return text;
}

TEST(GameMessageLayoutTest, AnswersAreLaidOutAsTheGameShowsThem)
{
    const QString lf = "\n";
    // A nullopt in lines or leader means that layout refuses the input and gives no text.
    const struct
    {
        const char* name;
        QString input;
        std::optional<QString> lines;
        std::optional<QString> leader;
    } cases[] = {
        {"three fields", "A|B|C",
         "A" + blanks(20) + lf + "B" + blanks(20) + lf + "C" + blanks(20) + lf + blanks(20),
         "A" + blanks(20) + lf + "You : 01:02.03" + lf + "Diff Leader : B" + blanks(30)},
        {"one field", "A", "A" + blanks(20) + lf + blanks(20) + lf + blanks(50) + lf + blanks(55),
         std::nullopt},
        {"two fields", "A|B", "A" + blanks(20) + lf + "B" + blanks(20) + lf + blanks(20) + lf + blanks(50),
         "A" + blanks(20) + lf + "You : 01:02.03" + lf + "Diff Leader : B" + blanks(30)},
        {"empty middle field", "A||C", "A" + blanks(20) + lf + "C" + blanks(20) + lf + blanks(20),
         "A" + blanks(20) + lf + "You : 01:02.03" + lf + "Diff Leader : " + blanks(30)},
        {"empty answer", "", std::nullopt, std::nullopt},
        {"254 characters", QString(252, 'x') + "|y",
         QString(252, 'x') + blanks(20) + lf + "y" + blanks(20) + lf + blanks(20) + lf + blanks(50),
         QString(252, 'x') + blanks(20) + lf + "You : 01:02.03" + lf + "Diff Leader : y" + blanks(30)},
        {"255 characters", QString(253, 'x') + "|y", std::nullopt, std::nullopt},
    };
    // Both layouts see the same input: 252 x plus "|y" is 254 characters and is laid out, while
    // 253 x plus "|y" is 255 and is refused by both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageLinesText(c.input), c.lines);
        EXPECT_EQ(leaderGapText(c.input, "01:02.03"), c.leader);
    }
    // The best time and the diff come as the answer's two fields, and the current time comes as
    // its own argument.
    EXPECT_EQ(bestGapText("00:41.00|+00:00.37", "00:41.37"), "Best 00:41.00" + blanks(20) + lf +
                                                                 "Current : 00:41.37" + lf +
                                                                 "Diff : +00:00.37" + blanks(30));
}

TEST(GameMessageLayoutTest, TextsAreCutToTheirBufferWithTheirTerminator)
{
    // The NUL is kept as the result's last character, so the result's size counts the terminator.
    EXPECT_EQ(terminatedGameText("Close Game", RestartLabelText.bytes), QString("Close Game") + QChar(0));
    EXPECT_EQ(RestartLabelText.bytes, 312u);
    EXPECT_EQ(StartText.bytes, 1536u);
    const QString cut = terminatedGameText(QString(400, 'x'), RestartLabelText.bytes);
    // 312 bytes are 156 UTF-16 units: 155 characters, then the NUL.
    EXPECT_EQ(cut.size() * 2, 312) << "155 characters and the NUL";
    EXPECT_EQ(cut.back(), QChar(0));
    // A character outside the basic plane is never cut in half.
    const QString wide = QString(154, 'x') + QString::fromUcs4(U"\U0001F3C1");
    // 154 x, a two-unit surrogate pair and the NUL would take 157 units, one over 156, so the
    // whole pair is dropped rather than half of it kept.
    EXPECT_EQ(terminatedGameText(wide, RestartLabelText.bytes), QString(154, 'x') + QChar(0));
}

class GameMessagesTest : public ::testing::Test
{
protected:
    // OnlineTimes 1 turns the messages on, and OnlineDelay is the float that every message writes
    // first, at kBase + 0x2D0.
    GameMessagesTest()
    {
        game.attachGameWindow();
        game.pokeLong(game::GameBasePointer, static_cast<std::int32_t>(kBase));
        config.OnlineTimes = 1;
        config.OnlineDelay = 7.5f;
    }

    FakeGameProcess game;
    GameMemory memory{game};
    RallyConfig config;
    // Declared after memory and config because it is built from them, and members initialise in
    // declaration order.
    GameMessages messages{memory, config};
};

TEST_F(GameMessagesTest, AMessageGoesInWholeBeforeItsFlagAndEndsWithANul)
{
    messages.ShowLeaderGap("Leader 02:01.00|+00:04.42", "02:05.42");
    const auto writes = game.writes();
    // The writes come in this order: the delay float, the text pointer, the text, and last the
    // one-byte flag, so the flag is set only once the text is in place.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].address, kBase + 0x2D0);
    EXPECT_EQ(game.peekFloat(kBase + 0x2D0), 7.5f);
    EXPECT_EQ(writes[1].address, kBase + 0x12C);
    EXPECT_EQ(game.peekLong(kBase + 0x12C), 0x7FA740);
    EXPECT_EQ(writes[2].address, 0x7FA740u);
    EXPECT_EQ(writes[3].address, kBase + 0x138);
    EXPECT_EQ(writes[3].bytes, std::vector<std::uint8_t>{1});
    EXPECT_EQ(gameTextAt(game, 0x7FA740, 512), *leaderGapText("Leader 02:01.00|+00:04.42", "02:05.42"));

    // A shorter message after a longer one: its NUL hides the rest of the old one.
    game.clearEvents();
    ASSERT_TRUE(messages.ShowGameMessage("ABCD"));
    // "ABCD" and its NUL are 5 UTF-16 units, so 10 bytes are written rather than the whole buffer.
    EXPECT_EQ(game.writes()[2].bytes.size(), 10u);
    EXPECT_EQ(gameTextAt(game, 0x7FA740, 512), "ABCD");
}

TEST_F(GameMessagesTest, NothingIsShownWithoutTheSettingOrASecondField)
{
    // One field gives no leader gap and an empty answer gives no best gap, so neither call writes.
    messages.ShowLeaderGap("Leader 02:01.00", "02:05.42");
    messages.ShowBestGap("", "02:05.42");
    EXPECT_TRUE(game.writes().empty());
    // With OnlineTimes at 0, even two-field answers write nothing.
    config.OnlineTimes = 0;
    messages.ShowMessageLines("A|B", "02:05.42");
    messages.ShowLeaderGap("A|B", "02:05.42");
    EXPECT_TRUE(game.writes().empty());
}

// A long answer of many short fields lays out longer than our buffer: it is cut there, NUL last.
TEST_F(GameMessagesTest, ALongLayoutStopsAtTheCapOfTheMessageBuffer)
{
    QStringList many;
    for (int i = 0; i < 100; ++i) {
        many << "x";
    }
    messages.ShowMessageLines(many.join('|'), "02:05.42");
    const auto writes = game.writes();
    ASSERT_EQ(writes.size(), 4u);
    // One hundred one-character fields lay out past the buffer, so the text is cut at 1024 bytes,
    // with the two-byte NUL in its last two bytes.
    EXPECT_EQ(writes[2].bytes.size(), 1024u);
    EXPECT_EQ(writes[2].bytes[1022], 0);
    EXPECT_EQ(writes[2].bytes[1023], 0);
    // No byte lands past the end of the 1024-byte buffer.
    EXPECT_FALSE(game.written(0x7FA740 + 1024, 64));
}

TEST_F(GameMessagesTest, AnUnreadableGameBaseWritesNothing)
{
    // With the base pointer unreadable, ShowGameMessage returns false before it makes any write.
    game.failReadsAt(game::GameBasePointer);
    EXPECT_FALSE(messages.ShowGameMessage("Leader"));
    EXPECT_TRUE(game.writes().empty());
}

} // namespace
} // namespace pb
