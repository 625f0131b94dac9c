#include "db/Database.h"

#include "core/DayNumber.h"
#include "db/DbError.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <mysql.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace tavisko {

namespace {
QAtomicInteger<int> connectionCounter;
// Connecting to every server of the list together, and each read or write.
constexpr int connectTimeoutSeconds = 30;
// How long a statement sent to one server of a list may go unacknowledged by that
// server's machine before the connection counts as lost.
constexpr unsigned int unacknowledgedTimeoutMs = 5000;

// A server whose machine loses power, or whose network is cut, sends nothing at all:
// no reset, no answer. The read time-out would keep the terminal waiting 30 seconds
// before it turned to the next server. The kernel knows much sooner: the statement's
// bytes go unacknowledged. A server that is merely slow (a lock, a cluster catching
// up) acknowledges them at once, so this never cuts a long statement short.
void limitUnacknowledgedTime(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (handle.metaType() != QMetaType::fromType<MYSQL *>())
        return;
    MYSQL *mysql = *static_cast<MYSQL *const *>(handle.constData());
    const unsigned int timeout = unacknowledgedTimeoutMs;
    if (mysql)
        ::setsockopt(int(mysql_get_socket(mysql)), IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
}
}

namespace {
// Qt's driver sends a date-time that Qt calls invalid as NULL, and Qt calls invalid
// a wall-clock time of the hour the spring night skips. Such a time, stored by
// another tool, must be written and compared as what it is: it goes as its text.
QVariant forDriver(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime && skippedByClock(value.toDateTime())) {
        const QDateTime wallClock = value.toDateTime();
        return wallClock.date().toString(Qt::ISODate) + u' ' + wallClock.time().toString(QStringLiteral("HH:mm:ss"));
    }
    return value;
}
}

Database::Database(const ConnectionSettings &settings)
    : m_settings(settings), m_servers(serverList(settings)),
      m_name(QStringLiteral("tavisko-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

void Database::open()
{
    m_wanted = true;
    ensureOpen();
}

void Database::close()
{
    m_inTransaction = false;
    dropConnection();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QString Database::currentServer() const
{
    if (!isOpen())
        return QString();
    if (!m_settings.socket.isEmpty())
        return m_settings.socket;
    return m_current < 0 ? QString() : m_servers.at(m_current).toString();
}

void Database::dropConnection()
{
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
}

void Database::ensureOpen()
{
    if (isOpen())
        return;
    // Reopening inside a transaction would run its remaining statements outside it.
    // The sentence for a lost connection says all there is to say.
    if (m_inTransaction)
        throw DbError(QString(), 2013);
    connectToFirstAnswering();
}

void Database::connectToFirstAnswering()
{
    // A socket names one local server; the list is for servers over the network.
    const qsizetype count = m_settings.socket.isEmpty() ? m_servers.size() : 1;
    // The whole list shares one time-out, each server getting an equal part of what
    // is left, so that one server that accepts but never answers cannot keep the
    // terminal from the next.
    QDeadlineTimer deadline(connectTimeoutSeconds * 1000);
    for (qsizetype tried = 0;; ++tried) {
        const qsizetype index = (m_next + tried) % count;
        const qint64 share = deadline.remainingTime() / 1000 / (count - tried);
        try {
            connectTo(m_servers.at(index), int(qMax<qint64>(1, share)));
            m_current = index;
            m_next = index;
            return;
        } catch (const DbError &error) {
            dropConnection();
            if (tried + 1 < count && !deadline.hasExpired())
                continue;
            if (count == 1)
                throw;
            QStringList names;
            for (const ServerAddress &server : m_servers)
                names << server.toString();
            // Every server was tried: the user reads which, after what the last one said.
            throw DbError(QStringLiteral("%1: %2").arg(names.join(QStringLiteral(", ")), error.message()), error.code());
        }
    }
}

void Database::connectTo(const ServerAddress &server, int timeoutSeconds)
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    if (!db.isValid())
        throw DbError(QStringLiteral("Het stuurprogramma voor MySQL-databases (QMYSQL) is niet geïnstalleerd."));
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    // A server that accepts the connection but never answers must not hang a
    // terminal: the time-outs bound the connect and every read and write.
    QStringList options = {QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(timeoutSeconds),
                           QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(connectTimeoutSeconds),
                           QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(connectTimeoutSeconds),
                           QStringLiteral("CLIENT_COMPRESS")};
    if (!m_settings.socket.isEmpty()) {
        options << QStringLiteral("UNIX_SOCKET=%1").arg(m_settings.socket);
        db.setHostName(QStringLiteral("localhost"));
    } else {
        db.setHostName(server.host);
        db.setPort(server.port);
    }
    db.setConnectOptions(options.join(u';'));
    if (!db.open())
        fail(QString(), db.lastError());
    // With one server there is nowhere else to go: the 30-second time-outs hold.
    if (m_settings.socket.isEmpty() && m_servers.size() > 1)
        limitUnacknowledgedTime(db);
    QSqlQuery init(db);
    if (!init.exec(QStringLiteral("SET NAMES utf8mb4")))
        fail(QString(), init.lastError());
    for (auto variable = m_sessionVariables.cbegin(); variable != m_sessionVariables.cend(); ++variable)
        setOn(init, variable.key(), variable.value());
    // A cluster node cut off from the majority accepts connections but refuses every
    // statement; it counts as a server that does not answer. A single server does not
    // replicate (wsrep_on is OFF or unknown) and needs no second question.
    if (!init.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'")))
        fail(QString(), init.lastError());
    const auto isOn = [&init] { return init.next() && init.value(1).toString().compare(u"ON", Qt::CaseInsensitive) == 0; };
    m_replicating = false;
    if (!isOn())
        return;
    if (!init.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")))
        fail(QString(), init.lastError());
    if (!isOn()) {
        dropConnection();
        throw DbError(QStringLiteral("%1: WSREP has not yet prepared node for application use").arg(server.toString()), 1047);
    }
    m_replicating = true;
}

void Database::setOn(QSqlQuery &query, const QString &name, const QVariant &value)
{
    if (!query.prepare(QStringLiteral("SET @`%1` = ?").arg(name)))
        fail(QString(), query.lastError());
    query.addBindValue(forDriver(value));
    if (!query.exec())
        fail(QString(), query.lastError());
}

void Database::setSessionVariable(const QString &name, const QVariant &value)
{
    static const QRegularExpression identifier(QStringLiteral("^[a-z_]+$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Ongeldige naam voor een sessievariabele: %1").arg(name));
    if (value.isNull())
        m_sessionVariables.remove(name);
    else
        m_sessionVariables.insert(name, value);
    if (isOpen())
        exec(QStringLiteral("SET @`%1` = ?").arg(name), {value});
}

void Database::fail(const QString &what, const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    QString message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!what.isEmpty())
        message = what + QStringLiteral(": ") + message;
    const DbError dbError(message, ok ? code : 0);
    // Close a connection that is gone, so that the next operation opens a fresh one
    // instead of failing on the dead socket again.
    // The next connect starts at the next server, so that a cluster's other nodes
    // serve while this one is away.
    if (dbError.isServerLost() || (code >= 2000 && code < 3000)) {
        dropConnection();
        if (m_current >= 0 && dbError.isServerLost())
            m_next = (m_current + 1) % m_servers.size();
        m_current = -1;
    }
    throw dbError;
}

QSqlQuery Database::run(const QString &sql, const QVariantList &params)
{
    if (!m_wanted)
        throw DbError(QStringLiteral("De verbinding met de database is niet geopend."));
    ensureOpen();
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant &p : params)
                query.addBindValue(forDriver(p));
            ok = query.exec();
        }
    }
    if (!ok)
        fail(QString(), query.lastError());
    return query;
}

SqlResult Database::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = run(sql, params);

    SqlResult result;
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        const int columns = record.count();
        for (int i = 0; i < columns; ++i)
            result.columns.append(record.fieldName(i));
        if (query.size() > 0)
            result.rows.reserve(query.size());
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row.append(query.value(i));
            result.rows.append(std::move(row));
        }
        if (query.lastError().isValid())
            fail(QString(), query.lastError());
    } else {
        result.rowsAffected = query.numRowsAffected();
        result.lastInsertId = query.lastInsertId();
    }
    return result;
}

template <typename Step>
auto Database::onAnyServer(Step step) -> decltype(step())
{
    // One repeat is enough: its connect already tries every other server in turn.
    for (bool repeated = false;; repeated = true) {
        try {
            return step();
        } catch (const DbError &error) {
            if (m_inTransaction || !error.isServerLost() || repeated)
                throw;
        }
    }
}

SqlResult Database::read(const QString &sql, const QVariantList &params)
{
    return onAnyServer([&] { return exec(sql, params); });
}

void Database::select(const QString &sql, const QVariantList &params, const std::function<void(const QSqlRecord &, int)> &start,
                      const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery query = onAnyServer([&] { return run(sql, params); });
    start(query.record(), query.isSelect() ? query.size() : 0);
    if (!query.isSelect())
        return;
    while (query.next())
        row(query);
    if (query.lastError().isValid())
        fail(QString(), query.lastError());
}

void Database::transaction(const std::function<void(int)> &work, int attempts, OnLostServer onLost, Isolation isolation)
{
    int conflicts = 0;
    qsizetype losses = 0;
    for (int attempt = 0;; ++attempt) {
        // Nothing has happened yet when the begin fails, so it may meet a lost server
        // and go to the next like a read.
        onAnyServer([&] { return begin(isolation); });
        m_inTransaction = true;
        try {
            work(attempt);
            exec(QStringLiteral("COMMIT"));
            m_inTransaction = false;
            return;
        } catch (const DbError &error) {
            rollback();
            if (error.isDeadlock() && ++conflicts < attempts)
                continue;
            // A lost commit may have been written or not; only work that reads
            // again what it relies on may run once more.
            if (error.isServerLost() && onLost == OnLostServer::Repeat && ++losses <= m_servers.size())
                continue;
            throw;
        } catch (...) {
            rollback();
            throw;
        }
    }
}

SqlResult Database::begin(Isolation isolation)
{
    // Said right before the begin: it holds for the next transaction only.
    const auto start = [&] {
        if (isolation == Isolation::ReadCommitted)
            exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        return exec(QStringLiteral("START TRANSACTION"));
    };
    if (!m_replicating)
        return start();
    // A cluster node applies what the others committed a little later. The begin
    // waits until this node has applied everything committed anywhere before it:
    // else a stop that runs again after a conflict can read and reset a stint the
    // winning terminal's stop has just ended, pass certification all the same, and
    // write a second time line for it. Only the begin waits (the server waits for
    // the first statement of a transaction only): a read outside a transaction that
    // waited would stall for as long as the cluster takes to notice a dead node,
    // where the floor's reload must go on at once on the next node.
    exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    const SqlResult begun = start();
    exec(QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
    return begun;
}

void Database::rollback()
{
    if (isOpen()) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // The connection went while rolling back; the server drops the
            // transaction with it.
        }
    }
    m_inTransaction = false;
}

} // namespace tavisko
