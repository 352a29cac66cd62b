#pragma once

// Settings whose names and values hold what a naive store would read as syntax (brackets, "=",
// ";", "%", slashes and backslashes, line breaks, blanks at the ends, non-ASCII letters), shared
// by the store's tests on every system.

#include <string>
#include <vector>

namespace pb::platform::fixtures {

struct AwkwardSetting
{
    std::string section;
    std::string key;
    std::string value;
};

inline const std::vector<AwkwardSetting> kAwkwardSettings = {
    {"guest Settings", "Numero", "123"},
    {"[weird] Settings", "a]b[c", "[x]"},
    {"ann/bob\\carl Settings", "key=with=equals", "value=with=equals"},
    {"semi; colon # hash", ";key", "#value"},
    {"percent %41 Settings", "%20", "100%"},
    {"line\nbreak", "tab\tkey", "two\r\nlines"},
    {"  blanks  ", "  key  ", "  value  "},
    {"\xc3\xa9t\xc3\xa9 Settings", "cl\xc3\xa9", "\xc2\xa7 caf\xc3\xa9"},
    {"guest Settings", "Empty", ""},
};

} // namespace pb::platform::fixtures
