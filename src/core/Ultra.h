#pragma once

#include <functional>

#include <QByteArray>

#include "core/Result.h"

namespace pb {

// The ULTRA text cipher: a byte text (Windows-1252, one byte per character) enciphered under two
// keys into an armoured UltraMessage, and back. Stored profile passwords and the package's
// archive passwords are held in this form, so it must stay byte-exact.
//
// A message is the Base64 armour (lines of 60 characters, core/Base64.h) of the enciphered bytes
// of: a random salt whose first byte is its length L (32 to 255), the HuffmanBlock of the text
// (core/Huffman.h), and the salt's last two bytes again as a check.

// Source of the salt: each call gives a fraction 0 <= r < 1. Injectable so known answers can be
// frozen in tests; values outside the range are pulled into it.
using UltraRandom = std::function<double()>;
UltraRandom defaultUltraRandom();

// The message, or the empty text when key1 is empty (key2 may be empty).
QByteArray UltraEncryptText(const QByteArray& text, const QByteArray& key1, const QByteArray& key2,
                            const UltraRandom& random = defaultUltraRandom());

// The text, or the empty text when the key is wrong, key1 is empty or the message is damaged or
// no message at all.
QByteArray UltraDecryptText(const QByteArray& message, const QByteArray& key1, const QByteArray& key2);

// Why UltraTryDecryptText gave no text.
enum UltraError
{
    UltraEmptyKey = 1,      // key1 is empty
    UltraNotAMessage = 2,   // no bytes under the armour, or a salt shorter than two bytes
    UltraWrongKey = 3,      // the check bytes differ: wrong keys or a damaged message
    UltraDamagedBlock = 4,  // the check bytes matched but the compressed block is damaged
};

// UltraDecryptText for callers that must tell an empty text from a failure.
Result<QByteArray> UltraTryDecryptText(const QByteArray& message, const QByteArray& key1,
                                       const QByteArray& key2);

} // namespace pb
