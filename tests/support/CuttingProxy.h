#pragma once

#include "db/ConnectionSettings.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace tavisko {

// A TCP listener on 127.0.0.1 (a free port) in front of a server's unix socket that
// forwards every connection byte for byte both ways, and can lose one answer of the
// server: for tests of a statement the server carried out while its client never
// learned so, as when the network goes between the two. Runs its own thread, from
// construction until the object goes; owned by the test.
class CuttingProxy {
public:
    explicit CuttingProxy(const QString &socketPath);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy &) = delete;
    CuttingProxy &operator=(const CuttingProxy &) = delete;

    int port() const { return m_port; }
    // Connection settings that reach the server `server` names through this proxy:
    // host 127.0.0.1 and the proxy's port instead of the socket; same user, password
    // and database. The server sees the proxy's own process, so its authentication
    // by socket owner still knows the test's user.
    ConnectionSettings through(const ConnectionSettings &server) const;

    // The next client packet that contains `marker` still goes to the server; the
    // server's answer (waited for up to 2 seconds) is dropped and that connection
    // closed on both sides, so that its client sees the connection lost in the middle
    // of the statement (MySQL client error 2013). Later connections are forwarded as
    // usual. The marker is looked for in the bytes as they travel: with the compressed
    // protocol that Database asks for, MariaDB's client library sends a packet in
    // clear only when it is under 150 bytes or does not shrink, so the marker belongs
    // in a short statement, such as a COMMIT.
    void cutAfter(const QByteArray &marker);
    // Whether the cut armed by the last cutAfter() has happened.
    bool hasCut() const { return m_cut.load(); }

private:
    void run();
    // Whether `recent` (a client's latest bytes) holds the armed marker; disarms it
    // when it does. Else cuts `recent` down to the bytes a marker split between two
    // reads could still begin with.
    bool takeCut(QByteArray &recent);

    QString m_socketPath;
    int m_listener = -1;
    int m_port = 0;
    // Written to by the destructor, to end the thread's wait.
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    QByteArray m_marker;
    std::atomic<bool> m_cut{false};
    std::thread m_thread;
};

} // namespace tavisko
