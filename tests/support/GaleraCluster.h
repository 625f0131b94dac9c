#pragma once

#include "db/ConnectionSettings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavisko {

// A Galera cluster of three MariaDB servers of our own, for the tests that run the
// program against a cluster. Each node keeps its data, socket, pid file and log in
// a folder of its own under one folder and listens on 127.0.0.1 only, on ports chosen
// at start and kept in that folder, so that every test process finds the cluster the
// fixture started. The servers run detached, as the private test server does: the
// fixture starts them, tests kill and restart them, the fixture's clean-up stops
// them. Nodes are numbered 1 to 3; node 1 is the one that founds the cluster.
class GaleraCluster {
public:
    static constexpr int nodeCount = 3;

    explicit GaleraCluster(QString folder);

    QString folder() const { return m_folder; }

    // A fresh cluster: node 1 founds it, 2 and 3 join by state transfer; returns once
    // all three are synced in one primary component. A cluster that already runs
    // synced in this folder is kept. Throws DbError with the nodes' last log lines.
    void start();
    // Orderly shutdown of every node, waiting until they have gone.
    void stop();
    // Ends a node at once, as a crash or a pulled plug would. The others notice it
    // some seconds later.
    void kill(int node);
    // Starts a killed node again and returns once it is synced in a primary
    // component. Nodes that lost their majority keep waiting for every node of
    // their last primary component; when some of those stay down, the most advanced
    // node still running is made primary, as an administrator would, so that one
    // node coming back is enough. With no node running at all the node founds the
    // cluster anew on its own data.
    void restart(int node);
    bool isRunning(int node) const;

    int port(int node) const;
    // The node as the cluster's test user over TCP, into `database`.
    ConnectionSettings nodeConnection(int node, const QString &database = QString()) const;
    // Every node, in order, as the program's connection settings name a cluster.
    ConnectionSettings clusterConnection(const QString &database = QString()) const;
    // "127.0.0.1:p1,127.0.0.1:p2,127.0.0.1:p3"
    QString servers() const;
    // "127.0.0.1:p", as Database::currentServer() names the node.
    QString server(int node) const;

    // A wsrep status value of a running node ("wsrep_cluster_size",
    // "wsrep_cluster_status", ...); empty when the node does not answer.
    QString status(int node, const QString &name) const;
    // The node answers, is synced and belongs to a primary component.
    bool isSynced(int node) const;

private:
    QString nodeFolder(int node) const;
    QString socketPath(int node) const;
    qint64 pid(int node) const;
    int basePort() const;
    void choosePorts();
    void removeSilencing() const;
    void install(int node);
    // Starts the node's server detached; returns its process id.
    qint64 launch(int node, const QStringList &extra = {});
    void createTestUser();
    void waitUntil(const std::function<bool()> &done, int milliseconds, const QString &what) const;
    // Waits until the node is synced, running `meanwhile` between two looks; throws
    // when its server ends or the time is up.
    void waitUntilSynced(int node, qint64 serverPid, const QString &what, const std::function<void()> &meanwhile = {}) const;
    // Every wsrep status value of the node; empty when it does not answer.
    QHash<QString, QString> readStatus(int node) const;
    void execAsAdministrator(int node, const QString &sql) const;
    QString logTails() const;

    QString m_folder;
    mutable int m_basePort = 0;
};

// Nothing listens on the port on 127.0.0.1.
bool loopbackPortFree(int port);

// The test run's cluster, in the folder TAVISKO_TEST_CLUSTER names (or the given one).
GaleraCluster testCluster(const QString &folder = QString());

} // namespace tavisko
