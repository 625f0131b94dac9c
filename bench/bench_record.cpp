// What the record of working time costs the floor, and what checking it costs, on a
// private server of its own:
//   1. one stop as the floor applies it (Punches::apply: lock, reset, time line, punch
//      recorded, committed), on a database with the record's triggers and a chain of
//      seals kept up to date, against the same stop on a database whose triggers were
//      dropped; beside them the same stop while a seal is under way (the chain's end
//      locked, the queued rows taken, not yet committed). The three alternate in an
//      order and rhythm drawn at random, so that whatever else the machine and the
//      server do weighs on all of them alike;
//   2. a bulk load of time lines (queued by the trigger), sealing that queue, and the
//      verifier of tavisko --verify-records over the sealed lines, at two sizes, each
//      verification in a process of its own (bench_record_verify) for its peak memory.
// Progress goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_record [--folder DIR] [--runs N] [--lines N] [--small-lines N]
//                     [--verify-runs N] [--keep] [--only-stops]
//   --runs         stops timed on each database (default 200, after 20 not timed)
//   --lines        time lines of the large database (default 2,000,000)
//   --small-lines  time lines of the small database (default 200,000)
//   --verify-runs  verifications of each database (default 3)
//   --only-stops   section 1 alone
#include "BenchSupport.h"

#include "data/Dm.h"
#include "data/Punches.h"
#include "data/Seals.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "terminal/Punching.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>

using namespace tavisko;
using namespace tavisko::bench;

namespace {
constexpr int warmUp = 20;
constexpr double stopGoal = 1.2;
constexpr double verifyGoalSeconds = 60;
// Peak memory at ten times the lines within this factor counts as flat.
constexpr double flatGoal = 1.25;
constexpr int photoSize = 1024;

// Every trigger the record adds to the time lines and their history.
const char *const recordTriggers[] = {"Tijdreglijn_nieuw",
                                      "Tijdreglijn_gewijzigd",
                                      "Tijdreglijn_bewaartermijn",
                                      "Tijdreglijn_verwijderd",
                                      "Tijdreglijnhistoriek_nieuw",
                                      "Tijdreglijnhistoriek_vast",
                                      "Tijdreglijnhistoriek_bewaartermijn",
                                      "Tijdreglijnhistoriek_verwijderd"};

// 1. One stop -------------------------------------------------------------------

// A terminal's punches on one database: each stop() starts the next employee (not
// timed) and times his stop.
class StopRig {
public:
    explicit StopRig(const ConnectionSettings &settings)
        : m_dm(settings), m_terminal(settings), m_punches(m_terminal, QStringLiteral("bench"))
    {
        if (!m_dm.TTijdreg.locate(TijdregField::Nummer, QStringLiteral("P00042")))
            throw std::runtime_error("project P00042 is missing");
        m_terminal.open();
    }

    double stop()
    {
        const int id = m_runs++ % employees + 1;
        m_now = m_now.addSecs(60);
        show(id);
        apply(startPunch(m_dm, {}, m_now));
        m_now = m_now.addSecs(1800);
        show(id);
        const auto start = Stopwatch::now();
        apply(stopPunch(m_dm, {}, m_now));
        return msSince(start);
    }

    int stops() const { return m_runs; }

private:
    void show(int id)
    {
        m_dm.TUsers.refresh();
        if (!m_dm.TUsers.locate(UsersField::Id, id))
            throw std::runtime_error("an employee is missing");
    }

    void apply(const Punch &punch)
    {
        const PunchResult result = m_punches.apply(punch);
        if (result.outcome != PunchOutcome::Applied)
            throw std::runtime_error("a punch was set aside: " + result.reason.toStdString());
    }

    TDm1 m_dm;
    Database m_terminal;
    Punches m_punches;
    QDateTime m_now{QDate(2026, 3, 2), QTime(6, 0)};
    int m_runs = 0;
};

// The rig's stop while a seal is under way on `sealing`, a connection of its own, as
// sealPending() makes one: read committed, the chain's end locked and the queued rows
// taken (deleted, not yet committed). Rolled back afterwards, so that the rows stay
// queued.
double stopWhileSealing(StopRig &rig, Database &sealing)
{
    sealing.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    sealing.exec(QStringLiteral("START TRANSACTION"));
    sealing.exec(QStringLiteral("SELECT `Zegel` FROM `Zegelkop` WHERE `Id` = 1 FOR UPDATE"));
    QVariantList ids;
    QStringList marks;
    for (const QVariantList &row :
         sealing.exec(QStringLiteral("SELECT `Id` FROM `Zegelwachtrij` ORDER BY `Id` LIMIT ?"), {sealBatchRows}).rows) {
        ids << row.first();
        marks << QStringLiteral("?");
    }
    // Empty when this stop comes first in its round, after the last round's seal.
    if (!ids.isEmpty())
        sealing.exec(QStringLiteral("DELETE FROM `Zegelwachtrij` WHERE `Id` IN (%1)").arg(marks.join(u',')), ids);
    const double ms = rig.stop();
    sealing.exec(QStringLiteral("ROLLBACK"));
    return ms;
}

ConnectionSettings workshop(const PrivateServer &server, const QString &label)
{
    const ConnectionSettings settings = createDatabase(server.connection(), label);
    SeedConnection seed(settings);
    timed(QStringLiteral("%1: %2 employees, %3 projects").arg(label).arg(employees).arg(number(projects)),
          [&] { seedWorkshop(seed, employees, photoSize, projects); });
    seed.exec(QStringLiteral("ANALYZE TABLE Users, Tijdreg"));
    return settings;
}

void stops(const PrivateServer &server, int runs)
{
    const ConnectionSettings chained = workshop(server, QStringLiteral("bench_record_chain"));
    const ConnectionSettings bare = workshop(server, QStringLiteral("bench_record_bare"));
    {
        Database db(bare);
        db.open();
        for (const char *trigger : recordTriggers)
            db.exec(QStringLiteral("DROP TRIGGER `%1`").arg(QLatin1String(trigger)));
    }
    {
        SeedConnection seed(bare);
        timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(seed); });
    }

    StopRig onBare(bare);
    StopRig onChain(chained);
    Database sealer(chained);
    sealer.open();
    Database holder(chained);
    holder.open();
    QList<double> bareMs, chainMs, underWayMs;
    qint64 sealed = 0;
    timed(QStringLiteral("%1 stops on each database, alternating").arg(runs), [&] {
        const QList<std::function<void(bool)>> steps = {[&](bool record) {
                                                            const double ms = onBare.stop();
                                                            if (record)
                                                                bareMs << ms;
                                                        },
                                                        [&](bool record) {
                                                            const double ms = onChain.stop();
                                                            if (record)
                                                                chainMs << ms;
                                                        },
                                                        [&](bool record) {
                                                            const double ms = stopWhileSealing(onChain, holder);
                                                            if (record)
                                                                underWayMs << ms;
                                                        }};
        // Each round takes the three in an order drawn anew, each after a pause drawn
        // between none and 4 ms; then the chained database's lines are sealed, as a
        // terminal seals every 30 seconds. In a fixed rhythm the server's work of its
        // own (flushing the log and pages each second) kept falling on the same step:
        // two databases without any triggers then differed by up to 1.8x, run by run.
        std::mt19937 random(20261213);
        std::uniform_int_distribution<int> pauseUs(0, 4000);
        std::vector<qsizetype> order(steps.size());
        std::iota(order.begin(), order.end(), 0);
        alternate(runs, warmUp, {[&](bool record) {
                      std::shuffle(order.begin(), order.end(), random);
                      for (const qsizetype step : order) {
                          QThread::usleep(pauseUs(random));
                          steps.at(step)(record);
                      }
                      sealed += sealPending(sealer);
                  }});
    });
    if (sealed != onChain.stops())
        throw std::runtime_error("not every line of the chained database was sealed once");
    const RecordSummary check = verifyRecords(sealer, [](const RecordFinding &finding) {
        throw std::runtime_error("the chained database has a finding: " + finding.text.toStdString());
    });

    const Summary b = summarise(bareMs), c = summarise(chainMs), u = summarise(underWayMs);
    std::printf("### 1. One stop, Punches::apply (%d runs each after %d not timed, alternating)\n\n", b.runs, warmUp);
    std::printf("| Database | ms median (min–max) | p95 | / without triggers |\n|---|---|---|---|\n");
    std::printf("| without the record's triggers | %s | %s | 1.00x |\n", qPrintable(figure(b)),
                qPrintable(fixed(percentile(bareMs, 0.95))));
    std::printf("| with the triggers and the chain | %s | %s | %s |\n", qPrintable(figure(c)),
                qPrintable(fixed(percentile(chainMs, 0.95))), qPrintable(ratio(c.median / b.median)));
    std::printf("| the same, while a seal is under way | %s | %s | %s |\n\n", qPrintable(figure(u)),
                qPrintable(fixed(percentile(underWayMs, 0.95))), qPrintable(ratio(u.median / b.median)));
    std::printf("The chained database: %s lines in %s seals, verified without a finding.\n\n",
                qPrintable(number(check.timeLines)), qPrintable(number(check.seals)));
    std::printf("| Goal | Figure | Met |\n|---|---|---|\n");
    std::printf(
        "| a stop with the triggers and the chain within %.1fx of one without | %s, %s while a seal is under way | %s |\n\n",
        stopGoal, qPrintable(ratio(c.median / b.median)), qPrintable(ratio(u.median / b.median)),
        qPrintable(met(c.median / b.median <= stopGoal && u.median / b.median <= stopGoal)));
}

// 2. Sealing and verifying -------------------------------------------------------

struct Verification {
    double ms = 0;
    long peakKb = 0;
    long baselineKb = 0;
    qint64 lines = 0;
    qint64 seals = 0;
};

Verification verifyInOwnProcess(const ConnectionSettings &settings)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_record_verify"),
                  {settings.socket, settings.user, settings.database});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("bench_record_verify failed: " + process.readAllStandardError().toStdString());
    static const QRegularExpression line(QStringLiteral(
        "verify_ms=([0-9.]+) peak_rss_kb=(\\d+) baseline_rss_kb=(\\d+) lines=(\\d+) seals=(\\d+) findings=(\\d+)"));
    const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    if (!m.hasMatch())
        throw std::runtime_error("bench_record_verify said nothing readable");
    if (m.captured(6) != u"0")
        throw std::runtime_error("the verifier found something in a database nobody tampered with");
    return {m.captured(1).toDouble(), m.captured(2).toLong(), m.captured(3).toLong(), m.captured(4).toLongLong(),
            m.captured(5).toLongLong()};
}

struct SizeFigures {
    int lines = 0;
    double loadSeconds = 0;
    double sealSeconds = 0;
    Summary verifyMs;
    long peakKb = 0;
    long baselineKb = 0;
    qint64 seals = 0;
};

SizeFigures sealAndVerify(const PrivateServer &server, int lines, int verifyRuns)
{
    SizeFigures f;
    f.lines = lines;
    const ConnectionSettings settings = workshop(server, QStringLiteral("bench_record_%1").arg(lines));
    SeedConnection seed(settings);
    auto start = Stopwatch::now();
    timed(QStringLiteral("%1 time lines, each queued by the trigger").arg(number(lines)),
          [&] { replaceTimeLines(seed, lines, employees, projects); });
    f.loadSeconds = msSince(start) / 1000;
    seed.exec(QStringLiteral("ANALYZE TABLE Tijdreglijn, Zegelwachtrij"));
    Database db(settings);
    db.open();
    qint64 sealed = 0;
    start = Stopwatch::now();
    timed(QStringLiteral("sealing them"), [&] { sealed = sealPending(db); });
    f.sealSeconds = msSince(start) / 1000;
    if (sealed != lines)
        throw std::runtime_error("not every line was sealed");
    timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(seed); });
    QList<double> ms;
    for (int i = 0; i < verifyRuns; ++i) {
        Verification v;
        timed(QStringLiteral("verifying %1 lines, run %2").arg(number(lines)).arg(i + 1),
              [&] { v = verifyInOwnProcess(settings); });
        if (v.lines != lines)
            throw std::runtime_error("the verifier counted other lines than were loaded");
        ms << v.ms;
        f.peakKb = qMax(f.peakKb, v.peakKb);
        f.baselineKb = qMax(f.baselineKb, v.baselineKb);
        f.seals = v.seals;
    }
    f.verifyMs = summarise(ms);
    return f;
}

void sealing(const PrivateServer &server, int smallLines, int largeLines, int verifyRuns)
{
    const SizeFigures small = sealAndVerify(server, smallLines, verifyRuns);
    const SizeFigures large = sealAndVerify(server, largeLines, verifyRuns);
    std::printf("### 2. Sealing a bulk load, and verifying it (%d verifications each, a process each)\n\n", verifyRuns);
    std::printf("| Time lines | load, queued by the trigger s | sealing s (rows/s) | seals | verify s median (min–max) | "
                "peak memory (VmHWM) MiB | before verifying MiB |\n|---|---|---|---|---|---|---|\n");
    for (const SizeFigures *f : {&small, &large}) {
        Summary seconds = f->verifyMs;
        seconds.median /= 1000;
        seconds.min /= 1000;
        seconds.max /= 1000;
        std::printf("| %s | %.1f | %.1f (%s) | %s | %s | %.1f | %.1f |\n", qPrintable(number(f->lines)), f->loadSeconds,
                    f->sealSeconds, qPrintable(number(qint64(f->lines / f->sealSeconds))), qPrintable(number(f->seals)),
                    qPrintable(figure(seconds)), f->peakKb / 1024.0, f->baselineKb / 1024.0);
    }
    const double verifySeconds = large.verifyMs.median / 1000;
    const double peakRatio = double(large.peakKb) / double(small.peakKb);
    std::printf("\n| Goal | Figure | Met |\n|---|---|---|\n");
    std::printf("| --verify-records over %s sealed lines under %.0f s | %.1f s | %s |\n", qPrintable(number(large.lines)),
                verifyGoalSeconds, verifySeconds, qPrintable(met(verifySeconds < verifyGoalSeconds)));
    std::printf("| its peak memory flat in the number of lines (%s against %s lines within %.2fx) | %s | %s |\n\n",
                qPrintable(number(large.lines)), qPrintable(number(small.lines)), flatGoal, qPrintable(ratio(peakRatio)),
                qPrintable(met(peakRatio <= flatGoal)));
}

void run(const BenchOptions &options)
{
    const BenchServer server(options.folder(), options.keep());
    stops(server.server(), options.count(QStringLiteral("runs")));
    if (!options.isSet(QStringLiteral("only-stops")))
        sealing(server.server(), options.count(QStringLiteral("small-lines")), options.count(QStringLiteral("lines")),
                options.count(QStringLiteral("verify-runs")));
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return reportFailures([&] {
        run(BenchOptions(QCoreApplication::arguments(), QStringLiteral("bench_record"), QStringLiteral("recordserver"),
                         {{QStringLiteral("runs"), 200},
                          {QStringLiteral("lines"), timeLinesLarge},
                          {QStringLiteral("small-lines"), 200000},
                          {QStringLiteral("verify-runs"), 3}},
                         BenchOptions::Keep::Offered, {QStringLiteral("only-stops")}));
        return 0;
    });
}
