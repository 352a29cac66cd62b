/*
 * Carries out GameMemory's reads and writes through the GameProcess it was given, turning 32-bit
 * values, floats, UTF-16 text and hex texts into little-endian bytes and back. Every read reduces
 * to GameProcess::read and every write to GameProcess::write, so each call's result is the success
 * of those.
 */
#include "core/GameMemory.h"
#include "platform/Hex.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/GameAddresses.h"

namespace pb {
namespace {

// Example: 0x12345678 gives the bytes 78 56 34 12.
std::array<std::uint8_t, 4> littleEndian(std::uint32_t bits)
{
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::uint32_t fromLittleEndian(const std::array<std::uint8_t, 4>& b)
{
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

} // namespace

std::optional<std::vector<std::int32_t>> GameMemory::ReadGameLongs(GameAddress address, std::size_t count)
{
    if (count == 0) {
        return std::nullopt;
    }
    std::vector<std::int32_t> values(count);
    // A one-request batch whose span views the vector, so the batch read fills the vector in
    // place.
    LongsRead request{.address = address, .values = values};
    ReadGameLongs(std::span(&request, 1));
    if (!request.done) {
        return std::nullopt;
    }
    return values;
}

void GameMemory::ReadGameLongs(std::span<LongsRead> batch)
{
    for (LongsRead& request : batch) {
        // The values' own storage takes the bytes; they are put in this machine's order after.
        const std::span<std::uint8_t> bytes{reinterpret_cast<std::uint8_t*>(request.values.data()),
                                            request.values.size_bytes()};
        // An empty request is marked not done without any read.
        request.done = !request.values.empty() && m_process.read(request.address, bytes);
        if (!request.done) {
            continue;
        }
        // Each value's bytes are taken as stored and reassembled lowest byte first, which leaves
        // them unchanged on a little-endian machine and swaps them on a big-endian one.
        for (std::int32_t& value : request.values) {
            std::array<std::uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &value, bytes.size());
            value = static_cast<std::int32_t>(fromLittleEndian(bytes));
        }
    }
}

std::optional<std::int32_t> GameMemory::ReadGameLong(GameAddress address)
{
    std::array<std::uint8_t, 4> bytes{};
    if (!m_process.read(address, bytes)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(fromLittleEndian(bytes));
}

std::optional<float> GameMemory::ReadGameSingle(GameAddress address)
{
    const auto bits = ReadGameLong(address);
    if (!bits) {
        return std::nullopt;
    }
    // The same 32 bits taken as a float, with no numeric conversion.
    return std::bit_cast<float>(*bits);
}

std::optional<std::int32_t> GameMemory::ReadGamePointerValue()
{
    const auto pointer = ReadGameLong(game::CarBlockPointer);
    if (!pointer) {
        return std::nullopt;
    }
    // The pointer is converted to an unsigned address, so a negative value stands for an address
    // of 2 GiB or more; either read failing gives no value.
    return ReadGameLong(static_cast<GameAddress>(*pointer) + game::CarBlockOffset);
}

bool GameMemory::WriteGameLong(GameAddress address, std::int32_t value)
{
    const auto bytes = littleEndian(static_cast<std::uint32_t>(value));
    return m_process.write(address, bytes);
}

bool GameMemory::WriteGameSingle(GameAddress address, float value)
{
    return WriteGameLong(address, std::bit_cast<std::int32_t>(value));
}

bool GameMemory::WriteGameByte(GameAddress address, std::uint8_t value)
{
    const std::array<std::uint8_t, 1> bytes{value};
    return m_process.write(address, bytes);
}

bool GameMemory::WriteGameString(GameAddress address, const QString& text)
{
    if (text.isEmpty()) {
        return true; // nothing to put there
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    // QString holds UTF-16 code units, so a character outside the Basic Multilingual Plane is
    // written as its two surrogate units.
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return m_process.write(address, bytes);
}

bool GameMemory::WriteGameHexBytes(GameAddress address, std::string_view hex, int* byteCount)
{
    const auto bytes = HexToByteArray(hex);
    // byteCount is set before the write and stays set whether or not the write succeeds.
    if (byteCount != nullptr) {
        *byteCount = bytes ? static_cast<int>(bytes->size()) : 0;
    }
    return bytes && m_process.write(address, *bytes);
}

bool GameMemory::WriteGameBytes(GameAddress address, std::span<const std::uint8_t> bytes)
{
    // Zero bytes count as written without calling the process.
    return bytes.empty() || m_process.write(address, bytes);
}

bool GameMemory::PressGameKey(platform::GameKey key)
{
    // The foreground test comes first, so no key is sent to a game behind other windows.
    return m_process.isGameForeground() && m_process.pressKey(key);
}

std::optional<std::vector<std::uint8_t>> GameMemory::HexToByteArray(std::string_view hex)
{
    if (hex.empty() || hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Example: "1F" gives 1 * 16 + 15, the byte 31; a negative digit value from hexDigitValue
        // rejects the whole text.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

} // namespace pb
