/*
 * Converts between QString and Windows-1252 bytes one unit at a time. Bytes below 0x80 and from
 * 0xA0 up map to the same code point, and 0x80..0x9F go through the table.
 */
#include "core/Text1252.h"

#include <array>

namespace pb {
namespace {

// 0x80..0x9F differ from Latin-1; five of them are unassigned and map to themselves, as
// Windows' own conversion does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar win1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        return QChar(kHighControls[byte - 0x80]);
    }
    return QChar(byte);
}

char win1252Byte(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return static_cast<char>(u);
    }
    // A character outside those ranges is searched for in the table; its index i gives byte 0x80 +
    // i, and anything not found becomes '?'.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

QByteArray toWin1252(const QString& text)
{
    QByteArray out;
    // One byte per UTF-16 unit, so the reserve is exact.
    out.reserve(text.size());
    for (QChar ch : text) {
        out.append(win1252Byte(ch));
    }
    return out;
}

QString fromWin1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        out.append(win1252Char(static_cast<unsigned char>(b)));
    }
    return out;
}

} // namespace pb
