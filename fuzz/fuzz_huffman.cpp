// Feeds arbitrary blocks to the Huffman decoder, and checks that any bytes survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "core/Huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const pb::Result<QByteArray> decoded = pb::HuffmanDecode(input);
    // A compressed block spends at least one bit per byte it holds.
    if (decoded.ok() && decoded->size() > input.size() * 8) {
        std::abort();
    }

    const pb::Result<QByteArray> roundTrip = pb::HuffmanDecode(pb::HuffmanEncode(input));
    if (!roundTrip.ok() || *roundTrip != input) {
        std::abort();
    }
    return 0;
}
