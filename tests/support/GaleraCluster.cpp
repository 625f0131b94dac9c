#include "support/GaleraCluster.h"

#include "support/SilentPort.h"

#include "data/ServerProcess.h"

#include "db/DbError.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavisko {

namespace {

// The account the tests connect as over TCP; the cluster listens on loopback only.
const QString testUser = QStringLiteral("tavisko_test");
const QString testPassword = QStringLiteral("tavisko_test");
// Each node listens on four ports in a row: SQL, group communication, incremental
// state transfer, full state transfer.
constexpr int portsPerNode = 4;

QString findProgram(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (path.isEmpty())
        throw DbError(QStringLiteral("%1 is not installed (scripts/setup installs it).").arg(name));
    return path;
}

QString osUser()
{
    const passwd *pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

// The state transfer by rsync refuses to run as root; as root the servers run as
// the mysql account, which must own their folders.
bool asRoot()
{
    return geteuid() == 0;
}

void giveToServerAccount(const QString &path)
{
    if (!asRoot())
        return;
    const passwd *pw = getpwnam("mysql");
    if (!pw)
        throw DbError(QStringLiteral("There is no mysql account to run the cluster's servers as."));
    if (::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0)
        throw DbError(QStringLiteral("Could not give %1 to the mysql account.").arg(path));
}

// The mysql account must be able to pass through every folder above the cluster's
// (a folder made by mktemp -d is closed to it), else the install fails deep inside.
void checkServerAccountReaches(const QString &folder)
{
    if (!asRoot())
        return;
    for (QString path = QFileInfo(folder).path(); path != QLatin1String("/"); path = QFileInfo(path).path()) {
        if (!(QFile::permissions(path) & QFileDevice::ExeOther))
            throw DbError(QStringLiteral("The cluster's servers run as the mysql account, which cannot enter %1 "
                                         "(chmod o+x %1).")
                              .arg(path));
    }
}

} // namespace

bool loopbackPortFree(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool free = ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return free;
}

namespace {

QAtomicInteger<int> connectionCounter;

// A connection of the node's own administrator through its socket, which also
// answers while the node is cut off from the majority (where the program's
// Database refuses to connect).
class AdminConnection {
public:
    explicit AdminConnection(const QString &socket)
        : m_name(QStringLiteral("galera-admin-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(osUser());
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1;MYSQL_OPT_CONNECT_TIMEOUT=2;MYSQL_OPT_READ_TIMEOUT=10").arg(socket));
        if (QFile::exists(socket))
            db.open();
    }
    ~AdminConnection() { QSqlDatabase::removeDatabase(m_name); }

    bool isOpen() const { return QSqlDatabase::database(m_name, false).isOpen(); }
    QSqlQuery exec(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(sql))
            throw DbError(query.lastError().databaseText(), query.lastError().nativeErrorCode().toInt());
        return query;
    }

private:
    QString m_name;
};

} // namespace

GaleraCluster::GaleraCluster(QString folder) : m_folder(QDir(folder).absolutePath())
{}

QString GaleraCluster::nodeFolder(int node) const
{
    return m_folder + QStringLiteral("/node%1").arg(node);
}

QString GaleraCluster::socketPath(int node) const
{
    return nodeFolder(node) + QStringLiteral("/mysqld.sock");
}

qint64 GaleraCluster::pid(int node) const
{
    QFile file(nodeFolder(node) + QStringLiteral("/mysqld.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

bool GaleraCluster::isRunning(int node) const
{
    return processAlive(pid(node));
}

int GaleraCluster::basePort() const
{
    if (m_basePort == 0) {
        QFile file(m_folder + QStringLiteral("/ports"));
        if (file.open(QIODevice::ReadOnly))
            m_basePort = file.readAll().trimmed().toInt();
    }
    if (m_basePort == 0)
        throw DbError(QStringLiteral("No cluster was started in %1.").arg(m_folder));
    return m_basePort;
}

// Ports below the range the system hands out for outgoing connections, where no
// client's connection can take one between two runs; the first guess depends on the
// folder, so that clusters of two build folders rarely meet.
void GaleraCluster::choosePorts()
{
    const int span = nodeCount * portsPerNode;
    const int first = 20000, last = 32000;
    const int choices = (last - first) / span;
    const int guess = int(qChecksum(QFile::encodeName(m_folder)) % choices);
    for (int i = 0; i < choices; ++i) {
        const int base = first + (guess + i) % choices * span;
        bool free = true;
        for (int port = base; port < base + span && free; ++port)
            free = loopbackPortFree(port);
        if (!free)
            continue;
        QFile file(m_folder + QStringLiteral("/ports"));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(base) + '\n') < 0)
            throw DbError(QStringLiteral("Could not write %1.").arg(file.fileName()));
        m_basePort = base;
        return;
    }
    throw DbError(QStringLiteral("No free ports for the cluster between %1 and %2.").arg(first).arg(last));
}

int GaleraCluster::port(int node) const
{
    return basePort() + (node - 1) * portsPerNode;
}

QString GaleraCluster::server(int node) const
{
    return QStringLiteral("127.0.0.1:%1").arg(port(node));
}

QString GaleraCluster::servers() const
{
    QStringList list;
    for (int node = 1; node <= nodeCount; ++node)
        list << server(node);
    return list.join(u',');
}

ConnectionSettings GaleraCluster::nodeConnection(int node, const QString &database) const
{
    ConnectionSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port(node);
    settings.user = testUser;
    settings.password = testPassword;
    settings.database = database;
    return settings;
}

ConnectionSettings GaleraCluster::clusterConnection(const QString &database) const
{
    ConnectionSettings settings = nodeConnection(1, database);
    settings.host = servers();
    return settings;
}

void GaleraCluster::install(int node)
{
    const QString dataDir = nodeFolder(node) + QStringLiteral("/data");
    QStringList args = {QStringLiteral("--no-defaults"),
                        QStringLiteral("--datadir=") + dataDir,
                        QStringLiteral("--auth-root-authentication-method=socket"),
                        QStringLiteral("--skip-test-db"),
                        QStringLiteral("--skip-name-resolve"),
                        QStringLiteral("--tmpdir=") + nodeFolder(node) + QStringLiteral("/tmp")};
    if (asRoot())
        args << QStringLiteral("--user=mysql");
    QProcess init;
    init.setProcessChannelMode(QProcess::MergedChannels);
    init.start(findProgram(QStringLiteral("mariadb-install-db")), args);
    if (!init.waitForFinished(120000) || init.exitCode() != 0)
        throw DbError(QStringLiteral("Could not create the database folder %1:\n%2")
                          .arg(dataDir, QString::fromLocal8Bit(init.readAll().right(2000))));
}

qint64 GaleraCluster::launch(int node, const QStringList &extra)
{
    const QString folder = nodeFolder(node);
    const int sql = port(node);
    QStringList members;
    for (int other = 1; other <= nodeCount; ++other)
        members << QStringLiteral("127.0.0.1:%1").arg(port(other) + 1);
    // A node that is gone is noticed after two seconds instead of five: the tests
    // kill nodes on purpose and should not wait long for the others to go on
    // without them. Keep-alives must come three times within that time.
    // pc.recovery (on by default) is what lets nodes that lost their majority form
    // the primary component again once every member of the last one is back.
    const QString provider = QStringLiteral("gmcast.listen_addr=tcp://127.0.0.1:%1;ist.recv_addr=127.0.0.1:%2;"
                                            "gcache.size=32M;pc.recovery=TRUE;"
                                            "evs.keepalive_period=PT0.5S;evs.suspect_timeout=PT2S;"
                                            "evs.inactive_timeout=PT4S;evs.install_timeout=PT4S")
                                 .arg(sql + 1)
                                 .arg(sql + 2);
    QStringList args = {
        QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + folder + QStringLiteral("/data"),
        // A starting server deletes the "#sql" files in its tmpdir;
        // in a shared /tmp they may be another server's.
        QStringLiteral("--tmpdir=") + folder + QStringLiteral("/tmp"), QStringLiteral("--socket=") + socketPath(node),
        QStringLiteral("--pid-file=") + folder + QStringLiteral("/mysqld.pid"),
        QStringLiteral("--log-error=") + folder + QStringLiteral("/mysqld.err"), QStringLiteral("--bind-address=127.0.0.1"),
        QStringLiteral("--port=%1").arg(sql), QStringLiteral("--skip-name-resolve"),
        QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--collation-server=utf8mb4_general_ci"),
        QStringLiteral("--innodb-flush-log-at-trx-commit=2"), QStringLiteral("--binlog-format=ROW"),
        // Else an employee's photo replicates with every change to his row.
        QStringLiteral("--binlog-row-image=NOBLOB"), QStringLiteral("--default-storage-engine=InnoDB"),
        QStringLiteral("--innodb-autoinc-lock-mode=2"), QStringLiteral("--wsrep-on=ON"),
        QStringLiteral("--wsrep-provider=/usr/lib/galera/libgalera_smm.so"), QStringLiteral("--wsrep-cluster-name=tavisko_test"),
        QStringLiteral("--wsrep-cluster-address=gcomm://") + members.join(u','),
        QStringLiteral("--wsrep-node-name=node%1").arg(node), QStringLiteral("--wsrep-node-address=127.0.0.1:%1").arg(sql + 1),
        QStringLiteral("--wsrep-provider-options=") + provider, QStringLiteral("--wsrep-sst-method=rsync"),
        QStringLiteral("--wsrep-sst-receive-address=127.0.0.1:%1").arg(sql + 3)};
    if (asRoot())
        args << QStringLiteral("--user=mysql");
    args << extra;
    QFile::remove(socketPath(node));
    QFile::remove(folder + QStringLiteral("/mysqld.pid"));
    // What the server says before its log is open (a refused option) goes to the
    // log as well.
    QProcess server;
    server.setProgram(findProgram(QStringLiteral("mariadbd")));
    server.setArguments(args);
    server.setWorkingDirectory(folder);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(folder + QStringLiteral("/mysqld.err"), QIODevice::Append);
    qint64 serverPid = 0;
    if (!server.startDetached(&serverPid))
        throw DbError(QStringLiteral("Could not start the database server of node %1.").arg(node));
    return serverPid;
}

QHash<QString, QString> GaleraCluster::readStatus(int node) const
{
    QHash<QString, QString> values;
    const AdminConnection admin(socketPath(node));
    if (!admin.isOpen())
        return values;
    try {
        QSqlQuery query = admin.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep%'"));
        while (query.next())
            values.insert(query.value(0).toString(), query.value(1).toString());
    } catch (const DbError &) {
        values.clear();
    }
    return values;
}

QString GaleraCluster::status(int node, const QString &name) const
{
    return readStatus(node).value(name);
}

bool GaleraCluster::isSynced(int node) const
{
    const QHash<QString, QString> values = readStatus(node);
    return values.value(QStringLiteral("wsrep_ready")) == u"ON"
        && values.value(QStringLiteral("wsrep_cluster_status")) == u"Primary"
        && values.value(QStringLiteral("wsrep_local_state_comment")) == u"Synced";
}

void GaleraCluster::execAsAdministrator(int node, const QString &sql) const
{
    const AdminConnection admin(socketPath(node));
    if (!admin.isOpen())
        throw DbError(QStringLiteral("Node %1 does not answer on its socket.").arg(node));
    admin.exec(sql);
}

void GaleraCluster::createTestUser()
{
    execAsAdministrator(1, QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(testUser, testPassword));
    execAsAdministrator(1, QStringLiteral("GRANT ALL ON *.* TO '%1'@'127.0.0.1' WITH GRANT OPTION").arg(testUser));
}

QString GaleraCluster::logTails() const
{
    QString text;
    for (int node = 1; node <= nodeCount; ++node) {
        QFile file(nodeFolder(node) + QStringLiteral("/mysqld.err"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        text += QStringLiteral("\nnode %1:\n").arg(node) + lines.mid(qMax(0, int(lines.size()) - 8)).join(u'\n');
    }
    return text;
}

void GaleraCluster::waitUntil(const std::function<bool()> &done, int milliseconds, const QString &what) const
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            throw DbError(QStringLiteral("The cluster in %1: %2 did not happen within %3 s.%4")
                              .arg(m_folder, what)
                              .arg(milliseconds / 1000)
                              .arg(logTails()));
        QThread::msleep(50);
    }
}

void GaleraCluster::waitUntilSynced(int node, qint64 serverPid, const QString &what, const std::function<void()> &meanwhile) const
{
    waitUntil(
        [&] {
            if (isSynced(node))
                return true;
            if (!processAlive(serverPid))
                throw DbError(
                    QStringLiteral("The cluster in %1: node %2 ended while %3.%4").arg(m_folder).arg(node).arg(what, logTails()));
            if (meanwhile)
                meanwhile();
            return false;
        },
        90000, what);
}

void GaleraCluster::removeSilencing() const
{
    for (int node = 1; node <= nodeCount; ++node)
        SilentPort::removeLeftovers(port(node));
}

void GaleraCluster::start()
{
    bool running = QFile::exists(m_folder + QStringLiteral("/ports"));
    // A cluster test that died while it silenced a node must not leave that node
    // unreachable, neither in a running cluster nor in a new one on the same ports.
    if (running)
        removeSilencing();
    for (int node = 1; node <= nodeCount && running; ++node)
        running = isSynced(node) && status(node, QStringLiteral("wsrep_cluster_size")) == QString::number(nodeCount);
    if (running)
        return;

    // What an earlier run left behind, running or not, goes: a fresh cluster is
    // quicker than mending one.
    for (int node = 1; node <= nodeCount; ++node) {
        if (isRunning(node))
            kill(node);
    }
    QDir(m_folder).removeRecursively();
    m_basePort = 0;
    for (int node = 1; node <= nodeCount; ++node) {
        for (const QString &sub : {QStringLiteral("/data"), QStringLiteral("/tmp")}) {
            if (!QDir().mkpath(nodeFolder(node) + sub))
                throw DbError(QStringLiteral("Could not create %1.").arg(nodeFolder(node) + sub));
        }
        giveToServerAccount(nodeFolder(node));
        giveToServerAccount(nodeFolder(node) + QStringLiteral("/data"));
        giveToServerAccount(nodeFolder(node) + QStringLiteral("/tmp"));
    }
    checkServerAccountReaches(m_folder);
    choosePorts();
    removeSilencing();

    // Only the founder needs the system tables: the others receive everything by
    // their first state transfer, the test user with it.
    install(1);
    waitUntilSynced(1, launch(1, {QStringLiteral("--wsrep-new-cluster")}), QStringLiteral("founding the cluster"));
    createTestUser();
    // One joiner at a time: the founder is the donor of a state transfer, and a second
    // joiner meanwhile only waits longer.
    for (int node = 2; node <= nodeCount; ++node)
        waitUntilSynced(node, launch(node), QStringLiteral("joining"));
    waitUntil([this] { return status(1, QStringLiteral("wsrep_cluster_size")) == QString::number(nodeCount); }, 10000,
              QStringLiteral("a cluster of three"));
}

void GaleraCluster::stop()
{
    QList<qint64> pids;
    for (int node = 1; node <= nodeCount; ++node) {
        const qint64 serverPid = pid(node);
        if (processAlive(serverPid)) {
            ::kill(pid_t(serverPid), SIGTERM);
            pids << serverPid;
        }
    }
    QDeadlineTimer deadline(60000);
    for (const qint64 serverPid : pids) {
        while (processAlive(serverPid) && !deadline.hasExpired())
            QThread::msleep(50);
    }
}

void GaleraCluster::kill(int node)
{
    endProcess(pid(node), SIGKILL, 10000);
    // The killed server leaves its pid file; a later process with the same id must
    // not pass for it.
    QFile::remove(nodeFolder(node) + QStringLiteral("/mysqld.pid"));
}

void GaleraCluster::restart(int node)
{
    if (isRunning(node)) {
        waitUntilSynced(node, pid(node), QStringLiteral("getting synced"));
        return;
    }
    QList<int> others;
    for (int other = 1; other <= nodeCount; ++other) {
        if (other != node && isRunning(other))
            others << other;
    }

    if (others.isEmpty()) {
        // A node that was killed marks its data unsafe to found a cluster on; with
        // every node gone, this one's data is what the cluster goes on with.
        QFile state(nodeFolder(node) + QStringLiteral("/data/grastate.dat"));
        if (state.open(QIODevice::ReadOnly)) {
            QByteArray text = state.readAll();
            state.close();
            text.replace("safe_to_bootstrap: 0", "safe_to_bootstrap: 1");
            if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate) || state.write(text) < 0)
                throw DbError(QStringLiteral("Could not write %1.").arg(state.fileName()));
        }
        waitUntilSynced(node, launch(node, {QStringLiteral("--wsrep-new-cluster")}), QStringLiteral("founding the cluster anew"));
        return;
    }

    const qint64 serverPid = launch(node);
    // Once the node has met the others and they are still without a primary
    // component, they wait for nodes that are down: the most advanced of them
    // becomes primary, and the node joins it.
    bool madePrimary = false;
    waitUntilSynced(node, serverPid, QStringLiteral("rejoining"), [&] {
        if (madePrimary)
            return;
        int mostAdvanced = 0;
        qint64 highest = -2;
        for (const int other : others) {
            const QHash<QString, QString> values = readStatus(other);
            if (values.value(QStringLiteral("wsrep_cluster_status")) != u"non-Primary"
                || values.value(QStringLiteral("wsrep_cluster_size")).toInt() != others.size() + 1)
                return;
            const qint64 committed = values.value(QStringLiteral("wsrep_last_committed")).toLongLong();
            if (committed > highest) {
                highest = committed;
                mostAdvanced = other;
            }
        }
        execAsAdministrator(mostAdvanced, QStringLiteral("SET GLOBAL wsrep_provider_options = 'pc.bootstrap=YES'"));
        madePrimary = true;
    });
}

GaleraCluster testCluster(const QString &folder)
{
    QString path = folder;
    if (path.isEmpty())
        path = QString::fromLocal8Bit(qgetenv("TAVISKO_TEST_CLUSTER"));
    if (path.isEmpty())
        throw std::runtime_error("TAVISKO_TEST_CLUSTER is not set: run the cluster tests through ctest");
    return GaleraCluster(path);
}

} // namespace tavisko
