#include "platform/ConnectionResetWatch.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pb::platform {

void ConnectionResetWatch::watch(std::intptr_t socketDescriptor)
{
    release();
    if (socketDescriptor >= 0) {
        m_held = ::fcntl(static_cast<int>(socketDescriptor), F_DUPFD_CLOEXEC, 0);
    }
}

bool ConnectionResetWatch::wasReset() const
{
    if (m_held < 0) {
        return false;
    }
    // After a reset the connection is closed at once; after an orderly close it waits for this
    // side's close.
    tcp_info info{};
    socklen_t size = sizeof info;
    return ::getsockopt(static_cast<int>(m_held), IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
           info.tcpi_state == TCP_CLOSE;
}

void ConnectionResetWatch::release()
{
    if (m_held >= 0) {
        ::close(static_cast<int>(m_held));
    }
    m_held = -1;
}

} // namespace pb::platform
