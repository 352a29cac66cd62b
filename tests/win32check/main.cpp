// Links the platform backend; each seam adds a call here so that its Win32 symbols must exist.
#include <cstdio>

#include "platform/ProcessIdentity.h"

int main()
{
    const auto self = pb::platform::currentProcessId();
    const auto path = pb::platform::processExecutablePath(self);
    std::printf("platform backend links: %s\n", path ? path->c_str() : "?");
    return 0;
}
