/*
 * Builds the punches made by the floor's keys, each with a new id, its press time and its
 * employee. Start and stop punches first replay the pending punches over the employee TUsers
 * shows, so a stop pressed just after a start the database has not applied yet still refers to
 * that start's stint. pendingText gives a tile's line for each waiting punch.
 */
#include "terminal/Punching.h"

#include "core/DayNumber.h"
#include "data/Dm.h"
#include "data/Tables.h"

namespace tavisko {

namespace {
Punch pressedBy(PunchKind kind, const EmployeeState &employee, const QDateTime &pressed)
{
    Punch punch;
    punch.id = Punch::newId();
    punch.kind = kind;
    punch.pressed = pressed;
    punch.userId = employee.id;
    punch.userName = employee.naam;
    return punch;
}

// None when he is idle: a stop or booking pressed then carries no stint.
std::optional<StintRef> stintOf(const EmployeeState &employee)
{
    if (!employee.working())
        return std::nullopt;
    return employee.stint();
}
}

EmployeeState shownEmployee(const TableDataset &users)
{
    // With no current row, a default employee is returned and no field is read.
    if (users.isEmpty())
        return {};
    const auto text = [&users](const QString &column) { return users.asString(column); };
    return {users.asInteger(UsersField::Id),
            text(UsersField::Naam),
            text(UsersField::Status),
            users.value(UsersField::Start),
            text(UsersField::Projectnummer),
            text(UsersField::Projectnaam),
            text(UsersField::Omschrijving),
            users.value(UsersField::CatId),
            text(UsersField::Artikelnummer),
            text(UsersField::Werkbeurt),
            users.value(UsersField::StartOffset)};
}

EmployeeState expectedEmployee(EmployeeState shown, const QList<Punch> &pending)
{
    // Pending punches are applied in order. Example: idle, then a start on P with werkbeurt W
    // pressed at 10:00:05, then a stop. After the start he is working on P from 10:00:05 under W.
    // After the stop he is stopped, with no start, werkbeurt or articles, while projectnummer
    // keeps P.
    for (const Punch &punch : pending) {
        // A StopAll stops him whatever its userId.
        if (punch.kind == PunchKind::StopAll || (punch.kind == PunchKind::Stop && punch.userId == shown.id)) {
            shown.status = statusStopped;
            shown.start = QVariant();
            shown.werkbeurt.clear();
            shown.artikelnummer.clear();
        } else if (punch.kind == PunchKind::Start && punch.userId == shown.id) {
            // A start on the project he works on restarts his stint under its identity.
            if (!shown.working() || shown.projectnummer != punch.projectnummer || shown.werkbeurt.isEmpty()) {
                // A new or switched stint takes the punch's werkbeurt and starts with no articles.
                // A restart on the same project keeps both.
                shown.werkbeurt = punch.werkbeurt;
                shown.artikelnummer.clear();
            }
            shown.status = statusWorking;
            shown.start = toWholeSecond(punch.pressed);
            shown.projectnummer = punch.projectnummer;
        }
    }
    return shown;
}

Punch startPunch(const TDm1 &dm, const QList<Punch> &pending, const QDateTime &pressed)
{
    const EmployeeState employee = expectedEmployee(shownEmployee(dm.TUsers), pending);
    Punch punch = pressedBy(PunchKind::Start, employee, pressed);
    punch.projectnummer = dm.TTijdreg.asString(TijdregField::Nummer);
    punch.projectnaam = dm.TTijdreg.asString(TijdregField::Naampure);
    punch.omschrijving = dm.TTijdreg.asString(TijdregField::Chassisnummer);
    punch.catId = dm.TCategorie.asInteger(CategorieField::Id);
    // Each start carries a new werkbeurt. Applying it keeps the old one on a restart.
    punch.werkbeurt = Stints::newWerkbeurt();
    return punch;
}

Punch stopPunch(const TDm1 &dm, const QList<Punch> &pending, const QDateTime &pressed)
{
    const EmployeeState employee = expectedEmployee(shownEmployee(dm.TUsers), pending);
    Punch punch = pressedBy(PunchKind::Stop, employee, pressed);
    punch.seen = stintOf(employee);
    return punch;
}

Punch stopAllPunch(const QDateTime &pressed)
{
    // No employee: id and name are those of a default EmployeeState.
    return pressedBy(PunchKind::StopAll, {}, pressed);
}

Punch bookingPunch(const EmployeeState &employee, const QString &articles, const QDateTime &pressed)
{
    Punch punch = pressedBy(PunchKind::Booking, employee, pressed);
    punch.projectnummer = employee.projectnummer;
    punch.seen = stintOf(employee);
    punch.articles = articles;
    return punch;
}

QString pendingText(const Punch &punch)
{
    // Example: "wacht: start P1 10:00:05".
    const QString time = punch.pressed.toString(QStringLiteral("HH:mm:ss"));
    switch (punch.kind) {
    case PunchKind::Start:
        return QStringLiteral("wacht: start %1 %2").arg(punch.projectnummer, time);
    case PunchKind::Stop:
        return QStringLiteral("wacht: stop %1").arg(time);
    case PunchKind::StopAll:
        return QStringLiteral("wacht: alles stoppen %1").arg(time);
    case PunchKind::Booking:
        return QStringLiteral("wacht: artikelen %1").arg(time);
    }
    // Reached only for a kind the switch does not list.
    return {};
}

} // namespace tavisko
