// The database layer on a three-node Galera cluster: a write on one node reaches the
// others, two terminals on two nodes stopping one stint at once write one time line,
// and terminals sealing on two nodes while a third writes make one chain.
#include "data/Seals.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/ClusterTest.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <barrier>
#include <mutex>
#include <thread>

using namespace tavisko;

namespace {
class ReplicationTest : public ClusterTest {
protected:
    // A connection of its own to one node, into the test's database.
    std::unique_ptr<Database> onNode(int node)
    {
        auto connection = std::make_unique<Database>(cluster.nodeConnection(node, db.name()));
        connection->open();
        return connection;
    }

    TestDatabase db{cluster.clusterConnection()};
};
}

TEST_F(ReplicationTest, AWriteOnOneNodeIsReadOnTheOthersWithinASecond)
{
    std::unique_ptr<Database> nodes[GaleraCluster::nodeCount];
    for (int node = 1; node <= GaleraCluster::nodeCount; ++node) {
        nodes[node - 1] = onNode(node);
        EXPECT_EQ(nodes[node - 1]->currentServer(), cluster.server(node));
    }
    const auto nameOn = [&](int node, const QVariant &id) {
        const SqlResult found = nodes[node - 1]->exec(QStringLiteral("SELECT Naam FROM Users WHERE Id = ?"), {id});
        return found.rows.isEmpty() ? QString() : found.rows.first().first().toString();
    };
    for (int writer = 1; writer <= GaleraCluster::nodeCount; ++writer) {
        const QString name = QStringLiteral("Werknemer %1").arg(writer);
        const QVariant id =
            nodes[writer - 1]->exec(QStringLiteral("INSERT INTO Users (Naam, Status) VALUES (?, 'False')"), {name}).lastInsertId;
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        for (int reader = 1; reader <= GaleraCluster::nodeCount; ++reader) {
            if (reader == writer)
                continue;
            QString seen = nameOn(reader, id);
            while (seen.isEmpty() && sinceCommit.elapsed() < 1000) {
                QThread::msleep(5);
                seen = nameOn(reader, id);
            }
            EXPECT_EQ(seen, name) << "written on node " << writer << ", read on node " << reader;
        }
    }
}

// Both terminals reset the stint on their own node before either commits, so that
// every round the cluster has to refuse one of the two commits: the refused one runs
// again, finds the stint stopped and writes nothing.
TEST_F(ReplicationTest, StopsOfOneStintOnTwoNodesAtOnceWriteOneTimeLine)
{
    const int rounds = 20;
    const QVariant id = db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Status) VALUES ('Jan', 'False')")).lastInsertId;
    const QDateTime firstStart(QDate(2026, 3, 2), QTime(8, 0));
    const auto startOf = [&](int round) { return firstStart.addSecs(60 * round); };

    // Reads on these connections wait until their node has applied every write the
    // cluster committed before; so do the writes on the first.
    std::unique_ptr<Database> arrange = onNode(1);
    arrange->exec(QStringLiteral("SET SESSION wsrep_sync_wait = 3"));
    std::unique_ptr<Database> secondNode = onNode(2);
    secondNode->exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));

    struct Outcome {
        bool wrote = false;
        int attempts = 0;
        QString error;
    };
    Outcome outcomes[2][rounds];
    std::barrier roundStep(3);
    std::barrier bothReset(2);

    const auto terminal = [&](int index, int node) {
        Database conn(cluster.nodeConnection(node, db.name()));
        for (int round = 0; round < rounds; ++round) {
            roundStep.arrive_and_wait();
            Outcome &outcome = outcomes[index][round];
            bool met = false;
            try {
                conn.open();
                conn.transaction([&](int attempt) {
                    outcome.attempts = attempt + 1;
                    outcome.wrote = false;
                    const SqlResult reset = conn.exec(
                        QStringLiteral(
                            "UPDATE Users SET Status = 'False', Start = NULL WHERE Id = ? AND Status = 'True' AND Start = ?"),
                        {id, startOf(round)});
                    if (!met) {
                        bothReset.arrive_and_wait();
                        met = true;
                    }
                    if (reset.rowsAffected == 0)
                        return;
                    conn.exec(
                        QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, UserID, Usernaam, Start) VALUES (?, ?, 'Jan', ?)"),
                        {QStringLiteral("R%1").arg(round), id, startOf(round)});
                    outcome.wrote = true;
                });
            } catch (const std::exception &error) {
                outcome.error = QString::fromStdString(error.what());
            }
            // A terminal that failed before the meeting point must not leave the
            // other waiting there.
            if (!met)
                bothReset.arrive_and_wait();
            roundStep.arrive_and_wait();
        }
    };
    std::thread first(terminal, 0, 1);
    std::thread second(terminal, 1, 2);
    for (int round = 0; round < rounds; ++round) {
        arrange->exec(QStringLiteral("UPDATE Users SET Status = 'True', Start = ? WHERE Id = ?"), {startOf(round), id});
        EXPECT_EQ(
            secondNode->exec(QStringLiteral("SELECT Status FROM Users WHERE Id = ?"), {id}).rows.value(0).value(0).toString(),
            QStringLiteral("True"));
        roundStep.arrive_and_wait();
        roundStep.arrive_and_wait();
    }
    first.join();
    second.join();

    for (int round = 0; round < rounds; ++round) {
        const Outcome &a = outcomes[0][round];
        const Outcome &b = outcomes[1][round];
        EXPECT_TRUE(a.error.isEmpty() && b.error.isEmpty()) << "round " << round << ": " << qPrintable(a.error + b.error);
        EXPECT_NE(a.wrote, b.wrote) << "round " << round;
        // The terminal that did not write had its first commit refused and ran again.
        EXPECT_GT(std::max(a.attempts, b.attempts), 1) << "round " << round;
    }
    const SqlResult lines = arrange->exec(QStringLiteral("SELECT Ordernummer, COUNT(*) FROM Tijdreglijn GROUP BY Ordernummer"));
    ASSERT_EQ(lines.rows.size(), rounds);
    for (const QVariantList &line : lines.rows)
        EXPECT_EQ(line.at(1).toInt(), 1) << qPrintable(line.at(0).toString());
    EXPECT_EQ(arrange->exec(QStringLiteral("SELECT Status FROM Users WHERE Id = ?"), {id}).rows.value(0).value(0).toString(),
              QStringLiteral("False"));
}

// Two terminals on two nodes seal every few milliseconds while a third node writes
// lines: their seals meet at the chain's end, the cluster refuses one of two commits at
// once, and the refused sealer gives way and seals later. Every line is sealed once, in
// one chain that verifies clean on any node.
TEST_F(ReplicationTest, SealersOnTwoNodesMakeOneChain)
{
    constexpr int written = 200;
    // A node applies the schema's statements after the node that ran them has
    // answered: the sealers start once every node has every trigger.
    const auto triggersOn = [&](int node) {
        return onNode(node)
            ->exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"))
            .rows.first()
            .first()
            .toInt();
    };
    const int triggers = triggersOn(1);
    for (int node = 2; node <= GaleraCluster::nodeCount; ++node) {
        QElapsedTimer waited;
        waited.start();
        while (triggersOn(node) != triggers && waited.elapsed() < 10000)
            QThread::msleep(20);
    }
    std::atomic<bool> writing = true;
    QStringList failures;
    std::mutex failed;
    const auto onOwnNode = [&](int node, const std::function<void(Database &)> &work) {
        try {
            std::unique_ptr<Database> own = onNode(node);
            work(*own);
        } catch (const std::exception &error) {
            const std::lock_guard lock(failed);
            failures << QString::fromUtf8(error.what());
        }
    };
    std::thread writer([&] {
        onOwnNode(3, [&](Database &own) {
            for (int i = 0; i < written; ++i)
                own.exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Tijd) VALUES ('P1', ?)"), {i});
        });
        writing = false;
    });
    const auto sealer = [&](int node) {
        onOwnNode(node, [&](Database &own) {
            own.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
            while (writing || own.exec(QStringLiteral("SELECT COUNT(*) FROM Zegelwachtrij")).rows.first().first().toInt() > 0) {
                qint64 sealed = 0;
                try {
                    sealed = sealPending(own, QDeadlineTimer(QDeadlineTimer::Forever), 20);
                } catch (const DbError &error) {
                    // Refused at certification more often in a row than a seal tries;
                    // a terminal seals again at its next turn, and so does this one.
                    if (error.code() != 1213)
                        throw;
                }
                if (sealed == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    };
    std::thread first(sealer, 1);
    std::thread second(sealer, 2);
    writer.join();
    first.join();
    second.join();
    ASSERT_EQ(failures, QStringList());

    std::unique_ptr<Database> check = onNode(3);
    check->exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    EXPECT_EQ(check->exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT RijId) FROM Zegelrijen")).rows.first(),
              (QVariantList{written, written}));
    QStringList findings;
    const RecordSummary summary = verifyRecords(*check, [&findings](const RecordFinding &finding) { findings << finding.text; });
    EXPECT_EQ(findings, QStringList());
    EXPECT_EQ(summary.timeLines, written);
}
