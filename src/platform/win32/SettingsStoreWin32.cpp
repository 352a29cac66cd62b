// The settings store on Windows: the registry keys that earlier clients of the association used,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>, one REG_SZ value
// per key, so an existing profile (with its enciphered password) is read as it stands. The wide
// API is used with UTF-8 on our side, so any text round-trips whatever the ANSI code page.
#include "platform/SettingsStore.h"

#include <windows.h>

#include <vector>

#include "platform/win32/WideText.h"

namespace pb::platform {
namespace {

using win32::narrow;
using win32::widen;

// Root of every settings key under HKEY_CURRENT_USER. It ends in a backslash so keyPath can append
// the application directly: application "App" and section "Main" give kRoot followed by App\Main.
constexpr const wchar_t* kRoot = L"Software\\VB and VBA Program Settings\\";

// Built afresh on each call. readValue, writeValue and deleteValue all address the same key
// through it, and no handle is kept between calls.
std::wstring keyPath(const std::string& application, const std::string& section)
{
    return std::wstring(kRoot) + widen(application) + L"\\" + widen(section);
}

// Builds the failure text with the raw LSTATUS number and does not turn it into a system message.
// For example, a write that fails with code 5 gives "cannot write the setting (error 5)".
std::string errorText(const char* what, LSTATUS code)
{
    return std::string(what) + " (error " + std::to_string(static_cast<long>(code)) + ")";
}

class RegistrySettingsStore final : public SettingsStore
{
public:
    // Returns nullopt for an empty name, a missing key or value, a type other than REG_SZ or
    // REG_EXPAND_SZ, or a value that keeps growing. REG_EXPAND_SZ text comes back as stored, with
    // its environment references unexpanded.
    std::optional<std::string> readValue(const std::string& application, const std::string& section,
                                         const std::string& key) override
    {
        // An empty value name would address the key's default value in the registry API.
        // writeValue and deleteValue refuse the same three empty names before any registry call.
        if (application.empty() || section.empty() || key.empty()) {
            return std::nullopt;
        }
        HKEY handle = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath(application, section).c_str(), 0, KEY_QUERY_VALUE,
                            &handle) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        const std::wstring name = widen(key);
        std::optional<std::string> result;
        DWORD type = 0;
        DWORD size = 0;
        // This first call passes no buffer, so it only learns the value's type and its size in
        // bytes.
        LSTATUS status = ::RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size);
        // The value may grow between the two calls; try again a few times.
        for (int attempt = 0; attempt < 4 && status == ERROR_SUCCESS; ++attempt) {
            if (type != REG_SZ && type != REG_EXPAND_SZ) {
                break;
            }
            // Allocates one wide character more than the reported size, zero-filled, so there is
            // room for a terminator the stored bytes may lack. For example, a size of 10 bytes
            // gives 6 characters, and 12 bytes are offered.
            std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
            DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            status = ::RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(buffer.data()), &bytes);
            // The buffer was too small because the value grew between the calls. bytes now holds
            // the new size, so the next pass allocates for it. If four passes all hit this case,
            // the result stays empty.
            if (status == ERROR_MORE_DATA) {
                size = bytes;
                status = ERROR_SUCCESS;
                continue;
            }
            if (status == ERROR_SUCCESS) {
                // bytes is what was actually written, and trailing zeros are dropped. For example,
                // a stored "ab" with its terminator is 6 bytes, which becomes 3 characters and
                // then 2.
                std::size_t count = bytes / sizeof(wchar_t);
                while (count > 0 && buffer[count - 1] == L'\0') {
                    --count; // the stored terminator, when there is one
                }
                result = narrow(std::wstring(buffer.data(), count));
            }
            break;
        }
        ::RegCloseKey(handle);
        return result;
    }

    // Creates the section key when it is missing. The value is always stored as REG_SZ, whatever
    // type it had before.
    StoreStatus writeValue(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& value) override
    {
        if (application.empty() || section.empty() || key.empty()) {
            return StoreStatus::failure("the application, section and key names must not be empty");
        }
        HKEY handle = nullptr;
        LSTATUS status =
            ::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath(application, section).c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle, nullptr);
        if (status != ERROR_SUCCESS) {
            return StoreStatus::failure(errorText("cannot create the settings key", status));
        }
        const std::wstring name = widen(key);
        const std::wstring data = widen(value);
        // The byte count includes the terminating zero, so a 3-character value is written as 8
        // bytes. An empty value is stored as an empty string; it is not deleted.
        status =
            ::RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(handle);
        if (status != ERROR_SUCCESS) {
            return StoreStatus::failure(errorText("cannot write the setting", status));
        }
        return StoreStatus::success();
    }

    // A missing key and a missing value both count as success, so deleting the same setting twice
    // gives the same result.
    StoreStatus deleteValue(const std::string& application, const std::string& section,
                            const std::string& key) override
    {
        if (application.empty() || section.empty() || key.empty()) {
            return StoreStatus::failure("the application, section and key names must not be empty");
        }
        HKEY handle = nullptr;
        LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath(application, section).c_str(), 0,
                                         KEY_SET_VALUE, &handle);
        if (status == ERROR_FILE_NOT_FOUND) {
            return StoreStatus::success();
        }
        if (status != ERROR_SUCCESS) {
            return StoreStatus::failure(errorText("cannot open the settings key", status));
        }
        status = ::RegDeleteValueW(handle, widen(key).c_str());
        ::RegCloseKey(handle);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            return StoreStatus::failure(errorText("cannot delete the setting", status));
        }
        return StoreStatus::success();
    }
};

} // namespace

std::unique_ptr<SettingsStore> createSettingsStore()
{
    return std::make_unique<RegistrySettingsStore>();
}

} // namespace pb::platform
