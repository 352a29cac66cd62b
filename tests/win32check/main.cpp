// Links the platform backend; each seam adds a call here so that its Win32 symbols must exist.
#include <cstdio>

#include "platform/MachineIdentity.h"
#include "platform/ProcessIdentity.h"

int main()
{
    const auto self = pb::platform::currentProcessId();
    const auto path = pb::platform::processExecutablePath(self);
    std::printf("platform backend links: %s\n", path ? path->c_str() : "?");
    const auto machine = pb::platform::makeSystemMachineIdentity();
    const auto name = machine->computerName();
    std::printf("machine identity: %s, mac %s, volume %s, disk %s\n", name ? name->c_str() : "?",
                machine->macAddress() ? "yes" : "no", machine->volumeSerial() ? "yes" : "no",
                machine->firstDisk() ? "yes" : "no");
    return 0;
}
