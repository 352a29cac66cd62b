#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>

namespace pb {

// The ULTRA text cipher: a byte text (Windows-1252, one byte per character) enciphered under two
// keys into an armoured UltraMessage, and back. Stored profile passwords and the package's
// archive passwords are held in this form, so it must stay byte-exact.

// Source of the cipher's random salt; injectable so known answers can be frozen in tests.
using UltraRandom = std::function<std::uint32_t()>;
UltraRandom defaultUltraRandom();

QByteArray UltraEncryptText(const QByteArray& text, const QByteArray& key1, const QByteArray& key2,
                            const UltraRandom& random = defaultUltraRandom());

// The text, or the empty text when the key is wrong or the message is damaged.
QByteArray UltraDecryptText(const QByteArray& message, const QByteArray& key1, const QByteArray& key2);

} // namespace pb
