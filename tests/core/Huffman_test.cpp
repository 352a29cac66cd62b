#include <gtest/gtest.h>

#include "core/Huffman.h"

using namespace pb;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Symbol counts 1, 1, 2, 3, 5, 8 ... give the deepest tree a count can: codes up to 19 bits.
QByteArray fibonacciText()
{
    QByteArray text;
    int a = 1;
    int b = 1;
    for (int symbol = 0; symbol < 20; ++symbol) {
        text += QByteArray(a, static_cast<char>('A' + symbol));
        const int next = a + b;
        a = b;
        b = next;
    }
    return text;
}

} // namespace

TEST(Huffman, EncodesTheKnownBlocks)
{
    struct Case
    {
        QByteArray input;
        QByteArray block;
    };
    const Case cases[] = {
        {"", "HE0\r"},
        {"aaaa", "HE0\raaaa"}, // one distinct value: its code is empty, nothing to gain
        // "a" = 0, "b" = 1: the header and table outweigh the single data byte.
        {"ab", hex("4845330d0302000000020061016201" "02" "02")},
        // Equal weights never displace a candidate: "a" and "b" are joined first, so
        // "a" = 10, "b" = 11, "c" = 0.
        {"abc", hex("4845330d600300000003006102620263010d0d")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HuffmanEncode(c.input), c.block) << c.input.constData();
        const Result<QByteArray> decoded = HuffmanDecode(c.block);
        ASSERT_TRUE(decoded.ok()) << c.input.constData();
        EXPECT_EQ(*decoded, c.input);
    }
}

TEST(Huffman, RoundTripsVariedInput)
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes.append(static_cast<char>(i));
    }
    QByteArray skewed = allBytes + QByteArray(5000, '\0') + QByteArray(300, '\xff');
    QByteArray prose;
    for (int i = 0; i < 40; ++i) {
        prose += "Le rallye commence \xe0 l'ES 1, d\xe9part \xa7 10:00:00. ";
    }
    const QByteArray inputs[] = {"x", "xy", "hello world", "p\xe4ssw\xf6rd!", allBytes, skewed, prose,
                                 fibonacciText()};
    for (const QByteArray& input : inputs) {
        const QByteArray block = HuffmanEncode(input);
        const Result<QByteArray> decoded = HuffmanDecode(block);
        ASSERT_TRUE(decoded.ok()) << input.left(20).toHex().constData();
        EXPECT_EQ(*decoded, input);
    }
    EXPECT_LT(HuffmanEncode(prose).size(), prose.size());
}

TEST(Huffman, DecoderReadsCodesByValueWhateverTheOrderOfThePairs)
{
    // The "abc" block with its pairs listed c, a, b.
    const Result<QByteArray> decoded = HuffmanDecode(hex("4845330d60030000000300630161026202" "0d0d"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, QByteArray("abc"));
}

TEST(Huffman, RejectsBlocksWithoutAMarker)
{
    const QByteArray blocks[] = {"",         "HE3",      "HE1\rabc", "HE\x00\rabc", "XE3\rabc",
                                 "HX3\rabc", "HE3\nabc", "he3\rabc", "HE0\n"};
    for (const QByteArray& block : blocks) {
        const Result<QByteArray> decoded = HuffmanDecode(block);
        ASSERT_FALSE(decoded.ok()) << block.toHex().constData();
        EXPECT_EQ(decoded.status().code(), HuffmanNotABlock);
        EXPECT_TRUE(decoded.status().message().contains("identification string not found"));
    }
}

TEST(Huffman, RejectsDamagedCompressedBlocks)
{
    // Each fixture is the "abc" block (or a hand-made one) with one field broken.
    struct Case
    {
        const char* why;
        QByteArray block;
    };
    const Case cases[] = {
        {"wrong checksum", hex("4845330d610300000003006102620263010d0d")},
        {"header cut short", hex("4845330d6003000000")},
        {"length zero", hex("4845330d000000000003006102620263010d0d")},
        {"length beyond the data bits", hex("4845330d600900000003006102620263010d0d")},
        {"length four, data for three", hex("4845330d600400000003006102620263010d0d")},
        {"no pairs", hex("4845330d6003000000000000")},
        {"257 pairs", hex("4845330d6003000000010100")},
        {"pairs cut short", hex("4845330d6003000000030061026202")},
        {"code bits missing", hex("4845330d60030000000300610262026301")},
        {"data bits missing", hex("4845330d600300000003006102620263010d")},
        {"a value listed twice", hex("4845330d600300000003006102610263010d0d")},
        {"a code of no bits", hex("4845330d600300000003006102620263000d0d")},
        // "a" = 0 and "b" = 0: one leaf would carry two values.
        {"two equal codes", hex("4845330d03020000000200610162010000")},
        // "a" = 0 and "b" = 01: the code of "b" runs through the leaf of "a".
        {"a code through a leaf", hex("4845330d030200000002006101620204" "02")},
        // "a" = 00 and "b" = 01: data bit 1 at the root leads nowhere.
        {"data bits lead nowhere", hex("4845330d03020000000200610262020801")},
    };
    for (const Case& c : cases) {
        const Result<QByteArray> decoded = HuffmanDecode(c.block);
        EXPECT_FALSE(decoded.ok()) << c.why;
        if (!decoded.ok()) {
            EXPECT_EQ(decoded.status().code(), HuffmanCorrupt) << c.why;
        }
    }
}

TEST(Huffman, StoredBlockGivesWhatFollowsTheMarker)
{
    const Result<QByteArray> decoded = HuffmanDecode(QByteArray("HE0\rHE3\r\x00\x01", 10));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, QByteArray("HE3\r\x00\x01", 6));
}
