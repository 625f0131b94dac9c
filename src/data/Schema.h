#pragma once

#include <QString>

namespace tavisko {

class Database;

// The stored data's version that this program is written for. Version 1 is the six
// tables; every later version only adds to the one before it (tables, columns that
// may stay empty, indexes), so that older data keeps its meaning and terminals of an
// older version keep working beside newer ones.
constexpr int schemaVersion = 8;

// Brings the database up to schemaVersion: creates the six tables where they are
// absent, then adds what each later version brings where it is not there yet, and
// records the versions in the table Schemaversie. Changes nothing that exists; safe
// to run twice, and while terminals work on the database.
void applySchema(Database &db);

// The company name a new workshop starts with when its installer gives none.
inline constexpr const char *defaultCompanyName = "Mijn bedrijf";

// What a new workshop starts with, where the database has none of it: the company's
// defaults row (named `companyName`, password checking off, one copy of a work sheet,
// projects reported ready by the administrator) and one category; never employees.
// Leaves a database that has a defaults row or a category as it is on that point, so
// that it is safe to run twice, on a workshop's data, and beside another run. Returns
// whether it added anything.
bool prepareNewWorkshop(Database &db, const QString &companyName);

// The version the database holds: 0 without the six tables, 1 with the six tables and
// no record of a version, else the highest version recorded.
int storedSchemaVersion(Database &db);

// Throws DbError telling which command brings the database up to date when it is of
// an older version than this program.
void requireSchema(Database &db);

} // namespace tavisko
