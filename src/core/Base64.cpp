/*
 * Converts bytes to Base64 text with CR LF line breaks and back, through the standard 64-character
 * alphabet and a 256-entry decode table built at compile time. The encoder works in whole 3-byte
 * groups, then pads the last one or two bytes with "="; the decoder collects four usable
 * characters at a time and lets the pad marker decide how many of the three decoded bytes it
 * keeps.
 */
#include "core/Base64.h"

#include <array>
#include <cstdint>

namespace pb {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint16_t kPad = 64;
constexpr std::uint16_t kSkip = 0xFFFF;

// Every byte value starts as kSkip, then the 64 alphabet characters get their 6-bit value and "="
// gets 64, so CR, LF, blanks and any other byte are passed over by the decoder rather than
// rejected.
constexpr std::array<std::uint16_t, 256> makeDecodeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (auto& entry : table) {
        entry = kSkip;
    }
    for (std::uint16_t value = 0; value < 64; ++value) {
        table[static_cast<unsigned char>(kAlphabet[value])] = value;
    }
    table[static_cast<unsigned char>('=')] = kPad;
    return table;
}

constexpr std::array<std::uint16_t, 256> kDecodeTable = makeDecodeTable();

// The decoder's shifts work on 8-bit values: whatever leaves the byte is lost. A pad in the first
// or second place of a group therefore takes part as the value 64 and shifts out.
constexpr std::uint8_t cut8(unsigned value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

QByteArray Base64EncodeLines(const QByteArray& bytes, int lineLength)
{
    if (lineLength < 10) {
        lineLength = 10;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    const qsizetype groups = n / 3;

    QByteArray out;
    // Room for the characters, one CR LF per line and the padded last group; the figure only sizes
    // the buffer.
    out.reserve(groups * 4 + (groups * 4 / lineLength + 1) * 2 + 4);
    int onLine = 0;
    for (qsizetype g = 0; g < groups; ++g) {
        const unsigned b0 = in[g * 3];
        const unsigned b1 = in[g * 3 + 1];
        const unsigned b2 = in[g * 3 + 2];
        out.append(kAlphabet[b0 >> 2]);
        out.append(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        out.append(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
        out.append(kAlphabet[b2 & 63]);
        onLine += 4;
        // Example with lineLength 10: the test first passes after the third group, at 12
        // characters, so each line holds 12 characters, not 10.
        if (onLine >= lineLength) {
            out.append("\r\n");
            onLine = 0;
        }
    }

    const qsizetype rest = n % 3;
    if (rest > 0) {
        const unsigned b0 = in[groups * 3];
        // Example: the rest "Ma" (77, 97) gives the values 19, 22 and 4, that is "TWE=".
        const unsigned b1 = rest == 2 ? in[groups * 3 + 1] : 0;
        out.append(kAlphabet[b0 >> 2]);
        out.append(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        if (rest == 2) {
            out.append(kAlphabet[(b1 & 15) << 2]);
            out.append('=');
        } else {
            out.append("==");
        }
    }
    return out;
}

QByteArray Base64Decode(const QByteArray& text)
{
    QByteArray out;
    if (text.size() < 4) {
        return out;
    }
    out.reserve(text.size() / 4 * 3);
    std::array<std::uint16_t, 4> x{};
    int have = 0;
    for (const char ch : text) {
        const std::uint16_t value = kDecodeTable[static_cast<unsigned char>(ch)];
        if (value == kSkip) {
            continue;
        }
        x[have++] = value;
        if (have < 4) {
            continue;
        }
        have = 0;
        const std::uint8_t b0 = cut8(cut8(x[0] << 2) | ((x[1] >> 4) & 3));
        const std::uint8_t b1 = cut8(cut8((x[1] & 15) << 4) | ((x[2] >> 2) & 15));
        const std::uint8_t b2 = cut8(cut8((x[2] & 3) << 6) | x[3]);
        out.append(static_cast<char>(b0));
        // Example: "TWE=" gives 19, 22, 4, 64, so b0 is 77 and b1 is 97; only the fourth place is
        // a pad, so both are kept and the result is "Ma". A pad in the third place keeps b0 alone.
        if (x[3] == kPad) {
            if (x[2] != kPad) {
                out.append(static_cast<char>(b1));
            }
        } else {
            out.append(static_cast<char>(b1));
            out.append(static_cast<char>(b2));
        }
    }
    return out;
}

} // namespace pb
