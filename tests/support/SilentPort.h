#pragma once

#include <QString>

namespace tavisko {

// A loopback port whose packets vanish both ways while this object lives, as when
// the machine behind it loses power or its network is cut: nothing answers and no
// connection is reset. Done with iptables rules, which need root; the rules go
// again when the object does.
class SilentPort {
public:
    explicit SilentPort(int port);
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;

    // Why ports cannot be silenced here (not root, no iptables); empty when they can.
    static QString unavailableReason();
    // Removes what a silencing left behind for the port when its test died before
    // its clean-up; nothing where ports cannot be silenced.
    static void removeLeftovers(int port);

private:
    int m_port;
};

} // namespace tavisko
