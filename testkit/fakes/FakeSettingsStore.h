/*
 * Stores values in one map keyed by the lowercased application, section and key, so read, write,
 * delete and the test helper set all reach the same entry whatever case a name uses. Only
 * writeValue appends to the write log and only it can be refused; set and deleteValue leave the
 * log alone. get goes through readValue, so it folds case the same way.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/SettingsStore.h"

namespace pb::testkit {

// An in-memory settings store. Names compare without regard to case, as the real stores do.
// Records every write in order and can be told to fail writes.
class FakeSettingsStore final : public platform::SettingsStore
{
public:
    // A log entry has no application, so writes to different applications with the same section
    // and key look alike here.
    struct Write
    {
        std::string section;
        std::string key;
        std::string value;
    };

    std::optional<std::string> readValue(const std::string& application, const std::string& section,
                                         const std::string& key) override
    {
        const auto found = m_values.find(id(application, section, key));
        if (found == m_values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    platform::StoreStatus writeValue(const std::string& application, const std::string& section,
                                     const std::string& key, const std::string& value) override
    {
        // A refused write changes no stored value and adds nothing to the log.
        if (m_failWrites) {
            return platform::StoreStatus::failure("write refused by the test");
        }
        m_values[id(application, section, key)] = value;
        // The log keeps names as passed, so "Main" and "main" are two entries even though both
        // overwrite one stored value.
        m_writes.push_back({section, key, value});
        return platform::StoreStatus::success();
    }

    platform::StoreStatus deleteValue(const std::string& application, const std::string& section,
                                      const std::string& key) override
    {
        // Deleting a value that is not there still reports success.
        m_values.erase(id(application, section, key));
        return platform::StoreStatus::success();
    }

    // Test helpers: put a value in place, see what was written, make writes fail.
    void set(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value)
    {
        m_values[id(application, section, key)] = value;
    }
    std::optional<std::string> get(const std::string& application, const std::string& section,
                                   const std::string& key)
    {
        return readValue(application, section, key);
    }
    const std::vector<Write>& writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    void failWrites(bool fail) { m_failWrites = fail; }

private:
    using Id = std::tuple<std::string, std::string, std::string>;

    static std::string lower(std::string text)
    {
        // Folds one byte at a time under the current C locale, through unsigned char so bytes
        // above 127 are valid arguments; "WINDOW" becomes "window".
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }
    static Id id(const std::string& application, const std::string& section, const std::string& key)
    {
        return {lower(application), lower(section), lower(key)};
    }

    std::map<Id, std::string> m_values;
    std::vector<Write> m_writes;
    bool m_failWrites = false;
};

} // namespace pb::testkit
