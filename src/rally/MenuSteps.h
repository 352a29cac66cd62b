#pragma once

#include <cstdint>
#include <vector>

#include "core/GameMemoryMap.h"
#include "platform/GameProcess.h"

namespace pb {

// What one step of the menu driver does.
enum class MenuAction
{
    SaveFloatE10,    // the float at 0x1660E10 kept, 0 written there
    SaveFloatE14,    // the same at 0x1660E14
    PutFloatsBack,   // both kept floats written back
    SetListAFlag,    // .value at list A +0x70
    WriteSettings,   // the run's rally settings (.track in place of the stage's, when set)
    SetListA,        // .entry in list A
    SetListB,        // .entry in list B
    IfMenu,          // unless .list shows .menu, the rest of the step's .group is skipped
    Pause,           // PauseMode / 5, as a continuation
    Press,           // .key, to the game while it is in front; otherwise the sequence ends
    SeeMenu11,       // the run reached menu 11
    EndPackageStart, // a package start back in menu 0 after menu 11: the stage ends
    FollowMenuB,     // the steps of the menu list B shows (under menu A 12)
    SetAsidePhysics, // the game folder's Physics folder put aside
    CheckRestart,    // the restart check
    ForgetRestore,   // the damage may be restored again
    EndStage,        // the saved damage dropped, the stage ended and the game closed
};

// One step of the menu driver's table, filled by name.
struct MenuStep
{
    MenuAction action;
    GameListEntry entry{};   // SetListA, SetListB
    std::int32_t value = 0;  // SetListAFlag
    std::int32_t track = -1; // WriteSettings: the track written in place of the stage's
    char list = 'A';         // IfMenu
    int menu = -1;           // IfMenu
    int group = 0;           // IfMenu: the steps it guards
    platform::GameKey key = platform::GameKey::Enter; // Press

    bool operator==(const MenuStep&) const = default;
};

// What the steps of a menu depend on.
struct MenuContext
{
    bool profileBypass = false; // the driver picks the game profile
    int profileSlot = 0;
    bool packageStart = false;
    bool btb = false; // a BTB start, or a BTB stage with fixed choices
    bool menu11Seen = false;
    int carSlot = 0;
};

// The BTB test track every BTB start is taken to.
inline constexpr std::int32_t BtbTrack = 41;

// The line of the car choice (menu 2) that shows the pack's car slot.
int carLine(int carSlot);

// The steps for the menu list A shows (82, 11, 12, 0, 2; nothing for any other), and, under menu
// A 12, those for the menu list B shows (0, 1, 18; nothing for any other).
std::vector<MenuStep> menuSteps(int menuA, const MenuContext& context);
std::vector<MenuStep> menuBSteps(int menuB, const MenuContext& context);

} // namespace pb
