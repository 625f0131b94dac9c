// Starts or stops the test run's private Galera cluster: the set-up and clean-up of
// the CTest fixture that the cluster tests require. `kill` and `restart` act on one
// node, for trying out by hand what a test is to do.
#include "db/Database.h"
#include "db/DbError.h"
#include "support/GaleraCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tavisko;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    const bool onNode = command == u"kill" || command == u"restart";
    const int node = args.value(3).toInt();
    if (!(args.size() == 3 && (command == u"start" || command == u"stop"))
        && !(args.size() == 4 && onNode && node >= 1 && node <= GaleraCluster::nodeCount)) {
        std::fprintf(stderr,
                     "usage: tavisko_testcluster start|stop FOLDER\n"
                     "       tavisko_testcluster kill|restart FOLDER NODE\n");
        return 2;
    }
    GaleraCluster cluster = testCluster(args.at(2));
    try {
        QElapsedTimer timer;
        timer.start();
        if (command == u"stop") {
            cluster.stop();
            return 0;
        }
        if (command == u"kill") {
            cluster.kill(node);
            return 0;
        }
        if (command == u"restart") {
            cluster.restart(node);
            std::printf("node %d synced after %.1f s\n", node, timer.elapsed() / 1000.0);
            return 0;
        }
        cluster.start();
        // Databases left by an earlier run that was cut short.
        Database db(cluster.nodeConnection(1));
        db.open();
        const SqlResult old =
            db.exec(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 't\\_%'"));
        for (const QVariantList &row : old.rows)
            db.exec(QStringLiteral("DROP DATABASE `%1`").arg(row.first().toString()));
        std::printf("test cluster ready at %s after %.1f s\n", qPrintable(cluster.servers()), timer.elapsed() / 1000.0);
        return 0;
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
