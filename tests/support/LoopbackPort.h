#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavisko {

// A port on 127.0.0.1 where nothing listens: the system picks a free one for a socket
// that is closed again, so a connection there is refused at once.
inline int closedLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

} // namespace tavisko
