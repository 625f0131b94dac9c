#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace tavisko {

class Database;

// What keeps a record of the office's tables from being deleted, for the delete checks
// of the tabs' record navigators: the Dutch sentences the tab shows, or nullopt where
// the record may go. Each reads what is stored now, by the record's key; none deletes
// anything. There are no foreign keys in the stored data to do this for us, and a
// deleted project or category would leave its time lines naming what no longer exists.

// Project `id` (Tijdreg.id) while time lines name its number (Tijdreglijn.Ordernummer)
// or an employee works on it now (Users.Projectnummer, Status exactly "True"). Numbers
// compare as the server compares texts, as the lists do. A project without a number,
// or one already gone, is used by nothing.
std::optional<QString> projectInUse(Database &db, const QVariant &id);

// Category `id` (Categorie.Id) while time lines (Tijdreglijn.CatID) or an employee
// working now (Users.CatId) use it.
std::optional<QString> categoryInUse(Database &db, const QVariant &id);

// Employee `id` (Users.Id) while time lines are his (Tijdreglijn.UserID) or he works
// now: his hours stay in the record, and a running stint needs him to be stopped.
std::optional<QString> employeeInUse(Database &db, const QVariant &id);

// Deletes employee `id` when employeeInUse finds nothing, in one transaction that
// holds his row, so that no terminal starts him or writes his time line in between.
// Returns why not otherwise; an employee already gone is no refusal.
std::optional<QString> deleteEmployee(Database &db, int id);

// The defaults record, never: the program reads its settings and the administrator
// password from it.
std::optional<QString> defaultsInUse();

} // namespace tavisko
