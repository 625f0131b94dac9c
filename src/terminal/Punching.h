#pragma once

#include "data/Punch.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavisko {

class TDm1;
class TableDataset;

// The punches of the floor's keys, made at the press from what the screen shows then:
// the employee on whom TUsers stands, the project of TTijdreg, the category of
// TCategorie. Plain functions, so that a test makes the same punches a tap makes.

// The current employee as the screen shows him (read up to a second ago).
EmployeeState shownEmployee(const TableDataset &users);
// The employee as he will be once his pending punches are applied as they were
// pressed: what a stop or a booking pressed now refers to.
EmployeeState expectedEmployee(EmployeeState shown, const QList<Punch> &pending);

Punch startPunch(const TDm1 &dm, const QList<Punch> &pending, const QDateTime &pressed);
Punch stopPunch(const TDm1 &dm, const QList<Punch> &pending, const QDateTime &pressed);
Punch stopAllPunch(const QDateTime &pressed);
// Books `articles` onto the stint `employee` works in (as expectedEmployee gives him).
Punch bookingPunch(const EmployeeState &employee, const QString &articles, const QDateTime &pressed);

// What a tile says of a punch that waits for the database.
QString pendingText(const Punch &punch);

} // namespace tavisko
