#include "terminal/Registration.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "core/DayNumber.h"

#include <QScopeGuard>

namespace tavisko {

namespace {
// A deadlock, or a cluster's refusal of a transaction that raced another node's, is
// tried again this often in all.
constexpr int attempts = 3;
}

Registration::Registration(TDm1 &dm, Clock clock, RegistrationUi ui)
    : m_dm(dm), m_stints(dm.mySQLDatabase1), m_clock(std::move(clock)), m_ui(std::move(ui))
{
}

int Registration::currentEmployee() const
{
    return m_dm.TUsers.asInteger(QStringLiteral("Id"));
}

EmployeeState Registration::shownEmployee() const
{
    const TableDataset &users = m_dm.TUsers;
    const auto text = [&users](const char *column) { return users.asString(QString::fromLatin1(column)); };
    return {users.asInteger(QStringLiteral("Id")), text("Naam"), text("Status"), users.value(QStringLiteral("Start")),
            text("Projectnummer"), text("Projectnaam"), text("Omschrijving"), users.value(QStringLiteral("CatId")),
            text("Artikelnummer"), text("Werkbeurt"), users.value(QStringLiteral("StartOffset"))};
}

void Registration::startRequest()
{
    TableDataset &users = m_dm.TUsers;
    TableDataset &lines = m_dm.TTijdreglijn;
    users.disableControls();
    lines.disableControls();
    const auto done = qScopeGuard([&] {
        users.enableControls();
        lines.enableControls();
        m_ui.visible();
    });
    const int userId = currentEmployee();
    NewStint stint{QDateTime(), m_dm.TTijdreg.asString(QStringLiteral("Nummer")),
                   m_dm.TTijdreg.asString(QStringLiteral("Naampure")),
                   m_dm.TTijdreg.asString(QStringLiteral("Chassisnummer")),
                   m_dm.TCategorie.asInteger(QStringLiteral("Id")), QString()};
    bool stopping = false;
    bool switched = false;
    try {
        // Mostly the screen is right: an employee it shows idle is started with one
        // statement that holds only while he is idle as stored. Otherwise, and when
        // that statement finds him at work after all, the employee is read under a
        // lock and the request decided on what is stored.
        bool started = false;
        if (!m_dm.TUsers.isEmpty() && m_dm.TUsers.asString(QStringLiteral("Status")) != statusWorking) {
            stint.werkbeurt = Stints::newWerkbeurt();
            stint.start = m_clock();
            started = startIdle(userId, stint);
        }
        if (!started) {
            m_dm.mySQLDatabase1.transaction([&](int) {
                stopping = switched = false;
                stint.werkbeurt.clear();
                const std::optional<EmployeeState> stored = m_stints.lock(userId);
                if (!stored)
                    throw DbError(QStringLiteral("Deze werknemer bestaat niet meer."));
                if (stored->working() && stored->projectnummer == stint.projectnummer) {
                    // A restart: the stint goes on under its identity, with the
                    // articles booked so far, from a new start.
                    stint.werkbeurt = stored->werkbeurt;
                } else if (stored->working()) {
                    // A switch starts the new stint only together with the old one's line.
                    stopping = true;
                    m_stints.stop(*stored, m_clock);
                    stopping = false;
                    switched = true;
                }
                if (stint.werkbeurt.isEmpty())
                    stint.werkbeurt = Stints::newWerkbeurt();
                stint.start = m_clock();
                m_stints.start(userId, stint);
            }, attempts);
        }
    } catch (const DbError &error) {
        // When the answer to the commit was lost, the server may have written it all
        // the same: what is stored decides whether the start failed.
        const bool landed = error.isServerLost() && !stint.werkbeurt.isEmpty() && [&] {
            try {
                const std::optional<EmployeeState> stored = m_stints.read(userId);
                return stored && stored->working() && stored->werkbeurt == stint.werkbeurt
                    && sameWallClock(stored->start.toDateTime(), toWholeSecond(stint.start));
            } catch (const DbError &) {
                return false;
            }
        }();
        if (!landed)
            m_ui.showMessage(stopping ? QStringLiteral("Kan niet stoppen ") : QStringLiteral("Kon niet starten"));
    }
    users.refresh();
    if (switched)
        lines.refresh();
}

bool Registration::stoppen()
{
    TableDataset &users = m_dm.TUsers;
    TableDataset &lines = m_dm.TTijdreglijn;
    lines.disableControls();
    users.disableControls();
    const auto done = qScopeGuard([&] {
        users.enableControls();
        lines.enableControls();
        m_ui.visible();
    });
    const bool stopped = writeStop();
    users.refresh();
    lines.refresh();
    return stopped;
}

bool Registration::writeStop()
{
    const EmployeeState shown = shownEmployee();
    return stopEmployee(shown.id, shown.working() ? &shown : nullptr);
}

bool Registration::stopEmployee(int userId, const EmployeeState *shown)
{
    // The stint the first attempt found running. A later attempt stops that stint
    // only: when the first one's commit was written after all before its server was
    // lost, or another terminal won the race, the employee is found stopped or at
    // work on a newer stint, which is not this stop's to end. That makes the stop the
    // one write that may run again on the next server.
    bool decided = false;
    std::optional<StintRef> target;
    try {
        m_dm.mySQLDatabase1.transaction([&](int) {
            // Mostly the screen is right: the stint it shows is ended by a reset that
            // holds only while the record still holds every value the line takes.
            if (!decided && shown && m_stints.stopIfUnchanged(*shown, m_clock)) {
                decided = true;
                target = shown->stint();
                return;
            }
            const std::optional<EmployeeState> stored = m_stints.lock(userId);
            const bool runs = stored && (decided ? target && stored->runs(*target) : stored->working());
            if (!decided) {
                decided = true;
                if (runs)
                    target = stored->stint();
            }
            if (runs)
                m_stints.stop(*stored, m_clock);
        }, attempts, Database::OnLostServer::Repeat);
        return true;
    } catch (const DbError &) {
        m_ui.showMessage(QStringLiteral("Kan niet stoppen "));
        return false;
    }
}

void Registration::stopAll()
{
    TableDataset &users = m_dm.TUsers;
    TableDataset &lines = m_dm.TTijdreglijn;
    m_ui.busy(true);
    users.disableControls();
    lines.disableControls();
    const auto done = qScopeGuard([&] {
        users.enableControls();
        lines.enableControls();
        m_ui.busy(false);
        m_ui.visible();
    });
    // The server's comparison ignores letter case: each stop decides exactly, on the
    // employee as it finds him under its lock.
    const SqlResult working = m_dm.mySQLDatabase1.read(QStringLiteral("SELECT `Id` FROM `Users` WHERE `Status` = ? ORDER BY `Id`"),
                                                       {statusWorking});
    for (const QVariantList &row : working.rows)
        stopEmployee(row.first().toInt(), nullptr);
    users.refresh();
    lines.refresh();
}

bool Registration::startIdle(int userId, const NewStint &stint)
{
    try {
        return m_stints.startIdle(userId, stint);
    } catch (const DbError &error) {
        // A cluster refuses a write that raced another node's on the same employee:
        // the locked way reads what won.
        if (error.isDeadlock())
            return false;
        throw;
    }
}

std::optional<EmployeeState> Registration::runningStint()
{
    std::optional<EmployeeState> stored = m_stints.read(currentEmployee());
    if (!stored || !stored->working())
        return std::nullopt;
    return stored;
}

bool Registration::boeken(const EmployeeState &searchOpened, const QString &bookingText)
{
    if (bookingText.isEmpty())
        return true;
    const StintRef madeIn = searchOpened.stint();
    enum class Place { Nowhere, Stint, Line };
    Place place = Place::Stint;
    QString booked = searchOpened.artikelnummer + bookingText;
    try {
        // Mostly nothing changed while the search window was open: one statement that
        // holds only while the stint runs with the articles it had then. Otherwise the
        // employee is read under a lock and the articles go where their stint is now.
        bool stored = false;
        try {
            stored = m_stints.setArticlesIfUnchanged(searchOpened, booked);
        } catch (const DbError &error) {
            if (!error.isDeadlock())
                throw;
        }
        if (!stored) {
            m_dm.mySQLDatabase1.transaction([&](int) {
                place = Place::Nowhere;
                const std::optional<EmployeeState> employee = m_stints.lock(madeIn.userId);
                if (employee && employee->runs(madeIn)) {
                    booked = employee->artikelnummer + bookingText;
                    m_stints.setArticles(madeIn.userId, booked);
                    place = Place::Stint;
                    return;
                }
                // The employee's lock is held: a stop of this stint has committed its
                // line by now or has not begun.
                if (const std::optional<StintLine> line = m_stints.lockLine(madeIn)) {
                    booked = line->artikelnummer + bookingText;
                    m_stints.setLineArticles(line->id, booked);
                    place = Place::Line;
                }
            }, attempts);
        }
    } catch (const DbError &error) {
        // The answer to the write may have been lost after the server made it: the
        // articles are then where they were meant to go, followed by whatever was
        // booked after them.
        const bool landed = error.isServerLost() && place != Place::Nowhere && [&] {
            try {
                const std::optional<EmployeeState> employee = m_stints.read(madeIn.userId);
                if (employee && employee->runs(madeIn))
                    return employee->artikelnummer.startsWith(booked);
                const std::optional<StintLine> line = m_stints.readLine(madeIn);
                return line && line->artikelnummer.startsWith(booked);
            } catch (const DbError &) {
                return false;
            }
        }();
        if (landed)
            return true;
        m_ui.showMessage(QStringLiteral("Kan niet boeken: %1").arg(error.userText()));
        return false;
    }
    if (place == Place::Nowhere) {
        m_ui.showMessage(QStringLiteral("Kan niet boeken: dit werk is intussen gestopt en zijn tijdlijn is niet te vinden."));
        return false;
    }
    return true;
}

} // namespace tavisko
