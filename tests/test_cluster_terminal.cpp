// Terminals on a three-node cluster whose nodes die: stops raced from two nodes, a
// booking raced with a stop, a node lost under a working terminal, a stop cut off by the loss of its node, and the
// loss of the majority.
#include "data/Dm.h"
#include "db/DbError.h"
#include "support/GaleraCluster.h"
#include "support/Modal.h"
#include "support/SilentPort.h"
#include "support/TestDatabase.h"
#include "terminal/Main.h"
#include "terminal/Registration.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <barrier>
#include <thread>

using namespace tavisko;

namespace {

const QDateTime firstStart(QDate(2026, 3, 2), QTime(8, 0));

class ClusterTerminalTest : public ::testing::Test {
protected:
    ClusterTerminalTest()
    {
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam, Chassisnummer) VALUES ('P1', 'Garage De Smet', 'Laadbak')"));
        db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status) VALUES ('Jan', 'A1', 'False'), ('Piet', 'B2', 'False')"));
        appliedEverywhere();
    }

    void SetUp() override
    {
        for (int node = 1; node <= GaleraCluster::nodeCount; ++node)
            ASSERT_TRUE(cluster.isSynced(node)) << "node " << node << " is not synced in a cluster of three";
    }

    // Nodes a test killed come back, so that the next test meets a whole cluster.
    void TearDown() override
    {
        for (int node = 1; node <= GaleraCluster::nodeCount; ++node)
            if (!cluster.isRunning(node))
                cluster.restart(node);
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

    // A terminal's core on its own data module, standing on the named employee.
    struct Terminal {
        explicit Terminal(const ConnectionSettings &settings, const QString &employee)
            : dm(settings),
              core(dm, [this] {
                  if (onClock)
                      onClock();
                  return now;
              }, RegistrationUi{[this](const QString &text) { messages << text; }, [] {}, [](bool) {}})
        {
            dm.TUsers.refresh();
            if (!dm.TUsers.locate(QStringLiteral("Naam"), employee))
                throw std::runtime_error("no such employee");
        }
        TDm1 dm;
        QDateTime now = firstStart;
        std::function<void()> onClock;
        QStringList messages;
        Registration core;
    };

    // The employee at work since `start`, written behind the terminals' backs.
    void working(const QString &name, const QDateTime &start)
    {
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'True', Start = ?, Projectnummer = 'P1', CatId = 1 WHERE Naam = ?"),
                      {start, name});
        appliedEverywhere();
    }

    // Returns when every running node has applied what was committed so far.
    void appliedEverywhere()
    {
        for (int node = 1; node <= GaleraCluster::nodeCount; ++node) {
            if (!cluster.isRunning(node))
                continue;
            Database on(cluster.nodeConnection(node));
            on.open();
            on.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
            on.exec(QStringLiteral("SELECT 1 FROM `%1`.Users LIMIT 1").arg(db.name()));
        }
    }

    int timeLinesOf(const QDateTime &start)
    {
        return db.sql().read(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Start = ?"), {start}).rows.first().first().toInt();
    }

    GaleraCluster cluster = testCluster();
    TestDatabase db{cluster.clusterConnection()};
};

// Watches a terminal's error boxes: each box that opens is counted once.
class BoxWatch {
public:
    BoxWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                box = qobject_cast<QMessageBox *>(QApplication::activeWindow());
            if (box && !boxes.contains(box))
                boxes << box;
        });
        m_timer.start(10);
    }
    QList<QPointer<QMessageBox>> boxes;

private:
    QTimer m_timer;
};

} // namespace

// Two terminals on two nodes stop one stint at the same moment, every round: both
// reset the employee on their own node before either commits, so the cluster refuses
// one commit; the refused stop runs again, finds the employee stopped and writes
// nothing.
TEST_F(ClusterTerminalTest, StopsRacedFromTwoNodesWriteOneTimeLineEachRound)
{
    const int rounds = 20;
    std::barrier roundStep(3);
    std::barrier bothReset(2);
    QStringList failures[2];

    const auto terminal = [&](int index, int node) {
        Terminal t(cluster.nodeConnection(node, db.name()), QStringLiteral("Jan"));
        bool met = false;
        // The clock reading of a stop comes after the employee's reset.
        int readings = 0;
        t.onClock = [&] {
            if (++readings == 1 && !met) {
                met = true;
                bothReset.arrive_and_wait();
            }
        };
        for (int round = 0; round < rounds; ++round) {
            roundStep.arrive_and_wait();
            met = false;
            readings = 0;
            t.now = firstStart.addSecs(60 * round + 30);
            t.dm.TUsers.refresh();
            if (!t.core.writeStop())
                failures[index] << QStringLiteral("round %1").arg(round);
            if (!met)
                bothReset.arrive_and_wait();
            failures[index] << t.messages;
            t.messages.clear();
            roundStep.arrive_and_wait();
        }
    };
    std::thread first(terminal, 0, 1);
    std::thread second(terminal, 1, 2);
    for (int round = 0; round < rounds; ++round) {
        working(QStringLiteral("Jan"), firstStart.addSecs(60 * round));
        roundStep.arrive_and_wait();
        roundStep.arrive_and_wait();
    }
    first.join();
    second.join();

    EXPECT_TRUE(failures[0].isEmpty() && failures[1].isEmpty()) << qPrintable((failures[0] + failures[1]).join(u'\n'));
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
            t.now = firstStart.addSecs(60 * round + 30);
            roundStep.arrive_and_wait();
            if (!t.core.writeStop())
                failures[0] << QStringLiteral("stop %1").arg(round);
            roundStep.arrive_and_wait();
        }
        failures[0] << t.messages;
    });
    std::thread booker([&] {
        Terminal t(cluster.nodeConnection(2, db.name()), QStringLiteral("Jan"));
        for (int round = 0; round < rounds; ++round) {
            roundStep.arrive_and_wait();
            t.dm.TUsers.refresh();
            const std::optional<EmployeeState> stint = t.core.runningStint();
            roundStep.arrive_and_wait();
            if (!stint || !t.core.boeken(*stint, article(round)))
                failures[1] << QStringLiteral("booking %1").arg(round);
            roundStep.arrive_and_wait();
        }
        failures[1] << t.messages;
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
    EXPECT_EQ(db.sql().read(QStringLiteral("SELECT Artikelnummer FROM Users WHERE Naam = 'Jan'")).rows.first().first().toString(), QString());
}

// The node a stop runs on dies after the employee's reset and before the commit. The
// stop runs again on the next node exactly once; when another terminal had stopped
// the stint meanwhile, the repeat finds it stopped and writes nothing.
TEST_F(ClusterTerminalTest, AStopCutOffByTheLossOfItsNodeEndsWithExactlyOneTimeLine)
{
    const struct {
        const char *what;
        bool stoppedElsewhereFirst;
    } cases[] = {{"cut off before its commit", false}, {"cut off after another terminal's stop", true}};
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QDateTime start = firstStart.addSecs(3600 * round++);
        working(QStringLiteral("Jan"), start);
        Terminal t(startingAt(2), QStringLiteral("Jan"));
        ASSERT_EQ(t.dm.mySQLDatabase1.currentServer(), cluster.server(2));
        t.now = start.addSecs(900);
        int readings = 0;
        t.onClock = [&] {
            if (++readings != 1)
                return;
            if (c.stoppedElsewhereFirst) {
                Terminal other(cluster.nodeConnection(1, db.name()), QStringLiteral("Jan"));
                other.now = start.addSecs(600);
                ASSERT_TRUE(other.core.writeStop());
            }
            cluster.kill(2);
        };
        EXPECT_TRUE(t.core.writeStop());
        EXPECT_TRUE(t.messages.isEmpty()) << qPrintable(t.messages.join(u'\n'));
        EXPECT_NE(t.dm.mySQLDatabase1.currentServer(), cluster.server(2));
        EXPECT_EQ(timeLinesOf(start), 1);
        EXPECT_EQ(db.sql().read(QStringLiteral("SELECT Tijd FROM Tijdreglijn WHERE Start = ?"), {start}).rows.value(0).value(0).toDouble(),
                  c.stoppedElsewhereFirst ? 600.0 : 900.0);
        EXPECT_EQ(db.sql().read(QStringLiteral("SELECT Status FROM Users WHERE Naam = 'Jan'")).rows.value(0).value(0).toString(),
                  QStringLiteral("False"));
        t.onClock = nullptr;
        cluster.restart(2);
    }
}

// The node under a working terminal dies: the next reload is served by another node,
// with no message, and the tiles go on following the other terminals.
TEST_F(ClusterTerminalTest, ATerminalWhoseNodeDiesGoesOnOnAnotherWithinTwoSecondsWithoutAMessage)
{
    TDm1 dm(startingAt(2));
    TFrmMain main(dm);
    main.show();
    BoxWatch watch;
    ASSERT_EQ(dm.mySQLDatabase1.currentServer(), cluster.server(2));

    QElapsedTimer sinceKill;
    cluster.kill(2);
    sinceKill.start();
    const bool moved = waitFor([&] {
        const QString server = dm.mySQLDatabase1.currentServer();
        return !server.isEmpty() && server != cluster.server(2);
    }, 5000);
    ASSERT_TRUE(moved);
    EXPECT_LT(sinceKill.elapsed(), 2000);

    working(QStringLiteral("Piet"), firstStart);
    const int piet = dm.TUsers.fieldIndex(QStringLiteral("Status"));
    EXPECT_TRUE(waitFor([&] { return dm.TUsers.rowValues(1).at(piet).toString() == u"True"; }, 5000));
    QTest::qWait(1500);
    EXPECT_TRUE(watch.boxes.isEmpty());
}

// The machine under a working terminal falls silent, as when it loses power: its
// packets vanish and no connection is reset. The terminal notices within a few
// seconds, not after the 30-second read time-out, and goes on on another node with
// no message.
TEST_F(ClusterTerminalTest, ATerminalWhoseNodeFallsSilentGoesOnOnAnotherWithinSecondsWithoutAMessage)
{
    if (const QString reason = SilentPort::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    TDm1 dm(startingAt(3));
    TFrmMain main(dm);
    main.show();
    BoxWatch watch;
    ASSERT_EQ(dm.mySQLDatabase1.currentServer(), cluster.server(3));
    auto *clock = main.findChild<QLabel *>(QStringLiteral("Label3"));

    QElapsedTimer sinceSilent;
    {
        const SilentPort silent(cluster.port(3));
        sinceSilent.start();
        const bool moved = waitFor([&] {
            const QString server = dm.mySQLDatabase1.currentServer();
            return !server.isEmpty() && server != cluster.server(3);
        }, 20000);
        ASSERT_TRUE(moved);
        EXPECT_LT(sinceSilent.elapsed(), 8000);
        const QString shown = clock->text();
        EXPECT_TRUE(waitFor([&] { return clock->text() != shown; }, 2500)) << "the clock runs on";
        QTest::qWait(1500);
    }
    EXPECT_TRUE(watch.boxes.isEmpty());
}

// Two of three nodes die: the last one loses its majority and refuses all work, so
// no server of the list answers. The terminal says so once, keeps its clock running,
// and carries on by itself when the cluster is whole again.
TEST_F(ClusterTerminalTest, WithTheMajorityLostTheTerminalReportsTheOutageOnceAndRecoversByItself)
{
    TDm1 dm(startingAt(1));
    TFrmMain main(dm);
    main.show();
    BoxWatch watch;
    auto *clock = main.findChild<QLabel *>(QStringLiteral("Label3"));

    cluster.kill(2);
    cluster.kill(3);
    ASSERT_TRUE(waitFor([&] { return watch.boxes.size() == 1; }, 15000)) << "no outage message";
    EXPECT_TRUE(watch.boxes.first()->text().contains(QStringLiteral("WSREP"))) << qPrintable(watch.boxes.first()->text());
    const QString shown = clock->text();
    QTest::qWait(3000);
    EXPECT_NE(clock->text(), shown) << "the clock stopped under the message";
    EXPECT_EQ(watch.boxes.size(), 1);

    cluster.restart(2);
    working(QStringLiteral("Piet"), firstStart);
    const int status = dm.TUsers.fieldIndex(QStringLiteral("Status"));
    EXPECT_TRUE(waitFor([&] { return dm.TUsers.rowValues(1).at(status).toString() == u"True"; }, 5000));
    EXPECT_EQ(watch.boxes.size(), 1);
}
