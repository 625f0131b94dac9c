// The floor on a three-node Galera cluster against the floor on one server, both
// private, started by this program under one folder and stopped again at the end:
//   A. one stop (Registration::writeStop: the guarded reset and the time line in
//      one transaction, committed) on a node of the cluster against the same stop
//      on a single server with the same settings, beside the same two statements
//      sent bare, step by step; with rows replicated without their unchanged photo
//      (binlog_row_image = NOBLOB, as the cluster's nodes run and as every Tavisko
//      cluster should), commits waiting for the disk or not; and, for comparison
//      only, with the server's default FULL, where the photo goes with every change;
//   B. the failover of a terminal's reload: the node it reads from is killed, and
//      the clock runs until a reload has succeeded on another node; then the first
//      stop after the kill, which has to wait until the cluster has dropped the node.
// Both sides are reached the same way, over TCP on loopback through the program's
// own Database class and driver, with the program's options (compression, time-outs);
// the single server runs with the storage settings of the cluster's nodes, so that
// what differs between the two sides is the replication alone.
// Progress goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_cluster [--folder DIR] [--runs N] [--failovers N] [--keep]
//   --folder     where the cluster and the single server live (default: clusterbench
//                beside this program); whatever is in it is removed first, except a
//                cluster left running and synced there by --keep, which is used again
//   --runs       stops per side and setting (default 200)
//   --failovers  nodes killed one after the other, each restarted before the next
//                (default 6: every node twice)
//   --keep       leave the cluster and the server running and the folder in place
#include "BenchSupport.h"

#include "data/Dm.h"
#include "db/DbError.h"
#include "support/GaleraCluster.h"
#include "terminal/Registration.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr int warmUp = 10;
constexpr double clusterFactor = 3.0;
constexpr double failoverGoalMs = 2000;
// A failover that has not happened after this long has failed.
constexpr int failoverGiveUpMs = 60000;
const QString workshop = QStringLiteral("bench_cluster");
// The single server's account over TCP; it listens on loopback only.
const QString benchUser = QStringLiteral("tavisko_bench");
const QString benchPassword = QStringLiteral("tavisko_bench");

double percentile(QList<double> samples, double p)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const qsizetype rank = qsizetype(std::ceil(p * double(samples.size())));
    return samples.at(qBound<qsizetype>(0, rank - 1, samples.size() - 1));
}

// Above the cluster's ports and below the range the system hands out for outgoing
// connections, so that no client's connection takes it while the server starts.
int freePortFrom(int first)
{
    for (int port = first; port < 32000; ++port) {
        if (loopbackPortFree(port))
            return port;
    }
    throw std::runtime_error("no free port for the single server");
}

// The cluster's nodes run with these storage settings (GaleraCluster::launch); the
// single server gets the same, so that a stop differs by the replication alone.
QStringList nodeLikeOptions(int port)
{
    return {QStringLiteral("--skip-networking=0"), QStringLiteral("--bind-address=127.0.0.1"),
            QStringLiteral("--port=%1").arg(port), QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
            QStringLiteral("--binlog-format=ROW"), QStringLiteral("--binlog-row-image=NOBLOB"),
            QStringLiteral("--default-storage-engine=InnoDB"),
            QStringLiteral("--innodb-autoinc-lock-mode=2")};
}

// Creates the workshop database on a server reached over `tcp` and fills it through
// `socket` (the bulk load needs no time-out; the program's connection has one).
void seed(const ConnectionSettings &tcp, const ConnectionSettings &socket)
{
    {
        Database root(tcp);
        root.open();
        root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(workshop));
    }
    const ConnectionSettings inside = createDatabase(tcp, workshop);
    ConnectionSettings bulk = socket;
    bulk.database = workshop;
    SeedConnection db(bulk);
    seedWorkshop(db, employees, photoBytes, projects);
    // The seeding gives photos to employees 1 to 200 by key, and a cluster's keys go
    // in steps of three: every employee gets one here, as on the single server, since
    // a photo rides along with every change of its employee's row on a cluster.
    {
        Database users(inside);
        users.open();
        QRandomGenerator random(20260303);
        for (const QVariantList &row : users.exec(QStringLiteral("SELECT Id FROM Users WHERE Foto IS NULL")).rows) {
            QByteArray photo(photoBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(photo.data()), photoBytes / int(sizeof(quint32)));
            db.exec(QStringLiteral("UPDATE Users SET Foto = ? WHERE Id = ?"), {photo, row.first()});
        }
    }
    seedArticles(db, 1, articles);
    db.exec(QStringLiteral("ANALYZE TABLE Users, Tijdreg, Tijdreglijn, parts"));
}

// How the servers store and replicate a commit; connections opened afterwards get it.
struct Setting {
    // innodb_flush_log_at_trx_commit: 2 as the cluster's nodes run, 1 waits for the
    // disk at every commit.
    int flush;
    // binlog_row_image: which columns of a changed row a node sends to the others.
    // NOBLOB, as the nodes run, leaves out the large columns that did not change;
    // FULL, the server's default, sends every column before and after the change,
    // photo and all.
    QString rowImage;
    // Whether the cluster's stop is held to its goal under this setting; the others
    // are measured only to show what they would cost.
    bool judged;
};

void configure(const QList<ConnectionSettings> &servers, const Setting &setting)
{
    for (const ConnectionSettings &settings : servers) {
        Database db(settings);
        db.open();
        db.exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(setting.flush));
        db.exec(QStringLiteral("SET GLOBAL binlog_row_image = '%1'").arg(setting.rowImage));
    }
}

// What a node has sent to the others so far, and how often a statement on it has
// waited until it had applied everything committed before (wsrep_sync_wait); both 0
// on a server that does not replicate.
struct NodeCounters {
    qint64 replicatedBytes = 0;
    qint64 causalWaits = 0;
};

NodeCounters nodeCounters(Database &db)
{
    NodeCounters counters;
    for (const QVariantList &row : db.exec(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                                          "('wsrep_replicated_bytes', 'wsrep_causal_reads')")).rows) {
        if (row.at(0).toString().compare(u"wsrep_replicated_bytes", Qt::CaseInsensitive) == 0)
            counters.replicatedBytes = row.at(1).toLongLong();
        else
            counters.causalWaits = row.at(1).toLongLong();
    }
    return counters;
}

RegistrationUi silentUi(QStringList &messages)
{
    RegistrationUi ui;
    ui.showMessage = [&messages](const QString &text) { messages << text; };
    ui.visible = [] {};
    ui.busy = [](bool) {};
    return ui;
}

// The employees' keys in order. A cluster's nodes hand out keys in steps of their
// own, so the n-th employee is not employee n there.
QList<int> employeeIds(Database &db)
{
    QList<int> ids;
    for (const QVariantList &row : db.exec(QStringLiteral("SELECT Id FROM Users ORDER BY Id")).rows)
        ids << row.first().toInt();
    if (ids.size() != employees)
        throw std::runtime_error("the workshop does not have its employees");
    return ids;
}

// A.  One stop --------------------------------------------------------------------

struct StopFigures {
    QList<double> write;
    QList<double> replicated;
    // The waits for the node to catch up (wsrep_sync_wait) during the stop.
    QList<double> causalWaits;
    // The same two statements bare, each step timed on its own: the begin, the
    // reset, the time line, COMMIT. The begin is sent as the program's Database
    // sends it: on a node of a cluster, START TRANSACTION with the wait for the node
    // to catch up switched on around it.
    QList<double> begin, reset, line, commit, bare;
};

// A terminal on one server (the data module with its registration core), a second
// connection that puts employees to work behind the terminal's back, as another
// terminal would, and a third that sends a stop's two statements bare.
// The first half of the employees is stopped by the terminal, the second half by the
// bare statements.
class StopRig {
public:
    StopRig(const ConnectionSettings &terminal, const ConnectionSettings &sameServer)
        : m_dm(terminal), m_starter(sameServer), m_bare(sameServer), m_core(m_dm, [this] { return m_now; }, silentUi(m_messages))
    {
        m_starter.open();
        m_bare.open();
        const SqlResult wsrep = m_bare.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"));
        m_replicating = !wsrep.rows.isEmpty() && wsrep.rows.first().at(1).toString() == u"ON";
        m_firstLine = m_starter.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Tijdreglijn")).rows.first().first();
        m_ids = employeeIds(m_starter);
        // Reading the counters may itself wait for the node, and count; what one
        // reading adds is taken off every stop's figure.
        const qint64 first = nodeCounters(m_starter).causalWaits;
        m_countersOwnWaits = nodeCounters(m_starter).causalWaits - first;
    }

    QString server() const { return m_dm.mySQLDatabase1.currentServer(); }

    void once(bool record)
    {
        const int id = m_ids.at(m_runs % (employees / 2));
        putToWork(id);
        m_dm.TUsers.refresh();
        if (!m_dm.TUsers.locate(QStringLiteral("Id"), id) || m_dm.TUsers.asString(QStringLiteral("Status")) != u"True")
            throw std::runtime_error("the terminal does not see the employee at work");
        m_now = m_now.addSecs(1800);
        const NodeCounters before = nodeCounters(m_starter);
        auto clock = Stopwatch::now();
        const bool written = m_core.writeStop();
        const double writeMs = msSince(clock);
        if (!written || !m_messages.isEmpty())
            throw std::runtime_error("a stop failed: " + m_messages.join(u' ').toStdString());
        if (record) {
            const NodeCounters after = nodeCounters(m_starter);
            m_figures.write << writeMs;
            m_figures.replicated << double(after.replicatedBytes - before.replicatedBytes);
            m_figures.causalWaits << double(after.causalWaits - before.causalWaits - m_countersOwnWaits);
        }
        stopBare(m_ids.at(employees / 2 + m_runs % (employees / 2)), record);
        ++m_runs;
    }

    StopFigures figures()
    {
        const SqlResult written = m_starter.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ?"), {m_firstLine});
        if (written.rows.first().first().toInt() != 2 * m_runs)
            throw std::runtime_error("not every stop wrote its time line");
        return m_figures;
    }

private:
    QDateTime putToWork(int id)
    {
        m_now = m_now.addSecs(60);
        const SqlResult r = m_starter.exec(QStringLiteral("UPDATE `Users` SET `Status` = 'True', `Start` = ?, `Projectnummer` = 'P00042', "
                                                          "`Artikelnummer` = '', `Projectnaam` = 'Klant42', "
                                                          "`Omschrijving` = 'WDB0000332598', `CatId` = 1 WHERE `Id` = ?"),
                                           {m_now, id});
        if (r.rowsAffected != 1)
            throw std::runtime_error("an employee could not be put to work");
        return m_now;
    }

    void stopBare(int id, bool record)
    {
        const QDateTime start = putToWork(id);
        m_now = m_now.addSecs(1800);
        const auto step = [](const std::function<void()> &work) {
            const auto clock = Stopwatch::now();
            work();
            return msSince(clock);
        };
        const auto whole = Stopwatch::now();
        const double begin = step([&] {
            if (m_replicating)
                m_bare.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
            m_bare.exec(QStringLiteral("START TRANSACTION"));
            if (m_replicating)
                m_bare.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
        });
        const double reset = step([&] {
            const SqlResult r = m_bare.exec(
                QStringLiteral("UPDATE `Users` SET `Status` = ?, `Start` = ?, `Projectnummer` = ?, `Artikelnummer` = ?, "
                               "`Projectnaam` = ?, `Omschrijving` = ? WHERE `Id` = ? AND `Status` <=> ? AND `Start` <=> ?"),
                {QStringLiteral("False"), QVariant(QMetaType::fromType<QDateTime>()), QString(), QString(), QString(),
                 QString(), id, QStringLiteral("True"), start});
            if (r.rowsAffected != 1)
                throw std::runtime_error("the bare reset changed no row");
        });
        const double line = step([&] {
            m_bare.exec(QStringLiteral("INSERT INTO `Tijdreglijn` (`Ordernummer`, `CatID`, `UserID`, `Usernaam`, `Klantnaam`, "
                                       "`Chassisnummer`, `Start`, `Stop`, `Artikelnummer`, `Tijd`, `Tijd2`) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("P00042"), 1, id, QStringLiteral("Werknemer %1").arg(id), QStringLiteral("Klant42"),
                         QStringLiteral("WDB0000332598"), start, m_now, QString(), 1800.0, 0.5});
        });
        const double commit = step([&] { m_bare.exec(QStringLiteral("COMMIT")); });
        const double bare = msSince(whole);
        if (!record)
            return;
        m_figures.begin << begin;
        m_figures.reset << reset;
        m_figures.line << line;
        m_figures.commit << commit;
        m_figures.bare << bare;
    }

    QStringList m_messages;
    TDm1 m_dm;
    Database m_starter;
    Database m_bare;
    QDateTime m_now{QDate(2026, 3, 2), QTime(6, 0)};
    Registration m_core;
    QVariant m_firstLine;
    QList<int> m_ids;
    int m_runs = 0;
    qint64 m_countersOwnWaits = 0;
    bool m_replicating = false;
    StopFigures m_figures;
};

// B.  Failover --------------------------------------------------------------------

struct Failover {
    int node = 0;
    QString wentTo;
    // From the kill to the end of the first reload that succeeded on another node.
    double ms = 0;
    // That reload alone: the lost connection met, the next node connected, read.
    double lastReloadMs = 0;
    // A reload before the kill, on the terminal's own node (median).
    double reloadMs = 0;
    int failedReloads = 0;
    // Reloads that still succeeded on the killed node after the kill was sent: the
    // signal takes a moment to end the server.
    int reloadsOnKilledNode = 0;
    // From the kill to the first stop after it committed, on the node the reload
    // went to; not a goal, shown because a write waits for the cluster to drop the
    // lost node, where a read does not.
    double stopMs = 0;
    bool stopWritten = false;
};

// The floor's reload, as its refresh button does it: the employees (what the
// one-second timer reads) and the projects and installation row beside them.
void reload(TDm1 &dm)
{
    dm.TUsers.refresh();
    dm.TTijdreg.refresh();
    dm.TDefault.refresh();
}

// The server list as a terminal of node `node` is given it: its own node first, the
// others after it in turn.
ConnectionSettings terminalOf(const GaleraCluster &cluster, int node)
{
    ConnectionSettings settings = cluster.clusterConnection(workshop);
    QStringList servers;
    for (int i = 0; i < GaleraCluster::nodeCount; ++i)
        servers << cluster.server(1 + (node - 1 + i) % GaleraCluster::nodeCount);
    settings.host = servers.join(u',');
    return settings;
}

Failover failOver(GaleraCluster &cluster, int node, int employeeIndex)
{
    Failover f;
    f.node = node;
    const QString killed = cluster.server(node);
    QStringList messages;
    QDateTime now(QDate(2026, 3, 3), QTime(6, 0));
    TDm1 dm(terminalOf(cluster, node));
    Registration core(dm, [&now] { return now; }, silentUi(messages));
    if (dm.mySQLDatabase1.currentServer() != killed)
        throw std::runtime_error("the terminal did not connect to the first node of its list");

    // An employee at work, so that the first stop after the kill has a stint to end.
    int employee = 0;
    {
        Database other(cluster.nodeConnection(node, workshop));
        other.open();
        employee = employeeIds(other).at(employeeIndex);
        other.exec(QStringLiteral("UPDATE `Users` SET `Status` = 'True', `Start` = ?, `Projectnummer` = 'P00042', "
                                  "`Projectnaam` = 'Klant42', `Omschrijving` = '', `CatId` = 1 WHERE `Id` = ?"),
                   {now, employee});
    }
    QList<double> before;
    for (int i = 0; i < warmUp; ++i) {
        const auto clock = Stopwatch::now();
        reload(dm);
        before << msSince(clock);
    }
    f.reloadMs = summarise(before).median;
    if (!dm.TUsers.locate(QStringLiteral("Id"), employee) || dm.TUsers.asString(QStringLiteral("Status")) != u"True")
        throw std::runtime_error("the terminal does not see the employee at work");
    const QVariant firstLine = dm.mySQLDatabase1.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Tijdreglijn")).rows.first().first();

    // The kill waits until the server has gone; meanwhile the terminal reloads
    // without pause, so that the first reload on another node is seen within one
    // reload's time of its happening.
    const auto began = Stopwatch::now();
    std::thread killer([&cluster, node] { cluster.kill(node); });
    while (true) {
        const auto attempt = Stopwatch::now();
        try {
            reload(dm);
        } catch (const DbError &) {
            ++f.failedReloads;
            if (msSince(began) > failoverGiveUpMs)
                break;
            continue;
        }
        if (dm.mySQLDatabase1.currentServer() != killed) {
            f.ms = msSince(began);
            f.lastReloadMs = msSince(attempt);
            f.wentTo = dm.mySQLDatabase1.currentServer();
            break;
        }
        ++f.reloadsOnKilledNode;
        if (msSince(began) > failoverGiveUpMs)
            break;
    }
    killer.join();
    if (f.wentTo.isEmpty())
        throw std::runtime_error(QStringLiteral("no reload succeeded on another node within %1 s of killing node %2")
                                     .arg(failoverGiveUpMs / 1000).arg(node).toStdString());

    if (!dm.TUsers.locate(QStringLiteral("Id"), employee))
        throw std::runtime_error("the employee is missing after the failover");
    now = now.addSecs(1800);
    f.stopWritten = core.writeStop();
    f.stopMs = msSince(began);
    const SqlResult lines = dm.mySQLDatabase1.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ? AND UserID = ?"),
                                                   {firstLine, employee});
    if (f.stopWritten && lines.rows.first().first().toInt() != 1)
        throw std::runtime_error("the stop after the failover did not write exactly one time line");
    return f;
}

// ------------------------------------------------------------------------------

// Stops the cluster and the single server and removes their folder, also when a
// measurement fails half-way, unless they are to be kept.
class Servers {
public:
    Servers(const QString &folder, bool keep)
        : cluster(folder + QStringLiteral("/cluster")), m_folder(folder), m_keep(keep)
    {
    }
    ~Servers()
    {
        if (m_keep)
            return;
        cluster.stop();
        if (single)
            single->stop();
        QDir(m_folder).removeRecursively();
    }
    Servers(const Servers &) = delete;
    Servers &operator=(const Servers &) = delete;

    GaleraCluster cluster;
    std::unique_ptr<PrivateServer> single;

private:
    QString m_folder;
    bool m_keep;
};

QString row(const QString &server, const Setting &setting, const StopFigures &f)
{
    const QString rowImage = setting.rowImage == u"FULL" ? QStringLiteral("default FULL: not recommended") : setting.rowImage;
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 |")
        .arg(server, QString::number(setting.flush), rowImage, figure(summarise(f.write)),
             fixed(percentile(f.write, 0.95)), number(qint64(summarise(f.replicated).median)),
             number(qint64(summarise(f.causalWaits).median)), fixed(summarise(f.bare).median), fixed(summarise(f.begin).median))
        .arg(fixed(summarise(f.reset).median), fixed(summarise(f.line).median), fixed(summarise(f.commit).median));
}

int run(const BenchOptions &options)
{
    const auto began = Stopwatch::now();
    // A single server left running from an interrupted run goes first: its folder is
    // made anew.
    PrivateServer(options.folder() + QStringLiteral("/single")).stop();
    QDir(options.folder() + QStringLiteral("/single")).removeRecursively();
    Servers servers(options.folder(), options.keep());
    GaleraCluster &cluster = servers.cluster;
    timed(QStringLiteral("starting the cluster in %1").arg(cluster.folder()), [&] { cluster.start(); });

    const int singlePort = freePortFrom(cluster.port(GaleraCluster::nodeCount) + 4);
    servers.single = std::make_unique<PrivateServer>(options.folder() + QStringLiteral("/single"), nodeLikeOptions(singlePort));
    PrivateServer &single = *servers.single;
    timed(QStringLiteral("starting the single server on port %1").arg(singlePort), [&] { single.start(); });
    {
        Database root(single.connection());
        root.open();
        root.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(benchUser, benchPassword));
        root.exec(QStringLiteral("GRANT ALL ON *.* TO '%1'@'127.0.0.1'").arg(benchUser));
    }
    ConnectionSettings singleTcp;
    singleTcp.host = QStringLiteral("127.0.0.1");
    singleTcp.port = singlePort;
    singleTcp.user = benchUser;
    singleTcp.password = benchPassword;

    // The bulk load goes through node 1's socket, as its administrator.
    ConnectionSettings nodeSocket = single.connection();
    nodeSocket.socket = cluster.folder() + QStringLiteral("/node1/mysqld.sock");
    timed(QStringLiteral("seeding the single server and the cluster: %1 employees, %2 projects, %3 articles")
              .arg(employees).arg(number(projects), number(articles)), [&] {
        seed(singleTcp, single.connection());
        seed(cluster.nodeConnection(1), nodeSocket);
    });
    ConnectionSettings singleTerminal = singleTcp;
    singleTerminal.database = workshop;
    const QList<ConnectionSettings> everyServer = {singleTcp, cluster.nodeConnection(1), cluster.nodeConnection(2),
                                                   cluster.nodeConnection(3)};

    // The first as the cluster's nodes run, the second with every commit waiting for
    // the disk; the third is the server's default row image, which sends the photo
    // along with every change of an employee: measured to show why it is not used.
    const Setting settings[] = {{2, QStringLiteral("NOBLOB"), true}, {1, QStringLiteral("NOBLOB"), true},
                                {2, QStringLiteral("FULL"), false}};
    constexpr int settingCount = int(std::size(settings));
    // [setting][single, cluster]
    StopFigures stops[settingCount][2];
    QString clusterServer;
    for (int i = 0; i < settingCount; ++i) {
        configure(everyServer, settings[i]);
        timed(QStringLiteral("stops, innodb_flush_log_at_trx_commit = %1, binlog_row_image = %2")
                  .arg(settings[i].flush).arg(settings[i].rowImage), [&] {
            StopRig onOne(singleTerminal, singleTerminal);
            StopRig onCluster(cluster.clusterConnection(workshop), cluster.nodeConnection(1, workshop));
            clusterServer = onCluster.server();
            if (clusterServer != cluster.server(1))
                throw std::runtime_error("the cluster's terminal did not connect to node 1");
            alternate(options.count(QStringLiteral("runs")), warmUp, {[&](bool record) { onOne.once(record); },
                                             [&](bool record) { onCluster.once(record); }});
            stops[i][0] = onOne.figures();
            stops[i][1] = onCluster.figures();
        });
    }
    configure(everyServer, settings[0]);

    QList<Failover> failovers;
    for (int i = 0; i < options.count(QStringLiteral("failovers")); ++i) {
        const int node = 1 + i % GaleraCluster::nodeCount;
        timed(QStringLiteral("failover %1: node %2 killed").arg(i + 1).arg(node), [&] {
            failovers << failOver(cluster, node, i % employees);
        });
        timed(QStringLiteral("node %1 restarted").arg(node), [&] {
            cluster.restart(node);
            for (int n = 1; n <= GaleraCluster::nodeCount; ++n) {
                if (!cluster.isSynced(n))
                    throw std::runtime_error(QStringLiteral("node %1 is not synced after the restart").arg(n).toStdString());
            }
        });
    }
    progress(QStringLiteral("whole run: %1 s").arg(msSince(began) / 1000, 0, 'f', 0));

    QStringList out;
    out << QStringLiteral("### A. One stop, committed: Registration::writeStop on one server and on the cluster "
                          "(%1 runs each, alternating)").arg(options.count(QStringLiteral("runs")))
        << QString()
        << QStringLiteral("| Server | innodb_flush_log_at_trx_commit | binlog_row_image | writeStop ms | writeStop p95 ms | "
                          "bytes replicated per stop | waits for the node to catch up per stop | bare ms | "
                          "bare: begin | bare: reset | bare: time line | bare: COMMIT |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|---|---|---|");
    const QString sides[2] = {QStringLiteral("one server"), QStringLiteral("cluster, node 1 of 3 (%1)").arg(clusterServer)};
    double stopRatio[settingCount];
    for (int i = 0; i < settingCount; ++i) {
        for (int side = 0; side < 2; ++side)
            out << row(sides[side], settings[i], stops[i][side]);
        stopRatio[i] = summarise(stops[i][1].write).median / summarise(stops[i][0].write).median;
    }
    out << QString();

    out << QStringLiteral("### B. Failover of the reload (TUsers, TTijdreg, TDefault), reloading without pause, %1 nodes killed")
               .arg(options.count(QStringLiteral("failovers")))
        << QString()
        << QStringLiteral("| Node killed | Went to | a reload before the kill ms | kill → first reload on another node ms | "
                          "that reload ms | reloads that failed | reloads still on the killed node | "
                          "kill → first stop committed ms |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|");
    QList<double> gaps;
    int failed = 0;
    bool stopsWritten = true;
    QList<double> stopGaps;
    for (const Failover &f : failovers) {
        gaps << f.ms;
        stopGaps << f.stopMs;
        failed += f.failedReloads;
        stopsWritten = stopsWritten && f.stopWritten;
        out << QStringLiteral("| %1 (%2) | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                   .arg(f.node).arg(cluster.server(f.node), f.wentTo, fixed(f.reloadMs), fixed(f.ms), fixed(f.lastReloadMs))
                   .arg(f.failedReloads).arg(f.reloadsOnKilledNode)
                   .arg(f.stopWritten ? fixed(f.stopMs) : QStringLiteral("failed after %1").arg(fixed(f.stopMs)));
    }
    const Summary gap = summarise(gaps);
    out << QString();

    bool stopMet = true;
    for (int i = 0; i < settingCount; ++i)
        stopMet = stopMet && (!settings[i].judged || stopRatio[i] <= clusterFactor);
    const bool failoverMet = gap.max < failoverGoalMs && failed == 0;
    const auto stopGoal = [&](int i, const QString &what, bool isGoal) {
        return QStringLiteral("| %1 | %2 / %3 ms = %4 | %5 |")
            .arg(what, fixed(summarise(stops[i][1].write).median), fixed(summarise(stops[i][0].write).median),
                 ratio(stopRatio[i]), isGoal ? met(stopRatio[i] <= clusterFactor) : QString());
    };
    out << QStringLiteral("| Goal | Figure | |") << QStringLiteral("|---|---|---|")
        << stopGoal(0, QStringLiteral("a stop on the cluster within %1x of one server (writeStop medians), as the nodes run "
                                      "(binlog_row_image = NOBLOB)").arg(clusterFactor), true)
        << stopGoal(1, QStringLiteral("the same, every commit waiting for the disk"), true)
        << stopGoal(2, QStringLiteral("for comparison, not a goal: binlog_row_image = FULL on every server (default FULL: not recommended)"), false)
        << QStringLiteral("| failover of the reload under %1 s, every one (and no reload failing) | median %2 ms, max %3 ms, "
                          "%4 failed | %5 |").arg(failoverGoalMs / 1000)
               .arg(fixed(gap.median), fixed(gap.max)).arg(failed).arg(met(failoverMet))
        << QStringLiteral("| for comparison, not a goal: the first stop after the kill committed | %1 | |")
               .arg(stopsWritten ? QStringLiteral("median %1 ms, max %2 ms").arg(fixed(summarise(stopGaps).median), fixed(summarise(stopGaps).max))
                                 : QStringLiteral("**a stop failed**, see table"));
    std::printf("%s\n", qPrintable(out.join(u'\n')));
    if (!stopMet || !failoverMet)
        throw std::runtime_error("a goal was missed");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return reportFailures([&] {
        return run(BenchOptions(app.arguments(), QStringLiteral("bench_cluster"), QStringLiteral("clusterbench"),
                                {{QStringLiteral("runs"), 200}, {QStringLiteral("failovers"), 6}}));
    });
}
