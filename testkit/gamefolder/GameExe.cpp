#include "GameExe.h"

#include <set>

#include <QString>

#include "core/Text1252.h"
#include "PackageData.h"
#include "prep/StageCatalogue.h"

namespace standin {

// Entries 0..7 take the long names of the eight cars, 8..15 their short names, and 16..23 the long
// names again in 16-bit form, matching the slot, slot + 8 and slot + 16 arithmetic in
// gameExecutable(). Offsets are absolute positions in the file, all below kGameExeSize.
const NameSlot kCarNameSlots[24] = {
    {0x330E50, 13}, {0x330E40, 14}, {0x330E2C, 16}, {0x330E10, 25}, {0x330E04, 11}, {0x330DF0, 19},
    {0x330DE0, 14}, {0x330DCC, 19}, {0x330FD4, 7},  {0x330FCC, 7},  {0x330FC8, 2},  {0x330FBC, 10},
    {0x330FB4, 7},  {0x330FA8, 10}, {0x330FA0, 6},  {0x330F94, 10}, {0x330F78, 25}, {0x330F58, 27},
    {0x330F34, 31}, {0x330F00, 49}, {0x330EE8, 21}, {0x330EC0, 37}, {0x330EA0, 27}, {0x330E78, 37},
};

namespace {

// Cuts the name to the slot's length in characters, converts it to Windows-1252 and fills the rest
// with blanks. For example, a 7-byte slot given a ten-letter name keeps its first seven letters,
// and a 13-byte slot given a five-letter name gets eight trailing blanks.
void putSingleByte(QByteArray& exe, const NameSlot& slot, const QString& name)
{
    QByteArray bytes = pb::toWin1252(name.left(slot.bytes));
    bytes.append(QByteArray(slot.bytes - bytes.size(), ' '));
    // Replacing slot.bytes bytes with a buffer of the same length keeps every later offset where
    // it was.
    exe.replace(slot.offset, slot.bytes, bytes);
}

// Each character as its byte and a zero byte, blanks past the name, cut to the slot's length.
void putSixteenBit(QByteArray& exe, int offset, int length, const QString& name)
{
    QByteArray bytes;
    const QByteArray narrow = pb::toWin1252(name);
    // Each step adds two bytes, so an odd length builds one byte too many. For length 5 and the
    // name "AB" the loop builds A, 0, B, 0, blank, 0, and left(5) below drops the final zero.
    for (int i = 0; bytes.size() < length; ++i) {
        bytes.append(i < narrow.size() ? narrow.at(i) : ' ');
        bytes.append('\0');
    }
    exe.replace(offset, length, bytes.left(length));
}

} // namespace

QByteArray gameExecutable()
{
    QByteArray exe(kGameExeSize, '\0');
    // Starts with the two-byte "MZ" signature of Windows executables; QByteArrayLiteral keeps the
    // embedded zero byte.
    const QByteArray header =
        QByteArrayLiteral("MZ\x90\0Pitboard2010 stand-in game executable: name slots only\r\n");
    exe.replace(0, header.size(), header);

    const auto& cars = ownCars();
    // Only the first eight cars are written, so ownCars() must hold at least eight entries.
    for (int slot = 0; slot < 8; ++slot) {
        // Both car names are read as Latin-1 bytes before being converted again for the slots.
        const QString name = QString::fromLatin1(cars[static_cast<std::size_t>(slot)].name);
        const QString shortName = QString::fromLatin1(cars[static_cast<std::size_t>(slot)].shortName);
        putSingleByte(exe, kCarNameSlots[slot], name);
        putSingleByte(exe, kCarNameSlots[slot + 8], shortName);
        putSixteenBit(exe, kCarNameSlots[slot + 16].offset, kCarNameSlots[slot + 16].bytes, name);
    }

    // Several catalogue stages share one slot; the first stage of a slot owns its text.
    pb::StageTable table;
    // Must run before stageCount() and at() are used below.
    table.InitStages();
    // Offsets already filled, checked before every stage write.
    std::set<qint32> written;
    for (int group = 0; group < pb::StageTable::kGroupCount; ++group) {
        for (int stage = 0; stage < table.stageCount(group); ++stage) {
            const pb::StageInfo& info = table.at(group, stage);
            // Skips stages with no slot (a length or offset of zero or less), and any later stage,
            // in group-then-stage order, whose offset is already in written.
            if (info.ExeNameBytes <= 0 || info.ExeNameOffset <= 0 || written.count(info.ExeNameOffset) > 0) {
                continue;
            }
            written.insert(info.ExeNameOffset);
            // Stage names always go in the 16-bit form.
            putSixteenBit(exe, info.ExeNameOffset, info.ExeNameBytes, info.ExeName);
        }
    }
    return exe;
}

} // namespace standin
