// Feeds arbitrary messages to the decipher with a fixed key pair, and checks that any text comes
// back from its own message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "core/Ultra.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray key1("Pilote");
    const QByteArray key2("7B");
    (void)pb::UltraTryDecryptText(input, key1, key2);

    // The salt comes from the input itself so every run is repeatable. Enciphering runs the key
    // setup seventeen times, so only one input in eight makes the round trip: the decipher above
    // is what meets outside input.
    std::uint32_t state = 2166136261u;
    for (const char byte : input) {
        state = (state ^ static_cast<std::uint8_t>(byte)) * 16777619u;
    }
    if (state % 8 != 0) {
        return 0;
    }
    const pb::UltraRandom random = [&state] {
        state = state * 1664525u + 1013904223u;
        return state / 4294967296.0;
    };
    const QByteArray message = pb::UltraEncryptText(input, key1, key2, random);
    const pb::Result<QByteArray> back = pb::UltraTryDecryptText(message, key1, key2);
    if (!back.ok() || *back != input) {
        std::abort();
    }
    return 0;
}
