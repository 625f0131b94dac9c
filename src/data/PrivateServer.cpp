/*
 * Runs a MariaDB server private to one folder, with its data, temporary files, socket, pid file
 * and error log all inside that folder. start() initialises the data directory on first use,
 * launches the server detached, and polls until a connection succeeds. isAnswering() serves both
 * as the check that makes start() return at once when a server already answers, and as the
 * readiness test of its wait loop. stop() and kill() read the pid the server wrote and pass it to
 * endProcess with a signal and a time limit.
 */
#include "data/PrivateServer.h"

#include "data/ServerProcess.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace tavisko {

namespace {
// Tries the names in order, each first on PATH and then in the bin and sbin directories; when none
// is found, the error names only the first.
QString findProgram(const QStringList &names)
{
    const QStringList extra = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/bin"),
                               QStringLiteral("/usr/local/bin")};
    for (const QString &name : names) {
        QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            path = QStandardPaths::findExecutable(name, extra);
        if (!path.isEmpty())
            return path;
    }
    throw DbError(QStringLiteral("%1 is niet geïnstalleerd (scripts/setup installeert het).").arg(names.first()));
}

QString osUser()
{
    // Falls back to "root" when the effective user has no passwd entry.
    const passwd *pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}
}

PrivateServer::PrivateServer(QString folder, QStringList extraOptions)
    : m_folder(QDir(folder).absolutePath()), m_extraOptions(std::move(extraOptions))
{}

QString PrivateServer::socketPath() const
{
    return m_folder + QStringLiteral("/mysqld.sock");
}

ConnectionSettings PrivateServer::connection(const QString &database) const
{
    ConnectionSettings settings;
    settings.socket = socketPath();
    settings.user = osUser();
    settings.database = database;
    return settings;
}

qint64 PrivateServer::pid() const
{
    QFile file(m_folder + QStringLiteral("/mysqld.pid"));
    // 0 when there is no pid file; text that is not a number also yields 0.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

QString PrivateServer::logTail() const
{
    QFile file(m_folder + QStringLiteral("/mysqld.err"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The last five non-empty lines: of 12 lines, those from index 7 on; fewer than five come back
    // whole.
    return lines.mid(qMax(0, int(lines.size()) - 5)).join(u'\n');
}

bool PrivateServer::isAnswering() const
{
    // Without the socket file no connection is tried.
    if (!QFile::exists(socketPath()))
        return false;
    try {
        Database db(connection());
        db.open();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void PrivateServer::start()
{
    if (isAnswering())
        return;
    const QString dataDir = m_folder + QStringLiteral("/data");
    // A starting MariaDB server deletes every "#sql" file it finds in its tmpdir as
    // left over from a crash. With the shared /tmp, a server starting elsewhere on
    // this machine deleted the temporary tables of our own system-table install or of
    // a running query; each server therefore keeps its temporary files to itself.
    const QString tmpDir = m_folder + QStringLiteral("/tmp");
    QDir().mkpath(tmpDir);
    // When run as root, the installer and the server are both given --user=root explicitly.
    const bool asRoot = geteuid() == 0;

    // The mysql system schema directory marks a data directory already initialised.
    if (!QFile::exists(dataDir + QStringLiteral("/mysql"))) {
        QProcess init;
        QStringList args = {QStringLiteral("--no-defaults"),
                            QStringLiteral("--datadir=") + dataDir,
                            QStringLiteral("--auth-root-authentication-method=socket"),
                            QStringLiteral("--skip-test-db"),
                            QStringLiteral("--skip-name-resolve"),
                            QStringLiteral("--tmpdir=") + tmpDir};
        if (asRoot)
            args << QStringLiteral("--user=root");
        init.setProcessChannelMode(QProcess::MergedChannels);
        init.start(findProgram({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")}), args);
        // Waits up to two minutes; on failure the half-made data directory is removed so the next
        // start initialises again, and the error carries the last 2000 bytes of the tool's merged
        // output.
        if (!init.waitForFinished(120000) || init.exitCode() != 0) {
            QDir(dataDir).removeRecursively();
            throw DbError(QStringLiteral("Kon de map van de database %1 niet maken:\n%2")
                              .arg(dataDir, QString::fromLocal8Bit(init.readAll().right(2000))));
        }
    }

    // The server did not answer, so any socket file left here is stale and is removed before the
    // new server makes its own.
    QFile::remove(socketPath());
    QStringList args = {QStringLiteral("--no-defaults"),
                        QStringLiteral("--datadir=") + dataDir,
                        QStringLiteral("--tmpdir=") + tmpDir,
                        QStringLiteral("--socket=") + socketPath(),
                        QStringLiteral("--pid-file=") + m_folder + QStringLiteral("/mysqld.pid"),
                        QStringLiteral("--log-error=") + m_folder + QStringLiteral("/mysqld.err"),
                        QStringLiteral("--skip-networking"),
                        QStringLiteral("--skip-name-resolve"),
                        QStringLiteral("--character-set-server=utf8mb4"),
                        QStringLiteral("--collation-server=utf8mb4_general_ci")};
    if (asRoot)
        args << QStringLiteral("--user=root");
    // The extra options come after the defaults.
    args << m_extraOptions;
    // Detached, with the folder as working directory, so the server keeps running after this
    // program ends.
    if (!QProcess::startDetached(findProgram({QStringLiteral("mariadbd"), QStringLiteral("mysqld")}), args, m_folder))
        throw DbError(QStringLiteral("Kon de databaseserver niet starten."));

    // Polls every 50 ms for up to a minute; on timeout, the server's last log lines explain why.
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (isAnswering())
            return;
        QThread::msleep(50);
    }
    throw DbError(QStringLiteral("De databaseserver in %1 is niet gestart:\n%2").arg(m_folder, logTail()));
}

void PrivateServer::stop()
{
    // Orderly stop: SIGTERM, allowing up to a minute.
    endProcess(pid(), SIGTERM, 60000);
}

void PrivateServer::kill()
{
    // SIGKILL, allowing up to ten seconds.
    endProcess(pid(), SIGKILL, 10000);
}

} // namespace tavisko
