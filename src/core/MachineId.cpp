/*
 * Builds the machine identity text from a platform identity source. machineIdParts formats four
 * fields: the MAC, the volume serial, the disk and the computer name, each with a fallback when
 * the source gives nothing. BuildMachineId joins these fields with '|'. Blanks become '*' so no
 * field holds a space, and an empty field becomes '-'.
 */
#include "core/MachineId.h"

#include <QStringList>

namespace pb {
namespace {

QString orDash(QString field)
{
    return field.isEmpty() ? QStringLiteral("-") : field;
}

QString blanksToStars(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('*'));
}

} // namespace

MachineIdParts machineIdParts(const platform::MachineIdentitySource& source)
{
    MachineIdParts parts;

    // An adapter that cannot be asked reads as six zero bytes, so the field keeps its form.
    const platform::MacAddress mac = source.macAddress().value_or(platform::MacAddress{});
    QStringList bytes;
    // Each byte is upper-case hexadecimal without padding, so 0x0A gives "A" and 0x1A gives "1A".
    // The bytes are joined by spaces that then become stars.
    for (const std::uint8_t byte : mac) {
        bytes << QString::number(byte, 16).toUpper();
    }
    parts.mac = orDash(blanksToStars(bytes.join(QLatin1Char(' '))));

    // The serial is shown as the signed 32-bit number that the system reports; 0 when unknown.
    const auto serial = static_cast<std::int32_t>(source.volumeSerial().value_or(0));
    parts.volumeSerial = orDash(QString::number(serial));

    const platform::DiskIdentity disk = source.firstDisk().value_or(platform::DiskIdentity{});
    // A missing disk still yields two blanks between empty fields, giving "**" rather than "-".
    const QString diskText = QString::fromStdString(disk.model).trimmed() + QLatin1Char(' ') +
                             QString::fromStdString(disk.serial).trimmed() + QLatin1Char(' ') +
                             QString::fromStdString(disk.firmware).trimmed();
    parts.disk = orDash(blanksToStars(diskText));

    parts.computerName =
        orDash(blanksToStars(GetComputerNameText(source)).replace(QLatin1Char('&'), QLatin1Char('_')));
    return parts;
}

QString BuildMachineId(const platform::MachineIdentitySource& source)
{
    const MachineIdParts parts = machineIdParts(source);
    return parts.mac + QLatin1Char('|') + parts.volumeSerial + QLatin1Char('|') + parts.disk +
           QLatin1Char('|') + parts.computerName;
}

QString BuildMachineId()
{
    return BuildMachineId(*platform::makeSystemMachineIdentity());
}

QString GetComputerNameText(const platform::MachineIdentitySource& source)
{
    // fromLocal8Bit decodes in the local code page; a missing name gives an empty string.
    return QString::fromLocal8Bit(source.computerName().value_or(std::string()));
}

} // namespace pb
