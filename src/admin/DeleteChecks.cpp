/*
 * Builds the Dutch refusal for deleting a project, a category or an employee. Each check counts
 * the time lines that name the record and lists the working employees tied to it, each with its
 * own query, and the defaults record always gets a fixed refusal. The three checks share
 * `refusal`, which joins a line-count reason and a who-works-now reason and returns nullopt when
 * both are empty. A record that is not found is likewise nullopt. deleteEmployee runs the employee
 * check and the delete in one transaction, behind a lock on his row.
 */
#include "admin/DeleteChecks.h"

#include "data/Tables.h"
#include "db/Database.h"
#include "db/Field.h"

#include <QLocale>
#include <QStringList>

namespace tavisko {

namespace {
// "Jan", "Jan en Piet", "Jan, Mieke en Piet".
QString enumeration(QStringList names)
{
    // Callers pass only non-empty lists, because `refusal` calls this only when `working` has
    // names. ["Jan", "Mieke", "Piet"] takes "Piet" as the last name, joins the rest to "Jan,
    // Mieke" and appends " en Piet".
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" en ") + last;
}

// The working employees whose Users column `column` holds `value`.
QStringList workingNames(Database &db, const QString &column, const QVariant &value)
{
    // Only the exact "True" is working; the server compares texts without letter case.
    const SqlResult working = db.read(QStringLiteral("SELECT `Naam` FROM `Users` WHERE BINARY `Status` = 'True' AND %1 = ? "
                                                     "ORDER BY `Naam`")
                                          .arg(quoteName(column)),
                                      {value});
    // The names come out already sorted by the query's ORDER BY.
    QStringList names;
    for (const QVariantList &row : working.rows)
        names << row.first().toString();
    return names;
}

// The time lines whose Tijdreglijn column `column` holds `value`.
qint64 lineCount(Database &db, const QString &column, const QVariant &value)
{
    // COUNT(*) always yields exactly one row, so the first cell of the first row is there even
    // when no line matches.
    return db.read(QStringLiteral("SELECT COUNT(*) FROM `Tijdreglijn` WHERE %1 = ?").arg(quoteName(column)), {value})
        .rows.first()
        .first()
        .toLongLong();
}

// `what` kan niet verwijderd worden, and why: its lines (which belong to `owner`) and
// who works `where` now.
std::optional<QString> refusal(const QString &what, qint64 lines, const QString &owner, const QStringList &working,
                               const QString &where)
{
    QStringList reasons;
    // For example, 1234 lines and working ["Jan"] give "1.234 tijdlijnen horen bij dit project."
    // (grouped by the system locale) and "Jan werkt nu aan dit project.", each on its own line
    // below the heading.
    if (lines == 1)
        reasons << QStringLiteral("1 tijdlijn hoort bij %1.").arg(owner);
    else if (lines > 1)
        reasons << QStringLiteral("%1 tijdlijnen horen bij %2.").arg(QLocale::system().toString(lines), owner);
    if (!working.isEmpty())
        reasons << QStringLiteral("%1 %2 nu %3.")
                       .arg(enumeration(working), working.size() == 1 ? QStringLiteral("werkt") : QStringLiteral("werken"),
                            where);
    if (reasons.isEmpty())
        return std::nullopt;
    return what + QStringLiteral(" kan niet verwijderd worden:\n") + reasons.join(u'\n');
}
}

std::optional<QString> projectInUse(Database &db, const QVariant &id)
{
    // The project is found by its id, but its time lines and working employees are matched on its
    // number text.
    const SqlResult project = db.read(QStringLiteral("SELECT `Nummer` FROM `Tijdreg` WHERE `id` = ?"), {id});
    if (project.rows.isEmpty())
        return std::nullopt;
    // Lines without a project hold an empty number; they belong to no project.
    const QString number = project.rows.first().first().toString();
    if (number.isEmpty())
        return std::nullopt;
    return refusal(QStringLiteral("Project ") + number, lineCount(db, TijdreglijnField::Ordernummer, number),
                   QStringLiteral("dit project"), workingNames(db, UsersField::Projectnummer, number),
                   QStringLiteral("aan dit project"));
}

std::optional<QString> categoryInUse(Database &db, const QVariant &id)
{
    const SqlResult category = db.read(QStringLiteral("SELECT `Id`, `Categorie` FROM `Categorie` WHERE `Id` = ?"), {id});
    if (category.rows.isEmpty())
        return std::nullopt;
    const QString number = category.rows.first().at(0).toString();
    const QString name = category.rows.first().at(1).toString();
    // Without a stored name the category is named by its number alone, for example "Categorie 3".
    // Lines and employees are matched on the id itself.
    const QString what =
        name.isEmpty() ? QStringLiteral("Categorie %1").arg(number) : QStringLiteral("Categorie %1 (%2)").arg(number, name);
    return refusal(what, lineCount(db, TijdreglijnField::CatID, id), QStringLiteral("deze categorie"),
                   workingNames(db, UsersField::CatId, id), QStringLiteral("in deze categorie"));
}

std::optional<QString> employeeInUse(Database &db, const QVariant &id)
{
    // The second column is true only for an exact "True" status. In that case the employee's own
    // name is the single working name, which gives "X werkt nu aan een project."
    const SqlResult employee =
        db.read(QStringLiteral("SELECT `Naam`, BINARY `Status` = 'True' FROM `Users` WHERE `Id` = ?"), {id});
    if (employee.rows.isEmpty())
        return std::nullopt;
    const QString name = employee.rows.first().at(0).toString();
    return refusal(QStringLiteral("Werknemer ") + name, lineCount(db, TijdreglijnField::UserID, id),
                   QStringLiteral("deze werknemer"), employee.rows.first().at(1).toBool() ? QStringList{name} : QStringList{},
                   QStringLiteral("aan een project"));
}

std::optional<QString> deleteEmployee(Database &db, int id)
{
    std::optional<QString> refused;
    // The lock comes before the check so that no start or stop can change his status between the
    // check and the delete. If he is already gone, the check finds nothing and the DELETE touches
    // no row.
    db.transaction([&](int) {
        // The lock queues this behind a start or a stop of his, which lock his row first.
        db.exec(QStringLiteral("SELECT `Id` FROM `Users` WHERE `Id` = ? FOR UPDATE"), {id});
        refused = employeeInUse(db, id);
        if (!refused)
            db.exec(QStringLiteral("DELETE FROM `Users` WHERE `Id` = ?"), {id});
    });
    return refused;
}

std::optional<QString> defaultsInUse()
{
    return QStringLiteral("De standaardgegevens kunnen niet verwijderd worden: het programma heeft ze nodig.");
}

} // namespace tavisko
