#include "data/Punches.h"

#include "core/DayNumber.h"
#include "core/Format.h"
#include "core/WorkedTime.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "db/DbError.h"

namespace tavisko {

namespace {
// A deadlock, or a cluster's refusal of a transaction that raced another node's, is
// tried again this often in all.
constexpr int attempts = 3;

PunchResult aside(const QString &reason)
{
    return {PunchOutcome::SetAside, reason};
}

// Whether a stored start (a wall-clock time and the offset kept with it) lies after the
// press, to the second the database keeps.
bool startedAfter(const EmployeeState &employee, const QDateTime &pressed)
{
    if (employee.start.isNull())
        return false;
    const QDateTime start = employee.start.toDateTime();
    const QDateTime press = toWholeSecond(pressed);
    return workedSeconds(start, storedOffset(employee.startOffset, start), press, clockOffset(pressed)) < 0;
}

QString at(const QDateTime &moment)
{
    return formatDateTime(moment);
}
}

Punches::Punches(Database &db, QString terminal) : m_db(db), m_stints(db), m_terminal(std::move(terminal))
{}

PunchResult Punches::apply(const Punch &punch)
{
    return once(punch, [&] { return decide(punch); });
}

PunchResult Punches::setAside(const Punch &punch, const QString &reason)
{
    return once(punch, [&] { return aside(reason); });
}

PunchResult Punches::once(const Punch &punch, const std::function<PunchResult()> &outcome)
{
    PunchResult result;
    // A repeat on the next server is safe: the punch finds its own record when the
    // first server committed it before it was lost.
    m_db.transaction(
        [&](int) {
            if (const std::optional<PunchResult> earlier = recorded(punch.id)) {
                result = *earlier;
                return;
            }
            result = outcome();
            record(punch, result);
        },
        attempts, Database::OnLostServer::Repeat);
    return result;
}

std::optional<PunchResult> Punches::recorded(const QString &punchId)
{
    const SqlResult found = m_db.read(QStringLiteral("SELECT `Uitkomst`, `Reden` FROM `Prikken` WHERE `Id` = ?"), {punchId});
    if (found.rows.isEmpty())
        return std::nullopt;
    const QVariantList &row = found.rows.first();
    return PunchResult{outcomeFromText(row.at(0).toString()), row.at(1).toString()};
}

PunchResult Punches::decide(const Punch &punch)
{
    switch (punch.kind) {
    case PunchKind::Start:
        return start(punch);
    case PunchKind::Stop:
        return stop(punch);
    case PunchKind::StopAll:
        return stopAll(punch);
    case PunchKind::Booking:
        return book(punch);
    }
    return aside(QStringLiteral("Onbekende prik."));
}

PunchResult Punches::start(const Punch &punch)
{
    const std::optional<EmployeeState> stored = m_stints.lock(punch.userId);
    if (!stored)
        return aside(QStringLiteral("Deze werknemer bestaat niet meer."));
    // A terminal that had not yet read that he left still shows his tile.
    if (stored->outOfService)
        return aside(QStringLiteral("Deze werknemer is uit dienst."));
    const Clock atPress = [&punch] { return punch.pressed; };
    NewStint stint{punch.pressed, punch.projectnummer, punch.projectnaam, punch.omschrijving, punch.catId, punch.werkbeurt};
    if (stored->working()) {
        if (startedAfter(*stored, punch.pressed))
            return aside(QStringLiteral("Intussen elders gestart om %1.").arg(at(stored->start.toDateTime())));
        if (stored->projectnummer == punch.projectnummer) {
            // A restart: the stint goes on under its identity, with the articles
            // booked so far, from a new start.
            if (!stored->werkbeurt.isEmpty())
                stint.werkbeurt = stored->werkbeurt;
        } else {
            // A switch: the running stint's line stops where the new stint starts.
            m_stints.stop(*stored, atPress);
        }
    } else if (const std::optional<QDateTime> stop = stoppedAfter(punch.userId, punch.pressed)) {
        return aside(QStringLiteral("Intussen elders gestopt om %1.").arg(at(*stop)));
    }
    if (stint.werkbeurt.isEmpty())
        stint.werkbeurt = Stints::newWerkbeurt();
    m_stints.start(punch.userId, stint);
    return {};
}

PunchResult Punches::stop(const Punch &punch)
{
    const std::optional<EmployeeState> stored = m_stints.lock(punch.userId);
    if (!stored)
        return aside(QStringLiteral("Deze werknemer bestaat niet meer."));
    if (!stored->working()) {
        if (punch.seen)
            return aside(QStringLiteral("Intussen elders gestopt."));
        return {PunchOutcome::Applied, QStringLiteral("Niets te stoppen.")};
    }
    if (startedAfter(*stored, punch.pressed))
        return aside(QStringLiteral("Intussen elders gestart om %1.").arg(at(stored->start.toDateTime())));
    m_stints.stop(*stored, [&punch] { return punch.pressed; });
    return {};
}

PunchResult Punches::stopAll(const Punch &punch)
{
    // The server's comparison ignores letter case: each stop decides exactly, on the
    // employee as it finds him under its lock.
    const SqlResult working =
        m_db.exec(QStringLiteral("SELECT `Id` FROM `Users` WHERE `Status` = ? ORDER BY `Id`"), {statusWorking});
    int stopped = 0;
    for (const QVariantList &row : working.rows) {
        const std::optional<EmployeeState> stored = m_stints.lock(row.first().toInt());
        // Who started after the press was not at work when it was pressed.
        if (!stored || !stored->working() || startedAfter(*stored, punch.pressed))
            continue;
        m_stints.stop(*stored, [&punch] { return punch.pressed; });
        ++stopped;
    }
    return {PunchOutcome::Applied, QStringLiteral("%1 gestopt.").arg(stopped)};
}

PunchResult Punches::book(const Punch &punch)
{
    if (!punch.seen)
        return aside(QStringLiteral("Geboekt zonder lopend werk."));
    const StintRef &madeIn = *punch.seen;
    const std::optional<EmployeeState> employee = m_stints.lock(madeIn.userId);
    if (employee && employee->runs(madeIn)) {
        m_stints.setArticles(madeIn.userId, employee->artikelnummer + punch.articles);
        return {};
    }
    // The employee's lock is held: a stop of this stint has committed its line by now
    // or has not begun.
    if (const std::optional<StintLine> line = m_stints.lockLine(madeIn)) {
        m_stints.setLineArticles(line->id, line->artikelnummer + punch.articles);
        return {};
    }
    return aside(QStringLiteral("Het werk van deze boeking is niet meer te vinden."));
}

std::optional<QDateTime> Punches::stoppedAfter(int userId, const QDateTime &moment)
{
    // His lines do not overlap: the one that started last stopped last.
    const SqlResult last = m_db.exec(QStringLiteral("SELECT `Stop`, `StopOffset` FROM `Tijdreglijn` WHERE `UserID` = ? "
                                                    "ORDER BY `Start` DESC LIMIT 1"),
                                     {userId});
    if (last.rows.isEmpty() || last.rows.first().at(0).isNull())
        return std::nullopt;
    const QDateTime stop = last.rows.first().at(0).toDateTime();
    const QDateTime press = toWholeSecond(moment);
    if (workedSeconds(press, clockOffset(moment), stop, storedOffset(last.rows.first().at(1), stop)) > 0)
        return stop;
    return std::nullopt;
}

void Punches::record(const Punch &punch, const PunchResult &result)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_db.exec(QStringLiteral("INSERT INTO `Prikken` (`Id`, `Soort`, `UserID`, `Usernaam`, `Gedrukt`, `GedruktOffset`, "
                             "`Projectnummer`, `Artikelnummer`, `Uitkomst`, `Reden`, `Verwerkt`, `Terminal`) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {punch.id, punchKindName(punch.kind), punch.userId == 0 ? QVariant() : QVariant(punch.userId),
               punch.userName.left(30), punch.pressed, clockOffset(punch.pressed),
               punch.projectnummer.isEmpty() ? QVariant() : QVariant(punch.projectnummer.left(25)),
               punch.articles.isEmpty() ? QVariant() : QVariant(punch.articles), outcomeText(result.outcome),
               result.reason.left(250), now, m_terminal.left(64)});
}

} // namespace tavisko
