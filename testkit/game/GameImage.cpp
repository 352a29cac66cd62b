#include "GameImage.h"

#include <cstdio>
#include <cstring>

namespace pb::standin {

namespace {

// Clears the low bits, relying on kPage being a power of two: 0x401234 becomes 0x401000.
GameAddress pageOf(GameAddress address)
{
    return address & ~(kPage - 1);
}

// memcpy reinterprets the bits without breaking aliasing rules; for example, 1.0f gives
// 0x3F800000.
std::uint32_t floatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Newline, carriage return and backslash are escaped so that a decoded text stays on one line and
// stays unambiguous. Everything else is encoded as normal UTF-8; for example, U+00E9 gives 0xC3
// 0xA9.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code == '\n') {
        out += "\\n";
    } else if (code == '\r') {
        out += "\\r";
    } else if (code == '\\') {
        out += "\\\\";
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

// Empty or odd-length input and any non-hex character all give nullopt. Digits are accepted in
// either case, so "4d5A" gives {0x4D, 0x5A}.
std::optional<std::vector<std::uint8_t>> bytesFromHex(std::string_view hex)
{
    if (hex.empty() || hex.size() % 2 != 0) {
        return std::nullopt;
    }
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string hexAddress(GameAddress address)
{
    char buffer[16];
    // Uppercase with no zero padding; "0x" plus at most eight digits fits the buffer.
    std::snprintf(buffer, sizeof buffer, "0x%X", address);
    return buffer;
}

// The range is recorded as Data only after the mapping succeeds. The order of m_ranges therefore
// follows the order of the calls, which create() relies on.
std::optional<std::string> GameImage::mapRange(GameAddress begin, GameAddress end, std::string_view what)
{
    if (auto error = m_pages.map(begin, end, what)) {
        return error;
    }
    m_ranges.push_back({begin, end, PageKind::Data});
    return std::nullopt;
}

// Stops at the first error; ranges mapped before it stay mapped and recorded.
std::optional<std::string> GameImage::create()
{
    for (const FixedRange& fixed : kFixedRanges) {
        if (auto error = mapRange(fixed.begin, fixed.end, fixed.what)) {
            return error;
        }
    }
    // The heap is mapped after every fixed range, so m_ranges[i] matches kFixedRanges[i] in the
    // loop below. The heap stays Data.
    if (auto error = mapRange(kHeapBase, kHeapEnd, "game objects")) {
        return error;
    }
    // All pages are still writable here, so fill() can write code and constants too.
    fill();
    // Code and constants lose their write right only now that they hold the game's bytes.
    for (std::size_t i = 0; i < std::size(kFixedRanges); ++i) {
        const PageKind kind = kFixedRanges[i].kind;
        if (!m_pages.protect(m_ranges[i].begin, m_ranges[i].end, kind)) {
            return "cannot protect " + hexAddress(m_ranges[i].begin);
        }
        m_ranges[i].kind = kind;
    }
    return std::nullopt;
}

// The results of the put calls are ignored; every address written lies in a range that create()
// has just mapped.
void GameImage::fill()
{
    // Fixed pointers to our objects.
    putU32(kGameBasePtr, kGameBase);
    putU32(kListAPtr, kListA);
    putU32(kListBPtr, kListB);
    putU32(kTrackPtr, kTrack);
    putU32(kCarHolderPtr, kCarHolder);
    putU32(kHudPtr, kHud);
    putU32(kCarHolder + kOffCarBlock, kCarBlock);
    putU32(kTrack + kOffStageLength, 8000);

    // Values the menu driver saves and zeroes; recognisable so that a write shows.
    putF32(kFloatE10, 1.0f);
    putF32(kFloatE14, 0.5f);
    putU32(kSettingTrack, 10);

    // The run structure in the menus: state 1, nobody at a start line yet.
    putU32(kGameBase + kOffState, 1);
    putF32(kGameBase + kOffStartPhase, 7.0f);

    // Menu lists: each table slot points to its own entry, which starts with its number.
    putU32(kListA + kOffListValue, 0x00010001);
    putU32(kListB + kOffListValue, 0x00020002);
    for (int f = 0; f < 4; ++f) {
        putF32(kListA + kOffListFloats + 4 * f, 1.0f);
        putF32(kListB + kOffListFloats + 4 * f, 1.0f);
    }
    // Each table slot i points to the entry at entryAddressA(i), whose first word is i.
    // currentEntry can then turn a stored entry address back into its index.
    for (int i = 0; i < kEntryCountA; ++i) {
        putU32(kListA + kOffTableA + 4 * i, entryAddressA(i));
        putU32(entryAddressA(i), static_cast<std::uint32_t>(i));
    }
    for (int i = 0; i < kEntryCountB; ++i) {
        putU32(kListB + kOffTableB + 4 * i, entryAddressB(i));
        putU32(entryAddressB(i), static_cast<std::uint32_t>(i));
    }
    // This must run after the tables are built, because makeCurrent reads the slot's address from
    // the table.
    makeCurrent('A', 82);
    makeCurrent('B', 3);

    // The display object points at the game's own texts until the client changes that.
    const std::string_view ownText = "Time";
    const std::string_view ownLabel = "Restart";
    // Each character goes into the low byte of a two-byte unit. The high bytes and the terminator
    // are the zeros of the freshly mapped memory, so text() reads "Time" and "Restart" back as
    // UTF-16.
    for (std::size_t i = 0; i < ownText.size(); ++i) {
        putU8(kHud + kHudOwnTexts + 2 * GameAddress(i), static_cast<std::uint8_t>(ownText[i]));
    }
    for (std::size_t i = 0; i < ownLabel.size(); ++i) {
        putU8(kHud + kHudOwnTexts + 0x100 + 2 * GameAddress(i), static_cast<std::uint8_t>(ownLabel[i]));
    }
    // The display's text pointers point into its own block; "Restart" is kept 0x100 bytes after
    // "Time".
    putU32(kHud + kOffHudText, kHud + kHudOwnTexts);
    putU32(kHud + kOffHudRestartLabel, kHud + kHudOwnTexts + 0x100);

    // A car block with a recognisable pattern, so that copies of it can be checked.
    for (GameAddress off = 0; off < kCarBlockBytes; ++off) {
        putU8(kCarBlock + off, carBlockPatternByte(off));
    }

    // The guards closing the text buffers.
    for (const GameAddress guard :
         {kRestartLabelBuffer + kRestartLabelBytes, kStartTextBuffer + kStartTextBytes,
          kMessageBuffer + kMessageBufferBytes}) {
        putHex(guard, kGuardPattern);
    }

    // Image header: just enough of a PE header to look like one; the cave area after it is zero.
    putHex(0x400000, "4D5A");
    putU32(0x40003C, 0x80);
    putHex(0x400080, "504500004C01");

    // Code pages: breakpoint filler around the instructions the client patches.
    for (const FixedRange& fixed : kFixedRanges) {
        if (fixed.kind == PageKind::Code) {
            // This writes through the host pointer directly, which bypasses the range checks in
            // putBytes; the code pages are not yet protected. 0xCC is the x86 int3 breakpoint
            // byte.
            std::memset(hostPointer(fixed.begin), 0xCC, fixed.end - fixed.begin);
        }
    }
    putHex(kTyreSelector, kOriginalTyreSelector);
    putHex(kTyreSelector + 5, "86400100");
    putHex(kStoreInstruction, kOriginalStoreInstruction);
    putHex(kTextHook, kOriginalTextHook);
    putHex(kSplitDisplay1, kOriginalSplitDisplay);
    putHex(kSplitDisplay2, kOriginalSplitDisplay);
    // mov dword [esp+..], imm32 (and mov dword [eax], imm32): the immediates are the constants.
    putHex(kDisplayImm1 - 4, "C7442410");
    putU32(kDisplayImm1, floatBits(320.0f));
    putHex(kDisplayImm2 - 4, "C7442414");
    putU32(kDisplayImm2, floatBits(-80.0f));
    putHex(kDisplayImm3 - 4, "C7442418");
    putU32(kDisplayImm3, floatBits(380.0f));
    putHex(kDisplayImm4 - 2, "C700");
    putU32(kDisplayImm4, floatBits(12.0f));
    putU32(kDisplayConst1, floatBits(60.0f));
    putU32(kDisplayConst2, floatBits(390.0f));
}

const GameImage::Range* GameImage::rangeOf(GameAddress address) const
{
    // A linear search; the first range that holds the address wins.
    for (const Range& range : m_ranges) {
        if (address >= range.begin && address < range.end) {
            return &range;
        }
    }
    return nullptr;
}

bool GameImage::readable(GameAddress address, std::size_t count) const
{
    // A zero-length access always passes, even at an unmapped address.
    if (count == 0) {
        return true;
    }
    // 64-bit arithmetic keeps the end from wrapping. Any access whose last byte lies past
    // 0xFFFFFFFF is refused.
    const std::uint64_t last = std::uint64_t(address) + count - 1;
    if (last > 0xFFFFFFFFu) {
        return false;
    }
    // Every page from the first byte to the last must be mapped and present. For example, 4 bytes
    // at 0x400FFE check pages 0x400000 and 0x401000.
    for (std::uint64_t page = pageOf(address); page <= last; page += kPage) {
        const auto where = static_cast<GameAddress>(page);
        if (rangeOf(where) == nullptr || m_missingPages.count(where) != 0) {
            return false;
        }
    }
    return true;
}

bool GameImage::pageMissing(GameAddress address) const
{
    return m_missingPages.count(pageOf(address)) != 0;
}

std::optional<std::uint32_t> GameImage::u32(GameAddress address) const
{
    if (!readable(address, 4)) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    // memcpy handles unaligned addresses; the value is read in the host's byte order.
    std::memcpy(&value, hostPointer(address), 4);
    return value;
}

std::optional<float> GameImage::f32(GameAddress address) const
{
    if (!readable(address, 4)) {
        return std::nullopt;
    }
    float value = 0;
    std::memcpy(&value, hostPointer(address), 4);
    return value;
}

std::optional<std::uint8_t> GameImage::u8(GameAddress address) const
{
    if (!readable(address, 1)) {
        return std::nullopt;
    }
    return *static_cast<const std::uint8_t*>(hostPointer(address));
}

bool GameImage::putBytes(GameAddress address, const std::vector<std::uint8_t>& bytes)
{
    // Passing this check guarantees that rangeOf finds a range for every page in the loops below.
    if (!readable(address, bytes.size())) {
        return false;
    }
    // The game never writes its own code; a scenario poke may, so lift the protection for it.
    std::vector<const Range*> lifted;
    // The protection is lifted page by page, only on pages whose range is not Data, and each
    // lifted range is noted in page order.
    for (GameAddress page = pageOf(address); page < address + bytes.size(); page += kPage) {
        const Range* range = rangeOf(page);
        if (range->kind != PageKind::Data) {
            if (!m_pages.protect(page, page + kPage, PageKind::Data)) {
                return false;
            }
            lifted.push_back(range);
        }
    }
    std::memcpy(hostPointer(address), bytes.data(), bytes.size());
    bool ok = true;
    std::size_t next = 0;
    // The second pass walks the same pages in the same order, so `next` pairs each lifted page
    // with its range. Its kind is then put back.
    for (GameAddress page = pageOf(address); page < address + bytes.size(); page += kPage) {
        const Range* range = rangeOf(page);
        if (next < lifted.size() && lifted[next] == range) {
            // `&& ok` comes last so that every lifted page is protected again, even after an
            // earlier failure.
            ok = m_pages.protect(page, page + kPage, range->kind) && ok;
            ++next;
        }
    }
    return ok;
}

bool GameImage::putU32(GameAddress address, std::uint32_t value)
{
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return putBytes(address, bytes);
}

bool GameImage::putF32(GameAddress address, float value)
{
    return putU32(address, floatBits(value));
}

bool GameImage::putU8(GameAddress address, std::uint8_t value)
{
    return putBytes(address, {value});
}

bool GameImage::putHex(GameAddress address, std::string_view hex)
{
    const auto bytes = bytesFromHex(hex);
    return bytes && putBytes(address, *bytes);
}

std::string GameImage::hex(GameAddress address, std::size_t count) const
{
    // An unreadable range gives an empty string, the same result as a zero count.
    if (!readable(address, count)) {
        return {};
    }
    // One copy first, then the digits: a client may write these bytes from outside at any moment,
    // and bytes read one by one while it does so could mix its old and new code.
    std::vector<std::uint8_t> bytes(count);
    std::memcpy(bytes.data(), hostPointer(address), count);
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

// Reads at most maxChars UTF-16 units and stops early at a zero unit or an unreadable address. A
// high surrogate is held until the next unit: a low one completes the pair (D83D DE00 gives
// U+1F600). A lone low surrogate becomes U+FFFD. A held high surrogate is dropped when the next
// unit is not a low one, or when the text ends.
std::string GameImage::text(GameAddress address, std::size_t maxChars) const
{
    std::string out;
    std::uint32_t pendingHigh = 0;
    for (std::size_t i = 0; i < maxChars; ++i) {
        const GameAddress at = address + 2 * GameAddress(i);
        if (!readable(at, 2)) {
            break;
        }
        std::uint16_t unit = 0;
        std::memcpy(&unit, hostPointer(at), 2);
        if (unit == 0) {
            break;
        }
        if (unit >= 0xD800 && unit < 0xDC00) {
            pendingHigh = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && pendingHigh != 0) {
            appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
        } else {
            appendUtf8(out, (unit >= 0xD800 && unit < 0xE000) ? 0xFFFD : unit);
        }
        pendingHigh = 0;
    }
    return out;
}

std::optional<GameAddress> GameImage::entry(char list, int index) const
{
    const auto base = u32(list == 'A' ? kListAPtr : kListBPtr);
    // The base pointer is read from the game's memory on every call, so a client that moves the
    // list is followed.
    if (!base || index < 0) {
        return std::nullopt;
    }
    return u32(*base + (list == 'A' ? kOffTableA : kOffTableB) + 4 * GameAddress(index));
}

int GameImage::currentEntry(char list) const
{
    // Gives -1 when the list pointer or its current field cannot be read, or when the current
    // address matches no table slot. Both sides of the comparison are optionals, so an unreadable
    // slot never matches.
    const auto base = u32(list == 'A' ? kListAPtr : kListBPtr);
    if (!base) {
        return -1;
    }
    const auto current = u32(*base + kOffListCurrent);
    if (!current) {
        return -1;
    }
    const int count = list == 'A' ? kEntryCountA : kEntryCountB;
    for (int i = 0; i < count; ++i) {
        if (entry(list, i) == current) {
            return i;
        }
    }
    return -1;
}

bool GameImage::makeCurrent(char list, int index)
{
    const auto base = u32(list == 'A' ? kListAPtr : kListBPtr);
    const auto slot = entry(list, index);
    // Writes the slot's entry address into the list's current field. The result is false when the
    // base or the slot cannot be read, or when the write fails.
    return base && slot && putU32(*base + kOffListCurrent, *slot);
}

std::optional<std::string> GameImage::unmapPage(GameAddress address)
{
    const GameAddress page = pageOf(address);
    // The whole page must be mapped and present, so a page that is already missing is refused.
    if (!readable(page, kPage)) {
        return "page " + hexAddress(page) + " is not mapped";
    }
    const auto* bytes = static_cast<const std::uint8_t*>(hostPointer(page));
    // The bytes are copied before the page is dropped, and the page is marked missing only once
    // the drop succeeds. From then on readable() refuses every access to it.
    std::vector<std::uint8_t> saved(bytes, bytes + kPage);
    if (auto error = m_pages.drop(page)) {
        return error;
    }
    m_missingPages[page] = std::move(saved);
    return std::nullopt;
}

std::optional<std::string> GameImage::remapPage(GameAddress address)
{
    const GameAddress page = pageOf(address);
    const auto missing = m_missingPages.find(page);
    if (missing == m_missingPages.end()) {
        // A page that is not missing counts as success, so calling this twice is harmless.
        return std::nullopt; // already there: nothing to do
    }
    // restore() gives back a zero-filled writable page. The saved bytes are copied in, and the
    // range's protection is applied again. The page stays marked missing unless every step
    // succeeds.
    if (auto error = m_pages.restore(page)) {
        return error;
    }
    std::memcpy(hostPointer(page), missing->second.data(), kPage);
    const Range* range = rangeOf(page);
    if (!m_pages.protect(page, page + kPage, range->kind)) {
        return "cannot protect " + hexAddress(page);
    }
    m_missingPages.erase(missing);
    return std::nullopt;
}

} // namespace pb::standin
