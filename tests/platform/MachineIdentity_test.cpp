#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/MachineIdentitySysfs.h"

namespace pb::platform {
namespace {

namespace fs = std::filesystem;

// A sysfs tree built per test in a private folder.
class FakeSysfs
{
public:
    FakeSysfs()
    {
        m_root = fs::temp_directory_path() /
                 ("pb-sysfs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    ~FakeSysfs()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    void write(const std::string& path, const std::string& bytes) const
    {
        const fs::path file = m_root / path;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void nic(const std::string& name, const std::string& address, int index, bool real) const
    {
        write("class/net/" + name + "/address", address + "\n");
        write("class/net/" + name + "/ifindex", std::to_string(index) + "\n");
        if (real) {
            write("class/net/" + name + "/device/uevent", "\n");
        }
    }
    std::unique_ptr<MachineIdentitySource> source() const
    {
        return makeSysfsMachineIdentity({m_root.string(), (m_root / "hostname").string(), m_root.string()});
    }

private:
    fs::path m_root;
};

TEST(SysfsMachineIdentity, PicksTheFirstRealInterfaceAndFallsBackToAVirtualOne)
{
    FakeSysfs sys;
    sys.nic("lo", "00:00:00:00:00:00", 1, false);
    sys.nic("br0", "02:00:00:00:00:01", 2, false);
    sys.nic("enp3s0", "00:1a:2b:03:4d:5e", 7, true);
    sys.nic("eno1", "aa:bb:cc:dd:ee:ff", 3, true);
    EXPECT_EQ(sys.source()->macAddress(), (MacAddress{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));

    FakeSysfs container;
    container.nic("lo", "00:00:00:00:00:00", 1, false);
    container.nic("eth0", "02:42:ac:11:00:02", 9, false);
    EXPECT_EQ(container.source()->macAddress(), (MacAddress{0x02, 0x42, 0xAC, 0x11, 0x00, 0x02}));

    FakeSysfs none;
    none.nic("lo", "00:00:00:00:00:00", 1, false);
    none.nic("bad0", "not-an-address", 2, true);
    EXPECT_EQ(none.source()->macAddress(), std::nullopt);
}

TEST(SysfsMachineIdentity, ReadsTheFirstDiskFromEachKindOfDriver)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::string> expected; // "model|serial|firmware"
    };
    const Case cases[] = {
        {"nvme",
         {{"block/nvme0n1/device/model", "Fast SSD 1TB   \n"},
          {"block/nvme0n1/device/serial", "  S123  \n"},
          {"block/nvme0n1/device/firmware_rev", "2B0Q\n"}},
         "Fast SSD 1TB|S123|2B0Q"},
        {"sata serial in the VPD page",
         {{"block/sda/device/model", "Disk\n"},
          {"block/sda/device/rev", "FW1\n"},
          {"block/sda/device/vpd_pg80", std::string("\x00\x80\x00\x04WD77", 8)}},
         "Disk|WD77|FW1"},
        {"virtio serial beside the device",
         {{"block/vda/device/uevent", "\n"}, {"block/vda/serial", "VSER\n"}},
         "|VSER|"},
        {"loop, optical and removable skipped",
         {{"block/loop0/removable", "0\n"},
          {"block/sr0/device/model", "DVD\n"},
          {"block/sdb/device/model", "Stick\n"},
          {"block/sdb/removable", "1\n"},
          {"block/sdc/device/model", "Fixed\n"},
          {"block/sdc/removable", "0\n"}},
         "Fixed||"},
        {"no disk", {{"block/loop0/removable", "0\n"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysfs sys;
        for (const auto& [path, bytes] : c.files) {
            sys.write(path, bytes);
        }
        const auto disk = sys.source()->firstDisk();
        ASSERT_EQ(disk.has_value(), c.expected.has_value());
        if (disk) {
            EXPECT_EQ(disk->model + "|" + disk->serial + "|" + disk->firmware, *c.expected);
        }
    }
}

TEST(SysfsMachineIdentity, HostNameAndVolume)
{
    FakeSysfs sys;
    sys.write("hostname", "rally-pc\n");
    EXPECT_EQ(sys.source()->computerName(), std::optional<std::string>("rally-pc"));

    const auto missing = makeSysfsMachineIdentity({"/no/such/sys", "/no/such/hostname", "/no/such/volume"});
    EXPECT_EQ(missing->computerName(), std::nullopt);
    EXPECT_EQ(missing->volumeSerial(), std::nullopt);
    EXPECT_EQ(missing->macAddress(), std::nullopt);
    EXPECT_EQ(missing->firstDisk(), std::nullopt);
}

} // namespace
} // namespace pb::platform
