#pragma once

#include "data/Punch.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavisko {

// The terminal's own file of punches, on its own disk: every punch is written here
// first, durably (the write has reached the disk when add() returns, also across a
// power cut), and leaves the list of pending punches only once the database has
// settled it. The same file keeps the floor's last known tables (employees with their
// passwords as digests only, projects, categories, defaults), so that a terminal
// started while no server answers can show its floor and check passwords.
//
// One object per thread: each opens its own connection to the file, named
// `connection`; SQLite lets one thread write while another reads. Throws DbError when
// the file cannot be opened, read or written.
class PunchJournal {
public:
    enum class Writes {
        Durable, // on the disk when the call returns: the screen's punches
        // May be lost with the last moments before a power cut: the worker's notes that
        // a punch is settled. A lost note costs nothing, since the punch applied again
        // finds itself in the database.
        Relaxed,
    };

    PunchJournal(const QString &path, QString connection, Writes writes = Writes::Durable);
    ~PunchJournal();
    PunchJournal(const PunchJournal &) = delete;
    PunchJournal &operator=(const PunchJournal &) = delete;

    void add(const Punch &punch);
    // The punches the database has not settled, in the order they were pressed.
    QList<Punch> pending() const;
    // The punch has been applied or set aside; it stays in the file, no longer pending,
    // with its outcome, for a month.
    void settle(const QString &punchId, const PunchResult &result);

    // The rows of one of the floor's tables, as last read from the database.
    void keep(const QString &table, const QList<QVariantList> &rows);
    std::optional<QList<QVariantList>> kept(const QString &table) const;

private:
    void exec(const QString &sql, const QVariantList &params = {}) const;

    QString m_connection;
};

} // namespace tavisko
