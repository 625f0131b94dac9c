// Two terminals on one employee within moments of each other, and answers the server
// never gave: every stint ends in exactly one time line, every booked article lands on
// the line of the stint it was booked in, and nothing fails or succeeds in silence.
#include "data/Tables.h"
#include "support/CuttingProxy.h"
#include "support/RegistrationFixture.h"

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
        const SqlResult rows = db.sql().exec(QStringLiteral(
            "SELECT Ordernummer, TIME(Start), TIME(Stop), Tijd, Artikelnummer FROM Tijdreglijn ORDER BY id"));
        for (const QVariantList &row : rows.rows) {
            out << QStringLiteral("%1 %2-%3 %4 %5").arg(row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                                                      row.at(3).toString(), row.at(4).toString()).trimmed();
        }
        return out;
    }
    // Jan's record: status, project, start and articles.
    QString jan()
    {
        return scalar(QStringLiteral("SELECT CONCAT_WS(' ', Status, Projectnummer, TIME(Start), Artikelnummer) FROM Users "
                                     "WHERE Naam = 'Jan'")).toString().trimmed();
    }
    void startJan(const QString &project, Registration &on, TDm1 &dm)
    {
        chooseEmployee(QStringLiteral("Jan"), dm);
        chooseProject(project, dm);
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
        db.sql().exec(QStringLiteral("DELETE FROM Tijdreglijn"));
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
         "Kan niet boeken: dit werk is intussen gestopt en zijn tijdlijn is niet te vinden."},
        {"the server refuses the write",
         "CREATE TRIGGER locked BEFORE UPDATE ON Users FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'",
         "Kan niet boeken: locked"},
        {"another terminal holds the employee for too long",
         "CREATE TRIGGER locked BEFORE UPDATE ON Users FOR EACH ROW "
         "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1205, MESSAGE_TEXT = 'Lock wait timeout exceeded'",
         "Kan niet boeken: Deze gegevens worden elders gewijzigd. Probeer het later opnieuw. — Lock wait timeout exceeded"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("DROP TRIGGER IF EXISTS locked"));
        db.sql().exec(QStringLiteral("DELETE FROM Tijdreglijn"));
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

// The server carries out a write and its answer is lost on the way: the terminal reads
// what is stored and reports that, neither a failure that did not happen nor a second
// copy of what did. The cut comes after a statement of its own (a start or a booking
// that finds what the screen showed) or after a transaction's commit.
TEST_F(RaceTest, WhenTheAnswerToAWriteIsLostWhatIsStoredDecides)
{
    CuttingProxy proxy(testServer().socketPath());
    Terminal t = terminal(proxy.through(db.settings()));
    chooseEmployee(QStringLiteral("Jan"), *t.dm);
    chooseProject(QStringLiteral("P1"), *t.dm);

    proxy.cutAfter("GarageDeSmet"); // the start's values, P1's name among them
    t.core->startRequest();
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(jan(), QStringLiteral("True P1 08:00:00"));
    EXPECT_EQ(t.dm->TUsers.asString(QStringLiteral("Status")), statusWorking);

    const std::optional<EmployeeState> searchOpened = t.core->runningStint();
    proxy.cutAfter("X7;Bolt");
    EXPECT_TRUE(t.core->boeken(*searchOpened, bolt));
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_EQ(jan(), QStringLiteral("True P1 08:00:00 ,1;X7;Bolt"));

    now = at(8, 30);
    chooseProject(QStringLiteral("P2"), *t.dm);
    proxy.cutAfter("COMMIT"); // a switch: the old stint's line and the new stint together
    t.core->startRequest();
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_EQ(jan(), QStringLiteral("True P2 08:30:00"));

    // A stop runs again by itself; the repeat finds the stint stopped.
    now = at(9, 0);
    proxy.cutAfter("COMMIT");
    EXPECT_TRUE(t.core->stoppen());
    ASSERT_TRUE(proxy.hasCut());
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("P1 08:00:00-08:30:00 1800 ,1;X7;Bolt"), QStringLiteral("P2 08:30:00-09:00:00 1800")}));
    EXPECT_EQ(jan(), QStringLiteral("False"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

// A few seconds of terminals starting, switching, booking on and stopping a handful of
// employees at random, on the real clock: every stint that ever ran has exactly one
// time line, every booking that was confirmed is on the line of the stint it was
// made in and one that was refused is nowhere, nobody stopped keeps articles, and
// every line's worked time is its stop minus its start, rounded.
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
    const QStringList names = {QStringLiteral("Jan"), QStringLiteral("Piet"), QStringLiteral("Joris")};
    const QStringList projects = {QStringLiteral("P1"), QStringLiteral("P2")};
    const ConnectionSettings settings = db.settings();
    const QDeadlineTimer stormEnds(3000);

    const auto terminalAt = [&](int index) {
        TDm1 dm(settings);
        RegistrationUi ui{[&, index](const QString &text) { said[index] << text; }, [] {}, [](bool) {}};
        Registration core(dm, &QDateTime::currentDateTime, ui);
        QRandomGenerator random(quint32(index) + 1);
        while (!stormEnds.hasExpired()) {
            dm.TUsers.refresh();
            dm.TUsers.locate(QStringLiteral("Naam"), names.at(random.bounded(int(names.size()))));
            dm.TTijdreg.locate(QStringLiteral("Nummer"), projects.at(random.bounded(int(projects.size()))));
            switch (random.bounded(3)) {
            case 0:
                core.startRequest();
                break;
            case 1:
                core.stoppen();
                break;
            default:
                if (const std::optional<EmployeeState> stint = core.runningStint()) {
                    // The search window stays open a moment, as it does for a person.
                    QThread::msleep(random.bounded(20));
                    const QString text = QStringLiteral(",1;T%1-%2;Bout").arg(index).arg(actions[index]);
                    bookings[index] << Booking{text, stint->werkbeurt, core.boeken(*stint, text)};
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
    core->stopAll();

    for (int i = 0; i < terminals; ++i) {
        EXPECT_GT(actions[i], 20) << "terminal " << i;
        EXPECT_TRUE(said[i].isEmpty()) << "terminal " << i << ": " << qPrintable(said[i].join(u'\n'));
    }
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM Beurten")).toInt(), 20);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Beurten b WHERE (SELECT COUNT(*) FROM Tijdreglijn l "
                                    "WHERE l.Werkbeurt = b.Werkbeurt) <> 1")).toInt(), 0) << "stints without exactly one line";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Werkbeurt IS NULL "
                                    "OR Werkbeurt NOT IN (SELECT Werkbeurt FROM Beurten)")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Status <> 'False' OR Artikelnummer <> ''")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Tijd - TIMESTAMPDIFF(SECOND, Start, Stop) NOT IN (0, 1)")).toInt(), 0);
    int confirmed = 0;
    for (const QList<Booking> &list : bookings) {
        for (const Booking &b : list) {
            const SqlResult where = db.sql().exec(QStringLiteral("SELECT Werkbeurt FROM Tijdreglijn WHERE INSTR(Artikelnummer, ?) > 0"), {b.text});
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
