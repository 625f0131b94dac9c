// The floor on a three-node Galera cluster against the floor on one server, both
// private, started by this program under one folder and stopped again at the end:
//   A. one stop as the floor makes it, committed: its transaction alone
//      (Punches::apply: the employee locked, reset, his time line, the punch
//      recorded) and from the press through a terminal's floor (journal, worker,
//      apply), on a node of the cluster against the same on a single server with the
//      same settings, beside the same two statements sent bare, step by step; with
//      rows replicated without their unchanged photo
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
//   --runs       stops of each kind per side and setting (default 200)
//   --failovers  nodes killed one after the other, each restarted before the next
//                (default 6: every node twice)
//   --keep       leave the cluster and the server running and the folder in place
#include "BenchSupport.h"
#include "ClusterSupport.h"
#include "FloorSupport.h"

#include "data/Dm.h"
#include "data/Punches.h"
#include "db/DbError.h"
#include "terminal/Punching.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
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
// The single server's account over TCP; it listens on loopback only.
const QString benchUser = QStringLiteral("tavisko_bench");
const QString benchPassword = QStringLiteral("tavisko_bench");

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
    return {QStringLiteral("--skip-networking=0"),
            QStringLiteral("--bind-address=127.0.0.1"),
            QStringLiteral("--port=%1").arg(port),
            QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
            QStringLiteral("--binlog-format=ROW"),
            QStringLiteral("--binlog-row-image=NOBLOB"),
            QStringLiteral("--default-storage-engine=InnoDB"),
            QStringLiteral("--innodb-autoinc-lock-mode=2")};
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
                                                          "('wsrep_replicated_bytes', 'wsrep_causal_reads')"))
                                       .rows) {
        if (row.at(0).toString().compare(u"wsrep_replicated_bytes", Qt::CaseInsensitive) == 0)
            counters.replicatedBytes = row.at(1).toLongLong();
        else
            counters.causalWaits = row.at(1).toLongLong();
    }
    return counters;
}

// A.  One stop --------------------------------------------------------------------

struct StopFigures {
    // Punches::apply alone, on a connection of the terminal's settings.
    QList<double> apply;
    // From Floor::punch() until the floor's settled signal: the journal's durable
    // write, the hand-off to the worker, its apply, the journal again.
    QList<double> floor;
    // During the apply: the bytes the node sent to the others, and its waits to catch
    // up (wsrep_sync_wait).
    QList<double> replicated;
    QList<double> causalWaits;
    // The same two statements bare, each step timed on its own: the begin, the
    // reset, the time line, COMMIT. The begin is sent as the program's Database
    // sends it: on a node of a cluster, START TRANSACTION with the wait for the node
    // to catch up switched on around it.
    QList<double> begin, reset, line, commit, bare;
};

// A terminal on one server: the screen's tables that its punches are made from, a
// connection of its settings on which a punch is applied directly, and its floor
// (journal on this disk, worker thread, connection of its own); a second connection
// that puts employees to work behind the terminal's back, as another terminal would;
// and a third that sends a stop's two statements bare. A third of the employees is
// stopped by applying the punch, a third through the floor, a third by the bare
// statements.
class StopRig {
public:
    StopRig(const ConnectionSettings &terminal, const ConnectionSettings &sameServer, const QString &journal)
        : m_dm(terminal), m_terminal(terminal), m_punches(m_terminal, QStringLiteral("bench")), m_starter(sameServer),
          m_bare(sameServer), m_floor(terminal, journal, QStringLiteral("bench"))
    {
        m_terminal.open();
        m_starter.open();
        m_bare.open();
        const SqlResult wsrep = m_bare.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"));
        m_replicating = !wsrep.rows.isEmpty() && wsrep.rows.first().at(1).toString() == u"ON";
        m_firstLine = m_starter.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Tijdreglijn")).rows.first().first();
        const QVariant lastStop = m_starter.exec(QStringLiteral("SELECT MAX(Stop) FROM Tijdreglijn")).rows.first().first();
        // A stop pressed before the start that is stored would be set aside: the clock
        // goes on after the lines of earlier rigs.
        if (!lastStop.isNull())
            m_now = std::max(m_now, lastStop.toDateTime().addSecs(3600));
        m_ids = employeeIds(m_starter);
        // Reading the counters may itself wait for the node, and count; what one
        // reading adds is taken off every stop's figure.
        const qint64 first = nodeCounters(m_starter).causalWaits;
        m_countersOwnWaits = nodeCounters(m_starter).causalWaits - first;
        m_floor.start();
        untilReady(m_floor);
    }

    QString server() const { return m_terminal.currentServer(); }

    void once(bool record)
    {
        const int third = employees / 3;
        const Punch applied = stopPunchFor(m_ids.at(m_runs % third));
        const NodeCounters before = nodeCounters(m_starter);
        auto clock = Stopwatch::now();
        const PunchResult result = m_punches.apply(applied);
        const double applyMs = msSince(clock);
        if (result.outcome != PunchOutcome::Applied)
            throw std::runtime_error("a stop was set aside: " + result.reason.toStdString());
        if (record) {
            const NodeCounters after = nodeCounters(m_starter);
            m_figures.apply << applyMs;
            m_figures.replicated << double(after.replicatedBytes - before.replicatedBytes);
            m_figures.causalWaits << double(after.causalWaits - before.causalWaits - m_countersOwnWaits);
        }
        const double floorMs = press(m_floor, stopPunchFor(m_ids.at(third + m_runs % third))).committedMs;
        if (record)
            m_figures.floor << floorMs;
        stopBare(m_ids.at(2 * third + m_runs % third), record);
        ++m_runs;
    }

    StopFigures figures()
    {
        const SqlResult written = m_starter.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ?"), {m_firstLine});
        if (written.rows.first().first().toInt() != 3 * m_runs)
            throw std::runtime_error("not every stop wrote its time line");
        return m_figures;
    }

private:
    // F4 for an employee put to work behind the terminal's back, as the terminal's
    // screen shows him once it has read the employees (not timed).
    Punch stopPunchFor(int id)
    {
        putToWork(id);
        m_dm.TUsers.refresh();
        if (!m_dm.TUsers.locate(QStringLiteral("Id"), id) || m_dm.TUsers.asString(QStringLiteral("Status")) != u"True")
            throw std::runtime_error("the terminal does not see the employee at work");
        m_now = m_now.addSecs(1800);
        return stopPunch(m_dm, m_floor.pending(), m_now);
    }

    QDateTime putToWork(int id)
    {
        m_now = m_now.addSecs(60);
        const SqlResult r =
            m_starter.exec(QStringLiteral("UPDATE `Users` SET `Status` = 'True', `Start` = ?, `Projectnummer` = 'P00042', "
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
                {QStringLiteral("False"), QVariant(QMetaType::fromType<QDateTime>()), QString(), QString(), QString(), QString(),
                 id, QStringLiteral("True"), start});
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

    TDm1 m_dm;
    Database m_terminal;
    Punches m_punches;
    Database m_starter;
    Database m_bare;
    Floor m_floor;
    QDateTime m_now{QDate(2026, 3, 2), QTime(6, 0)};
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
    // went to (Punches::apply on the reloading connection); not a goal, shown because
    // a write waits for the cluster to drop the lost node, where a read does not.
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

Failover failOver(GaleraCluster &cluster, int node, int employeeIndex)
{
    Failover f;
    f.node = node;
    const QString killed = cluster.server(node);
    QDateTime now(QDate(2026, 3, 3), QTime(6, 0));
    TDm1 dm(terminalOf(cluster, node));
    Punches punches(dm.mySQLDatabase1, QStringLiteral("bench"));
    if (dm.mySQLDatabase1.currentServer() != killed)
        throw std::runtime_error("the terminal did not connect to the first node of its list");

    // An employee at work, so that the first stop after the kill has a stint to end.
    int employee = 0;
    {
        Database other(cluster.nodeConnection(node, clusterWorkshop));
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
    const QVariant firstLine =
        dm.mySQLDatabase1.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Tijdreglijn")).rows.first().first();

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
                                     .arg(failoverGiveUpMs / 1000)
                                     .arg(node)
                                     .toStdString());

    if (!dm.TUsers.locate(QStringLiteral("Id"), employee))
        throw std::runtime_error("the employee is missing after the failover");
    now = now.addSecs(1800);
    try {
        f.stopWritten = punches.apply(stopPunch(dm, {}, now)).outcome == PunchOutcome::Applied;
    } catch (const DbError &) {
        f.stopWritten = false;
    }
    f.stopMs = msSince(began);
    const SqlResult lines = dm.mySQLDatabase1.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ? AND UserID = ?"),
                                                   {firstLine, employee});
    if (f.stopWritten && lines.rows.first().first().toInt() != 1)
        throw std::runtime_error("the stop after the failover did not write exactly one time line");
    return f;
}

// ------------------------------------------------------------------------------

// Stops the single server and removes the folder of both setups, also when a
// measurement fails half-way, unless they are to be kept; the cluster in it goes
// first (BenchCluster), being made after this.
class Servers {
public:
    Servers(const QString &folder, bool keep) : m_folder(folder), m_keep(keep) {}
    ~Servers()
    {
        if (m_keep)
            return;
        if (single)
            single->stop();
        QDir(m_folder).removeRecursively();
    }
    Servers(const Servers &) = delete;
    Servers &operator=(const Servers &) = delete;

    std::unique_ptr<PrivateServer> single;

private:
    QString m_folder;
    bool m_keep;
};

QString row(const QString &server, const Setting &setting, const StopFigures &f)
{
    const QString rowImage = setting.rowImage == u"FULL" ? QStringLiteral("default FULL: not recommended") : setting.rowImage;
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 | %13 | %14 |")
        .arg(server, QString::number(setting.flush), rowImage, figure(summarise(f.apply)), fixed(percentile(f.apply, 0.95)),
             figure(summarise(f.floor)), fixed(percentile(f.floor, 0.95)), number(qint64(summarise(f.replicated).median)),
             number(qint64(summarise(f.causalWaits).median)))
        .arg(fixed(summarise(f.bare).median), fixed(summarise(f.begin).median), fixed(summarise(f.reset).median),
             fixed(summarise(f.line).median), fixed(summarise(f.commit).median));
}

int run(const BenchOptions &options)
{
    const auto began = Stopwatch::now();
    // A single server left running from an interrupted run goes first: its folder is
    // made anew.
    PrivateServer(options.folder() + QStringLiteral("/single")).stop();
    QDir(options.folder() + QStringLiteral("/single")).removeRecursively();
    Servers servers(options.folder(), options.keep());
    BenchCluster benchCluster(options.folder() + QStringLiteral("/cluster"), options.keep());
    GaleraCluster &cluster = *benchCluster;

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
              .arg(employees)
              .arg(number(projects), number(articles)),
          [&] {
              seedClusterWorkshop(singleTcp, single.connection());
              seedClusterWorkshop(cluster.nodeConnection(1), nodeSocket);
          });
    ConnectionSettings singleTerminal = singleTcp;
    singleTerminal.database = clusterWorkshop;
    const QList<ConnectionSettings> everyServer = {singleTcp, cluster.nodeConnection(1), cluster.nodeConnection(2),
                                                   cluster.nodeConnection(3)};

    // The first as the cluster's nodes run, the second with every commit waiting for
    // the disk; the third is the server's default row image, which sends the photo
    // along with every change of an employee: measured to show why it is not used.
    const Setting settings[] = {
        {2, QStringLiteral("NOBLOB"), true}, {1, QStringLiteral("NOBLOB"), true}, {2, QStringLiteral("FULL"), false}};
    constexpr int settingCount = int(std::size(settings));
    // [setting][single, cluster]
    StopFigures stops[settingCount][2];
    QString clusterServer;
    const JournalFolder journals;
    for (int i = 0; i < settingCount; ++i) {
        configure(everyServer, settings[i]);
        timed(QStringLiteral("stops, innodb_flush_log_at_trx_commit = %1, binlog_row_image = %2")
                  .arg(settings[i].flush)
                  .arg(settings[i].rowImage),
              [&] {
                  StopRig onOne(singleTerminal, singleTerminal, journals.journal(QStringLiteral("single-%1.sqlite").arg(i)));
                  StopRig onCluster(cluster.clusterConnection(clusterWorkshop), cluster.nodeConnection(1, clusterWorkshop),
                                    journals.journal(QStringLiteral("cluster-%1.sqlite").arg(i)));
                  clusterServer = onCluster.server();
                  if (clusterServer != cluster.server(1))
                      throw std::runtime_error("the cluster's terminal did not connect to node 1");
                  alternate(options.count(QStringLiteral("runs")), warmUp,
                            {[&](bool record) { onOne.once(record); }, [&](bool record) { onCluster.once(record); }});
                  stops[i][0] = onOne.figures();
                  stops[i][1] = onCluster.figures();
              });
    }
    configure(everyServer, settings[0]);

    QList<Failover> failovers;
    for (int i = 0; i < options.count(QStringLiteral("failovers")); ++i) {
        const int node = 1 + i % GaleraCluster::nodeCount;
        timed(QStringLiteral("failover %1: node %2 killed").arg(i + 1).arg(node),
              [&] { failovers << failOver(cluster, node, i % employees); });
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
    out << QStringLiteral("### A. One stop, committed: Punches::apply and F4 through the floor, on one server and on the cluster "
                          "(%1 runs of each, alternating)")
               .arg(options.count(QStringLiteral("runs")))
        << QString()
        << QStringLiteral("| Server | innodb_flush_log_at_trx_commit | binlog_row_image | apply ms | apply p95 ms | "
                          "F4, press to committed through the floor ms | floor p95 ms | "
                          "bytes replicated per stop | waits for the node to catch up per stop | bare ms | "
                          "bare: begin | bare: reset | bare: time line | bare: COMMIT |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|");
    const QString sides[2] = {QStringLiteral("one server"), QStringLiteral("cluster, node 1 of 3 (%1)").arg(clusterServer)};
    // [setting][apply, floor]: cluster / one server
    double stopRatio[settingCount][2];
    const auto median = [&](int i, int side, QList<double> StopFigures::*member) {
        return summarise(stops[i][side].*member).median;
    };
    for (int i = 0; i < settingCount; ++i) {
        for (int side = 0; side < 2; ++side)
            out << row(sides[side], settings[i], stops[i][side]);
        stopRatio[i][0] = median(i, 1, &StopFigures::apply) / median(i, 0, &StopFigures::apply);
        stopRatio[i][1] = median(i, 1, &StopFigures::floor) / median(i, 0, &StopFigures::floor);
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
                   .arg(f.node)
                   .arg(cluster.server(f.node), f.wentTo, fixed(f.reloadMs), fixed(f.ms), fixed(f.lastReloadMs))
                   .arg(f.failedReloads)
                   .arg(f.reloadsOnKilledNode)
                   .arg(f.stopWritten ? fixed(f.stopMs) : QStringLiteral("failed after %1").arg(fixed(f.stopMs)));
    }
    const Summary gap = summarise(gaps);
    out << QString();

    bool stopMet = true;
    for (int i = 0; i < settingCount; ++i)
        stopMet = stopMet && (!settings[i].judged || stopRatio[i][0] <= clusterFactor);
    const bool failoverMet = gap.max < failoverGoalMs && failed == 0;
    // The goal is judged on the transaction, as it was on the stop's write before the
    // floor; press to committed through the floor is shown beside it.
    const auto stopGoal = [&](int i, const QString &what, bool isGoal) {
        return QStringLiteral("| %1 | apply %2 / %3 ms = %4; through the floor %5 / %6 ms = %7 | %8 |")
            .arg(what, fixed(median(i, 1, &StopFigures::apply)), fixed(median(i, 0, &StopFigures::apply)), ratio(stopRatio[i][0]),
                 fixed(median(i, 1, &StopFigures::floor)), fixed(median(i, 0, &StopFigures::floor)), ratio(stopRatio[i][1]),
                 isGoal ? met(stopRatio[i][0] <= clusterFactor) : QString());
    };
    out << QStringLiteral("| Goal | Figure | |") << QStringLiteral("|---|---|---|")
        << stopGoal(0,
                    QStringLiteral("a stop on the cluster within %1x of one server (Punches::apply medians), as the nodes run "
                                   "(binlog_row_image = NOBLOB)")
                        .arg(clusterFactor),
                    true)
        << stopGoal(1, QStringLiteral("the same, every commit waiting for the disk"), true)
        << stopGoal(2,
                    QStringLiteral(
                        "for comparison, not a goal: binlog_row_image = FULL on every server (default FULL: not recommended)"),
                    false)
        << QStringLiteral("| failover of the reload under %1 s, every one (and no reload failing) | median %2 ms, max %3 ms, "
                          "%4 failed | %5 |")
               .arg(failoverGoalMs / 1000)
               .arg(fixed(gap.median), fixed(gap.max))
               .arg(failed)
               .arg(met(failoverMet))
        << QStringLiteral("| for comparison, not a goal: the first stop after the kill committed | %1 | |")
               .arg(stopsWritten ? QStringLiteral("median %1 ms, max %2 ms")
                                       .arg(fixed(summarise(stopGaps).median), fixed(summarise(stopGaps).max))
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
