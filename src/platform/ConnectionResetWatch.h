#pragma once

#include <cstdint>

namespace pb::platform {

// Tells a TCP connection that its peer reset (an RST: it failed half-way) from one the peer closed
// in order (a FIN). A socket library may report both alike, as the remote host closing, and close
// its descriptor on either; this keeps a second hold on the connection that outlives that close
// and still shows the connection's state. Where the system cannot tell, no reset is ever seen.
class ConnectionResetWatch
{
public:
    ConnectionResetWatch() = default;
    ~ConnectionResetWatch() { release(); }
    ConnectionResetWatch(const ConnectionResetWatch&) = delete;
    ConnectionResetWatch& operator=(const ConnectionResetWatch&) = delete;

    // Watches the connection of a connected socket, given by its descriptor (a socket handle on
    // Windows); lets go of one watched before.
    void watch(std::intptr_t socketDescriptor);
    // Whether the watched connection was reset by its peer.
    [[nodiscard]] bool wasReset() const;
    // Lets go of the connection, which stays open as long as this holds it.
    void release();

private:
    std::intptr_t m_held = -1;
};

} // namespace pb::platform
