/*
 * Reads, checks and writes the administrator password of the first defaults record, which is
 * either a libsodium password string in Paswoordhash or plain text in A1_15. Hashing and checking
 * both start libsodium on first use. Storing a hash also overwrites A1_15 with random letters and
 * digits, and creates the defaults record first when there is none.
 */
#include "data/AdminPassword.h"

#include "data/Schema.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QRandomGenerator>

#include <sodium.h>

namespace tavisko {

namespace {
void requireSodium()
{
    // sodium_init returns 0 when it starts and 1 when it had already started, so only a negative
    // result is a failure. The static runs it once, and after a failure every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("De versleuteling van het paswoord kan niet starten."));
}

// Fifteen letters and digits drawn by the system: what older versions find in A1_15.
QString untypeable()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString text;
    for (int i = 0; i < 15; ++i)
        text += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return text;
}
}

AdminPassword StoredAdminPassword::kind() const
{
    // A hash wins over plain text, so a record that holds both is checked by its hash.
    if (!hash.isEmpty())
        return AdminPassword::Hashed;
    return plain.isEmpty() ? AdminPassword::None : AdminPassword::Plain;
}

bool StoredAdminPassword::matches(const QString &typed) const
{
    switch (kind()) {
    case AdminPassword::Hashed:
        return adminPasswordHashMatches(hash, typed);
    case AdminPassword::Plain:
        return typed == plain;
    case AdminPassword::None:
        break;
    }
    return false;
}

StoredAdminPassword lockStoredAdminPassword(Database &db)
{
    // This locks only the record with the lowest Id. With no record, the empty result gives kind
    // None.
    const SqlResult stored =
        db.exec(QStringLiteral("SELECT `Paswoordhash`, `A1_15` FROM `Default` ORDER BY `Id` LIMIT 1 FOR UPDATE"));
    if (stored.rows.isEmpty())
        return {};
    return {stored.rows.first().at(0).toString(), stored.rows.first().at(1).toString()};
}

void storeAdminPasswordHash(Database &db, const QString &hash)
{
    const auto store = [&] {
        // A new random text every time: a record that holds a password always changes.
        return db
            .exec(QStringLiteral("UPDATE `Default` SET `Paswoordhash` = ?, `A1_15` = ? ORDER BY `Id` LIMIT 1"),
                  {hash, untypeable()})
            .rowsAffected;
    };
    // Zero rows affected means there is no defaults record, because the fresh random A1_15 always
    // differs from the stored one. A workshop is then prepared and the same hash is written again.
    if (store() == 0) {
        prepareNewWorkshop(db, QString());
        store();
    }
}

QString adminPasswordHash(const QString &password)
{
    requireSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("Er is te weinig geheugen om het paswoord te versleutelen."));
    // A libsodium password string is ASCII, so Latin-1 reads it back unchanged.
    return QString::fromLatin1(hash);
}

bool adminPasswordHashMatches(const QString &hash, const QString &password)
{
    requireSodium();
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace tavisko
