#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pb::platform {

// The first physical disk as it names itself (each text trimmed of blanks).
struct DiskIdentity
{
    std::string model;
    std::string serial;
    std::string firmware;
};

using MacAddress = std::array<std::uint8_t, 6>;

// The four identifiers of the machine that the association's server keeps with an account.
// Each answers nothing when the system cannot tell.
class MachineIdentitySource
{
public:
    virtual ~MachineIdentitySource() = default;

    // The network adapter's hardware address.
    virtual std::optional<MacAddress> macAddress() const = 0;
    // The serial number of the system volume.
    virtual std::optional<std::uint32_t> volumeSerial() const = 0;
    // The first physical disk's model, serial number and firmware revision.
    virtual std::optional<DiskIdentity> firstDisk() const = 0;
    // The computer's name.
    virtual std::optional<std::string> computerName() const = 0;
};

// The machine this program runs on.
std::unique_ptr<MachineIdentitySource> makeSystemMachineIdentity();

} // namespace pb::platform
