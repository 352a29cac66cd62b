#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace pb {

// Where an encoded value goes: a GET query (a blank becomes "%20") or a form POST body (a blank
// becomes the byte 0xA7, "§" in Windows-1252, which is what the association's pages read as a
// blank).
enum class HttpEncoding
{
    Query,
    FormBody,
};

// One key or value as Windows-1252 bytes, with every character that could change the meaning of
// the request percent-encoded: "&", "=", "%", "+", "#", control characters and every byte above
// 0x7F (as its Windows-1252 byte). A name holding "&" thus cannot add a key. In a query the
// characters that may not appear raw in a URL are encoded too.
QByteArray httpEncode(const QString& text, HttpEncoding encoding);

// Bytes as they may stand in a request line: every control character, blank, DEL and byte above
// 0x7F percent-encoded, everything else ("%" included) as it is, so that bytes escaped already
// come back unchanged.
QByteArray escapeForRequestLine(QByteArrayView bytes);

// The reverse of httpEncode for one key or value (used by tests and tools): "%XX" becomes the byte,
// and in a form body 0xA7 and "+" become blanks.
QString httpDecode(const QByteArray& bytes, HttpEncoding encoding);

// The keys and values of one request, in order. Every page's parameters go through it, so that
// each value is encoded the same way.
class HttpForm
{
public:
    HttpForm() = default;

    HttpForm& add(const QString& key, const QString& value);
    HttpForm& add(const QString& key, const char* value) { return add(key, QString::fromUtf8(value)); }
    HttpForm& add(const QString& key, long long value);
    HttpForm& add(const QString& key, int value) { return add(key, static_cast<long long>(value)); }

    bool isEmpty() const { return m_pairs.isEmpty(); }
    const QList<QPair<QString, QString>>& pairs() const { return m_pairs; }

    // "key=value&key=value", encoded for a query or for a form body.
    QByteArray encoded(HttpEncoding encoding) const;

private:
    QList<QPair<QString, QString>> m_pairs;
};

// The address of one server page: a base URL (which ends in "/", as every server base does),
// the page name and an optional query. The base comes from the program's settings or the
// server's pointer file and is taken as it is; the page name and the query are encoded.
class HttpUrl
{
public:
    HttpUrl() = default;
    // base & page, or base & page & "?" & query when the query has keys.
    HttpUrl(const QString& base, const QString& page, const HttpForm& query = {});

    // A complete address taken as it is (for the pointer files and the version notice).
    static HttpUrl fromText(const QString& url);

    // The bytes that go on the wire.
    const QByteArray& encoded() const { return m_encoded; }
    QString toString() const { return QString::fromLatin1(m_encoded); }
    bool isEmpty() const { return m_encoded.isEmpty(); }

private:
    QByteArray m_encoded;
};

} // namespace pb
