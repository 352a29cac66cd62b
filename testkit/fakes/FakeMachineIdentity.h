#pragma once

#include "platform/MachineIdentity.h"

namespace pb::testkit {

// A machine whose identifiers a test sets; a field left empty is one the system could not tell.
struct FakeMachineIdentity final : platform::MachineIdentitySource
{
    std::optional<platform::MacAddress> mac;
    std::optional<std::uint32_t> volume;
    std::optional<platform::DiskIdentity> disk;
    std::optional<std::string> name;

    std::optional<platform::MacAddress> macAddress() const override { return mac; }
    std::optional<std::uint32_t> volumeSerial() const override { return volume; }
    std::optional<platform::DiskIdentity> firstDisk() const override { return disk; }
    std::optional<std::string> computerName() const override { return name; }
};

} // namespace pb::testkit
