/*
 * Encodes text as Windows-1252 bytes and percent-escapes them for a URL query or a form body, and
 * decodes such text back. HttpForm keeps key/value pairs in the order they were added and joins
 * them as "k=v&k=v". HttpUrl puts a base, kept almost as written, in front of an escaped page and
 * an optional query.
 */
#include "core/HttpForm.h"
#include "platform/Hex.h"

#include "core/Text1252.h"

namespace pb {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr unsigned char kSectionSign = 0xA7; // "§" in Windows-1252

// Two uppercase hex digits follow the '%'; for example, byte 0xA7 becomes "%A7".
void appendEscaped(QByteArray& out, unsigned char byte)
{
    out.append('%');
    out.append(kHex[byte >> 4]);
    out.append(kHex[byte & 0x0F]);
}

// Characters that change how a server splits a query or a form body.
bool isReserved(unsigned char byte)
{
    // Every byte above 0x7F is escaped. This includes a literal "§" in the text, which then cannot
    // be mistaken for the 0xA7 that a form body writes for a space.
    return byte < 0x20 || byte == 0x7F || byte > 0x7F || byte == '&' || byte == '=' || byte == '%' ||
           byte == '+' || byte == '#';
}

// Characters that may not stand raw in a request line.
bool isUnsafeInUrl(unsigned char byte)
{
    switch (byte) {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
    case '[':
    case ']':
        return true;
    default:
        return false;
    }
}

// A base address from a setting or a pointer file: kept as written except for bytes that cannot
// stand in a request line at all.
QByteArray encodeBase(const QString& text)
{
    return escapeForRequestLine(toWin1252(text));
}

} // namespace

QByteArray escapeForRequestLine(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // '%' passes through unchanged, so escapes already present in a base survive; control
        // bytes, space and bytes from DEL upward become "%XX".
        if (byte <= 0x20 || byte >= 0x7F) {
            appendEscaped(out, byte);
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray httpEncode(const QString& text, HttpEncoding encoding)
{
    QByteArray out;
    const QByteArray bytes = toWin1252(text);
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // This test comes before isReserved, which is why the 0xA7 written for a space is not
        // escaped again.
        if (byte == ' ' && encoding == HttpEncoding::FormBody) {
            out.append(static_cast<char>(kSectionSign));
        } else if (isReserved(byte) || (encoding == HttpEncoding::Query && isUnsafeInUrl(byte))) {
            appendEscaped(out, byte);
        } else {
            out.append(c);
        }
    }
    return out;
}

QString httpDecode(const QByteArray& bytes, HttpEncoding encoding)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Both hex digits must be present, so a trailing "%4" is copied as it stands. Escapes are
        // decoded first, so "%2B" yields '+' rather than a space.
        if (c == '%' && i + 2 < bytes.size() && hexDigitValue(bytes[i + 1]) >= 0 &&
            hexDigitValue(bytes[i + 2]) >= 0) {
            out.append(static_cast<char>(hexDigitValue(bytes[i + 1]) * 16 + hexDigitValue(bytes[i + 2])));
            i += 2;
        } else if (encoding == HttpEncoding::FormBody &&
                   (c == '+' || static_cast<unsigned char>(c) == kSectionSign)) {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    return fromWin1252(out);
}

HttpForm& HttpForm::add(const QString& key, const QString& value)
{
    m_pairs.append({key, value});
    return *this;
}

HttpForm& HttpForm::add(const QString& key, long long value)
{
    return add(key, QString::number(value));
}

// An empty form yields an empty array.
QByteArray HttpForm::encoded(HttpEncoding encoding) const
{
    QByteArray out;
    for (const auto& [key, value] : m_pairs) {
        if (!out.isEmpty()) {
            out.append('&');
        }
        out.append(httpEncode(key, encoding));
        out.append('=');
        out.append(httpEncode(value, encoding));
    }
    return out;
}

// Only the base is left unescaped for '/', ':' and '?'. The page is escaped as query text, so an
// '&' or '#' in it becomes "%26" or "%23".
HttpUrl::HttpUrl(const QString& base, const QString& page, const HttpForm& query)
    : m_encoded(encodeBase(base) + httpEncode(page, HttpEncoding::Query))
{
    if (!query.isEmpty()) {
        m_encoded.append('?');
        m_encoded.append(query.encoded(HttpEncoding::Query));
    }
}

// The whole URL is treated as a base, so any query it already carries keeps its '?', '&' and '='
// as written.
HttpUrl HttpUrl::fromText(const QString& url)
{
    HttpUrl result;
    result.m_encoded = encodeBase(url);
    return result;
}

} // namespace pb
