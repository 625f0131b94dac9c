#pragma once

#include "db/ConnectionSettings.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSqlQuery;
class QSqlRecord;

namespace tavisko {

// The rows and counts of one executed statement, read whole so that no driver
// cursor stays open between two operations.
struct SqlResult {
    QStringList columns;
    QList<QVariantList> rows;
    qint64 rowsAffected = 0;
    QVariant lastInsertId;
};

// One connection over the MySQL client protocol, owned by whoever creates it (the
// data module, a test, a benchmark). Every statement goes through exec(), read() or
// select() with bound parameters.
//
// The settings may name several servers (the nodes of a cluster). The connection goes
// to the first that answers; when it is lost, the next operation tries the list again
// from the next server on, all servers together within the connect time-out. A lost
// connection fails the operation that met it with a DbError; it is never reconnected
// silently inside a statement or a transaction, since that would drop the open
// transaction and let a later commit report lost writes as saved. Only operations
// that are safe to run twice run again on the next server: reads (read(), select(),
// and a transaction's begin) and a transaction whose caller asks for it.
class Database {
public:
    // What a transaction does when its server is lost before it committed.
    enum class OnLostServer {
        Fail,   // the caller gets the error; nothing is repeated
        Repeat, // the work runs again on the next server: only for work that finds
                // out itself whether an earlier run already committed
    };

    explicit Database(const ConnectionSettings &settings);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Throws DbError with the driver's message when no server can be reached.
    void open();
    void close();
    bool isOpen() const;

    // Any statement; never repeated.
    SqlResult exec(const QString &sql, const QVariantList &params = {});
    // A statement that only reads. Outside a transaction it runs again on the next
    // server when its server is lost.
    SqlResult read(const QString &sql, const QVariantList &params = {});

    // Runs a statement that only reads and hands each row to `row` while the driver
    // reads it, for a caller that keeps the values in a form of its own: a large result
    // is then never held twice, once as a SqlResult and once in the caller's form.
    // `start` gets the columns (names and value types) and the number of rows (-1 when
    // the driver cannot tell) before the first row. Repeated as read() when the
    // server is lost before the first row; failures as exec.
    void select(const QString &sql, const QVariantList &params,
                const std::function<void(const QSqlRecord &columns, int rows)> &start,
                const std::function<void(const QSqlQuery &row)> &row);

    // What a transaction sees of other connections' commits, and what its searches lock.
    enum class Isolation {
        RepeatableRead, // the server's default: one snapshot; searches lock the gaps too
        ReadCommitted,  // each statement reads what is committed; a search locks only
                        // the rows it changes, never a gap, so inserts never wait on it
    };

    // Runs work inside one transaction and commits. On a deadlock or a cluster's
    // certification failure the transaction is rolled back and work runs again, at
    // most `attempts` times in all; a lost server as `onLost` says, at most once per
    // server; any other failure rolls back and is rethrown. work gets the attempt
    // number, from 0: a later attempt must read again what it relies on.
    void transaction(const std::function<void(int attempt)> &work, int attempts = 3, OnLostServer onLost = OnLostServer::Fail,
                     Isolation isolation = Isolation::RepeatableRead);
    bool inTransaction() const { return m_inTransaction; }
    // A user variable of the session (@name; lower-case letters and underscores), set
    // now when connected and again on every new connection, so that the server's
    // triggers find it whichever connection or server a statement runs on. A null
    // value unsets it. Throws DbError when the server refuses it.
    void setSessionVariable(const QString &name, const QVariant &value);

    const ConnectionSettings &settings() const { return m_settings; }
    // The server in use ("host:port", or the socket's path); empty when not connected.
    QString currentServer() const;

private:
    void ensureOpen();
    void connectToFirstAnswering();
    void connectTo(const ServerAddress &server, int timeoutSeconds);
    void dropConnection();
    // START TRANSACTION at `isolation`, on a cluster node once the node has caught up.
    SqlResult begin(Isolation isolation);
    void rollback();
    // Runs `step` once more when its server is lost, outside a transaction; the
    // repeat connects to the next server that answers.
    template <typename Step>
    auto onAnyServer(Step step) -> decltype(step());
    // `sql` prepared and executed forward-only with `params` bound by position.
    QSqlQuery run(const QString &sql, const QVariantList &params);
    [[noreturn]] void fail(const QString &what, const QSqlError &error);
    void setOn(QSqlQuery &query, const QString &name, const QVariant &value);

    ConnectionSettings m_settings;
    QList<ServerAddress> m_servers;
    QString m_name;
    // The server connected to, and where the next connect starts.
    qsizetype m_current = -1;
    qsizetype m_next = 0;
    bool m_wanted = false;
    bool m_inTransaction = false;
    QHash<QString, QVariant> m_sessionVariables;
    // The server is a node of a cluster (it replicates).
    bool m_replicating = false;
};

} // namespace tavisko
