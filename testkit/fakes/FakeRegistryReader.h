#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "platform/RegistryReader.h"

namespace pb::testkit {

// An in-memory machine registry: text values by key and name (both ignoring letter case). A value
// set as "not text" reads as missing, as a REG_DWORD does through the real readers.
class FakeRegistryReader final : public platform::RegistryReader
{
public:
    std::optional<std::string> readMachineString(const std::string& keyPath,
                                                 const std::string& valueName) override
    {
        ++m_reads;
        const auto found = m_values.find({lower(keyPath), lower(valueName)});
        if (found == m_values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    void setString(const std::string& keyPath, const std::string& valueName, const std::string& value)
    {
        m_values[{lower(keyPath), lower(valueName)}] = value;
    }
    void setNotText(const std::string& keyPath, const std::string& valueName)
    {
        m_values[{lower(keyPath), lower(valueName)}] = std::nullopt;
    }
    int reads() const { return m_reads; }

private:
    static std::string lower(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }

    std::map<std::pair<std::string, std::string>, std::optional<std::string>> m_values;
    int m_reads = 0;
};

} // namespace pb::testkit
