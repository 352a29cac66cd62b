#include "platform/ConnectionResetWatch.h"

namespace pb::platform {

// Not built for Windows: a reset is not told from an orderly close there.
void ConnectionResetWatch::watch(std::intptr_t) {}

bool ConnectionResetWatch::wasReset() const
{
    return false;
}

void ConnectionResetWatch::release()
{
    m_held = -1;
}

} // namespace pb::platform
