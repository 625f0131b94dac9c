// Terminals on a three-node cluster whose nodes die: stops raced from two nodes, a
// booking raced with a stop, a node lost under a working terminal, a stop cut off by
// the loss of its node, and the loss of the majority.
#include "data/Dm.h"
#include "data/Punches.h"
#include "db/DbError.h"
#include "support/ClusterTest.h"
#include "support/RegistrationFixture.h"
#include "support/ScreenWatch.h"
#include "support/SilentPort.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Punching.h"

#include <QThread>

#include <barrier>
#include <mutex>
#include <thread>

using namespace tavisko;

namespace {

const QDateTime firstStart(QDate(2026, 3, 2), QTime(8, 0));
const QString applied = QStringLiteral("applied");

class ClusterTerminalTest : public ClusterTest {
protected:
    ClusterTerminalTest()
    {
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
        db.sql().exec(
            QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam, Chassisnummer) VALUES ('P1', 'Garage De Smet', 'Laadbak')"));
        db.sql().exec(
            QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status) VALUES ('Jan', 'A1', 'False'), ('Piet', 'B2', 'False')"));
        appliedEverywhere();
    }

    // The cluster's servers as a terminal is given them, beginning with `first`.
    ConnectionSettings startingAt(int first) const
    {
        ConnectionSettings settings = cluster.clusterConnection(db.name());
        QStringList servers;
        for (int i = 0; i < GaleraCluster::nodeCount; ++i)
            servers << cluster.server((first - 1 + i) % GaleraCluster::nodeCount + 1);
        settings.host = servers.join(u',');
        return settings;
    }

    // A terminal's data module standing on the named employee, whose punches are
    // applied at once on its own connection, by the rules the floor applies them by.
    struct Terminal {
        explicit Terminal(const ConnectionSettings &settings, const QString &employee)
            : dm(settings), punches(dm.mySQLDatabase1, QStringLiteral("test"))
        {
            dm.TUsers.refresh();
            if (!dm.TUsers.locate(QStringLiteral("Naam"), employee))
                throw std::runtime_error("no such employee");
        }
        // "applied", or why the punch was set aside, or what stopped it.
        QString press(const Punch &punch)
        {
            try {
                const PunchResult result = punches.apply(punch);
                return result.outcome == PunchOutcome::Applied ? applied : result.reason;
            } catch (const DbError &error) {
                return error.userText();
            }
        }
        // F4, on the stint the screen shows.
        QString stop(const QDateTime &pressed) { return press(stopPunch(dm, {}, pressed)); }
        TDm1 dm;
        Punches punches;
    };

    // A terminal's window on a data module and a floor of its own, as the program
    // makes it, with a watch on what it shows.
    struct Window {
        explicit Window(const ConnectionSettings &settings) : dm(settings), floor(settings), main(dm, *floor), screen(main)
        {
            main.show();
        }
        // Whether the tiles show Piet at work, as the floor last read him.
        bool pietWorks() const
        {
            return dm.TUsers.rowCount() > 1
                && dm.TUsers.rowValues(1).at(dm.TUsers.fieldIndex(QStringLiteral("Status"))).toString() == u"True";
        }
        TDm1 dm;
        TestFloor floor;
        TFrmMain main;
        ScreenWatch screen;
    };

    // Every punch waits `seconds` before the database records it, after all else it
    // writes, on every node or on the node with the given port only: two punches
    // begun together have both written before either commits, and a node can be lost
    // in the middle of one.
    void slowRecords(double seconds, int onPort = 0)
    {
        const QString sleep = QStringLiteral("DO SLEEP(%1)").arg(seconds);
        db.sql().exec(QStringLiteral("CREATE TRIGGER slow_record BEFORE INSERT ON Prikken FOR EACH ROW ")
                      + (onPort ? QStringLiteral("IF @@port = %1 THEN %2; END IF").arg(onPort).arg(sleep) : sleep));
        appliedEverywhere();
    }

    // Returns once a statement of this test's database sleeps on the node.
    void waitForSleepOn(int node)
    {
        Database on(cluster.nodeConnection(node, db.name()));
        on.open();
        while (on.read(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                                      "AND STATE = 'User sleep'"))
                   .rows.first()
                   .first()
                   .toInt()
               == 0)
            QThread::msleep(10);
    }

    // Commits the cluster refused, or cut short for a commit of another node, on the node.
    int conflictsOn(int node)
    {
        return cluster.status(node, QStringLiteral("wsrep_local_cert_failures")).toInt()
            + cluster.status(node, QStringLiteral("wsrep_local_bf_aborts")).toInt();
    }

    // The employee at work since `start`, written behind the terminals' backs.
    void working(const QString &name, const QDateTime &start, int silentNode = 0)
    {
        db.sql().exec(
            QStringLiteral("UPDATE Users SET Status = 'True', Start = ?, Projectnummer = 'P1', CatId = 1 WHERE Naam = ?"),
            {start, name});
        appliedEverywhere(silentNode);
    }

    // Returns when every running node (but a silent one) has applied what was
    // committed so far.
    void appliedEverywhere(int silentNode = 0)
    {
        for (int node = 1; node <= GaleraCluster::nodeCount; ++node) {
            if (!cluster.isRunning(node) || node == silentNode)
                continue;
            Database on(cluster.nodeConnection(node));
            on.open();
            on.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
            on.exec(QStringLiteral("SELECT 1 FROM `%1`.Users LIMIT 1").arg(db.name()));
        }
    }

    int timeLinesOf(const QDateTime &start)
    {
        return db.sql()
            .read(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Start = ?"), {start})
            .rows.first()
            .first()
            .toInt();
    }

    TestDatabase db{cluster.clusterConnection()};
};

} // namespace

// Two terminals on two nodes stop one stint at the same moment, every round: both
// reset the employee and write the line on their own node before either commits, so
// the cluster refuses one commit; the refused stop runs again, finds the stint it was
// pressed for stopped, and is set aside with nothing written.
TEST_F(ClusterTerminalTest, StopsRacedFromTwoNodesWriteOneTimeLineEachRound)
{
    const int rounds = 20;
    slowRecords(0.3);
    const int conflictsBefore = conflictsOn(1) + conflictsOn(2);
    std::barrier roundStep(3);
    QStringList outcomes[rounds];
    std::mutex outcomesLock;

    const auto terminal = [&](int node) {
        Terminal t(cluster.nodeConnection(node, db.name()), QStringLiteral("Jan"));
        for (int round = 0; round < rounds; ++round) {
            roundStep.arrive_and_wait();
            t.dm.TUsers.refresh();
            const QString outcome = t.stop(firstStart.addSecs(60 * round + 30));
            {
                const std::lock_guard lock(outcomesLock);
                outcomes[round] << outcome;
            }
            roundStep.arrive_and_wait();
        }
    };
    std::thread first(terminal, 1);
    std::thread second(terminal, 2);
    for (int round = 0; round < rounds; ++round) {
        working(QStringLiteral("Jan"), firstStart.addSecs(60 * round));
        roundStep.arrive_and_wait();
        roundStep.arrive_and_wait();
    }
    first.join();
    second.join();

    for (int round = 0; round < rounds; ++round) {
        outcomes[round].sort();
        EXPECT_EQ(outcomes[round], (QStringList{QStringLiteral("Intussen elders gestopt."), applied})) << "round " << round;
    }
    EXPECT_GE(conflictsOn(1) + conflictsOn(2) - conflictsBefore, rounds) << "stops that never met in the cluster";
    const SqlResult lines = db.sql().read(QStringLiteral("SELECT Start, COUNT(*), MIN(Tijd) FROM Tijdreglijn GROUP BY Start"));
    ASSERT_EQ(lines.rows.size(), rounds);
    for (const QVariantList &line : lines.rows) {
        EXPECT_EQ(line.at(1).toInt(), 1) << qPrintable(line.at(0).toString());
        EXPECT_EQ(line.at(2).toDouble(), 30.0) << qPrintable(line.at(0).toString());
    }
}

// An article is booked on node 2 in the moment node 1's terminal stops the stint,
// every round: whichever commits first, the articles end on that stint's time line and
// the employee keeps none.
TEST_F(ClusterTerminalTest, ABookingRacedWithAStopOnAnotherNodeEndsOnTheStintsLine)
{
    const int rounds = 10;
    // Each round: the stint is set up, both terminals have read it, both have acted.
    std::barrier roundStep(3);
    QStringList failures[2];
    const auto article = [](int round) { return QStringLiteral(",1;R%1;Ring").arg(round); };
    std::thread stopper([&] {
        Terminal t(cluster.nodeConnection(1, db.name()), QStringLiteral("Jan"));
        for (int round = 0; round < rounds; ++round) {
            roundStep.arrive_and_wait();
            t.dm.TUsers.refresh();
            roundStep.arrive_and_wait();
            if (const QString outcome = t.stop(firstStart.addSecs(60 * round + 30)); outcome != applied)
                failures[0] << QStringLiteral("stop %1: %2").arg(round).arg(outcome);
            roundStep.arrive_and_wait();
        }
    });
    std::thread booker([&] {
        Terminal t(cluster.nodeConnection(2, db.name()), QStringLiteral("Jan"));
        for (int round = 0; round < rounds; ++round) {
            roundStep.arrive_and_wait();
            const std::optional<EmployeeState> stint =
                Stints(t.dm.mySQLDatabase1).read(t.dm.TUsers.asInteger(QStringLiteral("Id")));
            roundStep.arrive_and_wait();
            const QString outcome = stint ? t.press(bookingPunch(*stint, article(round), firstStart.addSecs(60 * round + 30)))
                                          : QStringLiteral("no stint");
            if (outcome != applied)
                failures[1] << QStringLiteral("booking %1: %2").arg(round).arg(outcome);
            roundStep.arrive_and_wait();
        }
    });
    for (int round = 0; round < rounds; ++round) {
        working(QStringLiteral("Jan"), firstStart.addSecs(60 * round));
        db.sql().exec(QStringLiteral("UPDATE Users SET Werkbeurt = UUID(), Artikelnummer = '' WHERE Naam = 'Jan'"));
        appliedEverywhere();
        roundStep.arrive_and_wait();
        roundStep.arrive_and_wait();
        roundStep.arrive_and_wait();
    }
    stopper.join();
    booker.join();

    EXPECT_TRUE(failures[0].isEmpty() && failures[1].isEmpty()) << qPrintable((failures[0] + failures[1]).join(u'\n'));
    const SqlResult lines = db.sql().read(QStringLiteral("SELECT Artikelnummer FROM Tijdreglijn ORDER BY Start"));
    ASSERT_EQ(lines.rows.size(), rounds);
    for (int round = 0; round < rounds; ++round)
        EXPECT_EQ(lines.rows.at(round).first().toString(), article(round)) << "round " << round;
    EXPECT_EQ(db.sql().read(QStringLiteral("SELECT Artikelnummer FROM Users WHERE Naam = 'Jan'")).rows.first().first().toString(),
              QString());
}

// The node a stop runs on dies after the employee's reset and the time line, before
// the commit. The stop runs again on the next node exactly once: it stops the stint
// at its press; when another terminal had stopped the stint meanwhile, the repeat
// finds it stopped and is set aside with nothing written.
TEST_F(ClusterTerminalTest, AStopCutOffByTheLossOfItsNodeEndsWithExactlyOneTimeLine)
{
    const struct {
        const char *what;
        bool stoppedElsewhereFirst;
        QString outcome;
    } cases[] = {{"cut off before its commit", false, applied},
                 {"cut off after another terminal's stop", true, QStringLiteral("Intussen elders gestopt.")}};
    slowRecords(60, cluster.port(2));
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QDateTime start = firstStart.addSecs(3600 * round++);
        working(QStringLiteral("Jan"), start);
        Terminal t(startingAt(2), QStringLiteral("Jan"));
        ASSERT_EQ(t.dm.mySQLDatabase1.currentServer(), cluster.server(2));
        QString otherOutcome = applied;
        std::thread loss([&] {
            waitForSleepOn(2);
            if (c.stoppedElsewhereFirst) {
                Terminal other(cluster.nodeConnection(1, db.name()), QStringLiteral("Jan"));
                otherOutcome = other.stop(start.addSecs(600));
            }
            cluster.kill(2);
        });
        EXPECT_EQ(t.stop(start.addSecs(900)), c.outcome);
        loss.join();
        EXPECT_EQ(otherOutcome, applied);
        EXPECT_NE(t.dm.mySQLDatabase1.currentServer(), cluster.server(2));
        // The repeat may have committed on a node other than the one the checks read.
        appliedEverywhere();
        EXPECT_EQ(timeLinesOf(start), 1);
        EXPECT_EQ(db.sql()
                      .read(QStringLiteral("SELECT Tijd FROM Tijdreglijn WHERE Start = ?"), {start})
                      .rows.value(0)
                      .value(0)
                      .toDouble(),
                  c.stoppedElsewhereFirst ? 600.0 : 900.0);
        EXPECT_EQ(db.sql().read(QStringLiteral("SELECT Status FROM Users WHERE Naam = 'Jan'")).rows.value(0).value(0).toString(),
                  QStringLiteral("False"));
        cluster.restart(2);
    }
}

// The node under a working terminal dies: the floor's next reads are served by
// another node, with no notice and no box, and the tiles go on following the other
// terminals.
TEST_F(ClusterTerminalTest, ATerminalWhoseNodeDiesGoesOnOnAnotherWithinTwoSecondsWithoutANotice)
{
    const Window w(startingAt(2));
    ASSERT_EQ(w.dm.mySQLDatabase1.currentServer(), cluster.server(2)); // the floor's list begins there too
    ASSERT_TRUE(waitFor([&] { return w.dm.TUsers.rowCount() > 1; }, 5000));

    cluster.kill(2);
    working(QStringLiteral("Piet"), firstStart);
    EXPECT_TRUE(waitFor([&] { return w.pietWorks(); }, 2000));
    QTest::qWait(1500);
    EXPECT_EQ(w.screen.noticeAppearances(), 0);
    EXPECT_FALSE(w.screen.boxSeen());
}

// The machine under a working terminal falls silent, as when it loses power: its
// packets vanish and no connection is reset. The floor notices within a few seconds,
// not after the 30-second read time-out, and goes on on another node before a silence
// that long counts as an outage: no notice, no box.
TEST_F(ClusterTerminalTest, ATerminalWhoseNodeFallsSilentGoesOnOnAnotherWithinSecondsWithoutANotice)
{
    if (const QString reason = SilentPort::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    const Window w(startingAt(3));
    ASSERT_EQ(w.dm.mySQLDatabase1.currentServer(), cluster.server(3)); // the floor's list begins there too
    ASSERT_TRUE(waitFor([&] { return w.dm.TUsers.rowCount() > 1; }, 5000));

    {
        const SilentPort silent(cluster.port(3));
        working(QStringLiteral("Piet"), firstStart, 3);
        EXPECT_TRUE(waitFor([&] { return w.pietWorks(); }, 8000));
        EXPECT_TRUE(w.screen.clockRuns());
        QTest::qWait(1500);
    }
    EXPECT_EQ(w.screen.noticeAppearances(), 0);
    EXPECT_FALSE(w.screen.boxSeen());
}

// Two of three nodes die: the last one loses its majority and refuses all work, so
// no server of the list answers. The terminal says so once, beside the scan field,
// keeps its clock running, and carries on by itself when the cluster is whole again.
TEST_F(ClusterTerminalTest, WithTheMajorityLostTheTerminalShowsTheOutageOnceAndRecoversByItself)
{
    const Window w(startingAt(1));
    const ScreenWatch &screen = w.screen;

    cluster.kill(2);
    cluster.kill(3);
    ASSERT_TRUE(waitFor([&] { return screen.noticeAppearances() == 1; }, 15000)) << "no notice of the outage";
    EXPECT_TRUE(screen.notice().toolTip().contains(QStringLiteral("WSREP"))) << qPrintable(screen.notice().toolTip());
    EXPECT_TRUE(screen.clockRuns()) << "the clock stopped during the outage";
    QTest::qWait(3000);
    EXPECT_EQ(screen.noticeAppearances(), 1);

    cluster.restart(2);
    working(QStringLiteral("Piet"), firstStart);
    EXPECT_TRUE(waitFor([&] { return w.pietWorks(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return !screen.notice().isVisible(); }, 6000)) << "the notice stays after the outage";
    EXPECT_EQ(screen.noticeAppearances(), 1);
    EXPECT_FALSE(screen.boxSeen());
}
