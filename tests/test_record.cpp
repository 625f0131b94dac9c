// The time lines as a record: the server itself keeps the history of every change
// made after a line was written, whoever makes it, keeps lines and history for the
// retention period, and queues every row for sealing.
#include "data/Punches.h"
#include "data/Record.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace tavisko;

namespace {

class RecordTest : public DbTest {
protected:
    void SetUp() override
    {
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, UserID, Usernaam, Start, Stop, Tijd, Tijd2) "
                                     "VALUES (1, 'P1', 1, 'Jan', '2026-03-02 08:00:00', '2026-03-02 09:00:00', 3600, 1), "
                                     "(2, 'P2', 1, 'Jan', '2019-03-04 08:00:00', '2019-03-04 10:00:00', 7200, 2)"));
    }

    struct Change {
        int line = 0;
        QString kind;
        QJsonObject before;
        QJsonObject after;
        QString administrator;
        QString account;
        QString reason;
    };
    QList<Change> history()
    {
        QList<Change> changes;
        for (const QVariantList &row : db.sql()
                                           .exec(QStringLiteral("SELECT LijnId, Soort, Oud, Nieuw, Beheerder, Account, Reden "
                                                                "FROM Tijdreglijnhistoriek ORDER BY Id"))
                                           .rows) {
            changes << Change{row[0].toInt(),
                              row[1].toString(),
                              QJsonDocument::fromJson(row[2].toByteArray()).object(),
                              QJsonDocument::fromJson(row[3].toByteArray()).object(),
                              row[4].toString(),
                              row[5].toString(),
                              row[6].toString()};
        }
        return changes;
    }
    QStringList queued()
    {
        QStringList rows;
        for (const QVariantList &row : db.sql().exec(QStringLiteral("SELECT Tabel, RijId FROM Zegelwachtrij ORDER BY Id")).rows)
            rows << row[0].toString() + u' ' + row[1].toString();
        return rows;
    }
    QString historyId() { return scalar(QStringLiteral("SELECT MAX(Id) FROM Tijdreglijnhistoriek")).toString(); }
    QString account() { return scalar(QStringLiteral("SELECT USER()")).toString(); }
};

} // namespace

// A line written (as a terminal's stop writes it) is the original: no history, only
// its place in the queue for sealing.
TEST_F(RecordTest, ANewLineHasNoHistoryAndIsQueuedForSealing)
{
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(queued(), (QStringList{QStringLiteral("Tijdreglijn 1"), QStringLiteral("Tijdreglijn 2")}));
}

// An UPDATE typed in any SQL client: the changed columns' old and new values, the
// account and its host, no administrator and no reason. An update that changes nothing
// leaves nothing.
TEST_F(RecordTest, AChangeFromAnyClientIsKeptWithItsAccount)
{
    db.sql().exec(QStringLiteral("DELETE FROM Zegelwachtrij"));
    db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Stop = '2026-03-02 10:30:00', Usernaam = NULL WHERE id = 1"));
    db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Tijd = 3600 WHERE id = 1"));
    const QList<Change> changes = history();
    ASSERT_EQ(changes.size(), 1);
    const Change &c = changes.first();
    EXPECT_EQ(c.line, 1);
    EXPECT_EQ(c.kind, QStringLiteral("gewijzigd"));
    EXPECT_EQ(c.before.keys(), (QStringList{QStringLiteral("Stop"), QStringLiteral("Usernaam")}));
    EXPECT_TRUE(c.before.value(QStringLiteral("Stop")).toString().startsWith(QStringLiteral("2026-03-02 09:00:00")));
    EXPECT_TRUE(c.after.value(QStringLiteral("Stop")).toString().startsWith(QStringLiteral("2026-03-02 10:30:00")));
    EXPECT_EQ(c.before.value(QStringLiteral("Usernaam")).toString(), QStringLiteral("Jan"));
    EXPECT_TRUE(c.after.value(QStringLiteral("Usernaam")).isNull());
    EXPECT_EQ(c.administrator, QString());
    EXPECT_EQ(c.account, account());
    EXPECT_EQ(c.reason, QString());
    QStringList queue = queued();
    queue.sort();
    EXPECT_EQ(queue, (QStringList{QStringLiteral("Tijdreglijn 1"), QStringLiteral("Tijdreglijnhistoriek ") + historyId()}));
}

// This program names its administrator and his reason; both stay with the connection
// across a reconnection, and the reason goes with its scope.
TEST_F(RecordTest, AChangeFromTheOfficeNamesItsAdministratorAndReason)
{
    Database office(db.settings());
    office.open();
    setAdministrator(office, QStringLiteral("Marie"));
    {
        ChangeReason reason(office, QStringLiteral("  vergeten te stoppen "));
        office.close();
        office.open();
        office.exec(QStringLiteral("UPDATE Tijdreglijn SET Stop = '2026-03-02 09:30:00' WHERE id = 1"));
    }
    office.exec(QStringLiteral("UPDATE Tijdreglijn SET CatID = 2 WHERE id = 1"));
    const QList<Change> changes = history();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].administrator, QStringLiteral("Marie"));
    EXPECT_EQ(changes[0].reason, QStringLiteral("vergeten te stoppen"));
    EXPECT_EQ(changes[1].administrator, QStringLiteral("Marie"));
    EXPECT_EQ(changes[1].reason, QString());
    EXPECT_EQ(changes[1].after.value(QStringLiteral("CatID")).toInt(), 2);
}

// Nothing disappears within the retention period: a line younger than it is kept (the
// server refuses the delete), an older one may go and leaves its whole self in the
// history; the history itself is never changed and kept as long.
TEST_F(RecordTest, LinesAndHistoryAreKeptForTheRetentionPeriod)
{
    db.sql().exec(QStringLiteral("INSERT INTO `Default` (Id, Naam) VALUES (1, 'Werkplaats')"));
    try {
        db.sql().exec(QStringLiteral("DELETE FROM Tijdreglijn WHERE id = 1"));
        FAIL() << "a young line was deleted";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("bewaartermijn van 5 jaar"))) << qPrintable(error.message());
    }
    // Another period: the 2019 line is within ten years.
    db.sql().exec(QStringLiteral("UPDATE `Default` SET Bewaarjaren = 10"));
    EXPECT_THROW(db.sql().exec(QStringLiteral("DELETE FROM Tijdreglijn WHERE id = 2")), DbError);
    db.sql().exec(QStringLiteral("UPDATE `Default` SET Bewaarjaren = NULL"));
    db.sql().exec(QStringLiteral("DELETE FROM Tijdreglijn WHERE id = 2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM Tijdreglijn")).toString(), QStringLiteral("1"));

    const QList<Change> changes = history();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].line, 2);
    EXPECT_EQ(changes[0].kind, QStringLiteral("verwijderd"));
    EXPECT_EQ(changes[0].before.value(QStringLiteral("Ordernummer")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(changes[0].before.value(QStringLiteral("Tijd")).toDouble(), 7200);
    EXPECT_EQ(changes[0].before.size(), 15) << "every column of the line";
    EXPECT_TRUE(changes[0].after.isEmpty());
    EXPECT_TRUE(queued().contains(QStringLiteral("Tijdreglijnhistoriek ") + historyId()));

    EXPECT_THROW(db.sql().exec(QStringLiteral("UPDATE Tijdreglijnhistoriek SET Reden = 'later'")), DbError);
    EXPECT_THROW(db.sql().exec(QStringLiteral("DELETE FROM Tijdreglijnhistoriek")), DbError);
    EXPECT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].reason, QString());
}

// An article booked on the floor after its stint was stopped elsewhere lands on the
// stint's line: a change the history tells apart from the office's corrections.
TEST_F(RecordTest, ABookingAfterTheStopIsKeptWithItsOwnReason)
{
    db.sql().exec(QStringLiteral("INSERT INTO Users (Id, Naam, Status) VALUES (7, 'Els', 'False')"));
    Punches floor(db.sql(), QStringLiteral("test"));
    Punch start;
    start.id = Punch::newId();
    start.pressed = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
    start.userId = 7;
    start.projectnummer = QStringLiteral("P9");
    start.werkbeurt = QStringLiteral("beurt-1");
    ASSERT_EQ(floor.apply(start).outcome, PunchOutcome::Applied);
    Punch stop = start;
    stop.id = Punch::newId();
    stop.kind = PunchKind::Stop;
    stop.pressed = start.pressed.addSecs(3600);
    stop.seen = StintRef{7, start.werkbeurt, start.pressed};
    ASSERT_EQ(floor.apply(stop).outcome, PunchOutcome::Applied);
    EXPECT_TRUE(history().isEmpty());

    Punch booking = stop;
    booking.id = Punch::newId();
    booking.kind = PunchKind::Booking;
    booking.articles = QStringLiteral("BOUT-1 x 2");
    ASSERT_EQ(floor.apply(booking).outcome, PunchOutcome::Applied);
    const QList<Change> changes = history();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].reason, QStringLiteral("Geboekt na de stop"));
    EXPECT_TRUE(changes[0].after.value(QStringLiteral("Artikelnummer")).toString().contains(QStringLiteral("BOUT-1")));
}
