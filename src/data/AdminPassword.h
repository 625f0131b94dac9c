#pragma once

#include <QString>

namespace tavisko {

class Database;

// The administrator password as the defaults record keeps it for the versions of this
// program before named administrators: a salted slow hash (Argon2id in libsodium's
// password string, which holds the algorithm, its costs, the salt and the hash) in
// Paswoordhash, never in plain text. A workshop of a still older version may hold it
// in plain text in A1_15: it is taken as it is once more, and replaced by its hash
// then. The hashes of the named administrators are made and checked the same way.

enum class AdminPassword {
    None,  // a new workshop: the first entry chooses one
    Plain, // left by an older version
    Hashed,
};

// The password the first defaults record holds: its hash, or the plain text in A1_15.
struct StoredAdminPassword {
    QString hash;
    QString plain;

    AdminPassword kind() const;
    // Whether `typed` is that password, exactly (letter case counts, nothing is
    // trimmed); never without one.
    bool matches(const QString &typed) const;
};

// The password of the first defaults record, which is locked until the transaction
// this runs in ends; none without a defaults record.
StoredAdminPassword lockStoredAdminPassword(Database &db);

// Stores `hash` in the first defaults record and puts in A1_15, where older versions
// of the program look, a random text nobody can type, so that they open the
// administration neither with an old password nor with an empty one. A database
// without a defaults record gets one first, as a new workshop does.
void storeAdminPasswordHash(Database &db, const QString &hash);

// A new salted hash of `password`, and whether a stored hash is that of `password`.
QString adminPasswordHash(const QString &password);
bool adminPasswordHashMatches(const QString &hash, const QString &password);

} // namespace tavisko
