#pragma once

#include <cstdint>

// Fixed addresses inside the running game (its executable loaded at its usual image base
// 0x400000). They are the game's, not ours: used exactly as they stand, by the memory map, the
// stage watchers and the stand-in game. Qt-free so that any program may include it.
namespace pb::game {

using Address = std::uint32_t;

// Pointers read from fixed places.
inline constexpr Address GameBasePointer = 0x165FC68;    // the game's stage structure (GameBase)
inline constexpr Address ListAPointer = 0x165FA48;       // menu list A
inline constexpr Address ListBPointer = 0x165FC48;       // menu list B
inline constexpr Address StageLengthPointer = 0x1659184; // + StageLengthOffset: the stage length
inline constexpr Address CarBlockPointer = 0x8EF660;     // + CarBlockOffset: the car block
inline constexpr Address TextPointerBase = 0x8935D8;     // + TextPointerOffset: the text the cave replaces

inline constexpr Address StageLengthOffset = 0x75310;
inline constexpr Address CarBlockOffset = 0x620;
inline constexpr Address TextPointerOffset = 0x1B7C;

// Offsets inside the stage structure.
inline constexpr Address GameBaseDistance = 0x13C;     // float: distance driven
inline constexpr Address GameBaseFinalTime = 0x140;    // float: final time in seconds, once finished
inline constexpr Address GameBaseStatus = 0x144;       // 1 while the game shows its menus
inline constexpr Address GameBaseStartPhase = 0x244;   // float: exactly 7.0 at the start line
inline constexpr Address GameBaseSplitCounter = 0x254; // 1 after split 1, 2 after split 2
inline constexpr Address GameBaseSplit1 = 0x258;       // float: split 1 time in seconds
inline constexpr Address GameBaseSplit2 = 0x25C;       // float: split 2 time in seconds
inline constexpr Address GameBaseFinishFlag = 0x2C4;   // 1 once the run has finished
inline constexpr Address GameBaseStartText2 = 0x54;    // second pointer to the start text
inline constexpr Address GameBaseStartText = 0x60;     // pointer to the start text
inline constexpr Address GameBaseMessage = 0x12C;      // pointer to the message shown
inline constexpr Address GameBaseShowMessage = 0x138;  // byte: 1 shows the message
inline constexpr Address GameBaseMessageTime = 0x2D0;  // float: how long the message shows, seconds

// The two menu values saved and zeroed across the menus.
inline constexpr Address MenuFloatE10 = 0x1660E10;
inline constexpr Address MenuFloatE14 = 0x1660E14;

// Rally settings.
inline constexpr Address SettingTrack = 0x1660804;
inline constexpr Address SettingCar = 0x1660808;
inline constexpr Address SettingTransmission = 0x1660814;
inline constexpr Address SettingWeather = 0x1660848;
inline constexpr Address SettingDamage = 0x1660850;

// Code patched by the rally settings.
inline constexpr Address TyreSelector = 0x5662A6; // 5 bytes: B1 n 90 90 8B
inline constexpr Address FloatStore = 0x576819;   // 8 bytes: a store of XMM0, or no-operations

// Display patches.
inline constexpr Address TextJump = 0x5B2034; // 7 bytes: jump to the cave
inline constexpr Address TextJumpReturn = 0x5B203B;
inline constexpr Address TextCave = 0x400200; // 57 bytes in the header page
inline constexpr Address TextCaveScratch = 0x4001FC;
inline constexpr Address MessageBuffer = 0x7FA740; // our own in-game text (UTF-16LE)
inline constexpr Address StartTextBuffer = 0x7FA140;
inline constexpr Address RestartLabelBuffer = 0x7FA008;
inline constexpr Address RestartLabelOffset = 0x24DC; // from TextPointerBase's object: the label's pointer
inline constexpr Address DisplayConstantA = 0x746880;
inline constexpr Address DisplayConstantB = 0x746884;
inline constexpr Address DisplayImmediate1 = 0x573870;
inline constexpr Address DisplayImmediate2 = 0x5738AE;
inline constexpr Address DisplayImmediate3 = 0x5738D5;
inline constexpr Address DisplayImmediate4 = 0x5738DB;
inline constexpr Address SplitDisplay1 = 0x572E3F; // 8 bytes each, no-operations when splits are hidden
inline constexpr Address SplitDisplay2 = 0x572E4E;

// Menu lists: offsets from a list's base.
inline constexpr Address ListValue = 0x04;
inline constexpr Address ListCurrent = 0x08;
inline constexpr Address ListFloats = 0x48; // four floats, 4 bytes apart
inline constexpr Address ListAFlag = 0x70;
inline constexpr Address ListATable = 0x78;
inline constexpr Address ListBTable = 0x80;
inline constexpr int ListSearchedEntries = 89; // entries 0..88; 89 means "none of them"

// Offsets from an entry.
inline constexpr Address EntryValue = 0x04;
inline constexpr Address EntryLink = 0x08;
inline constexpr Address EntryWord = 0x14;
inline constexpr Address EntryLine = 0x18;
inline constexpr Address EntryLineA2 = 0x1C;  // list A only
inline constexpr Address EntryLine82 = 0x124; // entry 82 keeps its line here
inline constexpr int ProfileEntry = 82;

} // namespace pb::game
