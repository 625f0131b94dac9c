#pragma once

namespace tavisko {

class Database;

// The stored data's version that this program is written for. Version 1 is the six
// tables; every later version only adds to the one before it (tables, columns that
// may stay empty, indexes), so that older data keeps its meaning and terminals of an
// older version keep working beside newer ones.
constexpr int schemaVersion = 4;

// Brings the database up to schemaVersion: creates the six tables where they are
// absent, then adds what each later version brings where it is not there yet, and
// records the versions in the table Schemaversie. Changes nothing that exists; safe
// to run twice, and while terminals work on the database.
void applySchema(Database &db);

// The version the database holds: 0 without the six tables, 1 with the six tables and
// no record of a version, else the highest version recorded.
int storedSchemaVersion(Database &db);

// Throws DbError telling which command brings the database up to date when it is of
// an older version than this program.
void requireSchema(Database &db);

} // namespace tavisko
