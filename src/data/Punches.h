#pragma once

#include "data/Punch.h"
#include "data/Stints.h"

#include <functional>

namespace tavisko {

class Database;

// Applies the floor's punches to the record, each in one transaction that reads the
// employee under a lock and decides on what is stored then, at the punch's press time:
//
//   start    idle, no later stop stored      a start at the press
//            idle, stopped after the press   set aside: he worked elsewhere since
//            working, started before it      a switch (or a restart on the same project)
//            working, started after it       set aside: a later start elsewhere stands
//   stop     working, started before it      the stint's time line, stopping at the press
//            working, started after it       set aside: a later start elsewhere stands
//            idle, shown working             set aside: stopped elsewhere meanwhile
//            idle, shown idle                nothing to do
//   stop all each employee at work who started before the press is stopped at it
//   booking  its stint runs                  onto the employee's record
//            its stint has ended             onto the stint's time line
//            its stint is nowhere            set aside
//
// The punch's identity and outcome go into the table Prikken in the same transaction:
// a punch met again (its answer was lost, or the terminal died before it noted the
// commit) finds itself there and keeps the outcome it had. Borrows the connection.
class Punches {
public:
    Punches(Database &db, QString terminal);

    // Throws DbError when the server could not decide; nothing was written then, or
    // everything was and the same punch applied again finds it so.
    PunchResult apply(const Punch &punch);
    // Records the punch as set aside, for `reason`, unless it was recorded before (then
    // its outcome stands); for a punch the server refuses to apply.
    PunchResult setAside(const Punch &punch, const QString &reason);

    // The outcome stored for a punch, when it has been applied.
    std::optional<PunchResult> recorded(const QString &punchId);

private:
    // Runs `outcome` and records what it gives, in one transaction, unless the punch
    // was recorded before.
    PunchResult once(const Punch &punch, const std::function<PunchResult()> &outcome);
    PunchResult decide(const Punch &punch);
    PunchResult start(const Punch &punch);
    PunchResult stop(const Punch &punch);
    PunchResult stopAll(const Punch &punch);
    PunchResult book(const Punch &punch);
    // Whether the employee's last time line stops after `moment`.
    std::optional<QDateTime> stoppedAfter(int userId, const QDateTime &moment);
    void record(const Punch &punch, const PunchResult &result);

    Database &m_db;
    Stints m_stints;
    QString m_terminal;
};

} // namespace tavisko
