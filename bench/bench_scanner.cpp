// How fast the article search keeps up with a barcode scanner: a 13-character code
// typed into the search field followed by Enter, with 100,000 articles, timed from
// the first key to the window closing. Every key runs a nearest-key search and moves
// the grid. Runs on a private server of its own, like bench_foundation, and on the
// offscreen platform unless a display is given.
//
// usage: bench_scanner [--folder DIR] [--runs N]
#include "BenchSupport.h"
#include "WindowSupport.h"

#include "data/Dm.h"
#include "data/PrivateServer.h"
#include "db/DbError.h"
#include "terminal/ZoekPartsUn.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>

using namespace tavisko;
using namespace tavisko::bench;

namespace {
constexpr int articles = 100000;
constexpr int warmUp = 5;

// One scan into a fresh article search, as the main screen opens it for each booking.
double scanOnce(TDm1 &dm, const QString &code)
{
    TZkPartsForm search(dm);
    search.show();
    QApplication::processEvents();
    auto *field = search.findChild<QLineEdit *>(QStringLiteral("EditZoek"));
    const auto start = Stopwatch::now();
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    const double ms = msSince(start);
    // A scanned code that names an article books it and keeps the window open for
    // the next scan.
    const auto *booked = search.findChild<QPlainTextEdit *>(QStringLiteral("memo1"));
    if (!search.isVisible() || !booked->toPlainText().contains(code))
        throw std::runtime_error("the scanner's Enter did not book the article");
    return ms;
}

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    PrivateServer server(options.folder(), {QStringLiteral("--innodb-buffer-pool-size=512M")});
    server.stop();
    QDir(options.folder()).removeRecursively();
    server.start();
    const auto done = qScopeGuard([&] {
        server.stop();
        QDir(options.folder()).removeRecursively();
    });
    const ConnectionSettings settings = createDatabase(server.connection(), QStringLiteral("bench_scanner"));
    {
        SeedConnection seed(settings);
        seedWorkshop(seed, 20, 1024, 50);
        seedArticles(seed, 1, articles);
        seed.exec(QStringLiteral("ANALYZE TABLE parts"));
        settle(seed);
    }

    TDm1 dm(settings);
    QList<double> samples;
    for (int i = 0; i < warmUp + runs; ++i) {
        // An article's code as a label scanner sends it.
        const QString code = articleNumber(1 + (i * 7919) % articles);
        const double ms = scanOnce(dm, code);
        if (i >= warmUp)
            samples << ms;
    }
    const Summary s = summarise(samples);
    std::printf("scan of an article code and Enter, %d articles: median %.1f ms (%.1f-%.1f), %d runs; goal < 100 ms: %s\n",
                articles, s.median, s.min, s.max, s.runs, s.median < 100 ? "met" : "NOT met");
}
}

int main(int argc, char *argv[])
{
    return windowBenchMain(argc, argv, [](const QStringList &args) {
        run(BenchOptions(args, QStringLiteral("bench_scanner"), QStringLiteral("scannerserver"), {{QStringLiteral("runs"), 50}},
                         BenchOptions::Keep::NotOffered));
        return 0;
    });
}
