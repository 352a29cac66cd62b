#pragma once

#include <string>

namespace pb::platform {

// The short (8.3) form of an existing path on Windows, in UTF-8; the path itself where the system
// has no short form or cannot give one.
std::string shortPathName(const std::string& path);

} // namespace pb::platform
