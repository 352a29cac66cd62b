/*
 * Tests the Ultra text cipher: fixed messages from a seeded salt source, round trips with fresh
 * salt, the lengths keys are cut to, noise around the base64 armour, an error code for each way
 * decoding fails, and how the first draw sets the salt length. fixedRandom makes salt repeatable,
 * saltLength picks a draw for a wanted length, and armour enciphers raw bytes so that malformed
 * inner content can reach the decoder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/Base64.h"
#include "core/Ultra.h"
#include "core/UltraCipher.h"

using namespace pb;

namespace {

// A repeatable salt source: a 32-bit linear congruential generator scaled to [0, 1), optionally
// with a chosen first draw (the one that fixes the salt's length).
UltraRandom fixedRandom(std::uint32_t seed, std::optional<double> first = std::nullopt)
{
    // The chosen first draw is returned once and then cleared, and each later draw comes from the
    // generator; x and first live inside the mutable lambda, so each function returned has its own
    // sequence.
    return [x = seed, first]() mutable {
        if (first) {
            const double r = *first;
            first.reset();
            return r;
        }
        x = x * 1664525u + 1013904223u;
        // Dividing the 32-bit state by 2^32 keeps the draw in [0, 1): seed 1 first steps to
        // 1015568748, about 0.236.
        return x / 4294967296.0;
    };
}

// Draws that make a salt of the given length.
double saltLength(int length)
{
    // Draws map lengths 32 to 255 across [0, 1), as SaltLengthFollowsTheFirstDraw shows: 39 gives
    // (7 + 0.5) / 224, about 0.0335, the middle of that length's interval, so no boundary is hit.
    return (length - 32 + 0.5) / 224.0;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.append(static_cast<char>(i));
    }
    return bytes;
}

// Enciphers raw plain bytes as a message would hold them, to build messages the encoder never makes.
QByteArray armour(QByteArray plain, const QByteArray& key1, const QByteArray& key2)
{
    UltraState state;
    // EXPECT, since gtest's ASSERT macros can only be used in functions returning void.
    EXPECT_TRUE(UltraInitKey(state, key1, key2).ok());
    UltraEncryptBytes(state, plain);
    return Base64EncodeLines(plain, 60);
}

} // namespace

// Frozen answers. They were checked, when written, against a second implementation of the cipher
// written independently; any change here breaks every stored password.
TEST(Ultra, EnciphersToTheKnownMessages)
{
    struct Case
    {
        QByteArray text;
        QByteArray key1;
        QByteArray key2;
        std::uint32_t seed;
        std::optional<double> firstDraw;
        QByteArray message;
    };
    const Case cases[] = {
        {"", "guest", "0", 1, std::nullopt,
         "pqCY7Bn+w7qScEy08vLNDdwvd08EQK5b5hrmGrp210YQhBiVxYX3dTApksJb\r\n"
         "fInNjD4yif6jV/r/qY0VNEe526bO7YIh7jtt8xCVuCKNl6CNSkVnDH++KXon\r\n"},
        {"secret", "Pilote", "7B", 2, std::nullopt,
         "/GHOhI1MiGOf2wiF0vm4vQmKAm4WBH7g6u++QXjxY+NISGtJo5txEHf5VK2Z\r\n"
         "X7twO9P6ecI8nTJrDRLBo2lUOSQ9Jb2ajvC6mWYtIbzrFQofMDH/PPFbLeuN\r\n"
         "uv/UG7DaIF2c7LKRRq3yacidgESQjQ=="},
        {"p\xe4ss w\xf6rd \xa7 123", "Driver", "", 3, std::nullopt,
         "odd33bLAGsycj3sxREm8xW3RdL18mhZ7xIrzDVraw6YJzNBX2brGToo+tHwX\r\n"
         "SgHBMmcSM0OttiZHfbOshSxYeiD2/H6CFolrku9K80OddjAP/Ee7verZz0X3\r\n"
         "YgKMlATZKtYHygJNQsc+/R7ZozkIneSukuOlGEaXmlB7goZJbX8MkT/395+V\r\n"},
        // Salt of 39 bytes, block of 4, check of 2: 45 bytes, exactly one closed line.
        {"", "k", "", 4, saltLength(39), "1w3qicdqMhvF+GmGKhXV10/gtQMwXQKuWK/HM6Phe3e5ddlbxCnbkIZtlkek\r\n"},
        // Long keys: only the first 463 and 23 bytes of them count.
        {"abcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabc", QByteArray(500, 'x'), QByteArray(30, 'y'), 5,
         std::nullopt,
         "EzPlCWh+rtaWnm4V/AZkJGD7hZkoHv3jHRRKh6oBtYBbn8sH59ziRuFvKFvY\r\n"
         "eTsDUaEiORqulcOhN86oEzWxmfXOKZ6ycBl3qoe/m9Ez+OplJFGdLpMN2ZTY\r\n"
         "lifpN0n1iC8f0CVzEWpt7pGdvcvp3UcBhbE="},
    };
    for (const Case& c : cases) {
        const QByteArray message = UltraEncryptText(c.text, c.key1, c.key2, fixedRandom(c.seed, c.firstDraw));
        EXPECT_EQ(message, c.message) << c.seed;
        EXPECT_EQ(UltraDecryptText(c.message, c.key1, c.key2), c.text) << c.seed;
    }
}

TEST(Ultra, RoundTripsWithFreshSalt)
{
    const QByteArray texts[] = {"", "x", "motdepasse", allBytes(), QByteArray(3000, 'z') + allBytes()};
    for (const QByteArray& text : texts) {
        const QByteArray first = UltraEncryptText(text, "Pilote", "7B");
        const QByteArray second = UltraEncryptText(text, "Pilote", "7B");
        // Two calls with the default salt source must differ, which shows the salt is drawn afresh
        // each time.
        EXPECT_NE(first, second);
        EXPECT_EQ(UltraDecryptText(first, "Pilote", "7B"), text);
        EXPECT_EQ(UltraDecryptText(second, "Pilote", "7B"), text);
    }
}

TEST(Ultra, ShortestMessageHasNoLineBreak)
{
    // Salt of 32 bytes, the empty text's 4-byte block and the 2 check bytes: 38 bytes, 52 characters.
    const QByteArray message = UltraEncryptText("", "k", "", fixedRandom(9, 0.0));
    // 38 bytes fill 13 base64 groups of three, the last one short, so 13 × 4 = 52 characters
    // ending in one '='.
    EXPECT_EQ(message.size(), 52);
    EXPECT_FALSE(message.contains('\n'));
    EXPECT_TRUE(message.endsWith('='));
    EXPECT_EQ(UltraDecryptText(message, "k", ""), QByteArray());
}

TEST(Ultra, WrongKeysGiveTheEmptyText)
{
    const QByteArray message = UltraEncryptText("secret", "Pilote", "7B", fixedRandom(2));
    struct Case
    {
        QByteArray key1;
        QByteArray key2;
    };
    // Each case changes one key in one detail: letter case, a digit, emptiness or a trailing
    // blank.
    const Case cases[] = {{"pilote", "7B"}, {"Pilote", "7C"}, {"Pilote", ""}, {"Pilote ", "7B"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UltraDecryptText(message, c.key1, c.key2), QByteArray()) << c.key1.constData();
        // UltraDecryptText returns an empty value where UltraTryDecryptText reports failure, so
        // only the Try form tells why.
        EXPECT_FALSE(UltraTryDecryptText(message, c.key1, c.key2).ok()) << c.key1.constData();
    }
}

TEST(Ultra, KeysCountOnlyUpToTheirLimits)
{
    QByteArray key1;
    for (int i = 0; i < 463; ++i) {
        key1.append(static_cast<char>('a' + i % 26));
    }
    key1 += "tail";
    const QByteArray key2 = QByteArray("0123456789abcdefghijklm") + "tail";
    const QByteArray message = UltraEncryptText("secret", key1, key2, fixedRandom(11));
    // Keys cut to 463 and 23 bytes still decipher, but one byte less in either key does not, so
    // exactly those prefixes count.
    EXPECT_EQ(UltraDecryptText(message, key1.left(463), key2.left(23)), QByteArray("secret"));
    EXPECT_EQ(UltraDecryptText(message, key1.left(462), key2.left(23)), QByteArray());
    EXPECT_EQ(UltraDecryptText(message, key1.left(463), key2.left(22)), QByteArray());
}

TEST(Ultra, IgnoresCharactersOutsideTheArmour)
{
    const QByteArray message = UltraEncryptText("secret", "Pilote", "7B", fixedRandom(2));
    QByteArray noisy = message;
    noisy.replace("\r\n", "");
    noisy.insert(10, " \t\r\n");
    noisy.insert(0, "\n");
    noisy.append(" \r\n\r\n-");
    EXPECT_EQ(UltraDecryptText(noisy, "Pilote", "7B"), QByteArray("secret"));
}

TEST(Ultra, ReportsWhyNothingCameOut)
{
    const QByteArray good = UltraEncryptText("secret", "K", "2", fixedRandom(7));
    QByteArray flipped = good;
    // Swapping one armour character changes a byte without breaking the base64, so the checks
    // inside must catch it.
    flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
    const QByteArray salt = "\x04" "abc";
    struct Case
    {
        const char* why;
        QByteArray message;
        QByteArray key1;
        int code;
    };
    const Case cases[] = {
        {"empty first key", good, "", UltraEmptyKey},
        {"empty message", "", "K", UltraNotAMessage},
        {"under four characters", "QUJ", "K", UltraNotAMessage},
        {"three bytes: no room for a salt and its check", "QUJD", "K", UltraWrongKey},
        {"no alphabet at all", "\r\n  \r\n", "K", UltraNotAMessage},
        {"a damaged character", flipped, "K", UltraWrongKey},
        {"salt length 1", armour("\x01" "HE0\r\x01\x01", "K", "2"), "K", UltraNotAMessage},
        {"salt length 0", armour(QByteArray("\x00" "HE0\r\x00\x00", 7), "K", "2"), "K", UltraNotAMessage},
        {"checks match, block broken", armour(salt + "HE9\rxy" + "bc", "K", "2"), "K", UltraDamagedBlock},
    };
    // The cases give three codes: no base64 message or too short a salt length, failed checks read
    // as a wrong key, and passed checks around a broken block.
    for (const Case& c : cases) {
        const Result<QByteArray> result = UltraTryDecryptText(c.message, c.key1, "2");
        ASSERT_FALSE(result.ok()) << c.why;
        EXPECT_EQ(result.status().code(), c.code) << c.why;
        EXPECT_EQ(UltraDecryptText(c.message, c.key1, "2"), QByteArray()) << c.why;
    }
    // A well-formed block for the empty text gives success with an empty value, unlike the
    // failures above, which also give empty output.
    EXPECT_EQ(UltraTryDecryptText(armour(salt + "HE0\r" + "bc", "K", "2"), "K", "2").value(), QByteArray());
    // An empty first key makes the encoder return an empty message.
    EXPECT_EQ(UltraEncryptText("secret", "", "2"), QByteArray());
}

TEST(Ultra, SaltLengthFollowsTheFirstDraw)
{
    struct Case
    {
        double first;
        int length;
    };
    // The generator's promise is 0 <= r < 1; anything else is pulled back into range.
    const Case cases[] = {{0.0, 32}, {0.5, 144}, {0.99999, 255}, {1.0, 255}, {7.0, 255}, {-0.5, 32}, {NAN, 32}};
    for (const Case& c : cases) {
        const QByteArray salt = UltraMakeSalt(fixedRandom(1, c.first));
        EXPECT_EQ(salt.size(), c.length) << c.first;
        // The salt's first byte holds its own length.
        EXPECT_EQ(static_cast<unsigned char>(salt[0]), c.length) << c.first;
    }
}
