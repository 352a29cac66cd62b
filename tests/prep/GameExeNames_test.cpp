#include <gtest/gtest.h>

#include "prep/GameExeNames.h"
#include "prep/PackConfig.h"
#include "prep/support/GameFolder.h"

using namespace pb;

namespace {

// An executable of the game's size filled with 0xEE, so every byte a write touches shows.
constexpr qint64 kExeSize = 0x360000;

QByteArray filled(qint64 size)
{
    return QByteArray(static_cast<int>(size), '\xEE');
}

QByteArray wide(const char* text)
{
    QByteArray bytes;
    for (const char* c = text; *c != '\0'; ++c) {
        bytes.append(*c).append('\0');
    }
    return bytes;
}

} // namespace

TEST(GameExeNames, CarNamesAreFittedToTheirSlotsInBothForms)
{
    ScratchGame game;
    game.write("game.exe", filled(kExeSize));
    CarTable cars;
    cars.rows[0] = {"Alder", "Alder R4 WRC", {}, {}, {}, {}, {}};
    cars.rows[2] = {"Corvan Evo 08", "Corvan Evo", {}, {}, {}, {}, {}};
    cars.rows[5] = {"Citro\u00ebn Xsara Kit Car Evolution 2", "", {}, {}, {}, {}, {}};
    ASSERT_TRUE(WriteNamesIntoGameExe(game.file("game.exe"), cars).ok());
    const QByteArray exe = game.read("game.exe");
    ASSERT_EQ(exe.size(), kExeSize);

    // Long name of car 0: 5 characters and 8 blanks; in the 16-bit slot 25 bytes, the 13th blank
    // without its zero byte.
    EXPECT_EQ(exe.mid(0x330E50, 13), "Alder        ");
    EXPECT_EQ(exe.mid(0x330F78, 26), wide("Alder       ") + " " + '\xEE');
    // Short name of car 0 is cut to its 7 bytes; car 2's to its 2.
    EXPECT_EQ(exe.mid(0x330FD4, 7), "Alder R");
    EXPECT_EQ(exe.mid(0x330FC8, 3), "Co\xEE");
    // Car 5: the long name is cut to 19 bytes, one byte per character in the game's code page.
    EXPECT_EQ(exe.mid(0x330DF0, 19), "Citro\xEBn Xsara Kit C");
    EXPECT_EQ(exe.mid(0x330EC0, 4), QByteArray("C\0i\0", 4));
    EXPECT_EQ(exe.mid(0x330EC0 + 10, 2), QByteArray("\xEB\0", 2));
    // An empty name leaves its slot as it was: car 5's short name, all of car 1.
    EXPECT_EQ(exe.mid(0x330FA8, 10), QByteArray(10, '\xEE'));
    EXPECT_EQ(exe.mid(0x330E40, 14), QByteArray(14, '\xEE'));
    EXPECT_EQ(exe.mid(0x330F58, 27), QByteArray(27, '\xEE'));
    // The table keeps the fitted names.
    EXPECT_EQ(cars.rows[0].CarName, "Alder        ");
    EXPECT_EQ(cars.rows[2].CarNameShort, "Co");
}

TEST(GameExeNames, StageNameGoesIntoItsSlotInTheSixteenBitForm)
{
    ScratchGame game;
    game.write("game.exe", filled(kExeSize));
    ASSERT_TRUE(WriteNameIntoGameExe(game.file("game.exe"), "Mustaselka", 25, 0x331234).ok());
    ASSERT_TRUE(WriteNameIntoGameExe(game.file("game.exe"), "Nothing", 0, 0x331300).ok());
    const QByteArray exe = game.read("game.exe");
    EXPECT_EQ(exe.mid(0x331233, 27), '\xEE' + wide("Mustaselka  ") + " " + '\xEE');
    EXPECT_EQ(exe.mid(0x331300, 14), QByteArray(14, '\xEE'));
    EXPECT_EQ(exe.size(), kExeSize);
}

TEST(GameExeNames, SlotsPastTheEndAreSkippedAndTheFileNeverGrows)
{
    ScratchGame game;
    // Ends with car 0's single-byte slot: the long names fit, the short and 16-bit ones and the
    // stage's slot lie past the end.
    const qint64 size = 0x330E50 + 13;
    game.write("short.exe", filled(size));
    CarTable cars;
    for (auto& row : cars.rows) {
        row = {"A long car name of many letters", "Short name", {}, {}, {}, {}, {}};
    }
    EXPECT_TRUE(WriteNamesIntoGameExe(game.file("short.exe"), cars).ok());
    EXPECT_TRUE(WriteNameIntoGameExe(game.file("short.exe"), "Stage", 25, 0x331234).ok());
    const QByteArray exe = game.read("short.exe");
    EXPECT_EQ(exe.size(), size);
    EXPECT_EQ(exe.right(13), "A long car na");
    EXPECT_EQ(exe.mid(0x330DCC, 19), "A long car name of ");
    EXPECT_EQ(exe.left(0x330DCC), filled(0x330DCC));

    // An executable that cannot be opened is a failure; a missing one is not made.
    game.write("folder.exe/inside", "x");
    EXPECT_FALSE(WriteNameIntoGameExe(game.file("folder.exe"), "Stage", 5, 0).ok());
    EXPECT_FALSE(WriteNamesIntoGameExe(game.file("missing.exe"), cars).ok());
    EXPECT_FALSE(game.exists("missing.exe"));
}
