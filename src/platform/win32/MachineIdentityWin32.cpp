/*
 * Gathers identifying values of the Windows machine: the MAC address of LANA 0 through a NetBIOS
 * adapter-status query, the volume serial of C:, the model, serial and firmware of physical drive
 * 0 through the SMART IDENTIFY command, and the computer name. Each value is fetched afresh on
 * every call and comes back as nullopt when the system refuses it, so a caller gets whatever
 * subset is available. makeSystemMachineIdentity hands this backend out through the
 * MachineIdentitySource interface.
 */
#include <cstring>
#include <vector>

// windows.h first: nb30.h and winioctl.h use its types without including it.
#include <windows.h>

#include <nb30.h>
#include <winioctl.h>

#include "platform/MachineIdentity.h"

namespace pb::platform {
namespace {

// NetBIOS adapter status: the answer is an ADAPTER_STATUS followed by name entries.
struct AdapterAnswer
{
    ADAPTER_STATUS status;
    // The whole struct is passed as the answer buffer, so its size bounds what the status query
    // can return.
    NAME_BUFFER names[30];
};

std::optional<MacAddress> netbiosAdapterAddress()
{
    NCB reset;
    std::memset(&reset, 0, sizeof reset);
    // The LANA is reset before it is queried, as NetBIOS requires; only LANA 0 is asked, so a
    // machine whose adapter sits on another number gives nullopt.
    reset.ncb_command = NCBRESET;
    reset.ncb_lana_num = 0;
    if (Netbios(&reset) != NRC_GOODRET) {
        return std::nullopt;
    }
    AdapterAnswer answer;
    std::memset(&answer, 0, sizeof answer);
    NCB query;
    std::memset(&query, 0, sizeof query);
    query.ncb_command = NCBASTAT;
    query.ncb_lana_num = 0;
    // A call name of '*' padded with blanks to NCBNAMSZ asks for the status of the local adapter.
    std::memset(query.ncb_callname, ' ', NCBNAMSZ);
    query.ncb_callname[0] = '*';
    query.ncb_buffer = reinterpret_cast<PUCHAR>(&answer);
    query.ncb_length = sizeof answer;
    // Both the call's return and ncb_retcode, the command's completion code, must report success.
    if (Netbios(&query) != NRC_GOODRET || query.ncb_retcode != NRC_GOODRET) {
        return std::nullopt;
    }
    MacAddress mac{};
    // The leading mac.size() bytes of adapter_address become the address.
    std::memcpy(mac.data(), answer.status.adapter_address, mac.size());
    return mac;
}

// The IDENTIFY DEVICE strings hold two characters per 16-bit word, the first in the high byte.
std::string identifyText(const unsigned char* data, std::size_t offset, std::size_t length)
{
    std::string text;
    // Each byte pair is swapped, so bytes 'T','S','2','1' give "ST12"; a zero byte ends the text,
    // and with an odd length the last byte is never read.
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        const char first = static_cast<char>(data[offset + i + 1]);
        const char second = static_cast<char>(data[offset + i]);
        if (first == '\0') {
            break;
        }
        text.push_back(first);
        if (second == '\0') {
            break;
        }
        text.push_back(second);
    }
    // The fields are blank-padded, so leading and trailing blanks are trimmed; an all-blank field
    // gives an empty string.
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The disk's own IDENTIFY data through the SMART driver interface.
std::optional<DiskIdentity> identifyDisk(unsigned drive)
{
    // Only drives 0 to 3 are asked; the head register below picks master or slave by the low bit,
    // 0xA0 for even drives and 0xB0 for odd.
    if (drive > 3) {
        return std::nullopt;
    }
    const std::string path = "\\\\.\\PhysicalDrive" + std::to_string(drive);
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt; // no right to open the physical drive
    }
    SENDCMDINPARAMS in;
    std::memset(&in, 0, sizeof in);
    in.cBufferSize = IDENTIFY_BUFFER_SIZE;
    in.irDriveRegs.bSectorCountReg = 1;
    in.irDriveRegs.bSectorNumberReg = 1;
    in.irDriveRegs.bDriveHeadReg = static_cast<BYTE>(0xA0 | ((drive & 1) << 4));
    in.irDriveRegs.bCommandReg = ID_CMD;
    in.bDriveNumber = static_cast<BYTE>(drive);
    std::vector<unsigned char> out(sizeof(SENDCMDOUTPARAMS) + IDENTIFY_BUFFER_SIZE, 0);
    DWORD returned = 0;
    // The input length leaves out the trailing one-byte bBuffer of SENDCMDINPARAMS, which carries
    // no data for IDENTIFY.
    const BOOL ok = DeviceIoControl(handle, SMART_RCV_DRIVE_DATA, &in, sizeof in - 1, out.data(),
                                    static_cast<DWORD>(out.size()), &returned, nullptr);
    if (!CloseHandle(handle)) {
        return std::nullopt; // a handle that will not close is not trusted to have answered
    }
    const std::size_t header = offsetof(SENDCMDOUTPARAMS, bBuffer);
    // The answer counts only if it reaches past the header by a full IDENTIFY_BUFFER_SIZE of data.
    if (!ok || returned < header + IDENTIFY_BUFFER_SIZE) {
        return std::nullopt;
    }
    const unsigned char* data = out.data() + header;
    DiskIdentity disk;
    // Byte offsets into the IDENTIFY block: serial at 20 for 20 bytes (words 10 to 19), firmware
    // at 46 for 8 (words 23 to 26), model at 54 for 40 (words 27 to 46).
    disk.model = identifyText(data, 54, 40);
    disk.serial = identifyText(data, 20, 20);
    disk.firmware = identifyText(data, 46, 8);
    return disk;
}

class Win32MachineIdentity final : public MachineIdentitySource
{
public:
    std::optional<MacAddress> macAddress() const override { return netbiosAdapterAddress(); }

    std::optional<std::uint32_t> volumeSerial() const override
    {
        DWORD serial = 0;
        // Only the serial of the C: root is requested; every other output is left null.
        if (!GetVolumeInformationA("c:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(serial);
    }

    std::optional<DiskIdentity> firstDisk() const override { return identifyDisk(0); }

    std::optional<std::string> computerName() const override
    {
        char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
        // size goes in as the buffer's capacity and comes back as the name's length without its
        // terminating null, so the string is cut to exactly the name.
        DWORD size = sizeof buffer;
        if (!GetComputerNameA(buffer, &size)) {
            return std::nullopt;
        }
        return std::string(buffer, size);
    }
};

} // namespace

std::unique_ptr<MachineIdentitySource> makeSystemMachineIdentity()
{
    return std::make_unique<Win32MachineIdentity>();
}

} // namespace pb::platform
