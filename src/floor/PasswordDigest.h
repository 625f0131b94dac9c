#pragma once

#include <QString>

namespace tavisko {

// A password kept so that it can be checked but not read back: PBKDF2 with SHA-256
// and a random salt, written "pbkdf2-sha256$<iterations>$<salt>$<key>" (base 64).
// The floor keeps only these, on disk and on screen; the database holds the
// passwords as the office types them.
QString passwordDigest(const QString &password);
// Whether `typed` is the password a digest was made of; false for anything that is
// not such a digest.
bool passwordMatches(const QString &typed, const QString &digest);

} // namespace tavisko
