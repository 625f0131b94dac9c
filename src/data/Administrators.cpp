/*
 * Keeps the Beheerders table and the defaults record's password in step, through free functions
 * that each take the caller's Database. Reads go through db.read and take no locks. Every write
 * first checks the shape of the name and password, and makes the slow hash before anything is
 * locked. It then locks through lockAll inside one db.transaction, checks against the locked rows,
 * writes, and ends with keepOlderVersionsPassword. Each transaction body clears its result first,
 * so a body that runs again reports only its own outcome.
 */
#include "data/Administrators.h"

#include "core/Text.h"
#include "data/AdminPassword.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <algorithm>

namespace tavisko {

namespace {
// Beheerders.Naam holds this many characters.
constexpr int nameSize = 50;

// An administrator together with his stored hash; the hash stays inside this file and is never
// returned to a caller.
struct Row {
    Administrator administrator;
    QString hash;
};

// What a write checks, locked until its transaction ends: the defaults record, whose
// hash it may replace, and every administrator, so that no other PC adds, renames or
// retires one in between (an empty table is locked too: InnoDB locks the gap).
struct Locked {
    StoredAdminPassword stored;
    QList<Row> rows;

    // Searches the locked rows one by one and returns null for an id that is not among them.
    const Row *find(int id) const
    {
        const auto row = std::find_if(rows.cbegin(), rows.cend(), [id](const Row &r) { return r.administrator.id == id; });
        return row == rows.cend() ? nullptr : &*row;
    }
};

Locked lockAll(Database &db)
{
    // The defaults record is locked before the administrators, and every write takes its locks in
    // this same order.
    Locked locked{lockStoredAdminPassword(db), {}};
    for (const QVariantList &row :
         db.exec(QStringLiteral("SELECT `Id`, `Naam`, `Paswoordhash`, `UitDienst` FROM `Beheerders` ORDER BY `Id` FOR UPDATE"))
             .rows)
        locked.rows << Row{{row.at(0).toInt(), row.at(1).toString(), row.at(3).toDateTime()}, row.at(2).toString()};
    return locked;
}

// An unknown id throws DbError, which ends the transaction body before anything is written.
Administrator lockedFind(const Locked &locked, int id)
{
    const Row *row = locked.find(id);
    if (!row)
        throw DbError(QStringLiteral("Beheerder %1 bestaat niet.").arg(id));
    return row->administrator;
}

// The first administrator in service among `rows` whose password is `typed`.
std::optional<Administrator> matching(const QList<Row> &rows, const QString &typed)
{
    // Rows come ordered by Id, so the lowest Id is tried first. Each check runs the slow hash, so
    // the time grows with every administrator passed over.
    for (const Row &row : rows) {
        if (row.administrator.inService() && adminPasswordHashMatches(row.hash, typed))
            return row.administrator;
    }
    return std::nullopt;
}

QString nameShapeRefusal(const QString &trimmed)
{
    if (trimmed.isEmpty())
        return QStringLiteral("Geef de naam van de beheerder.");
    // The limit counts code points, as the column's size does: 50 characters that include one
    // emoji pass, though they take 51 UTF-16 units.
    if (countChars(trimmed) > nameSize)
        return QStringLiteral("Een naam heeft ten hoogste %1 tekens.").arg(nameSize);
    return {};
}

// The comparison is the server's: the history names an administrator by name, and
// names that differ only in letter case or accents would read as one there.
QString nameTakenRefusal(Database &db, const QString &trimmed, int ownId)
{
    // Only administrators in service compete, so a retired administrator's name may be given
    // again. ownId excludes the administrator being renamed; 0 is passed for a new one.
    const SqlResult same =
        db.exec(QStringLiteral("SELECT `Naam` FROM `Beheerders` WHERE `Naam` = ? AND `Id` <> ? AND `UitDienst` IS NULL LIMIT 1"),
                {trimmed, ownId});
    if (same.rows.isEmpty())
        return {};
    // The message shows the name as stored, which may differ from the typed one in letter case or
    // accents.
    return QStringLiteral("Er is al een beheerder met de naam %1. Kies een andere naam.")
        .arg(same.rows.first().first().toString());
}

QString passwordShapeRefusal(const QString &password)
{
    // "abcdé" has five characters and is refused; six emoji pass, though they take twelve UTF-16
    // units.
    if (countChars(password) < minimumAdministratorPassword)
        return QStringLiteral("Het nieuwe paswoord moet minstens %1 tekens hebben.").arg(minimumAdministratorPassword);
    return {};
}

// The password alone tells who signs in, so it must be nobody else's in service.
QString passwordTakenRefusal(const Locked &locked, const QString &password, int ownId)
{
    for (const Row &row : locked.rows) {
        // Skipping ownId lets an administrator set his own current password again. Passwords of
        // retired administrators may be reused.
        if (row.administrator.id != ownId && row.administrator.inService() && adminPasswordHashMatches(row.hash, password))
            return QStringLiteral("Dit paswoord is al van een andere beheerder. Kies een ander.");
    }
    return {};
}

// The defaults record keeps the hash of the administrator in service longest, for the
// older versions that read their one password there.
void keepOlderVersionsPassword(Database &db, const Locked &locked)
{
    // This read runs inside the write's transaction after the write's own change, so it sees the
    // administrator just added, retired or given a new password.
    const SqlResult first =
        db.exec(QStringLiteral("SELECT `Paswoordhash` FROM `Beheerders` WHERE `UitDienst` IS NULL ORDER BY `Id` LIMIT 1"));
    // With nobody in service, the defaults record is left as it was.
    if (first.rows.isEmpty())
        return;
    const QString hash = first.rows.first().first().toString();
    // Writing only on a difference leaves the record untouched while the same administrator still
    // heads the list.
    if (hash != locked.stored.hash)
        storeAdminPasswordHash(db, hash);
}

Administrator insert(Database &db, const QString &name, const QString &hash)
{
    // The new administrator has no out-of-service time, so inService holds for him.
    const int id = db.exec(QStringLiteral("INSERT INTO `Beheerders` (`Naam`, `Paswoordhash`, `Aangemaakt`) VALUES (?, ?, NOW())"),
                           {name, hash})
                       .lastInsertId.toInt();
    return {id, name, {}};
}

enum class Addition { First, Another };

AdministratorWrite add(Database &db, const QString &name, const QString &password, Addition addition)
{
    const QString trimmed = name.trimmed();
    AdministratorWrite result;
    // Both shape checks run before the slow hash, so a bad name or a short password costs no
    // hashing. The name is checked first, and only its refusal is reported.
    result.refused = nameShapeRefusal(trimmed);
    if (result.refused.isEmpty())
        result.refused = passwordShapeRefusal(password);
    if (!result.refused.isEmpty())
        return result;
    // The slow hash is made before anything is locked.
    const QString hash = adminPasswordHash(password);
    db.transaction([&](int) {
        result = {};
        const Locked locked = lockAll(db);
        // For the first administrator, any row (even a retired one) or any stored password, hashed
        // or plain, means another PC got there first.
        if (addition == Addition::First && (!locked.rows.isEmpty() || locked.stored.kind() != AdminPassword::None)) {
            result.refused = QStringLiteral("Intussen is er op een andere plaats al een beheerder gekozen. Open de "
                                            "parameters opnieuw met zijn paswoord.");
            return;
        }
        // The password is checked for a clash only once the name has passed.
        result.refused = nameTakenRefusal(db, trimmed, 0);
        if (result.refused.isEmpty())
            result.refused = passwordTakenRefusal(locked, password, 0);
        if (!result.refused.isEmpty())
            return;
        result.administrator = insert(db, trimmed, hash);
        keepOlderVersionsPassword(db, locked);
    });
    return result;
}
} // namespace

QList<Administrator> administrators(Database &db)
{
    QList<Administrator> list;
    // IS NOT NULL sorts false first, which puts those in service ahead. Among the retired,
    // UitDienst DESC puts the latest first, and names and then ids break ties.
    for (const QVariantList &row : db.read(QStringLiteral("SELECT `Id`, `Naam`, `UitDienst` FROM `Beheerders` "
                                                          "ORDER BY `UitDienst` IS NOT NULL, `UitDienst` DESC, `Naam`, `Id`"))
                                       .rows)
        list << Administrator{row.at(0).toInt(), row.at(1).toString(), row.at(2).toDateTime()};
    return list;
}

bool administratorToChoose(Database &db)
{
    // A single row in Beheerders, in service or not, settles the answer without reading the
    // defaults record.
    if (!db.read(QStringLiteral("SELECT 1 FROM `Beheerders` LIMIT 1")).rows.isEmpty())
        return false;
    return lockStoredAdminPassword(db).kind() == AdminPassword::None;
}

std::optional<Administrator> identifyAdministrator(Database &db, const QString &typed)
{
    QList<Row> inService;
    // This first pass reads without locks; a match needs no transaction.
    for (const QVariantList &row :
         db.read(QStringLiteral("SELECT `Id`, `Naam`, `Paswoordhash` FROM `Beheerders` WHERE `UitDienst` IS NULL ORDER BY `Id`"))
             .rows)
        inService << Row{{row.at(0).toInt(), row.at(1).toString(), {}}, row.at(2).toString()};
    // Once anyone is in service, the old defaults password no longer signs in by itself.
    if (!inService.isEmpty())
        return matching(inService, typed);

    // No administrator yet: the workshop's one password of before makes the first.
    std::optional<Administrator> found;
    db.transaction([&](int) {
        found.reset();
        const Locked locked = lockAll(db);
        // Another PC made him in the meantime.
        if (!locked.rows.isEmpty()) {
            found = matching(locked.rows, typed);
            return;
        }
        if (!locked.stored.matches(typed))
            return;
        // A stored hash is reused as it is; a plain password is hashed here, inside the
        // transaction.
        found = insert(db, firstAdministratorName,
                       locked.stored.kind() == AdminPassword::Hashed ? locked.stored.hash : adminPasswordHash(typed));
        // After a plain password, the new hash differs from the empty stored one, so it is written
        // to the defaults record, and A1_15 gets random text in place of the plain password.
        keepOlderVersionsPassword(db, locked);
    });
    return found;
}

AdministratorWrite chooseFirstAdministrator(Database &db, const QString &name, const QString &password)
{
    return add(db, name, password, Addition::First);
}

AdministratorWrite addAdministrator(Database &db, const QString &name, const QString &password)
{
    return add(db, name, password, Addition::Another);
}

AdministratorWrite renameAdministrator(Database &db, int id, const QString &name)
{
    const QString trimmed = name.trimmed();
    AdministratorWrite result;
    result.refused = nameShapeRefusal(trimmed);
    if (!result.refused.isEmpty())
        return result;
    db.transaction([&](int) {
        result = {};
        const Locked locked = lockAll(db);
        // lockedFind throws for an unknown id before any name check runs.
        Administrator administrator = lockedFind(locked, id);
        // Excluding the own id lets a rename that only changes letter case pass.
        result.refused = nameTakenRefusal(db, trimmed, id);
        if (!result.refused.isEmpty())
            return;
        // The hash is unchanged, so the defaults record needs no update.
        db.exec(QStringLiteral("UPDATE `Beheerders` SET `Naam` = ? WHERE `Id` = ?"), {trimmed, id});
        administrator.name = trimmed;
        result.administrator = administrator;
    });
    return result;
}

AdministratorWrite retireAdministrator(Database &db, int id, int signedIn)
{
    AdministratorWrite result;
    db.transaction([&](int) {
        result = {};
        const Locked locked = lockAll(db);
        result.administrator = lockedFind(locked, id);
        // An administrator who is already out comes back with an empty refusal, and nothing is
        // written.
        if (!result.administrator.inService())
            return;
        if (id == signedIn) {
            result.refused = QStringLiteral("U kan uzelf niet uit dienst zetten. Een andere beheerder kan dat.");
            return;
        }
        // Counting the locked rows means two PCs retiring different administrators at once cannot
        // both pass and leave nobody in service.
        const auto inService =
            std::count_if(locked.rows.cbegin(), locked.rows.cend(), [](const Row &row) { return row.administrator.inService(); });
        if (inService == 1) {
            result.refused =
                QStringLiteral("%1 is de laatste beheerder in dienst. Er moet er altijd een blijven die de parameters "
                               "kan openen.")
                    .arg(result.administrator.name);
            return;
        }
        db.exec(QStringLiteral("UPDATE `Beheerders` SET `UitDienst` = NOW() WHERE `Id` = ?"), {id});
        // The time is read back so that the returned value is the server's NOW() rather than this
        // PC's clock.
        result.administrator.outOfService = db.exec(QStringLiteral("SELECT `UitDienst` FROM `Beheerders` WHERE `Id` = ?"), {id})
                                                .rows.first()
                                                .first()
                                                .toDateTime();
        // Retiring the lowest Id in service moves the defaults hash to the next administrator in
        // Id order.
        keepOlderVersionsPassword(db, locked);
    });
    return result;
}

AdministratorWrite changeOwnPassword(Database &db, int id, const QString &current, const QString &password)
{
    AdministratorWrite result;
    result.refused = passwordShapeRefusal(password);
    if (!result.refused.isEmpty())
        return result;
    // The hash is made before the transaction, even when the current password then turns out to be
    // wrong.
    const QString hash = adminPasswordHash(password);
    db.transaction([&](int) {
        result = {};
        const Locked locked = lockAll(db);
        const Row *own = locked.find(id);
        if (!own)
            throw DbError(QStringLiteral("Beheerder %1 bestaat niet.").arg(id));
        // A retired administrator gets the same refusal as a wrong password.
        if (!own->administrator.inService() || !adminPasswordHashMatches(own->hash, current)) {
            result.refused = QStringLiteral("Het huidige paswoord klopt niet.");
            return;
        }
        // The own id is excluded, so the new password may equal the current one.
        result.refused = passwordTakenRefusal(locked, password, id);
        if (!result.refused.isEmpty())
            return;
        db.exec(QStringLiteral("UPDATE `Beheerders` SET `Paswoordhash` = ? WHERE `Id` = ?"), {hash, id});
        result.administrator = own->administrator;
        keepOlderVersionsPassword(db, locked);
    });
    return result;
}

} // namespace tavisko
