#pragma once

// Where the stand-in game keeps what the client reads and writes. The fixed addresses are the
// game's own (a 32-bit image at 0x400000); the objects they point to live in one block of our
// own at kHeapBase, so every pointer fits in 32 bits as the client expects. Tests and the
// benchmark include this header to find their way around the stand-in's memory.

#include <cstdint>
#include <string_view>

namespace pb::standin {

using GameAddress = std::uint32_t;

// Fixed pointers and values of the game.
inline constexpr GameAddress kGameBasePtr = 0x165FC68; // -> run structure (GameBase)
inline constexpr GameAddress kListAPtr = 0x165FA48;    // -> menu list A
inline constexpr GameAddress kListBPtr = 0x165FC48;    // -> menu list B
inline constexpr GameAddress kTrackPtr = 0x1659184;    // -> track object, stage length at +0x75310
inline constexpr GameAddress kCarHolderPtr = 0x8EF660; // -> car holder, car block pointer at +0x620
inline constexpr GameAddress kHudPtr = 0x8935D8;       // -> display object (+0x1B7C, +0x24DC)
inline constexpr GameAddress kFloatE10 = 0x1660E10;
inline constexpr GameAddress kFloatE14 = 0x1660E14;
inline constexpr GameAddress kSettingTrack = 0x1660804;
inline constexpr GameAddress kSettingCar = 0x1660808;
inline constexpr GameAddress kSettingTransmission = 0x1660814;
inline constexpr GameAddress kSettingWeather = 0x1660848;
inline constexpr GameAddress kSettingDamage = 0x1660850;

// Text buffers the client writes its UTF-16LE texts into. The restart label ends where the start
// text begins and the start text where the message begins; the message gets a cap of its own.
// Guard bytes close each buffer (the last bytes of the first two, the bytes after the message's
// cap): a write that runs past a buffer changes them, and the game reports it.
inline constexpr GameAddress kMessageBuffer = 0x7FA740;
inline constexpr GameAddress kStartTextBuffer = 0x7FA140;
inline constexpr GameAddress kRestartLabelBuffer = 0x7FA008;
inline constexpr GameAddress kGuardBytes = 4;
inline constexpr GameAddress kRestartLabelBytes = kStartTextBuffer - kRestartLabelBuffer - kGuardBytes; // 308
inline constexpr GameAddress kStartTextBytes = kMessageBuffer - kStartTextBuffer - kGuardBytes; // 1532
inline constexpr GameAddress kMessageBufferBytes = 1024;
// Two high surrogates in a row: no UTF-16 text holds them, so a text running over them shows.
inline constexpr std::string_view kGuardPattern = "FFDBFFDB";
static_assert(kGuardPattern.size() == 2 * kGuardBytes);

// Code places the client patches, and the cave's scratch word in the header page.
inline constexpr GameAddress kTyreSelector = 0x5662A6;
inline constexpr GameAddress kStoreInstruction = 0x576819;
inline constexpr GameAddress kTextHook = 0x5B2034;
inline constexpr GameAddress kTextCave = 0x400200;
inline constexpr GameAddress kCaveScratch = 0x4001FC;
inline constexpr GameAddress kDisplayConst1 = 0x746880;
inline constexpr GameAddress kDisplayConst2 = 0x746884;
inline constexpr GameAddress kDisplayImm1 = 0x573870;
inline constexpr GameAddress kDisplayImm2 = 0x5738AE;
inline constexpr GameAddress kDisplayImm3 = 0x5738D5;
inline constexpr GameAddress kDisplayImm4 = 0x5738DB;
inline constexpr GameAddress kSplitDisplay1 = 0x572E3F;
inline constexpr GameAddress kSplitDisplay2 = 0x572E4E;

// Page-aligned ranges mapped at their exact place, [begin, end). Code and constant pages are
// not writable from inside, as in the game; the client's writes from outside still land.
enum class PageKind
{
    Data,
    Code,
    ReadOnly
};

struct FixedRange
{
    GameAddress begin;
    GameAddress end;
    PageKind kind;
    std::string_view what;
};

inline constexpr FixedRange kFixedRanges[] = {
    {0x400000, 0x401000, PageKind::ReadOnly, "image header page, text cave"},
    {0x566000, 0x567000, PageKind::Code, "tyre selector code"},
    {0x572000, 0x574000, PageKind::Code, "split display code, display immediates"},
    {0x576000, 0x577000, PageKind::Code, "store instruction code"},
    {0x5B2000, 0x5B3000, PageKind::Code, "text hook code"},
    {0x746000, 0x747000, PageKind::ReadOnly, "display constants"},
    {0x7FA000, 0x7FC000, PageKind::Data, "text buffers"},
    {0x893000, 0x894000, PageKind::Data, "display object pointer"},
    {0x8EF000, 0x8F0000, PageKind::Data, "car holder pointer"},
    {0x1659000, 0x165A000, PageKind::Data, "track pointer"},
    {0x165F000, 0x1661000, PageKind::Data, "list and run pointers, rally settings"},
};

// Our objects, in one block below 4 GiB.
inline constexpr GameAddress kHeapBase = 0x0A000000;
inline constexpr GameAddress kHeapEnd = 0x0A100000;
inline constexpr GameAddress kGameBase = 0x0A000000; // run structure
inline constexpr GameAddress kListA = 0x0A001000;
inline constexpr GameAddress kListB = 0x0A002000;
inline constexpr GameAddress kHud = 0x0A003000; // display object, 0x3000 bytes
inline constexpr GameAddress kCarHolder = 0x0A006000;
inline constexpr GameAddress kCarBlock = 0x0A007000;
inline constexpr GameAddress kCarBlockBytes = 0x500;
inline constexpr GameAddress kEntriesA = 0x0A010000;
inline constexpr GameAddress kEntriesB = 0x0A020000;
inline constexpr GameAddress kTrack = 0x0A080000; // needs 0x75314 bytes
inline constexpr GameAddress kEntrySize = 0x130;

// Offsets inside the run structure.
inline constexpr GameAddress kOffStartText2 = 0x54;
inline constexpr GameAddress kOffStartText = 0x60;
inline constexpr GameAddress kOffMessagePtr = 0x12C;
inline constexpr GameAddress kOffShowFlag = 0x138;
inline constexpr GameAddress kOffDistance = 0x13C;
inline constexpr GameAddress kOffFinalTime = 0x140;
inline constexpr GameAddress kOffState = 0x144;
inline constexpr GameAddress kOffStartPhase = 0x244;
inline constexpr GameAddress kOffSplitCount = 0x254;
inline constexpr GameAddress kOffSplit1 = 0x258;
inline constexpr GameAddress kOffSplit2 = 0x25C;
inline constexpr GameAddress kOffFinishFlag = 0x2C4;
inline constexpr GameAddress kOffDisplayTime = 0x2D0;

// Offsets in the other objects.
inline constexpr GameAddress kOffStageLength = 0x75310;
inline constexpr GameAddress kOffCarBlock = 0x620;
inline constexpr GameAddress kOffHudText = 0x1B7C;
inline constexpr GameAddress kOffHudRestartLabel = 0x24DC;
inline constexpr GameAddress kHudOwnTexts = 0x2000; // the game's own texts inside the display object

// Menu lists.
inline constexpr GameAddress kOffListValue = 0x04;
inline constexpr GameAddress kOffListCurrent = 0x08;
inline constexpr GameAddress kOffListFloats = 0x48;
inline constexpr GameAddress kOffListFlag70 = 0x70;
inline constexpr GameAddress kOffTableA = 0x78;
inline constexpr GameAddress kOffTableB = 0x80;
inline constexpr int kEntryCountA = 133; // 0..88 searched, 132 also used
inline constexpr int kEntryCountB = 89;
inline constexpr int kNotInMenus = 89; // what a search of 0..88 finds for "none"

inline constexpr GameAddress kOffEntryValue = 0x04;
inline constexpr GameAddress kOffEntryLink = 0x08;
inline constexpr GameAddress kOffEntryValue14 = 0x14;
inline constexpr GameAddress kOffEntryLine = 0x18;
inline constexpr GameAddress kOffEntryLine2 = 0x1C;
inline constexpr GameAddress kOffEntryLine82 = 0x124;

// The game's own code bytes at the patch places, before any patch.
inline constexpr std::string_view kOriginalTyreSelector = "8A4C241C8B";           // mov cl,[esp+1C]; mov ...
inline constexpr std::string_view kOriginalStoreInstruction = "F30F118640010000"; // movss [esi+140],xmm0
inline constexpr std::string_view kOriginalTextHook = "8BBC24B8010000";           // mov edi,[esp+1B8]
inline constexpr std::string_view kOriginalSplitDisplay = "E85C3A000083C408";     // call ...; add esp,8

// The display patch the game's text code needs to show the client's message: the jump at the text
// hook into the cave in the header page, and the cave, which puts the message buffer in place of
// the text pointer it recognises and jumps back.
inline constexpr std::string_view kTextJump = "E9C7E1E4FF9090"; // jmp 0x400200; nop; nop
inline constexpr std::string_view kTextCaveCode = "8BBC24B8010000893DFC0140008B3DD835890081C77C1B00008B3F3B"
                                                  "3DFC014000740C8BBC24B8010000E90C1E1B00BF40A77F00E9"
                                                  "021E1B00";
inline constexpr GameAddress kTextCaveBytes = 57;
static_assert(kTextCaveCode.size() == 2 * kTextCaveBytes);

// Exit codes of the standin-game program.
inline constexpr int kExitEnded = 0;      // quit step, window closed or SIGTERM
inline constexpr int kExitUsage = 1;      // bad command line or scenario
inline constexpr int kExitSetup = 2;      // a range could not be mapped, or no display
inline constexpr int kExitTimeout = 3;    // the scenario's time ran out
inline constexpr int kExitStepFailed = 4; // a step could not be carried out

// The car block's bytes as the game starts: recognisable, so that what the client copied or
// carried over shows.
constexpr std::uint8_t carBlockPatternByte(GameAddress offset)
{
    return static_cast<std::uint8_t>((offset * 7 + 3) & 0xFF);
}

constexpr GameAddress entryAddressA(int index)
{
    return kEntriesA + GameAddress(index) * kEntrySize;
}
constexpr GameAddress entryAddressB(int index)
{
    return kEntriesB + GameAddress(index) * kEntrySize;
}

} // namespace pb::standin
