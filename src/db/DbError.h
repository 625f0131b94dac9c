#pragma once

#include <QString>

#include <stdexcept>

namespace tavisko {

// A failed database operation: the server's (or the driver's) message, and the
// server's error number where there is one (0 otherwise), or the program's own
// message. An empty message stands for the sentence that userText() has for the code.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, int code = 0);

    // As the server or the program gave it: what a log or a test reads.
    QString message() const { return m_message; }
    int code() const { return m_code; }

    // What a user reads. The server's texts are English and name the value, the key or
    // the column, which a user may need to put it right; for the refusals a server
    // commonly gives they come after a Dutch sentence of our own ("Deze waarde bestaat
    // al (dubbele sleutel). — Duplicate entry 'P1' for key 'PRIMARY'"). The program's
    // own messages are Dutch and stand as they are.
    QString userText() const;

    // Client errors that mean the connection is gone (server gone away, lost during query).
    bool isConnectionLost() const { return m_code == 2006 || m_code == 2013; }
    // The server of this connection can serve it no longer: the connection is gone
    // (also when the server or an administrator ended it, or the client timed out),
    // or the server is a cluster node cut off from the majority (1047), which
    // refuses every statement until it rejoins. Another server may serve instead.
    bool isServerLost() const
    {
        return isConnectionLost() || m_code == 2055 || m_code == 1927 || m_code == 4031 || m_code == 1047;
    }
    // A deadlock or a cluster's certification failure (1213); also an error in a
    // trigger's body, which is how a cluster node reports a transaction it aborted for
    // a conflicting one while that transaction was reading a table's triggers (as
    // 1710, or as the parse error 1064 inside it): the work may run again, as after a
    // deadlock.
    bool isDeadlock() const
    {
        return m_code == 1213 || m_code == 1710
            || (m_code == 1064 && m_message.contains(QStringLiteral("has an error in its body")));
    }
    // No server could be asked now, or the one asked could not answer in time: asking
    // again later may succeed. Besides a lost server: none reachable (2002, 2003, an
    // unknown host 2005) and a lock that another transaction held too long (1205).
    bool isTransient() const { return isServerLost() || m_code == 2002 || m_code == 2003 || m_code == 2005 || m_code == 1205; }

private:
    QString m_message;
    int m_code;
};

// A save by key found no record: another program or office PC deleted it since it was
// read. Said in the words the office reads.
class RecordGone : public DbError {
public:
    RecordGone() : DbError(QStringLiteral("Dit record bestaat niet meer.")) {}
};

} // namespace tavisko
