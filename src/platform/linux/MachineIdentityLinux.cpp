/*
 * Gathers facts that identify the machine from files of a sysfs-style tree and from the file
 * system: a network card's MAC address, a 32-bit id of a volume, the model, serial and firmware of
 * the first fixed disk, and the computer name. Every path comes from the SysfsPaths given at
 * construction, and each call reads its files afresh, so nothing is cached between calls. Each
 * listing is sorted by path, so the card or disk picked does not depend on the order the directory
 * returns its entries in. makeSystemMachineIdentity builds the source from a default-constructed
 * SysfsPaths.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/vfs.h>
#include <vector>

#include "platform/MachineIdentity.h"
#include "platform/MachineIdentitySysfs.h"

namespace pb::platform {
namespace {

namespace fs = std::filesystem;

// Nothing when the file cannot be opened or reading it fails midway; an empty file gives an empty
// text, not nothing.
std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return text;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    // Strips blanks, tabs and line ends at both sides: "  ab \n" has first 2 and last 3, giving
    // substr(2, 2) = "ab"; a text of whitespace alone gives "".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string readTrimmed(const fs::path& path)
{
    // A missing or unreadable file reads as "", so callers test for empty text rather than for
    // nothing.
    return trim(readFile(path).value_or(std::string()));
}

// "aa:bb:cc:dd:ee:ff"; nothing for another form or the all-zero address.
std::optional<MacAddress> parseMac(const std::string& text)
{
    MacAddress mac{};
    const std::string t = trim(text);
    // Six two-digit pairs and five colons make 17 characters.
    if (t.size() != 17) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (i > 0 && t[i * 3 - 1] != ':') {
            return std::nullopt;
        }
        const std::string pair = t.substr(i * 3, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        // Each pair must be read to its end as hexadecimal: in "0g" strtoul stops after one
        // character and the address is refused.
        if (end != pair.c_str() + 2) {
            return std::nullopt;
        }
        mac[i] = static_cast<std::uint8_t>(value);
    }
    if (std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0; })) {
        return std::nullopt;
    }
    return mac;
}

std::vector<fs::path> listFolder(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // An error while listing stops the loop and keeps the entries read so far; a missing folder
    // gives an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

class SysfsMachineIdentity final : public MachineIdentitySource
{
public:
    explicit SysfsMachineIdentity(SysfsPaths paths) : m_paths(std::move(paths)) {}

    std::optional<MacAddress> macAddress() const override
    {
        struct Candidate
        {
            bool real;
            long index;
            std::string name;
            MacAddress mac;
        };
        std::vector<Candidate> candidates;
        for (const auto& nic : listFolder(fs::path(m_paths.sysRoot) / "class" / "net")) {
            const std::string name = nic.filename().string();
            if (name == "lo") {
                continue;
            }
            const auto mac = parseMac(readFile(nic / "address").value_or(std::string()));
            if (!mac) {
                continue;
            }
            const std::string index = readTrimmed(nic / "ifindex");
            // A card without a readable index sorts after every card that has one.
            const long number = index.empty() ? LONG_MAX : std::strtol(index.c_str(), nullptr, 10);
            candidates.push_back({pathExists(nic / "device"), number, name, *mac});
        }
        // Cards with a device link come first, then the lowest index, then the name: a card with a
        // device at index 3 wins over one without a device at index 1.
        const auto best =
            std::min_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
                if (a.real != b.real) {
                    return a.real;
                }
                return a.index != b.index ? a.index < b.index : a.name < b.name;
            });
        if (best == candidates.end()) {
            return std::nullopt;
        }
        return best->mac;
    }

    std::optional<std::uint32_t> volumeSerial() const override
    {
        struct statfs info
        {
        };
        if (::statfs(m_paths.volumePath.c_str(), &info) != 0) {
            return std::nullopt;
        }
        int words[2];
        static_assert(sizeof info.f_fsid == sizeof words);
        std::copy_n(reinterpret_cast<const unsigned char*>(&info.f_fsid), sizeof words,
                    reinterpret_cast<unsigned char*>(words));
        // The two words of the file system id are folded by XOR, so equal words, such as 5 and 5,
        // give 0 and count as no id.
        const auto serial = static_cast<std::uint32_t>(words[0]) ^ static_cast<std::uint32_t>(words[1]);
        if (serial == 0) {
            return std::nullopt; // the file system gives no id
        }
        return serial;
    }

    std::optional<DiskIdentity> firstDisk() const override
    {
        // Block devices whose names begin with one of these prefixes are passed over, as are ones
        // without a device link and ones marking themselves removable; the first left in sorted
        // order is the one returned.
        static const char* const kSkipped[] = {"loop", "ram", "zram", "dm-", "md", "sr", "nbd", "fd"};
        for (const auto& disk : listFolder(fs::path(m_paths.sysRoot) / "block")) {
            const std::string name = disk.filename().string();
            const bool skipped =
                std::any_of(std::begin(kSkipped), std::end(kSkipped),
                            [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; });
            const fs::path device = disk / "device";
            if (skipped || !pathExists(device) || readTrimmed(disk / "removable") == "1") {
                continue;
            }
            DiskIdentity identity;
            identity.model = readTrimmed(device / "model");
            identity.serial = readTrimmed(device / "serial");
            // The serial is looked for in the device folder, then in the disk's own folder, then
            // in the VPD page.
            if (identity.serial.empty()) {
                identity.serial = readTrimmed(disk / "serial");
            }
            if (identity.serial.empty()) {
                identity.serial = serialFromVpd(device / "vpd_pg80");
            }
            identity.firmware = readTrimmed(device / "firmware_rev");
            if (identity.firmware.empty()) {
                identity.firmware = readTrimmed(device / "rev");
            }
            return identity;
        }
        return std::nullopt;
    }

    std::optional<std::string> computerName() const override
    {
        // A file holding only whitespace gives an empty name rather than nothing.
        auto name = readFile(m_paths.hostnameFile);
        if (!name) {
            return std::nullopt;
        }
        return trim(*name);
    }

private:
    // The unit serial number page of SCSI vital product data: length at byte 3, text from byte 4.
    static std::string serialFromVpd(const fs::path& path)
    {
        const auto page = readFile(path);
        if (!page || page->size() < 4) {
            return {};
        }
        // The stated length is clamped to what the page holds: a 10-byte page stating 20 yields
        // the 6 bytes after byte 4.
        const std::size_t length = static_cast<unsigned char>((*page)[3]);
        return trim(page->substr(4, std::min(length, page->size() - 4)));
    }

    SysfsPaths m_paths;
};

} // namespace

std::unique_ptr<MachineIdentitySource> makeSysfsMachineIdentity(SysfsPaths paths)
{
    return std::make_unique<SysfsMachineIdentity>(std::move(paths));
}

std::unique_ptr<MachineIdentitySource> makeSystemMachineIdentity()
{
    return makeSysfsMachineIdentity(SysfsPaths{});
}

} // namespace pb::platform
