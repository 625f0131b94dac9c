// The floor's reading of the employees every second, in a workshop of 1,000 employees
// of whom 300 are out of service: the worker's round (the employees read from the
// server, those out of service passed over, each password's digest) and the screen's
// taking of the rows into its dataset. Both when nothing changed, as in most seconds,
// and when one employee did (another terminal started him), which also writes the
// rows into the terminal's journal. Runs on a private server of its own.
//
// usage: bench_employees [--folder DIR] [--runs N]
#include "BenchSupport.h"
#include "FloorSupport.h"

#include "data/Dm.h"
#include "floor/FloorWorker.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tavisko;
using namespace tavisko::bench;

namespace {
constexpr int employees = 1000;
constexpr int outOfService = 300;
constexpr int photoSize = 30 * 1024;
constexpr int warmUp = 10;
constexpr double goalMs = 5;

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const BenchServer server(options.folder(), options.keep());
    const ConnectionSettings settings = createDatabase(server.server().connection(), QStringLiteral("bench_employees"));
    {
        SeedConnection seed(settings);
        seedWorkshop(seed, employees, photoSize, 50);
        // Three in ten have left, spread over the list as leavers are.
        seed.exec(QStringLiteral("UPDATE Users SET UitDienst = '2025-06-30 17:00:00', Status = 'False' WHERE Id % 10 < 3"));
        seed.exec(QStringLiteral("ANALYZE TABLE Users"));
        settle(seed);
    }

    const JournalFolder journals;
    FloorWorker worker(settings, journals.journal(), QStringLiteral("bench"));
    QList<QVariantList> read;
    QObject::connect(&worker, &FloorWorker::employeesRead, [&read](const QList<QVariantList> &rows) { read = rows; });
    worker.begin();
    if (read.size() != employees - outOfService)
        throw std::runtime_error("the floor did not pass over the employees out of service");

    TDm1 dm(settings);
    Database &writer = dm.mySQLDatabase1;
    QList<double> unchanged, changed, screen;
    for (int i = 0; i < warmUp + runs; ++i) {
        const bool record = i >= warmUp;
        auto start = Stopwatch::now();
        worker.round();
        if (record)
            unchanged << msSince(start);

        writer.exec(QStringLiteral("UPDATE Users SET Omschrijving = ? WHERE Id = 5"), {QStringLiteral("stap %1").arg(i)});
        start = Stopwatch::now();
        worker.round();
        if (record)
            changed << msSince(start);

        start = Stopwatch::now();
        dm.TUsers.load(read);
        if (record)
            screen << msSince(start);
    }
    if (read.size() != employees - outOfService)
        throw std::runtime_error("the floor did not pass over the employees out of service");

    const Summary a = summarise(unchanged);
    const Summary b = summarise(changed);
    const Summary c = summarise(screen);
    std::printf("%d employees, %d out of service, %d runs each\n", employees, outOfService, a.runs);
    std::printf("worker round, nothing changed:        median %.2f ms (%.2f-%.2f), p95 %.2f\n", a.median, a.min, a.max,
                percentile(unchanged, 0.95));
    std::printf("worker round, one employee changed:   median %.2f ms (%.2f-%.2f), p95 %.2f\n", b.median, b.min, b.max,
                percentile(changed, 0.95));
    std::printf("screen takes the %d rows (TUsers):   median %.2f ms (%.2f-%.2f), p95 %.2f\n", int(read.size()), c.median, c.min,
                c.max, percentile(screen, 0.95));
    const bool met = a.median < goalMs && b.median < goalMs && c.median < goalMs;
    std::printf("goal: each under %.0f ms: %s\n", goalMs, met ? "met" : "NOT met");
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return reportFailures([&] {
        run(BenchOptions(QCoreApplication::arguments(), QStringLiteral("bench_employees"), QStringLiteral("employeesserver"),
                         {{QStringLiteral("runs"), 200}}, BenchOptions::Keep::NotOffered));
        return 0;
    });
}
