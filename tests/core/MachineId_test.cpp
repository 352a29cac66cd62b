#include <gtest/gtest.h>

#include "core/MachineId.h"
#include "fakes/FakeMachineIdentity.h"
#include "platform/MachineIdentitySysfs.h"

namespace pb {
namespace {

using testkit::FakeMachineIdentity;

TEST(MachineId, RewritesEachFieldForTheServer)
{
    FakeMachineIdentity machine;
    machine.mac = platform::MacAddress{0x00, 0x1A, 0x2B, 0x03, 0x4D, 0x5E};
    machine.volume = 0x80000001u; // top bit set: a negative decimal
    machine.disk = platform::DiskIdentity{"  AB 12   ", "34 ", " 5"};
    machine.name = "A&B C";

    const MachineIdParts parts = machineIdParts(machine);
    EXPECT_EQ(parts.mac, QStringLiteral("0*1A*2B*3*4D*5E"));
    EXPECT_EQ(parts.volumeSerial, QStringLiteral("-2147483647"));
    EXPECT_EQ(parts.disk, QStringLiteral("AB*12*34*5"));
    EXPECT_EQ(parts.computerName, QStringLiteral("A_B*C"));
    EXPECT_EQ(BuildMachineId(machine), QStringLiteral("0*1A*2B*3*4D*5E|-2147483647|AB*12*34*5|A_B*C"));
}

TEST(MachineId, AMachineThatTellsNothingKeepsTheFieldForms)
{
    // No adapter reads as six zero bytes, no disk access leaves the two separators, no name is "-".
    const FakeMachineIdentity machine;
    EXPECT_EQ(BuildMachineId(machine), QStringLiteral("0*0*0*0*0*0|0|**|-"));
}

// The whole identity read from a fake sysfs tree (see data/sysfs/README.md).
TEST(MachineId, BuildsTheIdentityFromSysfs)
{
    const std::string root = PB_TEST_DATA_DIR "/sysfs";
    const auto machine = platform::makeSysfsMachineIdentity(
        {root + "/sys", root + "/proc/hostname", root + "/no-such-volume"});
    EXPECT_EQ(BuildMachineId(*machine), QStringLiteral("0*1A*2B*3*4D*5E|0|AB*12*34*5|A_B*C"));
}

} // namespace
} // namespace pb
