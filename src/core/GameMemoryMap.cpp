/*
 * Gives names to the game's fixed locations and pointer chains from GameAddresses, reading and
 * writing them through GameMemory. Pointers are read again on each call, so every method reflects
 * the game at that moment and fails when a link of the chain cannot be read. The list methods find
 * an entry's pointer through a list's table and edit that entry or the list; the settings and
 * patch methods write code and values at fixed addresses. Methods that make several writes carry
 * on past a failed one and report whether all of them succeeded.
 */
#include "core/GameMemoryMap.h"

#include <algorithm>
#include <array>
#include <bit>

namespace pb {
namespace {

// Address arithmetic wraps at 32 bits, as it does inside the game.
game::Address at(std::int32_t base, game::Address offset)
{
    // Example: a base of -4 (0xFFFFFFFC) plus offset 8 gives address 4.
    return static_cast<game::Address>(base) + offset;
}

game::Address slot(std::int32_t base, game::Address table, std::int32_t index)
{
    // Example: index 5 in a table at 0x78 is base + 0x8C; index -1 is 4 bytes below the table's
    // start.
    return at(base, table) + 4u * static_cast<game::Address>(index);
}

// Display constants as they sit in the game: the float's bit pattern.
struct FloatPatch
{
    game::Address address;
    std::uint32_t bits;
};
// ApplyGamePatches writes these as 32-bit values, so each bit pattern lands unchanged.
constexpr std::array<FloatPatch, 6> DisplayConstants{{
    {game::DisplayConstantB, 0x43CA8000},  // 405.0
    {game::DisplayConstantA, 0x42960000},  // 75.0
    {game::DisplayImmediate1, 0x43B90000}, // 370.0
    {game::DisplayImmediate2, 0xC2C80000}, // -100.0
    {game::DisplayImmediate3, 0x43C80000}, // 400.0
    {game::DisplayImmediate4, 0x41200000}, // 10.0
}};

} // namespace

std::optional<std::int32_t> GameMemoryMap::ReadGameBasePointerA()
{
    return m_memory.ReadGameLong(game::GameBasePointer);
}

std::optional<std::int32_t> GameMemoryMap::ReadGameBasePointerB()
{
    return m_memory.ReadGameLong(game::ListAPointer);
}

std::optional<std::int32_t> GameMemoryMap::readAtGameBase(game::Address offset)
{
    const auto base = ReadGameBasePointerA();
    if (!base) {
        return std::nullopt;
    }
    // The stage structure's pointer is read on every call; either read failing gives no value.
    return m_memory.ReadGameLong(at(*base, offset));
}

std::optional<float> GameMemoryMap::ReadGameFloatAt13C()
{
    const auto bits = readAtGameBase(game::GameBaseDistance);
    if (!bits) {
        return std::nullopt;
    }
    return std::bit_cast<float>(*bits);
}

std::optional<std::int32_t> GameMemoryMap::ReadGameValueB()
{
    const auto pointer = m_memory.ReadGameLong(game::StageLengthPointer);
    if (!pointer) {
        return std::nullopt;
    }
    return m_memory.ReadGameLong(at(*pointer, game::StageLengthOffset));
}

std::optional<bool> GameMemoryMap::IsGameStatusNotOne()
{
    const auto status = readAtGameBase(game::GameBaseStatus);
    if (!status) {
        return std::nullopt;
    }
    // No value when unreadable, which callers can tell apart from false.
    return *status != 1;
}

std::optional<float> GameMemoryMap::ReadGameFloatE10()
{
    return m_memory.ReadGameSingle(game::MenuFloatE10);
}

std::optional<float> GameMemoryMap::ReadGameFloatE14()
{
    return m_memory.ReadGameSingle(game::MenuFloatE14);
}

bool GameMemoryMap::WriteGameValueE10(float value)
{
    return m_memory.WriteGameSingle(game::MenuFloatE10, value);
}

bool GameMemoryMap::WriteGameValueE14(float value)
{
    return m_memory.WriteGameSingle(game::MenuFloatE14, value);
}

bool GameMemoryMap::SetGameListEntryA(std::int32_t menu, std::int32_t link, std::int32_t line,
                                      std::int32_t value, float f1, float f2, float f3, float f4,
                                      bool makeCurrent)
{
    const float floats[4] = {f1, f2, f3, f4};
    return setListEntry(ListA, menu, link, line, value, floats, makeCurrent);
}

bool GameMemoryMap::SetGameListEntryB(std::int32_t menu, std::int32_t link, std::int32_t line,
                                      std::int32_t value, float f1, float f2, float f3, float f4,
                                      bool makeCurrent)
{
    const float floats[4] = {f1, f2, f3, f4};
    return setListEntry(ListB, menu, link, line, value, floats, makeCurrent);
}

bool GameMemoryMap::SetGameListEntryA(const GameListEntry& change)
{
    const float floats[4] = {change.floats[0], change.floats[1], change.floats[2], change.floats[3]};
    return setListEntry(ListA, change.menu, change.link, change.line, change.value, floats,
                        change.makeCurrent);
}

bool GameMemoryMap::SetGameListEntryB(const GameListEntry& change)
{
    const float floats[4] = {change.floats[0], change.floats[1], change.floats[2], change.floats[3]};
    return setListEntry(ListB, change.menu, change.link, change.line, change.value, floats,
                        change.makeCurrent);
}

bool GameMemoryMap::setListEntry(const ListShape& list, std::int32_t menu, std::int32_t link,
                                 std::int32_t line, std::int32_t value, const float (&floats)[4],
                                 bool makeCurrent)
{
    const auto base = m_memory.ReadGameLong(list.pointer);
    if (!base) {
        return false; // every write below lies in or below the list
    }
    // Each later step has its write left of "&& ok", so a failed step does not short-circuit the
    // writes after it; only the result records it.
    bool ok = true;
    // The slot is read even for menu -1: its +0x14 word can still be set that way.
    const auto entry = m_memory.ReadGameLong(slot(*base, list.table, menu));
    ok = ok && entry.has_value();

    // The word at entry + 0x14 needs the entry's pointer; without it nothing is written and the
    // result fails.
    if (value != Leave) {
        ok = entry && m_memory.WriteGameLong(at(*entry, game::EntryWord), value) && ok;
    }
    // The four floats belong to the list, at base + 0x48, and are written whatever the menu.
    for (game::Address i = 0; i < 4; ++i) {
        if (floats[i] != LeaveFloat) {
            ok = m_memory.WriteGameSingle(at(*base, game::ListFloats + 4 * i), floats[i]) && ok;
        }
    }
    if (menu == Leave) {
        return ok;
    }
    if (!entry) {
        return false;
    }
    if (line != Leave) {
        // Entry 82 keeps its line at +0x124 alone; the other entries at +0x18, and also at +0x1C
        // in lists with secondLine set.
        if (menu == game::ProfileEntry) {
            ok = m_memory.WriteGameLong(at(*entry, game::EntryLine82), line) && ok;
        } else {
            ok = m_memory.WriteGameLong(at(*entry, game::EntryLine), line) && ok;
            if (list.secondLine) {
                ok = m_memory.WriteGameLong(at(*entry, game::EntryLineA2), line) && ok;
            }
        }
    }
    // The list's value is copied to the entry's +0x04 on every call that names an entry, even when
    // line and link are left.
    const auto listValue = m_memory.ReadGameLong(at(*base, game::ListValue));
    ok = listValue && m_memory.WriteGameLong(at(*entry, game::EntryValue), *listValue) && ok;
    if (link != Leave) {
        const auto linked = m_memory.ReadGameLong(slot(*base, list.table, link));
        // The entry's link receives the pointer held in the table's slot for link, not the index
        // itself.
        ok = linked && m_memory.WriteGameLong(at(*entry, game::EntryLink), *linked) && ok;
    }
    if (makeCurrent) {
        // The entry becomes the one findCurrentEntry then reports.
        ok = m_memory.WriteGameLong(at(*base, game::ListCurrent), *entry) && ok;
    }
    return ok;
}

std::optional<int> GameMemoryMap::FindCurrentEntryA()
{
    return findCurrentEntry(ListA);
}

std::optional<int> GameMemoryMap::FindCurrentEntryB()
{
    return findCurrentEntry(ListB);
}

std::optional<int> GameMemoryMap::findCurrentEntry(const ListShape& list)
{
    const auto base = m_memory.ReadGameLong(list.pointer);
    if (!base) {
        return std::nullopt;
    }
    const auto current = m_memory.ReadGameLong(at(*base, game::ListCurrent));
    if (!current) {
        return std::nullopt;
    }
    // The searched part of the table in one read; a gap in it would make any answer a guess.
    const auto table = m_memory.ReadGameLongs(slot(*base, list.table, 0), game::ListSearchedEntries);
    if (!table) {
        return std::nullopt;
    }
    // The first slot holding the current pointer gives the index; when none does, the end gives
    // 89, the "none" value of ListSearchedEntries.
    const auto found = std::find(table->begin(), table->end(), *current);
    return static_cast<int>(found - table->begin());
}

bool GameMemoryMap::WriteGameRallySettings(const GameRallySettings& settings, std::uint8_t freezeFlag,
                                           int tyreIndex, bool stageFinished)
{
    bool ok = true;
    // "mov cl, n" followed by two no-operations, then the first byte of the next instruction;
    // in one write, so the game never runs a half-written selector. Without a tyre choice the
    // game's own selector stays.
    if (tyreIndex >= 0 && tyreIndex <= 6) {
        const std::array<std::uint8_t, 5> selector{0xB1, static_cast<std::uint8_t>(tyreIndex), 0x90, 0x90,
                                                   0x8B};
        ok = m_memory.WriteGameBytes(game::TyreSelector, selector) && ok;
    }
    // The track is written only while the stage is not finished; the other four settings on every
    // call.
    if (!stageFinished) {
        ok = m_memory.WriteGameLong(game::SettingTrack, settings.track) && ok;
    }
    ok = m_memory.WriteGameLong(game::SettingWeather, settings.weather) && ok;
    ok = m_memory.WriteGameLong(game::SettingCar, settings.car) && ok;
    ok = m_memory.WriteGameLong(game::SettingDamage, settings.damage) && ok;
    ok = m_memory.WriteGameLong(game::SettingTransmission, settings.transmission) && ok;
    // A freeze flag of exactly 1 writes EightNopsHex, any other value FloatStoreHex.
    ok = m_memory.WriteGameHexBytes(game::FloatStore, freezeFlag == 1 ? EightNopsHex : FloatStoreHex) && ok;
    return ok;
}

bool GameMemoryMap::ApplyGamePatches(int onlineTimes, int showSplits)
{
    bool ok = true;
    // Any nonzero onlineTimes writes the cave, the jump and the six display constants.
    if (onlineTimes != 0) {
        // The cave first: the game may reach the jump at any moment, and must find the cave whole.
        const bool cave = m_memory.WriteGameHexBytes(game::TextCave, TextCaveHex);
        // Without a cave the jump would send the game into whatever the header page holds.
        ok = cave && m_memory.WriteGameHexBytes(game::TextJump, TextJumpHex);
        for (const auto& patch : DisplayConstants) {
            ok = m_memory.WriteGameLong(patch.address, static_cast<std::int32_t>(patch.bits)) && ok;
        }
    }
    // Only 0 hides the splits; nothing here writes the split display back.
    if (showSplits == 0) {
        ok = m_memory.WriteGameHexBytes(game::SplitDisplay1, EightNopsHex) && ok;
        ok = m_memory.WriteGameHexBytes(game::SplitDisplay2, EightNopsHex) && ok;
    }
    return ok;
}

bool GameMemoryMap::PressEnterKey()
{
    return m_memory.PressGameKey(platform::GameKey::Enter);
}

bool GameMemoryMap::PressUpKey()
{
    return m_memory.PressGameKey(platform::GameKey::Up);
}

bool GameMemoryMap::SetGameCloseEnabled(bool removeClose)
{
    // removeClose true disables the window's Close command, false enables it.
    return m_memory.SetGameCloseCommandEnabled(!removeClose);
}

} // namespace pb
