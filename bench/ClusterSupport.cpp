/*
 * Helps the benchmarks that run on a three-node Galera cluster. BenchCluster starts a
 * GaleraCluster and, unless kept, stops it and removes its folder when destroyed.
 * seedClusterWorkshop creates the workshop database over TCP but bulk-loads it through the socket
 * with a SeedConnection, which has no statement time-out. terminalOf and employeeIds give the
 * benchmark the node-first server list and the keys the cluster actually assigned.
 */
#include "ClusterSupport.h"

#include "BenchSupport.h"

#include "db/Database.h"

#include <QDir>
#include <QRandomGenerator>

#include <stdexcept>

namespace tavisko::bench {

BenchCluster::BenchCluster(const QString &folder, bool keep) : m_cluster(folder), m_keep(keep)
{
    timed(QStringLiteral("starting the cluster in %1").arg(m_cluster.folder()), [this] { m_cluster.start(); });
}

BenchCluster::~BenchCluster()
{
    if (m_keep)
        return;
    m_cluster.stop();
    QDir(m_cluster.folder()).removeRecursively();
}

void seedClusterWorkshop(const ConnectionSettings &tcp, const ConnectionSettings &socket)
{
    {
        Database root(tcp);
        root.open();
        // Dropping the database first keeps CREATE DATABASE in createDatabase from failing on one
        // left by an earlier run.
        root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(clusterWorkshop));
    }
    const ConnectionSettings inside = createDatabase(tcp, clusterWorkshop);
    ConnectionSettings bulk = socket;
    bulk.database = clusterWorkshop;
    SeedConnection db(bulk);
    seedWorkshop(db, employees, photoBytes, projects);
    // The seeding gives photos to employees 1 to 200 by key, and a cluster's keys go
    // in steps of three: every employee gets one here, as on a single server, since
    // a photo rides along with every change of its employee's row on a cluster.
    {
        Database users(inside);
        users.open();
        QRandomGenerator random(20260303);
        // Employees that seedWorkshop's loop over ids 1 to 200 missed are found here by their real
        // keys.
        for (const QVariantList &row : users.exec(QStringLiteral("SELECT Id FROM Users WHERE Foto IS NULL")).rows) {
            QByteArray photo(photoBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(photo.data()), photoBytes / int(sizeof(quint32)));
            db.exec(QStringLiteral("UPDATE Users SET Foto = ? WHERE Id = ?"), {photo, row.first()});
        }
    }
    seedArticles(db, 1, articles);
    db.exec(QStringLiteral("ANALYZE TABLE Users, Tijdreg, Tijdreglijn, parts"));
}

ConnectionSettings terminalOf(const GaleraCluster &cluster, int node)
{
    ConnectionSettings settings = cluster.clusterConnection(clusterWorkshop);
    QStringList servers;
    // The node list is rotated to start at the given node: node 2 of 3 gives servers 2, 3, 1.
    for (int i = 0; i < GaleraCluster::nodeCount; ++i)
        servers << cluster.server(1 + (node - 1 + i) % GaleraCluster::nodeCount);
    settings.host = servers.join(u',');
    return settings;
}

QList<int> employeeIds(Database &db)
{
    QList<int> ids;
    for (const QVariantList &row : db.exec(QStringLiteral("SELECT Id FROM Users ORDER BY Id")).rows)
        ids << row.first().toInt();
    // A count other than employees means the seeding did not complete.
    if (ids.size() != employees)
        throw std::runtime_error("the workshop does not have its employees");
    return ids;
}

} // namespace tavisko::bench
