#pragma once

#include <memory>
#include <optional>
#include <string>

namespace pb::platform {

// The outcome of a write or a delete in the settings store; the message says what failed.
class [[nodiscard]] StoreStatus
{
public:
    static StoreStatus success() { return StoreStatus(); }
    static StoreStatus failure(std::string message) { return StoreStatus(std::move(message)); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const std::string& message() const { return m_message; }

private:
    StoreStatus() = default;
    explicit StoreStatus(std::string message) : m_ok(false), m_message(std::move(message)) {}

    bool m_ok = true;
    std::string m_message;
};

// The per-user settings store: text values by application, section and key. Texts are UTF-8.
// Section and key names may hold blanks, brackets, slashes and any other printable character;
// names compare without regard to ASCII letter case, as the Windows registry does, so a profile
// typed "Bob" and "bob" is the same profile on every platform. Empty names are refused.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored value, or nothing when the application, the section or the key is missing (or
    // the store cannot be read).
    virtual std::optional<std::string> readValue(const std::string& application, const std::string& section,
                                                 const std::string& key) = 0;

    // Stores the value, creating the application and the section where missing.
    virtual StoreStatus writeValue(const std::string& application, const std::string& section,
                                   const std::string& key, const std::string& value) = 0;

    // Removes the key; removing a key that is not there succeeds.
    virtual StoreStatus deleteValue(const std::string& application, const std::string& section,
                                    const std::string& key) = 0;
};

// The platform's store: on Windows the registry under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>, so settings
// written by earlier clients carry over; elsewhere one file per application in the user's
// configuration folder ($PB_CONFIG_DIR when set, else $XDG_CONFIG_HOME/Pitboard2010 or
// ~/.config/Pitboard2010), owner-only and replaced atomically on every write.
std::unique_ptr<SettingsStore> createSettingsStore();

} // namespace pb::platform
