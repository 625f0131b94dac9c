#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavisko {

class Database;

// The office's administrators (Beheerders): each has a name and a password of his
// own, and the password alone tells who he is, so no two in service share one. An
// administrator who leaves is put out of service, never deleted: the history of the
// time lines keeps naming him. Free functions without state; the caller owns the
// connection. Every write is one transaction that first locks the defaults record and
// every administrator, so that two office PCs at once never both pass a check that
// only one of them may pass. Each write also keeps in the defaults record the hash
// of the administrator in service longest (see AdminPassword): an older version of the
// program on another terminal then still opens with his password, and with no
// password of an administrator out of service.

struct Administrator {
    int id = 0;
    QString name;
    // When he was put out of service; invalid while in service.
    QDateTime outOfService;

    bool inService() const { return !outOfService.isValid(); }
};

// The outcome of a write: the administrator as written, or why nothing was written.
struct AdministratorWrite {
    Administrator administrator;
    QString refused;
};

// The shortest password taken, in characters.
inline constexpr int minimumAdministratorPassword = 6;
// The name the administrator gets who had the workshop's one password before there
// were named ones.
inline const QString firstAdministratorName = QStringLiteral("Beheerder");

// Every administrator: those in service first, by name; then those who left, the
// latest first.
QList<Administrator> administrators(Database &db);

// Whether the office has no administrator yet and no password of an older version
// either: the first entry then chooses a name and a password.
bool administratorToChoose(Database &db);

// The administrator in service whose password is `typed`; none when none matches.
// Before there is any administrator, the password of an older version stored in the
// defaults record makes whoever types it the first administrator, named
// firstAdministratorName, with that password (hashed, if it was kept plain). Each
// administrator's hash is checked in turn: a few tenths of a second in all for a
// handful of them.
std::optional<Administrator> identifyAdministrator(Database &db, const QString &typed);

// The first administrator, chosen where administratorToChoose holds; refused when
// meanwhile another PC chose one. Otherwise as addAdministrator.
AdministratorWrite chooseFirstAdministrator(Database &db, const QString &name, const QString &password);

// A new administrator in service. The name is trimmed, required, and not that of
// another administrator in service as the server compares names; the password has at
// least minimumAdministratorPassword characters and is no other one's in service.
AdministratorWrite addAdministrator(Database &db, const QString &name, const QString &password);

// Administrator `id` renamed, under the rules of a new name. The time lines' history
// keeps the name he had when he changed them.
AdministratorWrite renameAdministrator(Database &db, int id, const QString &name);

// Administrator `id` out of service from now on, by `signedIn`; refused for oneself and
// for the last one in service. Nothing is written for one already out.
AdministratorWrite retireAdministrator(Database &db, int id, int signedIn);

// Administrator `id`'s own password changed, after his current one, under the rules
// of a new password.
AdministratorWrite changeOwnPassword(Database &db, int id, const QString &current, const QString &password);

} // namespace tavisko
