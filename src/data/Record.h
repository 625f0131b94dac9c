#pragma once

#include <QString>

namespace tavisko {

class Database;

// The time lines as a record of working time: the server's triggers write every change
// of a line into its history, naming the administrator and the reason this program
// gives them through two variables of the connection's session.

// The administrator who works through `db` from now on, named in the history of every
// line changed through it; an empty name names nobody (the history then names the
// database account alone). Kept across reconnections.
void setAdministrator(Database &db, const QString &name);

// The reason for the changes made through `db` while it lives, kept in their history.
// A change made without one has none.
class ChangeReason {
public:
    ChangeReason(Database &db, const QString &reason);
    ~ChangeReason();
    ChangeReason(const ChangeReason &) = delete;
    ChangeReason &operator=(const ChangeReason &) = delete;

private:
    Database &m_db;
};

} // namespace tavisko
