// One verification of the record in a process of its own, so that its peak memory is
// the verifier's and nothing else's: connects, runs verifyRecords (what
// tavisko --verify-records runs), prints one line
//   verify_ms=<ms> peak_rss_kb=<KiB> baseline_rss_kb=<KiB> lines=<n> seals=<n> findings=<n>
// where the baseline is the process's peak once connected, before verifying.
// Run by bench_record; usage: bench_record_verify SOCKET USER DATABASE
#include "BenchSupport.h"

#include "data/Seals.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tavisko;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_record_verify SOCKET USER DATABASE\n");
        return 2;
    }
    ConnectionSettings settings;
    settings.socket = args.at(1);
    settings.user = args.at(2);
    settings.database = args.at(3);
    try {
        Database db(settings);
        db.open();
        const long baseline = bench::peakRssKb();
        const auto start = bench::Stopwatch::now();
        const RecordSummary summary = verifyRecords(db, [](const RecordFinding &) {});
        const double ms = bench::msSince(start);
        std::printf("verify_ms=%.1f peak_rss_kb=%ld baseline_rss_kb=%ld lines=%lld seals=%lld findings=%lld\n", ms,
                    bench::peakRssKb(), baseline, static_cast<long long>(summary.timeLines),
                    static_cast<long long>(summary.seals), static_cast<long long>(summary.findings));
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
