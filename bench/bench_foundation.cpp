// The foundation's speed goals, measured on a private MariaDB server that this
// program starts in a folder of its own, seeds, and stops again at the end:
//   1. start-up of the data module (a fresh bench_startup process per run),
//   2. one stop through the registration core against the bare two statements,
//      and beside it a start and an article booking as the terminal makes them,
//   3. the one-second employee reload and the bytes it moves,
//   4. the nearest-key article search of one keystroke.
// Each size to compare lives in a database of its own on the one server, and the
// runs alternate between them, so that whatever else the machine does in the
// meantime weighs on both sides of a ratio alike.
// Progress goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_foundation [--folder DIR] [--runs N] [--startup-runs N] [--keep] [--only-punches]
//   --folder        the server's folder (default: benchserver beside this program);
//                   whatever is in it is removed first
//   --runs          repetitions of each in-process measurement (default 200)
//   --startup-runs  start-up processes per database (default 15)
//   --keep          leave the server running and its folder in place
//   --only-punches  section 2 alone, on the database without time lines alone: seeded
//                   in seconds, so that a change to the registration core can be
//                   measured again and again against the build before it
#include "BenchSupport.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "terminal/Registration.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr int warmUp = 10;
constexpr int startupWarmUp = 2;
constexpr double startupGoalMs = 300;
constexpr double flatFactor = 1.2;
constexpr double stopFactor = 2.0;
constexpr double reloadGoalMs = 5;
constexpr double keystrokeGoalMs = 5;
// A start, a booking and a stop of a changed registration core against the build
// before the change, same machine, same run.
constexpr double punchFactor = 1.3;

// 1. Start-up ------------------------------------------------------------------

struct StartupSamples {
    QList<double> ms, peakMiB, growthMiB;
};

void startOnce(const ConnectionSettings &settings, StartupSamples &samples, bool record)
{
    static const QRegularExpression line(QStringLiteral("startup_ms=([0-9.]+) peak_rss_kb=(\\d+) baseline_rss_kb=(\\d+)"));
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup"),
                  {settings.socket, settings.user, settings.database});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("bench_startup failed: " + process.readAllStandardError().toStdString());
    const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    if (!m.hasMatch())
        throw std::runtime_error("bench_startup printed no figures");
    if (!record)
        return;
    samples.ms << m.captured(1).toDouble();
    samples.peakMiB << m.captured(2).toDouble() / 1024;
    samples.growthMiB << (m.captured(2).toDouble() - m.captured(3).toDouble()) / 1024;
}

// 2. One stop ------------------------------------------------------------------

struct StopFigures {
    Summary stop, bare, usersRefresh, linesRefresh;
    // The stop's transaction alone (Registration::writeStop), without the reloads.
    Summary write;
    // F1 (Registration::startRequest) for an idle employee, with the reloads it ends with.
    Summary start;
    // One article booking on a working employee, as the terminal writes it.
    Summary booking;
};

// What the terminal appends to the employee's article text for one booked line: a
// quantity, an article number and its description, quoted for its spaces.
const QString bookedLine = QStringLiteral(",\"1;BOUT-0007919;Bout M8\"");

// A terminal (data module and registration core) and, beside it, the same two
// statements a stop writes, sent through the same layer and driver on a connection
// of their own. Each run times one employee's start and his stop, then the write of
// another employee's stop alone, then a booking on that other employee, started
// again (his stop after it not timed), then makes a third employee work and times
// the bare statements that stop him. The booking has a stint of its own, so that
// the stops timed here write what they wrote before bookings were timed.
class StopRig {
public:
    explicit StopRig(const ConnectionSettings &settings)
        : m_dm(settings), m_bare(settings),
          m_core(m_dm, [this] { return m_now; }, ui())
    {
        if (!m_dm.TTijdreg.locate(QStringLiteral("Nummer"), QStringLiteral("P00042")))
            throw std::runtime_error("project P00042 is missing");
        m_projectName = m_dm.TTijdreg.asString(QStringLiteral("Naampure"));
        m_chassis = m_dm.TTijdreg.asString(QStringLiteral("Chassisnummer"));
        m_bare.open();
        m_lastLine = m_dm.mySQLDatabase1.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Tijdreglijn")).rows.first().first();
    }

    void once(bool record)
    {
        const int row = m_runs++ * 2 % employees;
        m_dm.TUsers.setCurrentRow(row);
        m_now = m_now.addSecs(60);
        auto start = Stopwatch::now();
        m_core.startRequest();
        const double startMs = msSince(start);
        if (!m_messages.isEmpty() || m_dm.TUsers.asString(QStringLiteral("Status")) != statusWorking)
            throw std::runtime_error("a start failed: " + m_messages.join(u' ').toStdString());
        m_now = m_now.addSecs(1800);
        start = Stopwatch::now();
        const bool stopped = m_core.stoppen();
        const double stopMs = msSince(start);
        if (!stopped || !m_messages.isEmpty())
            throw std::runtime_error("a stop failed: " + m_messages.join(u' ').toStdString());

        // The write alone, on the next employee, timed without its reloads.
        m_dm.TUsers.setCurrentRow(row + 1);
        m_now = m_now.addSecs(60);
        m_core.startRequest();
        m_now = m_now.addSecs(1800);
        start = Stopwatch::now();
        const bool written = m_core.writeStop();
        const double writeMs = msSince(start);
        if (!written || !m_messages.isEmpty())
            throw std::runtime_error("a stop's write failed: " + m_messages.join(u' ').toStdString());
        m_dm.TUsers.refresh();

        // A booking on the same employee, put to work again; his stop after it carries
        // the booked line into its time line, which figures() counts.
        m_dm.TUsers.setCurrentRow(row + 1);
        m_now = m_now.addSecs(60);
        m_core.startRequest();
        m_now = m_now.addSecs(600);
        m_bookingStint = m_core.runningStint();
        start = Stopwatch::now();
        book(bookedLine);
        const double bookingMs = msSince(start);
        m_now = m_now.addSecs(1200);
        if (!m_core.writeStop() || !m_messages.isEmpty())
            throw std::runtime_error("the stop after a booking failed: " + m_messages.join(u' ').toStdString());
        m_dm.TUsers.refresh();

        const int id = (row + 2) % employees + 1; // another employee than the ones just stopped
        m_now = m_now.addSecs(60);
        const QDateTime stintStart = m_now;
        m_bare.exec(QStringLiteral("UPDATE `Users` SET `Status` = 'True', `Start` = ?, `Projectnummer` = 'P00042', "
                                   "`Projectnaam` = ?, `Omschrijving` = ?, `CatId` = 1 WHERE `Id` = ?"),
                    {stintStart, m_projectName, m_chassis, id});
        m_now = m_now.addSecs(1800);
        start = Stopwatch::now();
        m_bare.transaction([&](int) {
            const SqlResult r = m_bare.exec(
                QStringLiteral("UPDATE `Users` SET `Status` = ?, `Start` = ?, `Projectnummer` = ?, `Artikelnummer` = ?, "
                               "`Projectnaam` = ?, `Omschrijving` = ? WHERE `Id` = ? AND `Status` <=> ? AND `Start` <=> ?"),
                {QStringLiteral("False"), QVariant(QMetaType::fromType<QDateTime>()), QString(), QString(), QString(),
                 QString(), id, QStringLiteral("True"), stintStart});
            if (r.rowsAffected != 1)
                throw std::runtime_error("the bare reset changed no row");
            m_bare.exec(QStringLiteral("INSERT INTO `Tijdreglijn` (`Ordernummer`, `CatID`, `UserID`, `Usernaam`, `Klantnaam`, "
                                       "`Chassisnummer`, `Start`, `Stop`, `Artikelnummer`, `Tijd`, `Tijd2`) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("P00042"), 1, id, QStringLiteral("Werknemer %1").arg(id), m_projectName, m_chassis,
                         stintStart, m_now, QString(), 1800.0, 0.5});
        });
        const double bareMs = msSince(start);

        // The reloads a stop ends with, again, in the state it left them.
        start = Stopwatch::now();
        m_dm.TUsers.refresh();
        const double usersMs = msSince(start);
        start = Stopwatch::now();
        m_dm.TTijdreglijn.refresh();
        const double linesMs = msSince(start);

        if (record) {
            m_stop << stopMs;
            m_plain << bareMs;
            m_usersRefresh << usersMs;
            m_linesRefresh << linesMs;
            m_write << writeMs;
            m_start << startMs;
            m_booking << bookingMs;
        }
    }

    StopFigures figures()
    {
        const SqlResult written = m_dm.mySQLDatabase1.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ?"), {m_lastLine});
        if (written.rows.first().first().toInt() != 4 * m_runs)
            throw std::runtime_error("not every stop wrote its time line");
        const SqlResult booked = m_dm.mySQLDatabase1.exec(
            QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ? AND Artikelnummer = ?"), {m_lastLine, bookedLine});
        if (booked.rows.first().first().toInt() != m_runs)
            throw std::runtime_error("not every booking reached its time line");
        return {summarise(m_stop), summarise(m_plain), summarise(m_usersRefresh), summarise(m_linesRefresh), summarise(m_write),
                summarise(m_start), summarise(m_booking)};
    }

private:
    // An article booking as the terminal makes it on OK (TFrmMain::BtnScannenClick):
    // the booked lines onto the stint that ran when the search window opened, which
    // the window reads as it opens (not timed here). A failure throws, and ends the
    // benchmark.
    void book(const QString &text)
    {
        if (!m_bookingStint || !m_core.boeken(*m_bookingStint, text))
            throw std::runtime_error("a booking failed: " + m_messages.join(u' ').toStdString());
    }

    RegistrationUi ui()
    {
        RegistrationUi ui;
        ui.showMessage = [this](const QString &text) { m_messages << text; };
        ui.visible = [] {};
        ui.busy = [](bool) {};
        return ui;
    }

    TDm1 m_dm;
    Database m_bare;
    QDateTime m_now{QDate(2026, 3, 2), QTime(6, 0)};
    QStringList m_messages;
    Registration m_core;
    QString m_projectName;
    QString m_chassis;
    QVariant m_lastLine;
    int m_runs = 0;
    std::optional<EmployeeState> m_bookingStint;
    QList<double> m_stop, m_plain, m_usersRefresh, m_linesRefresh, m_write, m_start, m_booking;
};

// 3. The employee reload ------------------------------------------------------

struct ReloadFigures {
    Summary ms;
    qint64 sentPerReload = 0;
    qint64 receivedPerReload = 0;
    qint64 sentPerPhoto = 0;
    qint64 photoBytesStored = 0;
};

// The counters are read on the dataset's own connection.
ReloadFigures reloadBytes(TDm1 &dm, const Summary &ms)
{
    ReloadFigures f;
    f.ms = ms;
    f.sentPerReload = counterDuring(dm.mySQLDatabase1, QStringLiteral("Bytes_sent"), [&] { dm.TUsers.refresh(); });
    f.receivedPerReload = counterDuring(dm.mySQLDatabase1, QStringLiteral("Bytes_received"), [&] { dm.TUsers.refresh(); });
    // The counter does see photo bytes: showing one photo moves one photo.
    QByteArray photo;
    f.sentPerPhoto = counterDuring(dm.mySQLDatabase1, QStringLiteral("Bytes_sent"), [&] { photo = dm.TUsers.blob(QStringLiteral("Foto")); });
    if (photo.size() != photoBytes)
        throw std::runtime_error("the employee's photo did not come back whole");
    f.photoBytesStored = dm.mySQLDatabase1.exec(QStringLiteral("SELECT SUM(LENGTH(Foto)) FROM Users")).rows.first().first().toLongLong();
    return f;
}

// 4. Nearest-key article search -----------------------------------------------

// What a person has typed so far: the start of an existing number, in lower case;
// one text in twenty lies beyond the last article.
QStringList keystrokes(int count, int runs)
{
    QRandomGenerator random(20260302 + count);
    QStringList texts;
    for (int i = 0; i < runs; ++i) {
        const QString key = articleNumber(1 + random.bounded(count));
        texts << (i % 20 == 19 ? QStringLiteral("zz") : key.left(1 + random.bounded(int(key.size()))).toLower());
    }
    return texts;
}

void checkSearch(TDm1 &dm, int count)
{
    const QString known = articleNumber(count / 2);
    dm.TArtikelen.findNearest(known.toLower());
    if (dm.TArtikelen.asString(QStringLiteral("nummer")) != known)
        throw std::runtime_error("the nearest-key search missed an article it holds");
}

// ------------------------------------------------------------------------------

// The database without time lines alone, for --only-punches: seeded in seconds,
// where the other two take most of a minute.
Workshop seedPunchWorkshop(const PrivateServer &server)
{
    Workshop workshop = createWorkshop(server, QStringLiteral("bench_lines_0"), 0, articles);
    SeedConnection any(workshop.settings);
    timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(any); });
    return workshop;
}

QString timeLineCount(const Workshop &workshop)
{
    return workshop.timeLines == 0 ? QStringLiteral("0") : number(workshop.timeLines);
}

void run(const BenchOptions &options, bool onlyPunches)
{
    const int runs = options.count(QStringLiteral("runs"));
    const int startupRuns = options.count(QStringLiteral("startup-runs"));
    const auto began = Stopwatch::now();
    const BenchServer server(options.folder(), options.keep());
    // The databases the punches are timed on: the one without time lines and, unless
    // only the punches are measured, the one with two million.
    std::optional<Workshops> all;
    QList<Workshop> punched;
    if (onlyPunches) {
        punched << seedPunchWorkshop(server.server());
    } else {
        all = seedWorkshops(server.server());
        punched << all->none << all->many;
    }
    SeedConnection admin(punched.first().settings);

    StartupSamples startup[2];
    if (!onlyPunches) {
        timed(QStringLiteral("start-up"), [&] {
            alternate(startupRuns, startupWarmUp,
                      {[&](bool record) { startOnce(all->none.settings, startup[0], record); },
                       [&](bool record) { startOnce(all->many.settings, startup[1], record); }});
        });
    }

    // [database][commit waits for the disk, does not wait]
    QList<std::array<StopFigures, 2>> stops(punched.size());
    for (const int durable : {1, 0}) {
        admin.exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(durable ? 1 : 2));
        timed(durable ? QStringLiteral("stop, commit waits for the disk") : QStringLiteral("stop, commit does not wait"), [&] {
            std::vector<std::unique_ptr<StopRig>> rigs;
            QList<std::function<void(bool)>> steps;
            for (const Workshop &workshop : std::as_const(punched)) {
                rigs.push_back(std::make_unique<StopRig>(workshop.settings));
                steps << [rig = rigs.back().get()](bool record) { rig->once(record); };
            }
            alternate(runs, warmUp, steps);
            for (qsizetype i = 0; i < punched.size(); ++i)
                stops[i][durable ? 0 : 1] = rigs[i]->figures();
        });
    }
    admin.exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = 1"));

    ReloadFigures reload[2];
    Summary search[2];
    if (!onlyPunches) {
        const Workshop &none = all->none;
        const Workshop &many = all->many;
        const Workshop &parts = all->parts;
        timed(QStringLiteral("employee reload"), [&] {
            TDm1 dmNone(none.settings);
            TDm1 dmMany(many.settings);
            QList<double> samples[2];
            alternate(runs, warmUp, {[&](bool record) {
                                         const auto start = Stopwatch::now();
                                         dmNone.TUsers.refresh();
                                         if (record)
                                             samples[0] << msSince(start);
                                     },
                                     [&](bool record) {
                                         const auto start = Stopwatch::now();
                                         dmMany.TUsers.refresh();
                                         if (record)
                                             samples[1] << msSince(start);
                                     }});
            reload[0] = reloadBytes(dmNone, summarise(samples[0]));
            reload[1] = reloadBytes(dmMany, summarise(samples[1]));
        });

        timed(QStringLiteral("article search"), [&] {
            TDm1 dmSmall(none.settings);
            TDm1 dmLarge(parts.settings);
            checkSearch(dmSmall, articles);
            checkSearch(dmLarge, articlesLarge);
            const QStringList texts[2] = {keystrokes(articles, runs + warmUp), keystrokes(articlesLarge, runs + warmUp)};
            QList<double> samples[2];
            int next[2] = {0, 0};
            const auto step = [&](int which, TDm1 &dm, bool record) {
                const QString &text = texts[which].at(next[which]++);
                const auto start = Stopwatch::now();
                dm.TArtikelen.findNearest(text);
                if (record)
                    samples[which] << msSince(start);
            };
            alternate(runs, warmUp, {[&](bool record) { step(0, dmSmall, record); },
                                     [&](bool record) { step(1, dmLarge, record); }});
            search[0] = summarise(samples[0]);
            search[1] = summarise(samples[1]);
        });
    }
    progress(QStringLiteral("whole run: %1 s").arg(msSince(began) / 1000, 0, 'f', 0));

    const QString lineCounts[2] = {QStringLiteral("0"), number(timeLinesLarge)};
    QStringList out;
    if (!onlyPunches) {
        out << QStringLiteral("### 1. Start-up: connect and construct TDm1 (fresh process per run, %1 runs each, alternating)")
                   .arg(startupRuns)
            << QString()
            << QStringLiteral("| Time lines | Start-up ms | Peak RSS MiB | RSS growth over process baseline MiB |")
            << QStringLiteral("|---|---|---|---|");
        Summary startupMs[2], peak[2], growth[2];
        for (int i = 0; i < 2; ++i) {
            startupMs[i] = summarise(startup[i].ms);
            peak[i] = summarise(startup[i].peakMiB);
            growth[i] = summarise(startup[i].growthMiB);
            out << QStringLiteral("| %1 | %2 | %3 | %4 |").arg(lineCounts[i], figure(startupMs[i]), figure(peak[i]), figure(growth[i]));
        }
        const double timeRatio = startupMs[1].median / startupMs[0].median;
        const double peakRatio = peak[1].median / peak[0].median;
        const double growthRatio = growth[1].median / growth[0].median;
        out << QString()
            << QStringLiteral("| Goal | Figure (medians) | |") << QStringLiteral("|---|---|---|")
            << QStringLiteral("| under %1 ms | %2 ms / %3 ms | %4 |").arg(startupGoalMs)
                   .arg(fixed(startupMs[0].median), fixed(startupMs[1].median),
                        met(startupMs[0].median < startupGoalMs && startupMs[1].median < startupGoalMs))
            << QStringLiteral("| time 2M / 0 within %1x | %2 | %3 |").arg(flatFactor).arg(ratio(timeRatio), met(timeRatio <= flatFactor))
            << QStringLiteral("| peak RSS 2M / 0 within %1x | %2 (growth: %3) | %4 |").arg(flatFactor)
                   .arg(ratio(peakRatio), ratio(growthRatio), met(peakRatio <= flatFactor && growthRatio <= flatFactor))
            << QString();
    }

    out << (punched.size() > 1
                ? QStringLiteral("### 2. One stop, committed (%1 runs each, alternating between the two databases)").arg(runs)
                : QStringLiteral("### 2. One stop, committed (%1 runs, %2 time lines only)").arg(runs).arg(timeLineCount(punched.first())))
        << QString()
        << QStringLiteral("| Time lines | Commit | stoppen ms | bare two statements ms | stoppen / bare | TUsers.refresh ms | "
                          "TTijdreglijn.refresh ms | writeStop (the transaction alone) ms | writeStop / bare |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|");
    bool stopMet = true;
    bool writeMet = true;
    const QString commits[2] = {QStringLiteral("waits for disk"), QStringLiteral("does not wait")};
    for (int c = 0; c < 2; ++c) {
        for (qsizetype i = 0; i < punched.size(); ++i) {
            const StopFigures &f = stops[i][c];
            const double r = f.stop.median / f.bare.median;
            stopMet = stopMet && r <= stopFactor;
            writeMet = writeMet && f.write.median / f.bare.median <= stopFactor;
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                       .arg(timeLineCount(punched.at(i)), commits[c], figure(f.stop), figure(f.bare), ratio(r),
                            figure(f.usersRefresh), figure(f.linesRefresh), figure(f.write),
                            ratio(f.write.median / f.bare.median));
        }
    }
    out << QString() << QStringLiteral("| Goal | Figure (medians) | |") << QStringLiteral("|---|---|---|")
        << QStringLiteral("| the stop's write (reset + time line, committed) within %1x of bare | see table | %2 |").arg(stopFactor).arg(met(writeMet))
        << QStringLiteral("| stoppen with its two reloads within %1x of bare | see table | %2 |").arg(stopFactor).arg(met(stopMet));
    if (punched.size() > 1) {
        for (int c = 0; c < 2; ++c) {
            const double flat = stops[1][c].stop.median / stops[0][c].stop.median;
            const double bareFlat = stops[1][c].bare.median / stops[0][c].bare.median;
            out << QStringLiteral("| flat, stoppen 2M / 0 within %1x, commit %2 | %3 (bare: %4) | %5 |").arg(flatFactor)
                       .arg(commits[c], ratio(flat), ratio(bareFlat), met(flat <= flatFactor));
        }
    }
    out << QString();

    // The same runs by operation: what a change to the registration core is held
    // against, side by side with the build before it.
    QString header = QStringLiteral("| Operation ms |");
    QString rule = QStringLiteral("|---|");
    for (int c = 0; c < 2; ++c) {
        for (const Workshop &workshop : std::as_const(punched)) {
            header += QStringLiteral(" %1 time lines, commit %2 |").arg(timeLineCount(workshop), commits[c]);
            rule += QStringLiteral("---|");
        }
    }
    out << QStringLiteral("Start, booking and stop, the same runs (baseline for the %1x goal, no goal judged here):").arg(punchFactor)
        << QString() << header << rule;
    const QList<QPair<QString, Summary StopFigures::*>> operations = {
        {QStringLiteral("F1, an idle employee, with its reloads"), &StopFigures::start},
        {QStringLiteral("booking one article line, as the terminal writes it"), &StopFigures::booking},
        {QStringLiteral("stoppen, with its two reloads"), &StopFigures::stop},
        {QStringLiteral("writeStop, the stop's transaction alone"), &StopFigures::write},
        {QStringLiteral("bare two statements of a stop"), &StopFigures::bare}};
    for (const auto &[name, member] : operations) {
        QString line = QStringLiteral("| %1 |").arg(name);
        for (int c = 0; c < 2; ++c) {
            for (qsizetype i = 0; i < punched.size(); ++i)
                line += QStringLiteral(" %1 |").arg(figure(stops[i][c].*member));
        }
        out << line;
    }
    out << QString();

    if (!onlyPunches) {
        out << QStringLiteral("### 3. One-second employee reload, TUsers.refresh() at %1 employees (%2 runs each, alternating)")
                   .arg(employees).arg(runs)
            << QString()
            << QStringLiteral("| Time lines | ms | bytes sent by the server per reload | bytes received per reload | "
                              "bytes sent for one photo | photo bytes stored |")
            << QStringLiteral("|---|---|---|---|---|---|");
        bool reloadMet = true;
        for (int i = 0; i < 2; ++i) {
            const ReloadFigures &f = reload[i];
            reloadMet = reloadMet && f.ms.median < reloadGoalMs && f.sentPerReload < photoBytes;
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |").arg(lineCounts[i], figure(f.ms), number(f.sentPerReload),
                                                                     number(f.receivedPerReload), number(f.sentPerPhoto),
                                                                     number(f.photoBytesStored));
        }
        out << QString() << QStringLiteral("Goal: under %1 ms with no photo bytes moved: %2").arg(reloadGoalMs).arg(met(reloadMet))
            << QString();

        out << QStringLiteral("### 4. Nearest-key article search, TArtikelen.findNearest, one keystroke (%1 runs each, alternating)")
                   .arg(runs)
            << QString() << QStringLiteral("| Articles | ms | Goal | |") << QStringLiteral("|---|---|---|---|");
        const int counts[2] = {articles, articlesLarge};
        for (int i = 0; i < 2; ++i)
            out << QStringLiteral("| %1 | %2 | under %3 ms | %4 |").arg(number(counts[i]), figure(search[i])).arg(keystrokeGoalMs)
                       .arg(met(search[i].median < keystrokeGoalMs));
    }
    std::printf("%s\n", qPrintable(out.join(u'\n')));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return reportFailures([&] {
        // BenchOptions reads the options every benchmark shares; --only-punches is
        // this one's own, taken out before and named in the usage line.
        QStringList args = app.arguments();
        const bool onlyPunches = args.removeAll(QStringLiteral("--only-punches")) > 0;
        const BenchOptions options = [&] {
            try {
                return BenchOptions(args, QStringLiteral("bench_foundation"), QStringLiteral("benchserver"),
                                    {{QStringLiteral("runs"), 200}, {QStringLiteral("startup-runs"), 15}});
            } catch (const std::invalid_argument &error) {
                const QString message = QString::fromStdString(error.what());
                if (!message.startsWith(QStringLiteral("usage:")))
                    throw;
                throw std::invalid_argument((message + QStringLiteral(" [--only-punches]")).toStdString());
            }
        }();
        run(options, onlyPunches);
        return 0;
    });
}
