#include "platform/MachineIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <windows.h>

namespace pb::platform {
namespace {

bool trimmed(const std::string& text)
{
    return text.empty() || (text.front() != ' ' && text.back() != ' ');
}

TEST(MachineIdentityWin32Test, EveryFieldIsThereInItsForm)
{
    const auto machine = makeSystemMachineIdentity();

    const auto mac = machine->macAddress();
    ASSERT_TRUE(mac.has_value()) << "the network adapter's address";
    EXPECT_TRUE(std::any_of(mac->begin(), mac->end(), [](std::uint8_t b) { return b != 0; }));

    const auto volume = machine->volumeSerial();
    ASSERT_TRUE(volume.has_value()) << "the serial number of volume C:";
    EXPECT_NE(*volume, 0u);

    // The computer's name as the system gives it to every program, not cut or padded.
    const auto name = machine->computerName();
    ASSERT_TRUE(name.has_value());
    const char* environmentName = std::getenv("COMPUTERNAME");
    ASSERT_NE(environmentName, nullptr);
    EXPECT_EQ(*name, environmentName);

    // The physical disk answers only where the program may open it (not under Wine, nor for a
    // user without the right); when it does, each text comes trimmed.
    if (const auto disk = machine->firstDisk()) {
        EXPECT_FALSE(disk->model.empty());
        EXPECT_TRUE(trimmed(disk->model) && trimmed(disk->serial) && trimmed(disk->firmware));
    }
}

} // namespace
} // namespace pb::platform
