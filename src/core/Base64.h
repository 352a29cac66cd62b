#pragma once

#include <QByteArray>

namespace pb {

// Base64 armour of the cipher's messages: the standard alphabet with "=" padding (RFC 4648), with
// this program's own line breaking and a decoder that tolerates anything between the characters.
// Both sides are byte texts, one byte per character.

// Encodes the bytes, closing a line with CR LF after every full group that brings the line to
// lineLength characters or more (a value below 10 counts as 10). The padded last group never
// counts towards the line and is never followed by CR LF.
QByteArray Base64EncodeLines(const QByteArray& bytes, int lineLength);

// Decodes the text, skipping every character outside the alphabet and "="; an incomplete last
// group is ignored. Never fails: text without four usable characters gives the empty result.
QByteArray Base64Decode(const QByteArray& text);

} // namespace pb
