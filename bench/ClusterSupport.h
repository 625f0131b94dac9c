#pragma once

#include "db/ConnectionSettings.h"
#include "support/GaleraCluster.h"

#include <QList>
#include <QString>

namespace tavisko {
class Database;
}

namespace tavisko::bench {

// The benchmarks on a private three-node Galera cluster.

// The database they seed, on the cluster and on any server they hold it against.
inline const QString clusterWorkshop = QStringLiteral("bench_cluster");

// A cluster in `folder`, started by the test fixture's own class so that its nodes run
// exactly as the test cluster's do (a cluster left running and synced there by --keep
// is used again). At the end it is stopped and the folder removed, also when a
// measurement fails half-way, unless kept.
class BenchCluster {
public:
    BenchCluster(const QString &folder, bool keep);
    ~BenchCluster();
    BenchCluster(const BenchCluster &) = delete;
    BenchCluster &operator=(const BenchCluster &) = delete;

    GaleraCluster &operator*() { return m_cluster; }
    GaleraCluster *operator->() { return &m_cluster; }

private:
    GaleraCluster m_cluster;
    bool m_keep;
};

// Creates the workshop database (anew) on a server reached over `tcp` and fills it
// through `socket`, as its administrator: the bulk load needs no time-out, and the
// program's connection has one. Every employee gets a photo.
void seedClusterWorkshop(const ConnectionSettings &tcp, const ConnectionSettings &socket);

// The server list as a terminal of node `node` is given it: its own node first, the
// others after it in turn; into the workshop database.
ConnectionSettings terminalOf(const GaleraCluster &cluster, int node);

// The employees' keys in order. A cluster's nodes hand out keys in steps of their
// own, so the n-th employee is not employee n there.
QList<int> employeeIds(Database &db);

} // namespace tavisko::bench
