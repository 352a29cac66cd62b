#pragma once

#include <array>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "core/Result.h"

namespace pb {

struct CarTable;

// The game carries the names of its eight cars and of its stages as fixed texts inside its
// executable. Before a start the chosen pack's car names and the stage's name are written over
// them, so that the game shows them. The executable is written in place and never grows: a slot
// that would reach past the end of the file is skipped.

// A byte range of the executable: file offset and length.
struct ExeNameSlot
{
    qint64 offset;
    int bytes;
};

// The 24 car-name slots: 0-7 the long names (single-byte), 8-15 the short names (single-byte),
// 16-23 the long names again in the 16-bit form; slot k + 16 is 2 x (bytes of slot k) - 1 long.
inline constexpr std::array<ExeNameSlot, 24> kCarNameSlots = {{
    {0x330E50, 13}, {0x330E40, 14}, {0x330E2C, 16}, {0x330E10, 25}, {0x330E04, 11}, {0x330DF0, 19},
    {0x330DE0, 14}, {0x330DCC, 19}, {0x330FD4, 7},  {0x330FCC, 7},  {0x330FC8, 2},  {0x330FBC, 10},
    {0x330FB4, 7},  {0x330FA8, 10}, {0x330FA0, 6},  {0x330F94, 10}, {0x330F78, 25}, {0x330F58, 27},
    {0x330F34, 31}, {0x330F00, 49}, {0x330EE8, 21}, {0x330EC0, 37}, {0x330EA0, 27}, {0x330E78, 37},
}};

// The text fitted to n characters: cut, or padded with blanks.
QString fitName(const QString& name, int characters);

// The single-byte form: each character as its Windows-1252 byte.
QByteArray singleByteName(const QString& fitted);

// The 16-bit form of a name for a slot of n bytes: characters 1 to n (blanks past the name's
// end), each as its Windows-1252 byte followed by a zero byte, cut to n bytes (an odd length
// ends with the low byte of a character).
QByteArray wideName(const QString& name, int bytes);

// Writes the car names of the table into the 24 slots: slots 0-15 for each name that is not empty,
// fitted to its slot, and the fitted name replaces the table's own (readers trim it); slots 16-23
// for each long name that is not empty. Fails when the executable cannot be opened for writing;
// what was written before a failure stays written.
Status WriteNamesIntoGameExe(const QString& exePath, CarTable& table);

// Writes one name in the 16-bit form into a slot; nothing for a slot of 0 bytes.
Status WriteNameIntoGameExe(const QString& exePath, const QString& name, int bytes, qint64 offset);

} // namespace pb
