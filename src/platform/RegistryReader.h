#pragma once

#include <memory>
#include <optional>
#include <string>

namespace pb::platform {

// Reads text values of the machine-wide registry (HKEY_LOCAL_MACHINE) in its 32-bit view, where
// the game and its packs record what is installed. The program only ever reads these values.
class RegistryReader
{
public:
    virtual ~RegistryReader() = default;

    // The value as UTF-8 when it is a plain text value (REG_SZ); nothing when the key or the value
    // is missing, the value has another type, or the registry cannot be read. Key paths use
    // backslashes ("Software\\Maker\\Game"); key and value names ignore letter case.
    virtual std::optional<std::string> readMachineString(const std::string& keyPath,
                                                         const std::string& valueName) = 0;
};

// The platform's reader. On Windows the registry itself (wineSystemReg is not used); elsewhere the
// "system.reg" file of the game's Wine prefix at wineSystemReg, read afresh whenever it changes.
std::unique_ptr<RegistryReader> createRegistryReader(const std::string& wineSystemReg);

} // namespace pb::platform
