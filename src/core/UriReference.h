#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

namespace pb {

// The five parts of a URI reference (RFC 3986 section 3) as the bytes that stand in it: nothing
// is decoded or escaped, so "%41" stays "%41" and a stray "%" stays a "%". A part that is absent
// differs from one that is empty ("page?" has an empty query, "page" none).
struct UriReference
{
    std::optional<QByteArray> scheme;
    std::optional<QByteArray> authority;
    QByteArray path;
    std::optional<QByteArray> query;
    std::optional<QByteArray> fragment;

    // Splits the reference as RFC 3986 appendix B does, except that a scheme must be one by the
    // grammar (a letter, then letters, digits, "+", "-" or "."): "1a:b" is a relative path.
    static UriReference parse(QByteArrayView reference);

    // The parts joined again (RFC 3986 section 5.3).
    QByteArray toBytes() const;
};

// The target of a reference met on the page at `base` (RFC 3986 section 5.2, strict): the
// reference's parts taken over the base's, its path merged with the base's and cleared of "." and
// ".." segments (those of a reference with a scheme or a server too). Works on the bytes as
// written: every "%" sequence comes out as it went in.
QByteArray resolveReference(QByteArrayView base, QByteArrayView reference);

} // namespace pb
