#pragma once

#include "db/Field.h"

#include <QStringList>

namespace tavisko {

// The office's list of the punches the floor set aside (see data/Punches.h): those that
// no longer made sense when they arrived and left the record untouched, so that the
// office can check the employees' time lines they concern. For a query dataset over
// the program's connection.
//
// The list holds only the set-aside punches, newest press first, and reads them through
// the index on (Uitkomst, Gedrukt): the applied punches, one for every key pressed on
// the floor, are never read, however many there are.

// The columns the list reads: Gedrukt, Usernaam, Soort, Projectnummer, Artikelnummer,
// Reden and Terminal.
FieldList setAsideFields();

// The statement of the list; it has no parameters.
QStringList setAsideSql();

} // namespace tavisko
