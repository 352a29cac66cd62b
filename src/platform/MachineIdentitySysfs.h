#pragma once

#include <memory>
#include <string>

#include "platform/MachineIdentity.h"

namespace pb::platform {

// Where the Linux backend reads: a sysfs tree, the kernel's host-name file and a path on the
// system volume. Tests point them at a fake tree.
struct SysfsPaths
{
    std::string sysRoot = "/sys";
    std::string hostnameFile = "/proc/sys/kernel/hostname";
    std::string volumePath = "/";
};

// The machine identity read from sysfs: the address of the first real network interface (one
// backed by a device, lowest interface index first; a virtual one only when no real one has an
// address), the volume serial from the file system id of volumePath, the first disk of
// /sys/block that is backed by a device (loop, RAM, device-mapper and optical drives skipped),
// and the host name.
std::unique_ptr<MachineIdentitySource> makeSysfsMachineIdentity(SysfsPaths paths);

} // namespace pb::platform
