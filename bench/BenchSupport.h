#pragma once

#include "data/PrivateServer.h"
#include "db/ConnectionSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>

namespace tavisko {
class Database;
}

namespace tavisko::bench {

// The benchmark workshop: numbers of things, sizes in bytes.
constexpr int employees = 200;
constexpr int photoBytes = 100 * 1024;
constexpr int projects = 5000;
constexpr int articles = 100000;
constexpr int articlesLarge = 1000000;
constexpr int timeLinesLarge = 2000000;

// Repeated timings of one operation in milliseconds, summarised as the median and
// the range; the median is the figure held against a goal, since a single slow run
// on a shared machine says more about the machine than about our code.
struct Summary {
    int runs = 0;
    double median = 0;
    double min = 0;
    double max = 0;
};
Summary summarise(QList<double> samples);
// The smallest sample that `p` (0 to 1) of the samples do not exceed: 0.95 gives the p95.
double percentile(QList<double> samples, double p);

using Stopwatch = std::chrono::steady_clock;
double msSince(Stopwatch::time_point start);

// Progress goes to stderr, so that stdout carries the result tables alone.
void progress(const QString &text);
// Runs `work` between two progress lines, the second with the seconds it took.
void timed(const QString &what, const std::function<void()> &work);
// Runs every step once per round, warm-up rounds first (not recorded), so that the
// steps' samples are taken side by side and whatever else the machine does in the
// meantime weighs on all of them alike.
void alternate(int runs, int warmUpRuns, const QList<std::function<void(bool record)>> &steps);

// Figures as the result tables show them: 1,234,567; "median (min–max)"; 1.05x.
QString number(qint64 n);
QString fixed(double value);
QString figure(const Summary &s);
QString met(bool ok);
QString ratio(double value);

// A field of /proc/self/status counted in KiB ("VmHWM", "VmRSS"), or 0 when there
// is none.
long statusKb(const char *field);
// The largest resident set of this process so far, in KiB.
long peakRssKb();

// A connection for the bulk loads only. The program's own connections give up on a
// statement after 30 s, and one INSERT ... SELECT of two million time lines may
// take longer than that. Throws std::runtime_error with the server's message.
class SeedConnection {
public:
    explicit SeedConnection(const ConnectionSettings &settings);
    ~SeedConnection();
    SeedConnection(const SeedConnection &) = delete;
    SeedConnection &operator=(const SeedConnection &) = delete;

    void exec(const QString &sql, const QVariantList &params = {});
    // The first column of the first row.
    QVariant value(const QString &sql);

private:
    QString m_name;
};

// The benchmark workshop, written straight into the tables by INSERT ... SELECT over
// the server's sequence tables (seq_1_to_N), which fills millions of rows in
// seconds. Numbers of things, sizes in bytes.
void seedWorkshop(SeedConnection &db, int employeeCount, int photoSize, int projectCount);
// Articles first..last (inclusive) of an unending numbering: keys are unique for
// numbers up to 1,000,000 and do not arrive in key order, as real article lists do.
void seedArticles(SeedConnection &db, int first, int last);
QString articleNumber(qint64 seq);
// Replaces every time line with `count` lines spread over the employees, projects
// and categories of seedWorkshop, four stints a day per employee, in time order.
void replaceTimeLines(SeedConnection &db, int count, int employeeCount, int projectCount);
// Waits until the server has written its dirty pages after a bulk load, so that the
// load's background writes do not land in the next measurement.
void settle(SeedConnection &db);

// Creates the database `label` (utf8mb4) with the program's schema on the server
// that `server` reaches; `server` names no database, and its user may create one.
// Returns `server` with the database set to `label`. Throws DbError with the
// server's message.
ConnectionSettings createDatabase(const ConnectionSettings &server, const QString &label);

// A benchmark's own server in `folder`, unix socket only, sized for the two million
// time lines; commits wait for the disk, as in production. Whatever the folder holds
// is removed first. At the end the server is stopped and the folder removed, unless
// kept.
class BenchServer {
public:
    BenchServer(const QString &folder, bool keep);
    ~BenchServer();
    BenchServer(const BenchServer &) = delete;
    BenchServer &operator=(const BenchServer &) = delete;

    const PrivateServer &server() const { return m_server; }

private:
    PrivateServer m_server;
    bool m_keep;
};

// The process id of a server of ours that keeps its pid file in `folder` (a
// PrivateServer's folder, a cluster node's); 0 when there is none.
qint64 serverPid(const QString &folder);

// One database of the benchmark workshop.
struct Workshop {
    QString label;
    int timeLines;
    int articles;
    ConnectionSettings settings;
};

// Creates the database `label` on the server and seeds the benchmark workshop into
// it, with `articles` articles and `timeLines` time lines (0: none), then analyses its
// tables. The loads are not yet on disk: settle() is the caller's, once for all its
// databases. Reports progress.
Workshop createWorkshop(const PrivateServer &server, const QString &label, int timeLines, int articleCount);

// The three databases the goals are measured on, each differing from the first in
// one size only: bench_lines_0 (100,000 articles, no time lines), bench_lines_2m
// (the same with 2,000,000 time lines) and bench_articles_1m (1,000,000 articles, no
// time lines). Creates and seeds them, analyses their tables and waits until the
// loads are on disk. Reports progress.
struct Workshops {
    Workshop none, many, parts;
};
Workshops seedWorkshops(const PrivateServer &server);

// How much the session status counters that match `pattern` (SHOW SESSION STATUS
// LIKE), summed, grow on `connection` during `work`.
qint64 counterDuring(Database &connection, const QString &pattern, const std::function<void()> &work);

// A benchmark's command line: --folder DIR, the folder of its own server (by default
// `folderName` beside the program); --keep, where the benchmark offers to leave its
// server running; named counts such as --runs N, each a positive whole number with a
// default; and the benchmark's own switches such as --cluster. Anything else throws
// std::invalid_argument with the usage line, which reportFailures prints.
class BenchOptions {
public:
    struct Count {
        QString name; // without the dashes: "runs" for --runs
        int value;    // the default
    };
    enum class Keep { Offered, NotOffered };

    // `args` as QCoreApplication::arguments() gives them, the program's path first.
    // `switches` without the dashes, as `Count::name`.
    BenchOptions(const QStringList &args, const QString &program, const QString &folderName, QList<Count> counts,
                 Keep keep = Keep::Offered, QStringList switches = {});

    QString folder() const { return m_folder; }
    bool keep() const { return m_keep; }
    // The count of that name; throws std::logic_error for a name the benchmark did
    // not declare, which is a slip in the benchmark and not in the command line.
    int count(const QString &name) const;
    // Whether the switch of that name was given; a name the benchmark did not declare
    // throws std::logic_error, as count() does.
    bool isSet(const QString &name) const;
    // "usage: bench_x [--folder DIR] [--runs N] [--keep] [--only-punches]"
    QString usage() const;

private:
    QString m_program;
    QString m_folder;
    QList<Count> m_counts;
    bool m_keepOffered;
    bool m_keep = false;
    QStringList m_switches;
    QStringList m_set;
};

// Runs a benchmark's whole work and turns a failure into its message on stderr and
// exit status 1, so that every benchmark ends the same way.
int reportFailures(const std::function<int()> &work);

} // namespace tavisko::bench
