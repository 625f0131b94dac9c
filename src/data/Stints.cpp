#include "data/Stints.h"

#include "core/DayNumber.h"
#include "core/WorkedTime.h"
#include "data/Record.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "db/Field.h"

#include <QUuid>

namespace tavisko {

namespace {
// A value as the column of `fields` named `column` takes it.
QVariant cut(const FieldList &fields, const QString &column, const QVariant &value)
{
    for (const Field &field : fields) {
        if (field.name == column)
            return valueForWrite(field, value);
    }
    return value;
}

QVariant forUsers(const QString &column, const QVariant &value)
{
    static const FieldList fields = usersFields();
    return cut(fields, column, value);
}

QVariant forLines(const QString &column, const QVariant &value)
{
    static const FieldList fields = tijdreglijnFields();
    return cut(fields, column, value);
}

// An identity is stored as NULL where there is none, so that the lines of stints
// without one never count as the same stint for the server's one-line-per-stint key.
QVariant identity(const QString &werkbeurt)
{
    return werkbeurt.isEmpty() ? QVariant() : QVariant(werkbeurt);
}
}

bool EmployeeState::working() const
{
    return status == statusWorking;
}

bool EmployeeState::runs(const StintRef &ref) const
{
    if (!working() || id != ref.userId || werkbeurt != ref.werkbeurt)
        return false;
    // A restart keeps the stint's identity and moves its start; only a stint without
    // an identity is known by its start.
    return !werkbeurt.isEmpty()
        || (start.isNull() == ref.start.isNull() && sameWallClock(start.toDateTime(), ref.start.toDateTime()));
}

QString Stints::newWerkbeurt()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<EmployeeState> Stints::lock(int userId)
{
    return employee(userId, Lock::ForUpdate);
}

std::optional<EmployeeState> Stints::read(int userId)
{
    return employee(userId, Lock::None);
}

std::optional<EmployeeState> Stints::employee(int userId, Lock lock)
{
    const QString sql = QStringLiteral("SELECT `Id`, `Naam`, `Status`, `Start`, `Projectnummer`, `Projectnaam`, `Omschrijving`, "
                                       "`CatId`, `Artikelnummer`, `Werkbeurt`, `StartOffset`, `UitDienst` IS NOT NULL "
                                       "FROM `Users` WHERE `Id` = ?");
    const SqlResult found =
        lock == Lock::ForUpdate ? m_db.exec(sql + QStringLiteral(" FOR UPDATE"), {userId}) : m_db.read(sql, {userId});
    if (found.rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = found.rows.first();
    return EmployeeState{row.at(0).toInt(),    row.at(1).toString(), row.at(2).toString(), row.at(3),
                         row.at(4).toString(), row.at(5).toString(), row.at(6).toString(), row.at(7),
                         row.at(8).toString(), row.at(9).toString(), row.at(10),           row.at(11).toBool()};
}

qint64 Stints::writeStart(int userId, const NewStint &stint, const QString &guard, const QVariantList &guardParams)
{
    return m_db
        .exec(QStringLiteral("UPDATE `Users` SET `Start` = ?, `StartOffset` = ?, `Status` = ?, `Projectnummer` = ?, "
                             "`Projectnaam` = ?, `Omschrijving` = ?, `CatId` = ?, `Werkbeurt` = ? WHERE `Id` = ?")
                  + guard,
              QVariantList{forUsers(UsersField::Start, stint.start), clockOffset(stint.start), statusWorking,
                           forUsers(UsersField::Projectnummer, stint.projectnummer),
                           forUsers(UsersField::Projectnaam, stint.projectnaam),
                           forUsers(UsersField::Omschrijving, stint.omschrijving), stint.catId, identity(stint.werkbeurt), userId}
                  + guardParams)
        .rowsAffected;
}

void Stints::start(int userId, const NewStint &stint)
{
    writeStart(userId, stint, QString(), {});
}

bool Stints::startIdle(int userId, const NewStint &stint)
{
    // The server compares Status without letter case; only the exact "True" works.
    return writeStart(userId, stint, QStringLiteral(" AND COALESCE(BINARY `Status`, '') <> ?"), {statusWorking}) == 1;
}

qint64 Stints::reset(int userId, const QString &guard, const QVariantList &guardParams)
{
    // Every column of the running stint is written, also those that look empty
    // already: the reset must not depend on any copy of what the record held.
    return m_db
        .exec(QStringLiteral("UPDATE `Users` SET `Status` = ?, `Start` = NULL, `Projectnummer` = '', `Artikelnummer` = '', "
                             "`Projectnaam` = '', `Omschrijving` = '', `Werkbeurt` = NULL, `StartOffset` = NULL WHERE `Id` = ?")
                  + guard,
              QVariantList{statusStopped, userId} + guardParams)
        .rowsAffected;
}

void Stints::writeLine(const EmployeeState &employee, const Clock &clock)
{
    const QDateTime now = clock();
    const int stopOffset = clockOffset(now);
    const QDateTime start = employee.start.toDateTime();
    const QVariant startOffset = employee.start.isNull() ? QVariant() : QVariant(storedOffset(employee.startOffset, start));
    // A stint stored without a start (written by hand or by another program) has no
    // measurable length: counting from day 0 would pay 127 years.
    const double tijd = employee.start.isNull() ? 0.0 : workedSeconds(start, startOffset.toInt(), now, stopOffset);
    m_db.exec(QStringLiteral("INSERT INTO `Tijdreglijn` (`Stop`, `Ordernummer`, `CatID`, `UserID`, `Usernaam`, `Start`, "
                             "`Klantnaam`, `Chassisnummer`, `Artikelnummer`, `Tijd`, `Tijd2`, `Werkbeurt`, `StartOffset`, "
                             "`StopOffset`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {forLines(TijdreglijnField::Stop, now), forLines(TijdreglijnField::Ordernummer, employee.projectnummer),
               forLines(TijdreglijnField::CatID, employee.catId), employee.id,
               forLines(TijdreglijnField::Usernaam, employee.naam), forLines(TijdreglijnField::Start, employee.start),
               forLines(TijdreglijnField::Klantnaam, employee.projectnaam),
               forLines(TijdreglijnField::Chassisnummer, employee.omschrijving),
               forLines(TijdreglijnField::Artikelnummer, employee.artikelnummer), tijd, workedHours(tijd),
               identity(employee.werkbeurt), startOffset, stopOffset});
}

void Stints::stop(const EmployeeState &employee, const Clock &clock)
{
    reset(employee.id, QString(), {});
    writeLine(employee, clock);
}

bool Stints::stopIfUnchanged(const EmployeeState &asRead, const Clock &clock)
{
    // Every column the time line takes from the record, compared as stored: texts
    // exactly (the server's own comparison ignores letter case), NULL as the empty
    // text the program reads it as.
    QString guard = QStringLiteral(" AND BINARY `Status` = ? AND `Start` <=> ? AND `StartOffset` <=> ? AND `CatId` <=> ?");
    QVariantList params = {statusWorking, forUsers(UsersField::Start, asRead.start),
                           forUsers(UsersField::StartOffset, asRead.startOffset), forUsers(UsersField::CatId, asRead.catId)};
    const std::pair<const QString &, const QString &> texts[] = {{UsersField::Naam, asRead.naam},
                                                                 {UsersField::Projectnummer, asRead.projectnummer},
                                                                 {UsersField::Projectnaam, asRead.projectnaam},
                                                                 {UsersField::Omschrijving, asRead.omschrijving},
                                                                 {UsersField::Artikelnummer, asRead.artikelnummer},
                                                                 {UsersField::Werkbeurt, asRead.werkbeurt}};
    for (const auto &[column, value] : texts) {
        guard += QStringLiteral(" AND BINARY COALESCE(`%1`, '') = ?").arg(column);
        params << forUsers(column, value);
    }
    if (reset(asRead.id, guard, params) != 1)
        return false;
    writeLine(asRead, clock);
    return true;
}

void Stints::setArticles(int userId, const QString &artikelnummer)
{
    m_db.exec(QStringLiteral("UPDATE `Users` SET `Artikelnummer` = ? WHERE `Id` = ?"),
              {forUsers(UsersField::Artikelnummer, artikelnummer), userId});
}

bool Stints::setArticlesIfUnchanged(const EmployeeState &asRead, const QString &artikelnummer)
{
    // A stint without an identity is known by its start.
    const QString stint =
        asRead.werkbeurt.isEmpty() ? QStringLiteral("`Werkbeurt` IS NULL AND `Start` <=> ?") : QStringLiteral("`Werkbeurt` = ?");
    return m_db.exec(QStringLiteral("UPDATE `Users` SET `Artikelnummer` = ? WHERE `Id` = ? AND BINARY `Status` = ? AND %1 "
                                    "AND BINARY COALESCE(`Artikelnummer`, '') = ?")
                         .arg(stint),
                     {forUsers(UsersField::Artikelnummer, artikelnummer), asRead.id, statusWorking,
                      asRead.werkbeurt.isEmpty() ? forUsers(UsersField::Start, asRead.start) : QVariant(asRead.werkbeurt),
                      forUsers(UsersField::Artikelnummer, asRead.artikelnummer)})
               .rowsAffected
        == 1;
}

std::optional<StintLine> Stints::lockLine(const StintRef &stint)
{
    return line(stint, Lock::ForUpdate);
}

std::optional<StintLine> Stints::readLine(const StintRef &stint)
{
    return line(stint, Lock::None);
}

std::optional<StintLine> Stints::line(const StintRef &stint, Lock lock)
{
    // Only a stint with an identity can be found once it has ended: a start to the
    // second may be shared by two stints.
    if (stint.werkbeurt.isEmpty())
        return std::nullopt;
    const QString sql = QStringLiteral("SELECT `id`, `Artikelnummer` FROM `Tijdreglijn` WHERE `UserID` = ? AND `Werkbeurt` = ?");
    const QVariantList params = {stint.userId, stint.werkbeurt};
    const SqlResult found =
        lock == Lock::ForUpdate ? m_db.exec(sql + QStringLiteral(" FOR UPDATE"), params) : m_db.read(sql, params);
    if (found.rows.isEmpty())
        return std::nullopt;
    return StintLine{found.rows.first().at(0), found.rows.first().at(1).toString()};
}

void Stints::setLineArticles(const QVariant &lineId, const QString &artikelnummer)
{
    // The line's history tells an article booked on the floor after the stop from a
    // correction in the office.
    const ChangeReason reason(m_db, QStringLiteral("Geboekt na de stop"));
    m_db.exec(QStringLiteral("UPDATE `Tijdreglijn` SET `Artikelnummer` = ? WHERE `id` = ?"),
              {forLines(TijdreglijnField::Artikelnummer, artikelnummer), lineId});
}

} // namespace tavisko
