#pragma once

#include <string>
#include <utility>
#include <vector>

namespace standin {

// Request keys, decoded, in the order they came; names compare without regard to case, as the
// association's pages do.
struct Params
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const;
};

// "a=1&b=2" decoded: "%XX" to its byte, "+" to a blank; in a form body also "§" (0xA7) to a blank.
Params parseParams(const std::string& encoded, bool formBody);

} // namespace standin
