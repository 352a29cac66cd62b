/*
 * Checks conversion between QString and Windows-1252 bytes: all 256 byte values survive a round
 * trip, single characters map both ways, and a character outside the code page is written as a
 * question mark.
 */
#include <gtest/gtest.h>

#include "core/Text1252.h"

using namespace pb;

TEST(Text1252, RoundTripsEveryAssignedByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    EXPECT_EQ(toWin1252(fromWin1252(all)), all);
}

TEST(Text1252, MapsTheCharactersThatDifferFromLatin1)
{
    struct Case
    {
        char16_t unicode;
        unsigned char byte;
    };
    const Case cases[] = {{0x00A7, 0xA7}, {0x20AC, 0x80}, {0x2019, 0x92}, {0x0153, 0x9C}, {0x00E9, 0xE9}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(win1252Byte(QChar(c.unicode))), c.byte) << int(c.unicode);
        EXPECT_EQ(win1252Char(c.byte).unicode(), c.unicode);
    }
    EXPECT_EQ(toWin1252(QString::fromUtf16(u"\u4E2D")), QByteArray("?"));
}
