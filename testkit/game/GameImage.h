#pragma once

// The stand-in game's memory: every fixed range of the game mapped at its exact address, the
// objects the fixed pointers lead to, and the game's own code bytes at the patch places. The
// client reads and writes all of it from outside (through /proc/PID/mem on Linux, the process
// memory calls on Windows); this class is the game's own view, which fails softly where a page has
// been taken away on purpose.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FixedPages.h"
#include "GameLayout.h"

namespace pb::standin {

class GameImage
{
public:
    GameImage() = default;
    GameImage(const GameImage&) = delete;
    GameImage& operator=(const GameImage&) = delete;

    // Maps every range and fills it; on failure, the reason (a range that collides is named).
    std::optional<std::string> create();

    bool readable(GameAddress address, std::size_t count) const;
    std::optional<std::uint32_t> u32(GameAddress address) const;
    std::optional<float> f32(GameAddress address) const;
    std::optional<std::uint8_t> u8(GameAddress address) const;
    bool putU32(GameAddress address, std::uint32_t value);
    bool putF32(GameAddress address, float value);
    bool putU8(GameAddress address, std::uint8_t value);
    bool putBytes(GameAddress address, const std::vector<std::uint8_t>& bytes);
    bool putHex(GameAddress address, std::string_view hex);

    // Upper-case hex of count bytes, or "" when they cannot be read.
    std::string hex(GameAddress address, std::size_t count) const;
    // The UTF-16LE text at address up to its first NUL (at most maxChars), as UTF-8 with line
    // feeds, carriage returns and backslashes escaped as \n, \r and \\.
    std::string text(GameAddress address, std::size_t maxChars) const;

    // Index of the current entry of list A (0..132) or B (0..88), or -1 when the current pointer
    // is in no slot of the table or cannot be read.
    int currentEntry(char list) const;
    bool makeCurrent(char list, int index);
    // The entry pointer in slot index of the list's table, read from memory.
    std::optional<GameAddress> entry(char list, int index) const;

    // Fault injection: the page holding address disappears (its content is kept) or comes back.
    std::optional<std::string> unmapPage(GameAddress address);
    std::optional<std::string> remapPage(GameAddress address);
    bool pageMissing(GameAddress address) const;

private:
    struct Range
    {
        GameAddress begin;
        GameAddress end;
        PageKind kind;
    };

    std::optional<std::string> mapRange(GameAddress begin, GameAddress end, std::string_view what);
    void fill();
    const Range* rangeOf(GameAddress address) const;

    FixedPages m_pages; // given back after everything else
    std::vector<Range> m_ranges;
    std::map<GameAddress, std::vector<std::uint8_t>> m_missingPages;
};

std::optional<std::vector<std::uint8_t>> bytesFromHex(std::string_view hex);

} // namespace pb::standin
