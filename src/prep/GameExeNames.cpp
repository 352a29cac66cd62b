/*
 * Overwrites fixed byte ranges of the game executable with car names. ExeFile opens the existing
 * file for writing, remembers its size and turns any range reaching past that size into a quiet
 * success, so callers just walk their slots. WriteNamesIntoGameExe writes the single-byte slots
 * first and the 16-bit slots second, stopping at the first failed write.
 */
#include "prep/GameExeNames.h"

#include <QFile>

#include "core/Text1252.h"
#include "prep/PackConfig.h"

namespace pb {
namespace {

class ExeFile
{
public:
    explicit ExeFile(const QString& path) : m_file(path) {}

    Status open()
    {
        // Never made and never truncated: the file keeps every byte that is not written.
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
            return Status::failure(QStringLiteral("Cannot open %1 for writing: %2")
                                       .arg(m_file.fileName(), m_file.errorString()));
        }
        m_size = m_file.size();
        return Status::success();
    }

    // Writes the bytes at the offset unless they would reach past the end of the file.
    Status write(qint64 offset, const QByteArray& bytes)
    {
        // A range past the end is skipped, not refused: with a size of 100, four bytes at offset
        // 98 write nothing and return success.
        if (offset < 0 || offset + bytes.size() > m_size) {
            return Status::success();
        }
        if (!m_file.seek(offset) || m_file.write(bytes) != bytes.size()) {
            return Status::failure(
                QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        }
        return Status::success();
    }

private:
    QFile m_file;
    qint64 m_size = 0;
};

} // namespace

QString fitName(const QString& name, int characters)
{
    // With 5 characters, "Abc" becomes "Abc  " and "Abcdefg" becomes "Abcde".
    return name.left(characters).leftJustified(characters, QLatin1Char(' '));
}

QByteArray singleByteName(const QString& fitted)
{
    return toWin1252(fitted);
}

QByteArray wideName(const QString& name, int bytes)
{
    QByteArray wide;
    wide.reserve(bytes + 1);
    // Fitting to as many characters as there are bytes gives twice the bytes needed, and the cut
    // keeps the first ones: "Ab" in 5 bytes gives A, 0, b, 0, blank.
    for (const QChar c : fitName(name, bytes)) {
        wide.append(win1252Byte(c));
        wide.append('\0');
    }
    return wide.left(bytes);
}

Status WriteNamesIntoGameExe(const QString& exePath, CarTable& table)
{
    ExeFile exe(exePath);
    if (Status opened = exe.open(); !opened.ok()) {
        return opened;
    }
    for (int slot = 0; slot < 16; ++slot) {
        PackCarSlot& car = table.rows[static_cast<std::size_t>(slot % CarTable::kSlots)];
        // name is a reference, so the fitting below rewrites the table's own long or short name.
        QString& name = slot < CarTable::kSlots ? car.CarName : car.CarNameShort;
        if (name.isEmpty()) {
            continue;
        }
        const ExeNameSlot& place = kCarNameSlots[static_cast<std::size_t>(slot)];
        name = fitName(name, place.bytes);
        if (Status written = exe.write(place.offset, singleByteName(name)); !written.ok()) {
            return written;
        }
    }
    for (int slot = 0; slot < CarTable::kSlots; ++slot) {
        const QString& name = table.rows[static_cast<std::size_t>(slot)].CarName;
        if (name.isEmpty()) {
            continue;
        }
        // The long names here are the ones the first pass already fitted: a name fitted to n
        // bytes, written into a slot of 2n - 1 bytes, keeps n - 1 whole characters and the low
        // byte of the last.
        const ExeNameSlot& place = kCarNameSlots[static_cast<std::size_t>(slot + 16)];
        if (Status written = exe.write(place.offset, wideName(name, place.bytes)); !written.ok()) {
            return written;
        }
    }
    return Status::success();
}

Status WriteNameIntoGameExe(const QString& exePath, const QString& name, int bytes, qint64 offset)
{
    // Returns before the executable is even opened.
    if (bytes <= 0) {
        return Status::success();
    }
    ExeFile exe(exePath);
    if (Status opened = exe.open(); !opened.ok()) {
        return opened;
    }
    return exe.write(offset, wideName(name, bytes));
}

} // namespace pb
