#include "admin/PasswordGenerator.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QRandomGenerator>

namespace tavisko {

RandomBelow systemRandom()
{
    return [](int bound) { return int(QRandomGenerator::system()->bounded(bound)); };
}

QString randomPassword(int count, const RandomBelow &random)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(passwordAlphabet.at(random(int(passwordAlphabet.size()))));
    return text;
}

QList<int> lockEmployees(Database &db)
{
    // Paswoord has no index, and a locking read with a condition on it would keep its
    // row locks only under REPEATABLE READ: READ COMMITTED releases the locks of rows
    // that do not match, and with them the guard. A locking read without a condition
    // matches every row, so it holds every employee row until commit at any isolation
    // level. A second writer blocks here until the first has committed; both scan in
    // key order, so they queue rather than deadlock, and a deadlock with other writers
    // is retried by transaction(). On a multi-primary cluster row locks are local to a
    // node: there, these writes must go through one node for this to hold.
    const SqlResult locked = db.exec(QStringLiteral("SELECT Id FROM Users FOR UPDATE"));
    QList<int> ids;
    for (const QVariantList &row : locked.rows)
        ids << row.first().toInt();
    return ids;
}

QString freePassword(Database &db, const RandomBelow &random)
{
    for (int draw = 0; draw < passwordDraws; ++draw) {
        const QString password = randomPassword(passwordLength, random);
        // A locking read sees the latest committed rows, whatever snapshot the
        // transaction holds. The comparison is byte for byte, as the terminal compares
        // a typed password: the table's collation would call "abc" and "ABC" the same.
        const SqlResult holders =
            db.exec(QStringLiteral("SELECT Id FROM Users WHERE CAST(Paswoord AS BINARY) = ? LIMIT 1 FOR UPDATE"), {password});
        if (holders.rows.isEmpty())
            return password;
    }
    throw DbError(QStringLiteral("Geen vrij paswoord gevonden na %1 trekkingen.").arg(passwordDraws));
}

QString giveNewPassword(Database &db, int userId, const RandomBelow &random)
{
    QString password;
    db.transaction([&](int) {
        // Two generators must not both find a password free and then both write it.
        if (!lockEmployees(db).contains(userId))
            throw DbError(QStringLiteral("Werknemer %1 bestaat niet.").arg(userId));
        password = freePassword(db, random);
        db.exec(QStringLiteral("UPDATE Users SET Paswoord = ? WHERE Id = ?"), {password, userId});
    });
    return password;
}

} // namespace tavisko
