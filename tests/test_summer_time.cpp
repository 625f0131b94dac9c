// The two nights a year when the clock on the wall jumps, in Brussels (the test runs
// with TZ=Europe/Brussels): on 29 March 2026 from 02:00 to 03:00, on 25 October 2026
// from 03:00 back to 02:00. Worked time is the time worked, and a wall-clock time the
// spring night skips is shown and counted as it is stored.
#include "admin/Overviews.h"
#include "admin/TijdWijzigen.h"
#include "core/Convert.h"
#include "core/DayNumber.h"
#include "core/Format.h"
#include "core/WorkedTime.h"
#include "db/DbError.h"
#include "support/RegistrationFixture.h"

using namespace tavisko;

namespace {
const QDate spring(2026, 3, 29);
const QDate autumn(2026, 10, 25);

// A clock reading at an instant given in UTC, as a terminal's clock makes it.
QDateTime clockAt(const QDate &date, int hourUtc, int minuteUtc)
{
    return QDateTime(date, QTime(hourUtc, minuteUtc), Qt::UTC).toLocalTime();
}
}

TEST(SummerTime, WallClockTimesKnowTheirOffset)
{
    const struct {
        const char *what;
        QDateTime time;
        bool skipped;
        int offset;
        QString shown;
    } cases[] = {
        {"spring, before the jump", QDateTime(spring, QTime(1, 30)), false, 3600, QStringLiteral("29/03/2026 01:30:00")},
        {"spring, the skipped hour", QDateTime(spring, QTime(2, 30)), true, 3600, QStringLiteral("29/03/2026 02:30:00")},
        {"spring, after the jump", QDateTime(spring, QTime(3, 30)), false, 7200, QStringLiteral("29/03/2026 03:30:00")},
        {"autumn, the first 02:30 as a clock reads it", clockAt(autumn, 0, 30), false, 7200,
         QStringLiteral("25/10/2026 02:30:00")},
        {"autumn, the second 02:30 as a clock reads it", clockAt(autumn, 1, 30), false, 3600,
         QStringLiteral("25/10/2026 02:30:00")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(holdsDateTime(c.time));
        EXPECT_EQ(skippedByClock(c.time), c.skipped);
        EXPECT_EQ(clockOffset(c.time), c.offset);
        EXPECT_EQ(formatDateTime(c.time), c.shown);
    }
    // A stored time carries no offset: the zone's rule gives one, the same every time.
    const struct {
        QDateTime wallClock;
        int offset;
    } stored[] = {{QDateTime(spring, QTime(1, 30)), 3600},
                  {QDateTime(spring, QTime(2, 30)), 3600},
                  {QDateTime(spring, QTime(3, 30)), 7200},
                  {QDateTime(autumn, QTime(1, 30)), 7200},
                  {QDateTime(autumn, QTime(2, 30)), 3600},
                  {QDateTime(autumn, QTime(3, 30)), 3600},
                  {QDateTime(QDate(2026, 7, 1), QTime(12, 0)), 7200},
                  {QDateTime(QDate(2026, 1, 1), QTime(12, 0)), 3600}};
    for (const auto &s : stored) {
        (void)clockAt(autumn, 0, 30).offsetFromUtc(); // Qt's own reading of the repeated hour shifts with what came before
        EXPECT_EQ(wallClockOffset(s.wallClock), s.offset) << qPrintable(s.wallClock.toString(Qt::ISODate));
    }
    EXPECT_FALSE(holdsDateTime(QDateTime()));
    EXPECT_EQ(formatDateTime(QDateTime()), QString());
}

// Stints over the two nights, started and stopped by a terminal whose clock reads
// the instants given in UTC.
TEST_F(RegistrationTest, AStintOverAChangeOfSummerTimeIsPaidTheTimeWorked)
{
    const struct {
        const char *what;
        QDateTime start;
        QDateTime stop;
        double tijd;
        double tijd2;
        const char *stored; // start and stop as the wall clock showed them
    } cases[] = {
        {"spring: 01:30 to 03:30 is one hour", clockAt(spring, 0, 30), clockAt(spring, 1, 30), 3600, 1.00,
         "2026-03-29 01:30:00 2026-03-29 03:30:00"},
        {"autumn: 01:30 to 03:30 is three hours", clockAt(autumn.addDays(-1), 23, 30), clockAt(autumn, 2, 30), 10800, 3.00,
         "2026-10-25 01:30:00 2026-10-25 03:30:00"},
        {"autumn: from the first 02:30 to the second 02:45", clockAt(autumn, 0, 30), clockAt(autumn, 1, 45), 4500, 1.25,
         "2026-10-25 02:30:00 2026-10-25 02:45:00"},
        {"an ordinary night", QDateTime(QDate(2026, 3, 2), QTime(22, 0)), QDateTime(QDate(2026, 3, 3), QTime(6, 0)), 28800, 8.00,
         "2026-03-02 22:00:00 2026-03-03 06:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        chooseEmployee(QStringLiteral("Jan"));
        now = c.start;
        core->startRequest();
        now = c.stop;
        core->stoppen();
        const SqlResult line = db.sql().exec(QStringLiteral("SELECT CONCAT(Start, ' ', Stop), Tijd, Tijd2 FROM Tijdreglijn"));
        ASSERT_EQ(line.rows.size(), 1);
        EXPECT_EQ(line.rows.first(), (QVariantList{QString::fromLatin1(c.stored), c.tijd, c.tijd2}));
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));

        // Recomputed in the office from what the line stores, the hours stay.
        db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Tijd = 0, Tijd2 = 0"));
        const int id = scalar(QStringLiteral("SELECT id FROM Tijdreglijn")).toInt();
        dm->TKopieTijdreglijn.refresh();
        EXPECT_EQ(recomputeLineTime(dm->TKopieTijdreglijn, id), std::nullopt);
        EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(Tijd, ' ', Tijd2) FROM Tijdreglijn")).toString(),
                  QStringLiteral("%1 %2").arg(c.tijd).arg(c.tijd2));
    }
}

// The floor's punches are judged by the moment they were pressed, not by the wall
// clock: in the autumn night a stop at the second 02:15 comes after a start at the
// first 02:30, and a punch pressed at the first 02:45 that arrives after one pressed at
// the second 02:15 arrives late.
TEST_F(RegistrationTest, OverTheAutumnNightPunchesAreOrderedByTheMomentTheyWerePressed)
{
    using Key = bool (Keys::*)();
    const Key start = &Keys::startRequest;
    const Key stop = &Keys::stoppen;
    const struct {
        const char *what;
        QList<std::pair<Key, QDateTime>> presses; // in the order they reach the database
        QString reason;                           // why the last is set aside; empty when applied
        const char *lines;
        const char *status;
    } cases[] = {
        {"a stop at the second 02:15 ends a stint begun at the first 02:30",
         {{start, clockAt(autumn, 0, 30)}, {stop, clockAt(autumn, 1, 15)}},
         QString(),
         "02:30:00-02:15:00 2700",
         "False"},
        {"a start at the second 02:15 follows a stop at the first 02:45",
         {{start, clockAt(autumn, 0, 0)}, {stop, clockAt(autumn, 0, 45)}, {start, clockAt(autumn, 1, 15)}},
         QString(),
         "02:00:00-02:45:00 2700",
         "True"},
        {"a start at the first 02:45 comes too late after a stop at the second 02:15",
         {{start, clockAt(autumn, 0, 0)}, {stop, clockAt(autumn, 1, 15)}, {start, clockAt(autumn, 0, 45)}},
         QStringLiteral("Intussen elders gestopt om 25/10/2026 02:15:00."),
         "02:00:00-02:15:00 4500",
         "False"},
        {"a stop at the first 02:45 comes too late after a start at the second 02:15",
         {{start, clockAt(autumn, 1, 15)}, {stop, clockAt(autumn, 0, 45)}},
         QStringLiteral("Intussen elders gestart om 25/10/2026 02:15:00."),
         "",
         "True"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Start = NULL, StartOffset = NULL"));
        messages.clear();
        chooseEmployee(QStringLiteral("Jan"));
        bool applied = false;
        for (const auto &[key, pressed] : c.presses) {
            now = pressed;
            applied = ((*core).*key)();
        }
        EXPECT_EQ(applied, c.reason.isEmpty());
        EXPECT_EQ(messages, c.reason.isEmpty() ? QStringList() : QStringList{c.reason});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(CONCAT(TIME(Start), '-', TIME(Stop), ' ', Tijd)), '') "
                                        "FROM Tijdreglijn"))
                      .toString(),
                  QString::fromLatin1(c.lines));
        EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Status")).toString(), QString::fromLatin1(c.status));
    }
}

// A line written by another tool, or by a terminal whose clock runs in UTC, may hold a
// time the spring night skips: it is shown as stored and its hours are counted as if
// the clock had not yet moved on, never as no time at all.
TEST_F(RegistrationTest, ALineInTheSkippedHourIsShownAndCountedAsStored)
{
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, UserID, Start, Stop, Tijd, Tijd2) "
                                 "VALUES ('P1', 1, '2026-03-29 02:30:00', '2026-03-29 04:00:00', 0, 0)"));
    const int id = scalar(QStringLiteral("SELECT id FROM Tijdreglijn")).toInt();
    dm->TKopieTijdreglijn.refresh();
    ASSERT_TRUE(dm->TKopieTijdreglijn.locate(QStringLiteral("id"), id));
    EXPECT_EQ(formatDateTime(dm->TKopieTijdreglijn.asDateTime(QStringLiteral("Start"))), QStringLiteral("29/03/2026 02:30:00"));
    EXPECT_FALSE(dm->TKopieTijdreglijn.isNull(QStringLiteral("Start")));

    EXPECT_EQ(recomputeLineTime(dm->TKopieTijdreglijn, id), std::nullopt);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(Tijd, ' ', Tijd2) FROM Tijdreglijn")).toString(), QStringLiteral("1800 0.5"));
}

// A correction of a line: a start or stop typed into the skipped hour is refused with
// nothing written; a line that another tool stored in that hour can still be corrected
// in its other boxes; a start that moves gets the zone's offset, one that stays keeps
// the offset its clock knew.
TEST_F(RegistrationTest, ACorrectionNeverWritesATimeNoClockShowed)
{
    db.sql().exec(QStringLiteral(
        "INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam, Start, Stop, StartOffset, StopOffset) VALUES "
        "('P1', 1, 1, 'Jan', '2026-03-29 01:30:00', '2026-03-29 03:30:00', 3600, 7200), "
        "('P2', 1, 1, 'Jan', '2026-03-29 02:30:00', '2026-03-29 04:00:00', NULL, NULL)"));
    const auto shownOf = [&](int id) {
        TableDataset::Expectations shown;
        const SqlResult row =
            db.sql().exec(QStringLiteral("SELECT id, UserID, Usernaam, CatID, Ordernummer, Start, Stop FROM Tijdreglijn "
                                         "WHERE id = ?"),
                          {id});
        for (int i = 0; i < row.columns.size(); ++i)
            shown.append({row.columns.at(i), row.rows.first().at(i)});
        return shown;
    };
    const auto stored = [&](int id) {
        return scalar(QStringLiteral(
                          "SELECT CONCAT_WS(' ', CatID, Start, Stop, COALESCE(StartOffset, '-'), COALESCE(StopOffset, '-')) "
                          "FROM Tijdreglijn WHERE id = ?"),
                      {id})
            .toString();
    };
    const int first = scalar(QStringLiteral("SELECT id FROM Tijdreglijn WHERE Ordernummer = 'P1'")).toInt();
    const int second = scalar(QStringLiteral("SELECT id FROM Tijdreglijn WHERE Ordernummer = 'P2'")).toInt();

    for (const QString &typed : {QStringLiteral("29/03/2026 02:15:00"), QStringLiteral("29/03/2026 02:00:00")}) {
        try {
            correctLine(*dm, first, {typed, QString(), QString(), QString(), QStringLiteral("Zomertijd")}, shownOf(first));
            ADD_FAILURE() << "a start no clock showed was taken: " << qPrintable(typed);
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), skippedTimeMessage(typed));
        }
    }
    EXPECT_EQ(stored(first), QStringLiteral("1 2026-03-29 01:30:00 2026-03-29 03:30:00 3600 7200"));

    // The boxes hold the stored times, as after a cancelled date dialog.
    EXPECT_EQ(correctLine(*dm, second,
                          {QStringLiteral("29/03/2026 02:30:00"), QStringLiteral("29/03/2026 04:00:00"), QString(),
                           QStringLiteral("2"), QStringLiteral("Categorie")},
                          shownOf(second)),
              CorrectionOutcome::Written);
    EXPECT_EQ(stored(second), QStringLiteral("2 2026-03-29 02:30:00 2026-03-29 04:00:00 - -"));

    EXPECT_EQ(correctLine(*dm, first,
                          {QStringLiteral("29/03/2026 01:00:00"), QStringLiteral("29/03/2026 03:30:00"), QString(), QString(),
                           QStringLiteral("Vroeger begonnen")},
                          shownOf(first)),
              CorrectionOutcome::Written);
    EXPECT_EQ(stored(first), QStringLiteral("1 2026-03-29 01:00:00 2026-03-29 03:30:00 - 7200"));
    // From 01:00 winter time to 03:30 summer time: an hour and a half, written with it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(Tijd, ' ', Tijd2) FROM Tijdreglijn WHERE id = ?"), {first}).toString(),
              QStringLiteral("5400 1.5"));
}
