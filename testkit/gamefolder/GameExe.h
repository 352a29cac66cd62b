#pragma once

#include <QByteArray>

namespace standin {

// Size of the stand-in game executable: larger than the last name slot, about as large as the
// game's own file.
constexpr int kGameExeSize = 0x360000;

// A file of the executable's size whose name slots hold the game's own car names (single-byte
// and 16-bit forms) and stage names (16-bit form), at the offsets the program writes to. The rest
// is a small header and zeros: nothing runs it.
QByteArray gameExecutable();

// Single-byte car-name slots 0..15 and 16-bit slots 16..23: offset and length.
struct NameSlot
{
    int offset;
    int bytes;
};
extern const NameSlot kCarNameSlots[24];

} // namespace standin
