#pragma once

#include <QList>
#include <QString>

namespace tavisko {

// Where and as whom to connect. A non-empty socket is used instead of host and port.
// `host` may name several servers of one cluster, in the order they are tried:
// "db1, db2:3307, 10.0.0.3"; a server without a port of its own uses `port`.
struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    int port = 3306;
    QString socket;
    QString database;
    QString user;
    QString password;
};

struct ServerAddress {
    QString host;
    int port = 3306;

    // "host:port", as messages and tests name a server.
    QString toString() const;
    bool operator==(const ServerAddress &) const = default;
};

// The servers `settings.host` names, in order; an IPv6 address with a port is
// written in brackets ("[::1]:3307"). Never empty: an empty host means localhost.
QList<ServerAddress> serverList(const ConnectionSettings &settings);

} // namespace tavisko
