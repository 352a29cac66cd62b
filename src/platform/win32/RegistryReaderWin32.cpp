// The machine registry on Windows, read through the wide API in the 32-bit view, where a 32-bit
// game and its installers write their keys on a 64-bit system.
#include "platform/RegistryReader.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/WideText.h"

namespace pb::platform {
namespace {

using win32::narrow;
using win32::widen;

class Win32RegistryReader final : public RegistryReader
{
public:
    std::optional<std::string> readMachineString(const std::string& keyPath,
                                                 const std::string& valueName) override
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(keyPath).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                            &key) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        const std::wstring name = widen(valueName);
        std::optional<std::string> result;
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            // Room for a terminator the stored value may lack.
            std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
            DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                   &bytes) == ERROR_SUCCESS &&
                type == REG_SZ) {
                std::size_t count = std::min<std::size_t>(bytes / sizeof(wchar_t), buffer.size());
                std::wstring text(buffer.data(), count);
                const std::size_t nul = text.find(L'\0');
                if (nul != std::wstring::npos) {
                    text.resize(nul);
                }
                result = narrow(text);
            }
        }
        ::RegCloseKey(key);
        return result;
    }
};

} // namespace

std::unique_ptr<RegistryReader> createRegistryReader(const std::string& /*wineSystemReg*/)
{
    return std::make_unique<Win32RegistryReader>();
}

} // namespace pb::platform
