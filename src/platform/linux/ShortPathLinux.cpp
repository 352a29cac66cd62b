#include "platform/ShortPath.h"

namespace pb::platform {

// There is no short form of a name here; argument lists make a blank-free path unnecessary.
std::string shortPathName(const std::string& path)
{
    return path;
}

} // namespace pb::platform
