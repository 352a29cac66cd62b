// Feeds arbitrary text to the armour's decoder, and checks that any bytes survive the armour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "core/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray decoded = pb::Base64Decode(input);
    if (decoded.size() > input.size() / 4 * 3 + 3) {
        std::abort();
    }

    const int lineLength = size > 0 ? static_cast<int>(data[0]) - 16 : 60;
    const QByteArray armoured = pb::Base64EncodeLines(input, lineLength);
    if (pb::Base64Decode(armoured) != input) {
        std::abort();
    }
    return 0;
}
