#include "core/UriReference.h"

#include <algorithm>

namespace pb {
namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), read as ASCII whatever the locale.
bool isScheme(QByteArrayView text)
{
    const auto isSchemeCharacter = [](char c) {
        return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    return !text.isEmpty() && isAsciiLetter(text.front()) &&
           std::all_of(text.begin(), text.end(), isSchemeCharacter);
}

// Where the first of the delimiters stands, from `from` on; the text's size when none does.
qsizetype findAny(QByteArrayView text, QByteArrayView delimiters, qsizetype from)
{
    const auto* found = std::find_if(text.begin() + from, text.end(),
                                     [delimiters](char c) { return delimiters.contains(c); });
    return found - text.begin();
}

// Drops the output's last segment and the "/" before it.
void dropLastSegment(QByteArray& output)
{
    output.truncate(std::max<qsizetype>(0, output.lastIndexOf('/')));
}

// RFC 3986 section 5.2.4, its steps A to E in turn.
QByteArray removeDotSegments(QByteArrayView path)
{
    QByteArray output;
    output.reserve(path.size());
    QByteArrayView input = path;
    while (!input.isEmpty()) {
        if (input.startsWith("../")) {
            input = input.sliced(3);
        } else if (input.startsWith("./") || input.startsWith("/./")) {
            input = input.sliced(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.startsWith("/../")) {
            input = input.sliced(3);
            dropLastSegment(output);
        } else if (input == "/..") {
            input = "/";
            dropLastSegment(output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The first segment, with the "/" before it if there is one.
            const qsizetype end = input.indexOf('/', 1);
            const qsizetype length = end < 0 ? input.size() : end;
            output.append(input.first(length));
            input = input.sliced(length);
        }
    }
    return output;
}

// RFC 3986 section 5.2.3: the reference's path in the base's folder.
QByteArray mergePaths(const UriReference& base, const QByteArray& path)
{
    if (base.authority && base.path.isEmpty()) {
        return '/' + path;
    }
    return base.path.first(base.path.lastIndexOf('/') + 1) + path;
}

} // namespace

UriReference UriReference::parse(QByteArrayView reference)
{
    UriReference parts;
    qsizetype at = 0;
    const auto takeUntil = [&](QByteArrayView delimiters) {
        const qsizetype end = findAny(reference, delimiters, at);
        QByteArray part = reference.sliced(at, end - at).toByteArray();
        at = end;
        return part;
    };
    const qsizetype schemeEnd = findAny(reference, ":/?#", 0);
    if (schemeEnd < reference.size() && reference[schemeEnd] == ':' && isScheme(reference.first(schemeEnd))) {
        parts.scheme = takeUntil(":");
        ++at;
    }
    if (reference.sliced(at).startsWith("//")) {
        at += 2;
        parts.authority = takeUntil("/?#");
    }
    parts.path = takeUntil("?#");
    if (at < reference.size() && reference[at] == '?') {
        ++at;
        parts.query = takeUntil("#");
    }
    if (at < reference.size()) {
        parts.fragment = reference.sliced(at + 1).toByteArray();
    }
    return parts;
}

QByteArray UriReference::toBytes() const
{
    QByteArray bytes;
    if (scheme) {
        bytes += *scheme + ':';
    }
    if (authority) {
        bytes += "//" + *authority;
    }
    bytes += path;
    if (query) {
        bytes += '?' + *query;
    }
    if (fragment) {
        bytes += '#' + *fragment;
    }
    return bytes;
}

// RFC 3986 section 5.2.2, strict: a reference with a scheme is taken whole, even one with the
// base's scheme ("http:g").
QByteArray resolveReference(QByteArrayView base, QByteArrayView reference)
{
    const UriReference from = UriReference::parse(base);
    UriReference target = UriReference::parse(reference);
    if (target.scheme || target.authority) {
        target.path = removeDotSegments(target.path);
    } else if (target.path.isEmpty()) {
        target.path = from.path;
        if (!target.query) {
            target.query = from.query;
        }
    } else {
        target.path =
            removeDotSegments(target.path.startsWith('/') ? target.path : mergePaths(from, target.path));
    }
    if (!target.scheme) {
        target.scheme = from.scheme;
        if (!target.authority) {
            target.authority = from.authority;
        }
    }
    return target.toBytes();
}

} // namespace pb
