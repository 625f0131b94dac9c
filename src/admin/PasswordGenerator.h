#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tavisko {

class Database;

// New employee passwords, as the administration window's "Genereer paswoord" gives
// them: characters drawn one by one from an alphabet without 0, I and O, which a
// person reading a name card would mistake for one another. Free functions without
// state; the caller owns the connection.

// The alphabet of generated passwords; a draw is an index into it.
inline constexpr QStringView passwordAlphabet = u"123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr int passwordLength = 8;
// How many passwords giveNewPassword draws before it gives up on finding a free one.
inline constexpr int passwordDraws = 100;

// A source of uniformly drawn numbers in 0 .. bound-1. Tests inject their own.
using RandomBelow = std::function<int(int bound)>;

// The operating system's randomness, so that no two runs of the program draw the
// same passwords. Safe to use from any thread.
RandomBelow systemRandom();

// `count` characters of the alphabet, each drawn from `random` in drawing order.
QString randomPassword(int count, const RandomBelow &random = systemRandom());

// Locks every employee row until the transaction ends, so that two workstations that
// check a name or draw a password at once queue; returns the employees' ids.
QList<int> lockEmployees(Database &db);

// A password of passwordLength characters that no employee holds, checked against
// the stored rows, which the transaction must have locked (lockEmployees). Throws
// DbError when none was free in passwordDraws draws.
QString freePassword(Database &db, const RandomBelow &random = systemRandom());

// Gives employee `userId` a new password of passwordLength characters that no
// employee holds (his own old one counts as held), checked against the stored rows
// and written in one transaction, so that two workstations generating at once never
// give one password to two employees. Returns the password. Throws DbError when the
// employee does not exist, when no free password was drawn in passwordDraws draws,
// or when the database fails.
QString giveNewPassword(Database &db, int userId, const RandomBelow &random = systemRandom());

} // namespace tavisko
