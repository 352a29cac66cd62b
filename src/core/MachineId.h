#pragma once

#include <QString>

#include "platform/MachineIdentity.h"

namespace pb {

// The four fields of the machine identity as the server receives them: no blanks anywhere
// (each became "*"), "&" in the computer name became "_", and an empty field is "-".
struct MachineIdParts
{
    QString mac;          // "0*1A*2B*3*4D*5E": the six bytes in upper-case hexadecimal, no leading zero
    QString volumeSerial; // the volume serial as a signed 32-bit decimal
    QString disk;         // "MODEL*SERIAL*FIRMWARE"
    QString computerName;
};

MachineIdParts machineIdParts(const platform::MachineIdentitySource& source);

// MAC|VOLUME|DISK|NAME, the text that the login and sign-up requests send.
QString BuildMachineId(const platform::MachineIdentitySource& source);
QString BuildMachineId(); // of this machine

// The computer name alone, as the shut-down sends it (raw, not rewritten).
QString GetComputerNameText(const platform::MachineIdentitySource& source);

} // namespace pb
