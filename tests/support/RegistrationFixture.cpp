/*
 * Keys turns each terminal key into a punch stamped with the fixture's clock, applies it through
 * Punches on the data module's own connection, and records any refusal or database error in the
 * shared message list. RegistrationTest seeds a small workshop, then builds its own terminal with
 * the same terminal() factory that tests use for extra terminals, so every terminal reads the
 * fixture's now.
 */
#include "support/RegistrationFixture.h"

#include "db/DbError.h"
#include "terminal/Punching.h"

namespace tavisko {

// m_punches is built on the data module's own database connection, so a punch is applied through
// the same session the screen reads with.
Keys::Keys(TDm1 &dm, Clock clock, QStringList &messages)
    : m_dm(dm), m_punches(dm.mySQLDatabase1, QStringLiteral("test")), m_clock(std::move(clock)), m_messages(messages)
{}

bool Keys::startRequest()
{
    return press(startPunch(m_dm, {}, m_clock()));
}

bool Keys::stoppen()
{
    return press(stopPunch(m_dm, {}, m_clock()));
}

// Unlike the other keys, this punch is made from the clock alone and takes nothing from the data
// module.
bool Keys::stopAll()
{
    return press(stopAllPunch(m_clock()));
}

std::optional<EmployeeState> Keys::runningStint()
{
    // Reads the stored state for the users row the data module points at, not the cached row, so a
    // stint stopped on another terminal counts as none.
    std::optional<EmployeeState> stored = Stints(m_dm.mySQLDatabase1).read(m_dm.TUsers.asInteger(QStringLiteral("Id")));
    if (!stored || !stored->working())
        return std::nullopt;
    return stored;
}

bool Keys::boeken(const EmployeeState &searchOpened, const QString &bookingText)
{
    return press(bookingPunch(searchOpened, bookingText, m_clock()));
}

// Refusals and database errors both end as a message and false; the users table is refreshed
// either way so the next key sees what was stored.
bool Keys::press(const Punch &punch)
{
    bool applied = false;
    try {
        const PunchResult result = m_punches.apply(punch);
        applied = result.outcome == PunchOutcome::Applied;
        if (!applied)
            m_messages << result.reason;
    } catch (const DbError &error) {
        m_messages << error.userText();
    }
    try {
        // A refresh that fails is swallowed here; the error then surfaces on the next press
        // instead.
        m_dm.TUsers.refresh();
    } catch (const DbError &) {
        // A server that is away is the test's own doing; the next press meets it.
    }
    return applied;
}

RegistrationTest::RegistrationTest() : now(QDate(2026, 3, 2), QTime(8, 0))
{
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage'), (2, 'Onderhoud')"));
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam, Naampure, Chassisnummer) VALUES "
                                 "('P1', 'Garage De Smet', 'GarageDeSmet', 'Laadbak'), "
                                 "('P2', 'Taxi Élise', 'TaxiÉlise', 'Remmen')"));
    // Joris has a NULL status, unlike Jan and Piet.
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status) VALUES ('Jan', 'A1', 'False'), "
                                 "('Piet', 'B2', 'False'), ('Joris', 'C3', NULL)"));
    // The fixture's first terminal comes from the same factory as any extra one, which builds the
    // data module before the Keys that hold a reference to it.
    Terminal t = terminal();
    dm = std::move(t.dm);
    core = std::move(t.core);
}

RegistrationTest::Terminal RegistrationTest::terminal()
{
    return terminal(db.settings());
}

RegistrationTest::Terminal RegistrationTest::terminal(const ConnectionSettings &settings)
{
    Terminal t;
    t.dm = std::make_unique<TDm1>(settings);
    t.core = std::make_unique<Keys>(
        *t.dm,
        [this] {
            if (onClock)
                onClock();
            return now;
        },
        messages);
    return t;
}

void RegistrationTest::chooseEmployee(const QString &name, TDm1 &on)
{
    // Refreshing first lets the lookup find employees inserted through db.sql() after the data
    // module opened.
    on.TUsers.refresh();
    if (!on.TUsers.locate(QStringLiteral("Naam"), name))
        throw std::runtime_error("no such employee");
}

void RegistrationTest::chooseProject(const QString &nummer, TDm1 &on)
{
    if (!on.TTijdreg.locate(QStringLiteral("Nummer"), nummer))
        throw std::runtime_error("no such project");
}

QVariant RegistrationTest::user(const QString &name, const QString &column)
{
    return scalar(QStringLiteral("SELECT `%1` FROM Users WHERE Naam = ?").arg(column), {name});
}

} // namespace tavisko
