#pragma once

#include "data/PrivateServer.h"

namespace tavisko {

// This program's use of the local private server in a folder, for as long as the
// object lives: it starts the server (or joins the one running there) and, when it
// ends as the last user on the machine, stops it. Every user holds a shared flock(2)
// on <folder>/users.lock; the kernel drops the lock of a program that crashed, so a
// crash never keeps the server up beyond the next user's end. The last user stops
// the server under an exclusive lock, which a newcomer waits for before it starts
// the server anew, so nobody finds it half-stopped. Owns the open lock file;
// non-copyable, since a copy would end the use twice.
class LocalServerUse {
public:
    // Blocks while the last user is stopping the server. Throws DbError when the lock
    // file cannot be opened or the server does not come up.
    explicit LocalServerUse(const QString &folder);
    ~LocalServerUse();

    LocalServerUse(const LocalServerUse &) = delete;
    LocalServerUse &operator=(const LocalServerUse &) = delete;

    const PrivateServer &server() const { return m_server; }

private:
    PrivateServer m_server;
    int m_lockFile = -1;
};

} // namespace tavisko
