#include <gtest/gtest.h>

#include "core/Base64.h"

using namespace pb;

namespace {

QByteArray countingBytes(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        bytes.append(static_cast<char>((i * 37 + 11) & 0xFF));
    }
    return bytes;
}

// The standard encoding of the same bytes with CR LF put where this armour breaks its lines.
QByteArray expectedLines(const QByteArray& bytes, int charsPerLine)
{
    const qsizetype full = bytes.size() / 3 * 3;
    const QByteArray groups = bytes.left(full).toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < groups.size(); at += charsPerLine) {
        out += groups.mid(at, charsPerLine);
        if (at + charsPerLine <= groups.size()) {
            out += "\r\n";
        }
    }
    return out + bytes.mid(full).toBase64();
}

} // namespace

TEST(Base64, EncodesTheStandardVectors)
{
    struct Case
    {
        const char* bytes;
        const char* text;
    };
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                          {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Base64EncodeLines(QByteArray(c.bytes), 60), QByteArray(c.text)) << c.bytes;
        EXPECT_EQ(Base64Decode(QByteArray(c.text)), QByteArray(c.bytes)) << c.text;
    }
}

TEST(Base64, BreaksLinesAfterTheGroupThatFillsThem)
{
    struct Case
    {
        int bytes;
        int lineLength;
        int charsPerLine;
        int totalSize;
    };
    const Case cases[] = {
        {45, 60, 60, 62},   // one full line, closed
        {46, 60, 60, 66},   // closed line, then "xx==" never closed
        {44, 60, 60, 60},   // 14 groups and "xxx=": the padded group does not count
        {90, 60, 60, 124},  // two closed lines
        {30, 10, 12, 46},   // a length that is no multiple of 4 closes after the next multiple
        {30, 5, 12, 46},    // below 10 counts as 10
        {30, -3, 12, 46},
        {9, 12, 12, 14},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = countingBytes(c.bytes);
        const QByteArray text = Base64EncodeLines(bytes, c.lineLength);
        EXPECT_EQ(text, expectedLines(bytes, c.charsPerLine)) << c.bytes << " " << c.lineLength;
        EXPECT_EQ(text.size(), c.totalSize) << c.bytes << " " << c.lineLength;
        EXPECT_FALSE(text.endsWith("=\r\n"));
        EXPECT_EQ(Base64Decode(text), bytes);
    }
}

TEST(Base64, DecoderSkipsEverythingOutsideTheAlphabet)
{
    const QByteArray bytes = countingBytes(100);
    const QByteArray clean = bytes.toBase64();
    QByteArray noisy;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        noisy.append(clean[i]);
        if (i % 7 == 0) {
            noisy.append("\r\n \t-*\x80\xff\x00", 9);
        }
    }
    EXPECT_EQ(Base64Decode(noisy), bytes);
    EXPECT_EQ(Base64Decode(QByteArray(" \r\nZ m9\nv\r\n")), QByteArray("foo"));
}

TEST(Base64, DecoderHandlesShortAndIncompleteGroups)
{
    struct Case
    {
        QByteArray text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Zg==", "f"},
        {"Zg=", ""},           // fewer than four characters
        {"Zg\r\n", ""},        // four characters, but only two in the alphabet
        {"Zm9vYmFyZm", "foobar"}, // two values left over are ignored
        {"Zm9vYmFyZm9", "foobar"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text.constData();
    }
}

TEST(Base64, PadInsideAGroupCountsAsSixtyFour)
{
    // "=" in the first place: 64 << 2 leaves the byte entirely, so only x1's top bits remain.
    EXPECT_EQ(Base64Decode("=QAA"), QByteArray("\x01\x00\x00", 3));
    // "=" in the second place: its low four bits are zero and its high bits shift out.
    EXPECT_EQ(Base64Decode("A=AA"), QByteArray("\x00\x00\x00", 3));
    // A pad in the third place with a value after it keeps all three bytes; the third is x3.
    EXPECT_EQ(Base64Decode("AA=B"), QByteArray("\x00\x00\x01", 3));
    // Pads end a group wherever they are: decoding goes on with the next one.
    EXPECT_EQ(Base64Decode("Zg==Zm8="), QByteArray("ffo"));
}
