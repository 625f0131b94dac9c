#include "terminal/Registration.h"

#include "core/DayNumber.h"
#include "core/WorkedTime.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"

#include <QScopeGuard>

namespace tavisko {

namespace {
// Starts and switches that find the employee changed by another terminal read him
// again and decide anew; this bounds how often one request does so.
constexpr int startAttempts = 3;

bool isWorking(const TableDataset &users)
{
    return users.asString(QStringLiteral("Status")) == statusWorking;
}

// The running stint as the employee's record holds it, read before the reset
// clears it.
struct Stint {
    QVariant userId;
    QVariant naam;
    QVariant start;
    QVariant projectnummer;
    QVariant projectnaam;
    QVariant omschrijving;
    QVariant catId;
    QVariant artikelnummer;

    static Stint of(const TableDataset &users)
    {
        return {users.value(QStringLiteral("Id")),           users.value(QStringLiteral("Naam")),
                users.value(QStringLiteral("Start")),        users.value(QStringLiteral("Projectnummer")),
                users.value(QStringLiteral("Projectnaam")),  users.value(QStringLiteral("Omschrijving")),
                users.value(QStringLiteral("CatId")),        users.value(QStringLiteral("Artikelnummer"))};
    }
};

// What a start or a stop may write over: the employee's work state as this
// terminal read it.
TableDataset::Expectations stateAsRead(const TableDataset &users)
{
    return {{QStringLiteral("Status"), users.value(QStringLiteral("Status"))},
            {QStringLiteral("Start"), users.value(QStringLiteral("Start"))},
            {QStringLiteral("Projectnummer"), users.value(QStringLiteral("Projectnummer"))}};
}
}

Registration::Registration(TDm1 &dm, Clock clock, RegistrationUi ui)
    : m_dm(dm), m_clock(std::move(clock)), m_ui(std::move(ui))
{
}

void Registration::starten()
{
    start(startAttempts);
}

void Registration::start(int attemptsLeft)
{
    TableDataset &users = m_dm.TUsers;
    users.disableControls();
    const auto done = qScopeGuard([&] {
        users.enableControls();
        m_ui.visible();
    });
    bool changedMeanwhile = false;
    try {
        const TableDataset::Expectations asRead = stateAsRead(users);
        users.edit();
        users.setValue(QStringLiteral("Start"), m_clock());
        users.setValue(QStringLiteral("Status"), statusWorking);
        users.setValue(QStringLiteral("Projectnummer"), m_dm.TTijdreg.asString(QStringLiteral("Nummer")));
        users.setValue(QStringLiteral("Projectnaam"), m_dm.TTijdreg.asString(QStringLiteral("Naampure")));
        users.setValue(QStringLiteral("Omschrijving"), m_dm.TTijdreg.asString(QStringLiteral("Chassisnummer")));
        users.setValue(QStringLiteral("CatId"), m_dm.TCategorie.asInteger(QStringLiteral("Id")));
        // Another terminal may have started, switched or stopped him since this one
        // read him: his stored stint must not be overwritten without its time line.
        changedMeanwhile = !users.post(asRead);
    } catch (const DbError &) {
        users.cancel();
        m_ui.showMessage(QStringLiteral("Kon niet starten"));
    }
    users.refresh();
    if (!changedMeanwhile)
        return;
    if (attemptsLeft > 1)
        request(attemptsLeft - 1);
    else
        m_ui.showMessage(QStringLiteral("Kon niet starten"));
}

bool Registration::stoppen()
{
    TableDataset &users = m_dm.TUsers;
    TableDataset &lines = m_dm.TTijdreglijn;
    if (!isWorking(users)) {
        m_ui.visible();
        return true;
    }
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
    TableDataset &users = m_dm.TUsers;
    TableDataset &lines = m_dm.TTijdreglijn;
    try {
        // The reset comes first and only matches the stint this terminal read, so
        // that two terminals stopping one stint write one time line: the second
        // finds no working row, rolls back and writes nothing. Reset and time line
        // commit together or not at all. That same guard makes the stop the one
        // write that may run again when its server is lost before the commit
        // answered: a later attempt reads the employee again, and finds him stopped
        // when the lost commit was written after all.
        m_dm.mySQLDatabase1.transaction([&](int attempt) {
            if (attempt > 0) {
                lines.cancel();
                users.cancel();
                users.refresh();
                if (!isWorking(users))
                    return;
            }
            const Stint stint = Stint::of(users);
            const QDateTime stop = m_clock();

            users.edit();
            users.setValue(QStringLiteral("Status"), statusStopped);
            users.setValue(QStringLiteral("Start"), QVariant());
            users.setValue(QStringLiteral("Projectnummer"), QString());
            users.setValue(QStringLiteral("Artikelnummer"), QString());
            users.setValue(QStringLiteral("Projectnaam"), QString());
            users.setValue(QStringLiteral("Omschrijving"), QString());
            if (!users.post({{QStringLiteral("Status"), statusWorking}, {QStringLiteral("Start"), stint.start}}))
                return;

            lines.append();
            lines.setValue(QStringLiteral("Stop"), stop);
            lines.setValue(QStringLiteral("Ordernummer"), stint.projectnummer);
            lines.setValue(QStringLiteral("CatID"), stint.catId.isNull() ? QVariant() : QVariant(stint.catId.toInt()));
            lines.setValue(QStringLiteral("UserID"), stint.userId);
            lines.setValue(QStringLiteral("Usernaam"), stint.naam);
            lines.setValue(QStringLiteral("Start"), stint.start);
            lines.setValue(QStringLiteral("Klantnaam"), stint.projectnaam);
            lines.setValue(QStringLiteral("Chassisnummer"), stint.omschrijving);
            lines.setValue(QStringLiteral("Artikelnummer"), stint.artikelnummer);
            // A stint stored without a start (written by hand or by another program)
            // has no measurable length: counting from day 0 would pay 127 years.
            const QDateTime end = m_clock();
            lines.setValue(QStringLiteral("Tijd"), stint.start.isNull()
                               ? 0.0 : workedSeconds(toDayNumber(stint.start.toDateTime()), toDayNumber(end)));
            lines.setValue(QStringLiteral("Tijd2"), workedHours(lines.asFloat(QStringLiteral("Tijd"))));
            lines.post();
        }, 3, Database::OnLostServer::Repeat);
        return true;
    } catch (const DbError &) {
        // A time line still pending here was never saved: it is discarded, not
        // left for the reload to meet.
        lines.cancel();
        users.cancel();
        m_ui.showMessage(QStringLiteral("Kan niet stoppen "));
        return false;
    }
}

void Registration::startRequest()
{
    request(startAttempts);
}

void Registration::request(int attemptsLeft)
{
    const TableDataset &users = m_dm.TUsers;
    // A switch starts the new stint only when the old one got its time line.
    if (isWorking(users) && users.asString(QStringLiteral("Projectnummer")) != m_dm.TTijdreg.asString(QStringLiteral("Nummer"))
        && !stoppen())
        return;
    start(attemptsLeft);
}

void Registration::stopAll()
{
    TableDataset &users = m_dm.TUsers;
    m_ui.busy(true);
    users.disableControls();
    const auto done = qScopeGuard([&] {
        users.enableControls();
        m_ui.busy(false);
    });
    users.first();
    while (!users.eof()) {
        stoppen();
        users.next();
    }
}

} // namespace tavisko
