#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/GameAddresses.h"
#include "core/GameMemory.h"

namespace pb {

// What is forced into the game before a stage, in the order the menu driver passes it.
struct GameRallySettings
{
    std::int32_t track = 0;        // StageID, the game's map number
    std::int32_t weather = 0;      // WeatherCode
    std::int32_t car = 0;          // CarSlot
    std::int32_t damage = 0;       // DamageIndex
    std::int32_t transmission = 0; // Transmission
};

// A change to one entry of a menu list, named field by field. Every field left at -1 stays as the
// game has it: with menu -1 only the value and the floats are written.
struct GameListEntry
{
    std::int32_t menu = -1;  // the entry's slot in the list's table
    std::int32_t link = -1;  // the slot whose entry goes into the entry's link
    std::int32_t line = -1;  // the selected line
    std::int32_t value = -1; // the entry's word at +0x14
    std::array<float, 4> floats{-1.0f, -1.0f, -1.0f, -1.0f}; // the list's four floats
    bool makeCurrent = false;                                // the entry becomes the game's current menu
};

// The four floats of a list set to 0.
inline constexpr std::array<float, 4> ZeroListFloats{0.0f, 0.0f, 0.0f, 0.0f};

// The program's knowledge of the running game's memory: the pointers it reads, the two menu
// lists it steers the game's menus through, the rally settings, the display patches, the key
// presses and the window's Close command. Every access goes through GameMemory.
//
// A read that fails gives nothing (no information this tick). A write whose address depends on
// a failed read is skipped; the other writes of the operation still go ahead, as each is its own
// access, and the operation's result then says false.
class GameMemoryMap
{
public:
    // An argument of the list setters that leaves its field alone.
    static constexpr std::int32_t Leave = -1;
    static constexpr float LeaveFloat = -1.0f;

    explicit GameMemoryMap(GameMemory& memory) : m_memory(memory) {}

    std::optional<std::int32_t> ReadGameBasePointerA();
    std::optional<std::int32_t> ReadGameBasePointerB();
    std::optional<float> ReadGameFloatAt13C();
    std::optional<std::int32_t> ReadGameValueB();
    // True unless the game's state word is 1 (its menus).
    std::optional<bool> IsGameStatusNotOne();
    std::optional<float> ReadGameFloatE10();
    std::optional<float> ReadGameFloatE14();
    [[nodiscard]] bool WriteGameValueE10(float value);
    [[nodiscard]] bool WriteGameValueE14(float value);

    // Rewrites entry `menu` of list A or B: `value` at entry+0x14, the four floats into the
    // list, and, when menu is not -1, `line` (entry+0x18, also +0x1C in list A; +0x124 for entry
    // 82), the list's +0x04 word into entry+0x04, the entry `link` points to into entry+0x08, and
    // with makeCurrent the entry as the list's current one. -1 leaves a field alone.
    [[nodiscard]] bool SetGameListEntryA(std::int32_t menu, std::int32_t link, std::int32_t line,
                                         std::int32_t value, float f1, float f2, float f3, float f4,
                                         bool makeCurrent);
    [[nodiscard]] bool SetGameListEntryB(std::int32_t menu, std::int32_t link, std::int32_t line,
                                         std::int32_t value, float f1, float f2, float f3, float f4,
                                         bool makeCurrent);

    [[nodiscard]] bool SetGameListEntryA(const GameListEntry& change);
    [[nodiscard]] bool SetGameListEntryB(const GameListEntry& change);

    // The index 0..88 of the list's current entry, 89 when it is none of them; nothing when a
    // read failed.
    std::optional<int> FindCurrentEntryA();
    std::optional<int> FindCurrentEntryB();

    // The tyre selector for tyreIndex 0..6 (any other index leaves the selector alone), the
    // track unless the stage is finished, then weather, car, damage and transmission, and at
    // the float store either the game's own instruction or, with freezeFlag 1, no-operations.
    [[nodiscard]] bool WriteGameRallySettings(const GameRallySettings& settings, std::uint8_t freezeFlag,
                                              int tyreIndex, bool stageFinished);

    // Once per game start: with onlineTimes not 0 the text cave, the jump into it and the
    // display constants; with showSplits 0 no-operations over the game's split display.
    [[nodiscard]] bool ApplyGamePatches(int onlineTimes, int showSplits);

    // Only while the game is in front; false when nothing was pressed.
    [[nodiscard]] bool PressEnterKey();
    [[nodiscard]] bool PressUpKey();

    // removeClose true takes the game window's Close command away, false gives it back.
    [[nodiscard]] bool SetGameCloseEnabled(bool removeClose);

    // The patch bytes, for tests and the stand-in game.
    static constexpr std::string_view TextJumpHex = "E9C7E1E4FF9090";
    static constexpr std::string_view TextCaveHex = "8BBC24B8010000893DFC0140008B3DD835890081C77C1B00008B3F3B"
                                                    "3DFC014000740C8BBC24B8010000E90C1E1B00BF40A77F00E9"
                                                    "021E1B00";
    static constexpr std::string_view FloatStoreHex = "F30F118640010000";
    static constexpr std::string_view EightNopsHex = "9090909090909090";

private:
    struct ListShape
    {
        game::Address pointer; // where the list's base is stored
        game::Address table;   // offset of its entry table
        bool secondLine;       // list A mirrors the line at entry+0x1C
    };
    static constexpr ListShape ListA{game::ListAPointer, game::ListATable, true};
    static constexpr ListShape ListB{game::ListBPointer, game::ListBTable, false};

    bool setListEntry(const ListShape& list, std::int32_t menu, std::int32_t link, std::int32_t line,
                      std::int32_t value, const float (&floats)[4], bool makeCurrent);
    std::optional<int> findCurrentEntry(const ListShape& list);
    std::optional<std::int32_t> readAtGameBase(game::Address offset);

    GameMemory& m_memory;
};

} // namespace pb
