#pragma once

#include <QString>

namespace tavisko {

class Database;
class Dataset;

// The administrator password that guards the administration, kept in the defaults
// record as a salted slow hash (Argon2id in libsodium's password string, which holds
// the algorithm, its costs, the salt and the hash), never in plain text. A workshop of
// an older version may still hold it in plain text in A1_15: it is taken as it is
// once more, and replaced by its hash then.

enum class AdminPassword {
    None,  // a new workshop: the first entry chooses one
    Plain, // left by an older version
    Hashed,
};

// Which password the current record of the defaults holds.
AdminPassword storedAdminPassword(const Dataset &defaults);

// Whether `typed` is the administrator password, exactly (letter case counts, nothing
// is trimmed); never without a stored password.
bool adminPasswordMatches(const Dataset &defaults, const QString &typed);

// Stores the hash of `password` in the first defaults record and puts in A1_15, where
// older versions of the program look, a random text nobody can type, so that they open
// the administration neither with the old password nor with an empty one. A database
// without a defaults record gets one first, as a new workshop does.
void storeAdminPassword(Database &db, const QString &password);

// A new salted hash of `password`, and whether a stored hash is that of `password`.
QString adminPasswordHash(const QString &password);
bool adminPasswordHashMatches(const QString &hash, const QString &password);

} // namespace tavisko
