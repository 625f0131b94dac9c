/*
 * Splits the comma-separated host setting into server addresses in the order given, falling back
 * to localhost, and formats an address back as "host:port".
 */
#include "db/ConnectionSettings.h"

#include <QStringList>

namespace tavisko {

QString ServerAddress::toString() const
{
    // A host with a colon is an IPv6 address and goes in brackets: "::1" with port 3307 gives
    // "[::1]:3307".
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

namespace {

ServerAddress parseServer(const QString &entry, int defaultPort)
{
    QString host = entry;
    QString port;
    if (entry.startsWith(u'[')) {
        const qsizetype close = entry.indexOf(u']');
        host = entry.mid(1, close - 1);
        if (close >= 0 && entry.mid(close + 1).startsWith(u':'))
            port = entry.mid(close + 2);
    } else if (entry.count(u':') == 1) {
        // Only one colon means "host:port"; an unbracketed IPv6 address has several and stays
        // whole, with the default port.
        host = entry.section(u':', 0, 0);
        port = entry.section(u':', 1);
    }
    bool ok = false;
    // An empty or non-numeric port falls back to the default: "db1" gives db1 on `settings.port`.
    const int number = port.toInt(&ok);
    return {host.trimmed(), ok ? number : defaultPort};
}

} // namespace

QList<ServerAddress> serverList(const ConnectionSettings &settings)
{
    QList<ServerAddress> servers;
    for (const QString &entry : settings.host.split(u',', Qt::SkipEmptyParts)) {
        if (!entry.trimmed().isEmpty())
            servers.append(parseServer(entry.trimmed(), settings.port));
    }
    if (servers.isEmpty())
        servers.append({QStringLiteral("localhost"), settings.port});
    return servers;
}

} // namespace tavisko
