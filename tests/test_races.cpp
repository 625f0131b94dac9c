// Two terminals on one employee within moments of each other, punches that arrive
// after others pressed later, and answers the server never gave: every stint ends in
// exactly one time line, every booked article lands on the line of the stint it was
// booked in, no punch is applied twice, and nothing fails or is set aside in silence.
#include "data/Tables.h"
#include "support/CuttingProxy.h"
#include "support/RegistrationFixture.h"
#include "terminal/Punching.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <thread>
#include <vector>

using namespace tavisko;

namespace {
const QString bolt = QStringLiteral(",1;X7;Bolt");

QDateTime at(int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second, ms));
}

class RaceTest : public RegistrationTest {
protected:
    // The time lines in the order written: project, start, stop, worked seconds and
    // articles.
    QStringList lines()
    {
        QStringList out;
        const SqlResult rows = db.sql().exec(
            QStringLiteral("SELECT Ordernummer, TIME(Start), TIME(Stop), Tijd, Artikelnummer FROM Tijdreglijn ORDER BY id"));
        for (const QVariantList &row : rows.rows) {
            out << QStringLiteral("%1 %2-%3 %4 %5")
                       .arg(row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString(),
                            row.at(4).toString())
                       .trimmed();
        }
        return out;
    }
    // Jan's record: status, project, start and articles.
    QString jan()
    {
        return scalar(QStringLiteral("SELECT CONCAT_WS(' ', Status, Projectnummer, TIME(Start), Artikelnummer) FROM Users "
                                     "WHERE Naam = 'Jan'"))
            .toString()
            .trimmed();
    }
    void startJan(const QString &project, Keys &on, TDm1 &terminal)
    {
        chooseEmployee(QStringLiteral("Jan"), terminal);
        chooseProject(project, terminal);
        on.startRequest();
    }
};
}

// Terminal A (the fixture's) and terminal B (another data module on the same database)
// interleave on Jan. Each case leaves exactly these time lines and this record.
TEST_F(RaceTest, InterleavedTerminalsLeaveEveryStintItsOwnLine)
{
    struct Case {
        const char *what;
        std::function<void(Terminal &b)> steps;
        QStringList lines;
        QString jan;
    };
    const Case cases[] = {
        {"an article booked on B moments before A's F4 goes onto the line A writes, not onto the next stint",
         [&](Terminal &b) {
             now = at(8, 0);
             startJan(QStringLiteral("P1"), *core, *dm); // A shows Jan on P1 without articles
             now = at(8, 10);
             chooseEmployee(QStringLiteral("Jan"), *b.dm);
             ASSERT_TRUE(b.core->boeken(*b.core->runningStint(), bolt));
             now = at(8, 10, 0, 500);
             core->stoppen();
             now = at(8, 30);
             startJan(QStringLiteral("P2"), *core, *dm);
             now = at(9, 0);
             core->stoppen();
         },
         {QStringLiteral("P1 08:00:00-08:10:00 600 ,1;X7;Bolt"), QStringLiteral("P2 08:30:00-09:00:00 1800")},
         QStringLiteral("False")},
        {"a booking confirmed after A stopped its stint goes onto that stint's line",
         [&](Terminal &b) {
             now = at(8, 0);
             startJan(QStringLiteral("P1"), *core, *dm);
             chooseEmployee(QStringLiteral("Jan"), *b.dm);
             const std::optional<EmployeeState> searchOpened = b.core->runningStint();
             now = at(8, 20);
             core->stoppen();
             now = at(8, 30);
             startJan(QStringLiteral("P2"), *core, *dm);
             now = at(8, 31);
             ASSERT_TRUE(b.core->boeken(*searchOpened, bolt));
             now = at(9, 0);
             core->stoppen();
         },
         {QStringLiteral("P1 08:00:00-08:20:00 1200 ,1;X7;Bolt"), QStringLiteral("P2 08:30:00-09:00:00 1800")},
         QStringLiteral("False")},
        {"A's F4 ends the stint stored, not a second line for the one B switched away from in the same second",
         [&](Terminal &b) {
             now = at(8, 0, 0, 100);
             startJan(QStringLiteral("P2"), *core, *dm); // A shows Jan on P2 since 08:00:00
             now = at(8, 0, 0, 400);
             startJan(QStringLiteral("P1"), *b.core, *b.dm); // B switches him to P1, also since 08:00:00
             now = at(8, 0, 0, 800);
             core->stoppen();
         },
         {QStringLiteral("P2 08:00:00-08:00:00 0"), QStringLiteral("P1 08:00:00-08:00:00 1")},
         QStringLiteral("False")},
        {"A's F1 on the project its screen shows is a switch when B has switched him meanwhile",
         [&](Terminal &b) {
             now = at(8, 0);
             startJan(QStringLiteral("P1"), *core, *dm);
             now = at(8, 10);
             startJan(QStringLiteral("P2"), *b.core, *b.dm);
             now = at(8, 10, 0, 600);
             chooseProject(QStringLiteral("P1"));
             core->startRequest(); // A's copy says P1: a restart, were it believed
         },
         {QStringLiteral("P1 08:00:00-08:10:00 600"), QStringLiteral("P2 08:10:00-08:10:00 1")},
         QStringLiteral("True P1 08:10:00")},
        {"A's switch to the project B has just switched him to is a restart that keeps the stint's articles",
         [&](Terminal &b) {
             now = at(8, 0);
             startJan(QStringLiteral("P1"), *core, *dm);
             now = at(8, 10);
             startJan(QStringLiteral("P2"), *b.core, *b.dm);
             ASSERT_TRUE(b.core->boeken(*b.core->runningStint(), bolt));
             now = at(8, 10, 30);
             chooseProject(QStringLiteral("P2"));
             core->startRequest();
         },
         {QStringLiteral("P1 08:00:00-08:10:00 600")},
         QStringLiteral("True P2 08:10:30 ,1;X7;Bolt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Start = NULL, Projectnummer = '', Artikelnummer = '', "
                                     "Werkbeurt = NULL"));
        Terminal b = terminal();
        c.steps(b);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(jan(), c.jan);
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
        messages.clear();
    }
}

// A punch is applied by its press time, also when it reaches the database late (its
// terminal's server was away for a while): one pressed before what another terminal
// has stored since no longer makes sense. It is set aside with the reason, listed for
// the office, and changes nothing. Taken as it came, a late stop would end a stint
// before it began, and a late start would put the employee to work inside the time
// line of a stint that ended after it.
TEST_F(RaceTest, APunchPressedBeforeWhatAnotherTerminalStoredSinceIsSetAside)
{
    const struct {
        const char *what;
        bool janWorks;        // A shows Jan at work on P1 since 08:00
        const char *bProject; // B's F1 on this project at 08:10; F4 when none
        bool (Keys::*aKey)(); // A's key, pressed at 08:05 and applied after B's
        const char *aProject;
        QString reason;
        QStringList lines;
        QString jan;
    } cases[] = {
        {"a start over a stint B started later",
         false,
         "P2",
         &Keys::startRequest,
         "P1",
         QStringLiteral("Intussen elders gestart om 2/03/2026 08:10:00."),
         {},
         QStringLiteral("True P2 08:10:00")},
        {"a stop of a stint B started later",
         true,
         "P2",
         &Keys::stoppen,
         "P1",
         QStringLiteral("Intussen elders gestart om 2/03/2026 08:10:00."),
         {QStringLiteral("P1 08:00:00-08:10:00 600")},
         QStringLiteral("True P2 08:10:00")},
        {"a switch after B stopped him later",
         true,
         nullptr,
         &Keys::startRequest,
         "P2",
         QStringLiteral("Intussen elders gestopt om 2/03/2026 08:10:00."),
         {QStringLiteral("P1 08:00:00-08:10:00 600")},
         QStringLiteral("False")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Start = NULL, Projectnummer = '', Werkbeurt = NULL"));
        messages.clear();
        now = at(8, 0);
        if (c.janWorks)
            startJan(QStringLiteral("P1"), *core, *dm);
        else
            chooseEmployee(QStringLiteral("Jan"));
        Terminal b = terminal();
        now = at(8, 10);
        if (c.bProject) {
            startJan(QString::fromLatin1(c.bProject), *b.core, *b.dm);
        } else {
            chooseEmployee(QStringLiteral("Jan"), *b.dm);
            b.core->stoppen();
        }

        now = at(8, 5);
        chooseProject(QString::fromLatin1(c.aProject));
        EXPECT_FALSE(((*core).*c.aKey)());
        EXPECT_EQ(messages, QStringList{c.reason});
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(jan(), c.jan);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken WHERE Uitkomst = 'Opzij' AND Reden = ?"), {c.reason}).toInt(), 1);
        db.sql().exec(QStringLiteral("DELETE FROM Prikken"));
    }
}

// A punch met again (its terminal died before it noted that the database took it and
// applies it once more from its journal) keeps the outcome it had and changes nothing
// more: no second copy of the articles, and the stop and the start, which taken afresh
// would now be set aside, stay applied without a message.
TEST_F(RaceTest, APunchAppliedAgainChangesNothingMore)
{
    chooseEmployee(QStringLiteral("Jan"));
    chooseProject(QStringLiteral("P1"));
    const Punch start = startPunch(*dm, {}, at(8, 0));
    ASSERT_TRUE(core->press(start));
    const Punch booking = bookingPunch(*core->runningStint(), bolt, at(8, 10));
    const Punch stop = stopPunch(*dm, {}, at(8, 30));
    for (int round = 0; round < 2; ++round) {
        for (const Punch *punch : {&booking, &stop, &start})
            EXPECT_TRUE(core->press(*punch)) << qPrintable(punchKindName(punch->kind)) << " in round " << round;
    }
    EXPECT_EQ(lines(), QStringList{QStringLiteral("P1 08:00:00-08:30:00 1800 ,1;X7;Bolt")});
    EXPECT_EQ(jan(), QStringLiteral("False"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken")).toInt(), 3);
}

// A booking that cannot be stored says so, and stores nothing anywhere.
TEST_F(RaceTest, ABookingThatCanBePlacedNowhereSaysSoAndWritesNothing)
{
    const struct {
        const char *what;
        const char *sql;
        const char *message;
    } cases[] = {
        {"the stint was stopped by a terminal that writes no stint identity",
         "BEGIN NOT ATOMIC "
         "INSERT INTO Tijdreglijn (UserID, Ordernummer, Start, Stop, Artikelnummer, Tijd) "
         "  SELECT Id, Projectnummer, Start, '2026-03-02 08:20:00', Artikelnummer, 1200 FROM Users WHERE Naam = 'Jan'; "
         "UPDATE Users SET Status = 'False', Start = NULL, Projectnummer = '', Artikelnummer = '' WHERE Naam = 'Jan'; END",
         "Het werk van deze boeking is niet meer te vinden."},
        {"the server refuses the write",
         "CREATE TRIGGER locked BEFORE UPDATE ON Users FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'",
         "locked"},
        {"another terminal holds the employee for too long",
         "CREATE TRIGGER locked BEFORE UPDATE ON Users FOR EACH ROW "
         "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1205, MESSAGE_TEXT = 'Lock wait timeout exceeded'",
         "Deze gegevens worden elders gewijzigd. Probeer het later opnieuw. — Lock wait timeout exceeded"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("DROP TRIGGER IF EXISTS locked"));
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Werkbeurt = NULL"));
        now = at(8, 0);
        startJan(QStringLiteral("P1"), *core, *dm);
        const std::optional<EmployeeState> searchOpened = core->runningStint();
        ASSERT_TRUE(searchOpened);
        db.sql().exec(QString::fromLatin1(c.sql));
        messages.clear();

        EXPECT_FALSE(core->boeken(*searchOpened, bolt));
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Artikelnummer <> ''")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Artikelnummer <> ''")).toInt(), 0);
    }
}

// The answer to a punch is lost on the way: the punch runs again on a new connection.
// Cut inside its transaction, the server has dropped that transaction with the
// connection and the repeat applies the punch; cut after its commit, the repeat finds
// the punch recorded and keeps that outcome. Either way one effect and no message:
// neither a failure that did not happen nor a second copy of what did.
TEST_F(RaceTest, WhenTheAnswerToAPunchIsLostItTakesEffectOnce)
{
    CuttingProxy proxy(testServer().socketPath());
    Terminal t = terminal(proxy.through(db.settings()));
    chooseEmployee(QStringLiteral("Jan"), *t.dm);
    chooseProject(QStringLiteral("P1"), *t.dm);

    proxy.cutAfter("GarageDeSmet"); // the start's values, P1's name among them
    EXPECT_TRUE(t.core->startRequest());
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(jan(), QStringLiteral("True P1 08:00:00"));
    EXPECT_EQ(t.dm->TUsers.asString(QStringLiteral("Status")), statusWorking);

    const std::optional<EmployeeState> searchOpened = t.core->runningStint();
    proxy.cutAfter("COMMIT");
    EXPECT_TRUE(t.core->boeken(*searchOpened, bolt));
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_EQ(jan(), QStringLiteral("True P1 08:00:00 ,1;X7;Bolt"));

    now = at(8, 30);
    chooseProject(QStringLiteral("P2"), *t.dm);
    proxy.cutAfter("TaxiÉlise"); // a switch, after the old stint's line: the new stint's values
    EXPECT_TRUE(t.core->startRequest());
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_EQ(jan(), QStringLiteral("True P2 08:30:00"));

    now = at(9, 0);
    proxy.cutAfter("COMMIT");
    EXPECT_TRUE(t.core->stoppen());
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("P1 08:00:00-08:30:00 1800 ,1;X7;Bolt"), QStringLiteral("P2 08:30:00-09:00:00 1800")}));
    EXPECT_EQ(jan(), QStringLiteral("False"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken")).toInt(), 4);
}

// A few seconds of terminals starting, switching, booking on and stopping a handful of
// employees at random, on the real clock: every stint that ever ran has exactly one
// time line, every booking that was confirmed is on the line of the stint it was
// made in and one that was refused is nowhere, nobody stopped keeps articles, and
// every line's worked time is its stop minus its start, rounded. Every press is
// recorded once. A terminal's screen is up to a moment behind the others, so some
// punches find that another terminal got there first (a stop of a stint already
// stopped, mostly): each of those is set aside and says so, and nothing else is.
TEST_F(RaceTest, AStormOfTerminalsKeepsEveryStintAndEveryArticle)
{
    db.sql().exec(QStringLiteral("CREATE TABLE Beurten (Werkbeurt VARCHAR(36) PRIMARY KEY)"));
    db.sql().exec(QStringLiteral("CREATE TRIGGER seen AFTER UPDATE ON Users FOR EACH ROW "
                                 "IF NEW.Werkbeurt IS NOT NULL THEN INSERT IGNORE INTO Beurten VALUES (NEW.Werkbeurt); END IF"));
    struct Booking {
        QString text;
        QString werkbeurt;
        bool confirmed;
    };
    constexpr int terminals = 4;
    QList<Booking> bookings[terminals];
    QStringList said[terminals];
    int actions[terminals] = {};
    int presses[terminals] = {};
    const QStringList names = {QStringLiteral("Jan"), QStringLiteral("Piet"), QStringLiteral("Joris")};
    const QStringList projects = {QStringLiteral("P1"), QStringLiteral("P2")};
    const ConnectionSettings settings = db.settings();
    const QDeadlineTimer stormEnds(3000);

    const auto terminalAt = [&](int index) {
        TDm1 terminal(settings);
        Keys keys(terminal, &QDateTime::currentDateTime, said[index]);
        QRandomGenerator random(quint32(index) + 1);
        while (!stormEnds.hasExpired()) {
            terminal.TUsers.refresh();
            terminal.TUsers.locate(QStringLiteral("Naam"), names.at(random.bounded(int(names.size()))));
            terminal.TTijdreg.locate(QStringLiteral("Nummer"), projects.at(random.bounded(int(projects.size()))));
            switch (random.bounded(3)) {
            case 0:
                keys.startRequest();
                ++presses[index];
                break;
            case 1:
                keys.stoppen();
                ++presses[index];
                break;
            default:
                if (const std::optional<EmployeeState> stint = keys.runningStint()) {
                    // The search window stays open a moment, as it does for a person.
                    QThread::msleep(random.bounded(20));
                    const QString text = QStringLiteral(",1;T%1-%2;Bout").arg(index).arg(actions[index]);
                    bookings[index] << Booking{text, stint->werkbeurt, keys.boeken(*stint, text)};
                    ++presses[index];
                }
            }
            ++actions[index];
        }
    };
    std::vector<std::thread> storm;
    for (int i = 0; i < terminals; ++i)
        storm.emplace_back(terminalAt, i);
    for (std::thread &t : storm)
        t.join();
    now = QDateTime::currentDateTime();
    ASSERT_TRUE(core->stopAll());

    int pressed = 1; // the stop all
    QStringList setAside;
    for (int i = 0; i < terminals; ++i) {
        EXPECT_GT(actions[i], 20) << "terminal " << i;
        pressed += presses[i];
        setAside += said[i];
    }
    for (const QString &reason : std::as_const(setAside)) {
        EXPECT_TRUE(reason == u"Intussen elders gestopt." || reason.startsWith(u"Intussen elders gestart om ")
                    || reason.startsWith(u"Intussen elders gestopt om "))
            << qPrintable(reason);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken")).toInt(), pressed);
    QStringList recorded;
    for (const QVariantList &row : db.sql().exec(QStringLiteral("SELECT Reden FROM Prikken WHERE Uitkomst = 'Opzij'")).rows)
        recorded << row.first().toString();
    setAside.sort();
    recorded.sort();
    EXPECT_EQ(setAside, recorded);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM Beurten")).toInt(), 20);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Beurten b WHERE (SELECT COUNT(*) FROM Tijdreglijn l "
                                    "WHERE l.Werkbeurt = b.Werkbeurt) <> 1"))
                  .toInt(),
              0)
        << "stints without exactly one line";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Werkbeurt IS NULL "
                                    "OR Werkbeurt NOT IN (SELECT Werkbeurt FROM Beurten)"))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Status <> 'False' OR Artikelnummer <> ''")).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Tijd - TIMESTAMPDIFF(SECOND, Start, Stop) NOT IN (0, 1)"))
            .toInt(),
        0);
    int confirmed = 0;
    for (const QList<Booking> &list : bookings) {
        for (const Booking &b : list) {
            const SqlResult where =
                db.sql().exec(QStringLiteral("SELECT Werkbeurt FROM Tijdreglijn WHERE INSTR(Artikelnummer, ?) > 0"), {b.text});
            if (b.confirmed) {
                ++confirmed;
                ASSERT_EQ(where.rows.size(), 1) << qPrintable(b.text);
                EXPECT_EQ(where.rows.first().first().toString(), b.werkbeurt) << qPrintable(b.text);
            } else {
                EXPECT_TRUE(where.rows.isEmpty()) << qPrintable(b.text);
            }
        }
    }
    EXPECT_GT(confirmed, 10);
}
