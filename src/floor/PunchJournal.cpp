/*
 * Keeps a terminal's punches and its last read tables in one SQLite file, reached through a named
 * connection. The constructor opens the file, sets write-ahead logging and the sync level, creates
 * both tables, and drops punches settled more than 31 days ago. add writes a pending row, settle
 * stamps it with a time and an outcome, and pending reads back the unsettled rows in seq order.
 * keep and kept store each table's rows as one QDataStream blob under the table's name.
 */
#include "floor/PunchJournal.h"

#include "db/DbError.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tavisko {

namespace {
// A settled punch is kept this long: the database holds it for good.
constexpr int keptDays = 31;

QSqlDatabase connection(const QString &name)
{
    // With open set to false, this returns the connection the constructor registered under this
    // name without opening it again.
    return QSqlDatabase::database(name, false);
}

[[noreturn]] void fail(const QSqlError &error)
{
    // Every failure of the file becomes a DbError carrying the driver's text, the one kind of
    // failure the callers catch.
    throw DbError(QStringLiteral("Het prikbestand van deze terminal kan niet worden gebruikt: %1").arg(error.text()));
}

// Prepares, binds the parameters positionally in list order, executes, and returns the query so
// that callers can step through its rows.
QSqlQuery run(const QString &name, const QString &sql, const QVariantList &params)
{
    QSqlQuery query(connection(name));
    if (!query.prepare(sql))
        fail(query.lastError());
    for (const QVariant &param : params)
        query.addBindValue(param);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

// A stored wall-clock time, without an offset: as the employee's record holds it.
const QString wallClockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

QVariant text(const QString &value)
{
    // A null string is bound as an empty text value instead, so that the column holds text.
    return value.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(value);
}
}

PunchJournal::PunchJournal(const QString &path, QString connectionName, Writes writes) : m_connection(std::move(connectionName))
{
    // Creates any missing folders, so that the first start on a fresh disk can make the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Another connection may hold the file for a moment while it writes.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        fail(db.lastError());
    // Readers of one thread never wait on the writer of another; a durable commit has
    // synced the write-ahead log, a relaxed one leaves that to the next checkpoint.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(writes == Writes::Durable ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=NORMAL"));
    // seq grows with each insert and gives the press order that pending sorts by; id is UNIQUE, so
    // adding a punch whose id is already present fails.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS punches (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
                        "kind TEXT NOT NULL, pressed INTEGER NOT NULL, user_id INTEGER, user_name TEXT, projectnummer TEXT, "
                        "projectnaam TEXT, omschrijving TEXT, cat_id INTEGER, werkbeurt TEXT, seen INTEGER NOT NULL, "
                        "seen_werkbeurt TEXT, seen_start TEXT, articles TEXT, settled INTEGER, outcome TEXT, reason TEXT)"));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kept (name TEXT PRIMARY KEY, rows BLOB NOT NULL)"));
    // 31 days is 31 * 24 * 3600 * 1000 = 2,678,400,000 ms, more than an int holds, hence the
    // qint64. Rows with settled still NULL are pending and are never deleted here.
    exec(QStringLiteral("DELETE FROM punches WHERE settled IS NOT NULL AND settled < ?"),
         {QDateTime::currentMSecsSinceEpoch() - qint64(keptDays) * 24 * 3600 * 1000});
}

PunchJournal::~PunchJournal()
{
    // Closes and unregisters the named connection, so that the name can be added again later.
    connection(m_connection).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void PunchJournal::exec(const QString &sql, const QVariantList &params) const
{
    run(m_connection, sql, params);
}

void PunchJournal::add(const Punch &punch)
{
    // The press time as an instant: a wall-clock time alone would lose which of the
    // autumn night's two hours was meant.
    exec(QStringLiteral(
             "INSERT INTO punches (id, kind, pressed, user_id, user_name, projectnummer, projectnaam, omschrijving, "
             "cat_id, werkbeurt, seen, seen_werkbeurt, seen_start, articles) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {punch.id, punchKindName(punch.kind), punch.pressed.toMSecsSinceEpoch(), punch.userId, text(punch.userName),
          text(punch.projectnummer), text(punch.projectnaam), text(punch.omschrijving), punch.catId, text(punch.werkbeurt),
          punch.seen ? 1 : 0, punch.seen ? text(punch.seen->werkbeurt) : QVariant(),
          punch.seen && !punch.seen->start.isNull() ? QVariant(punch.seen->start.toDateTime().toString(wallClockFormat))
                                                    : QVariant(),
          text(punch.articles)});
}

QList<Punch> PunchJournal::pending() const
{
    QSqlQuery query =
        run(m_connection,
            QStringLiteral("SELECT id, kind, pressed, user_id, user_name, projectnummer, projectnaam, omschrijving, "
                           "cat_id, werkbeurt, seen, seen_werkbeurt, seen_start, articles FROM punches "
                           "WHERE settled IS NULL ORDER BY seq"),
            {});
    QList<Punch> punches;
    while (query.next()) {
        Punch punch;
        punch.id = query.value(0).toString();
        // A kind name that is not recognised reads back as Start.
        punch.kind = punchKindFromName(query.value(1).toString()).value_or(PunchKind::Start);
        punch.pressed = QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong());
        punch.userId = query.value(3).toInt();
        punch.userName = query.value(4).toString();
        punch.projectnummer = query.value(5).toString();
        punch.projectnaam = query.value(6).toString();
        punch.omschrijving = query.value(7).toString();
        punch.catId = query.value(8).toInt();
        punch.werkbeurt = query.value(9).toString();
        // Only a row flagged 1 rebuilds the seen reference, taking its user id from the punch; a
        // NULL start stays an invalid QVariant.
        if (query.value(10).toInt() == 1) {
            const QVariant start = query.value(12).isNull()
                ? QVariant()
                : QVariant(QDateTime::fromString(query.value(12).toString(), wallClockFormat));
            punch.seen = StintRef{punch.userId, query.value(11).toString(), start};
        }
        punch.articles = query.value(13).toString();
        punches << punch;
    }
    return punches;
}

void PunchJournal::settle(const QString &punchId, const PunchResult &result)
{
    // The settled time is in ms since the epoch, the same scale as the constructor's 31-day
    // cutoff.
    exec(QStringLiteral("UPDATE punches SET settled = ?, outcome = ?, reason = ? WHERE id = ?"),
         {QDateTime::currentMSecsSinceEpoch(), outcomeText(result.outcome), text(result.reason), punchId});
}

void PunchJournal::keep(const QString &table, const QList<QVariantList> &rows)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << rows;
    // name is the primary key, so each keep replaces the table's earlier rows.
    exec(QStringLiteral("INSERT OR REPLACE INTO kept (name, rows) VALUES (?, ?)"), {table, data});
}

std::optional<QList<QVariantList>> PunchJournal::kept(const QString &table) const
{
    QSqlQuery query = run(m_connection, QStringLiteral("SELECT rows FROM kept WHERE name = ?"), {table});
    // No row means the table was never kept, which is told apart from an empty list that was kept.
    if (!query.next())
        return std::nullopt;
    QList<QVariantList> rows;
    QDataStream in(query.value(0).toByteArray());
    in >> rows;
    return rows;
}

} // namespace tavisko
