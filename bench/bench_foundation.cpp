// The foundation's speed goals, measured on a private MariaDB server that this
// program starts in a folder of its own, seeds, and stops again at the end:
//   1. start-up of the data module (a fresh bench_startup process per run),
//   2. one stop as the floor makes it, press to committed and its transaction alone,
//      against the bare two statements; beside it a start and an article booking,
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
//                   in seconds, so that a change to the floor or to the punches can
//                   be measured again and again against the build before it
#include "BenchSupport.h"
#include "FloorSupport.h"

#include "data/Dm.h"
#include "data/Punches.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "terminal/Punching.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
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
    // Press to committed through the terminal's floor: from Floor::punch() (the
    // journal's durable write, the hand-off to the worker thread) until the floor's
    // settled signal (applied by the server, noted in the journal).
    Summary floorStart, floorBooking, floorStop;
    // Punches::apply alone on a connection of the terminal's: the transaction that
    // locks the employee, decides, writes and records the punch.
    Summary applyStart, applyBooking, applyStop;
    // The two statements a stop writes, sent bare.
    Summary bare;
};

// What the terminal appends to the employee's article text for one booked line: a
// quantity, an article number and its description, quoted for its spaces.
const QString bookedLine = QStringLiteral(",\"1;BOUT-0007919;Bout M8\"");

// A terminal: its floor (journal on this disk, worker thread, connection of its own),
// the screen's tables that the punches are made from as a key press makes them, and a
// connection of the terminal's settings on which a punch is applied directly. Beside
// it, the same two statements a stop writes, sent through the same layer and driver
// on a connection of their own. Each run times one employee's start and his stop
// through the floor; the start and the stop of a second employee applied directly;
// two bookings on that employee, started again (not timed), one applied directly and
// one through the floor (his stop after them not timed); then makes a third employee
// work and times the bare statements that stop him. The bookings have a stint of their
// own, so that the stops timed here write a time line without articles, as the bare
// statements do.
class StopRig {
public:
    StopRig(const ConnectionSettings &settings, const QString &journal)
        : m_dm(settings), m_terminal(settings), m_punches(m_terminal, QStringLiteral("bench")), m_bare(settings),
          m_floor(settings, journal, QStringLiteral("bench"))
    {
        if (!m_dm.TTijdreg.locate(QStringLiteral("Nummer"), QStringLiteral("P00042")))
            throw std::runtime_error("project P00042 is missing");
        m_projectName = m_dm.TTijdreg.asString(QStringLiteral("Naampure"));
        m_chassis = m_dm.TTijdreg.asString(QStringLiteral("Chassisnummer"));
        m_terminal.open();
        m_bare.open();
        m_lastLine = m_bare.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM Tijdreglijn")).rows.first().first();
        // A start pressed before a stop that is stored would be set aside: the clock
        // goes on after the lines of earlier rigs on the same database.
        const QVariant lastStop = m_bare.exec(QStringLiteral("SELECT MAX(Stop) FROM Tijdreglijn")).rows.first().first();
        if (!lastStop.isNull())
            m_now = std::max(m_now, lastStop.toDateTime().addSecs(3600));
        m_floor.start();
        untilReady(m_floor);
    }

    void once(bool record)
    {
        const int id = m_runs++ * 2 % employees + 1;

        m_now = m_now.addSecs(60);
        show(id);
        const double floorStartMs = press(m_floor, startPunch(m_dm, m_floor.pending(), m_now)).committedMs;
        expect(id, statusWorking, "a start through the floor");
        m_now = m_now.addSecs(1800);
        show(id);
        const double floorStopMs = press(m_floor, stopPunch(m_dm, m_floor.pending(), m_now)).committedMs;
        expect(id, statusStopped, "a stop through the floor");

        const int other = id + 1;
        m_now = m_now.addSecs(60);
        show(other);
        const double applyStartMs = apply(startPunch(m_dm, {}, m_now));
        m_now = m_now.addSecs(1800);
        show(other);
        const double applyStopMs = apply(stopPunch(m_dm, {}, m_now));
        expect(other, statusStopped, "a stop applied directly");

        m_now = m_now.addSecs(60);
        show(other);
        apply(startPunch(m_dm, {}, m_now));
        m_now = m_now.addSecs(600);
        show(other);
        const double applyBookingMs = apply(bookingPunch(shownEmployee(m_dm.TUsers), bookedLine, m_now));
        m_now = m_now.addSecs(60);
        const double floorBookingMs = press(m_floor, bookingPunch(shownEmployee(m_dm.TUsers), bookedLine, m_now)).committedMs;
        m_now = m_now.addSecs(1200);
        show(other);
        apply(stopPunch(m_dm, {}, m_now));

        const double bareMs = stopBare(other % employees + 1);

        if (record) {
            m_floorStart << floorStartMs;
            m_floorStop << floorStopMs;
            m_floorBooking << floorBookingMs;
            m_applyStart << applyStartMs;
            m_applyStop << applyStopMs;
            m_applyBooking << applyBookingMs;
            m_bareStop << bareMs;
        }
    }

    StopFigures figures()
    {
        const SqlResult written = m_bare.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ?"), {m_lastLine});
        if (written.rows.first().first().toInt() != 4 * m_runs)
            throw std::runtime_error("not every stop wrote its time line");
        const SqlResult booked =
            m_bare.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE id > ? AND Artikelnummer = ?"),
                        {m_lastLine, bookedLine + bookedLine});
        if (booked.rows.first().first().toInt() != m_runs)
            throw std::runtime_error("not every booking reached its time line");
        return {summarise(m_floorStart),   summarise(m_floorBooking), summarise(m_floorStop), summarise(m_applyStart),
                summarise(m_applyBooking), summarise(m_applyStop),    summarise(m_bareStop)};
    }

private:
    // The screen on employee `id` as stored now, as a key press finds it. Read here,
    // not timed: the floor's worker reads the employees every second.
    void show(int id)
    {
        m_dm.TUsers.refresh();
        if (!m_dm.TUsers.locate(QStringLiteral("Id"), id))
            throw std::runtime_error("an employee is missing");
    }

    void expect(int id, const QString &status, const char *what)
    {
        const SqlResult r = m_bare.exec(QStringLiteral("SELECT Status FROM Users WHERE Id = ?"), {id});
        if (r.rows.first().first().toString() != status)
            throw std::runtime_error(std::string(what) + " left the employee as he was");
    }

    double apply(const Punch &punch)
    {
        const auto start = Stopwatch::now();
        const PunchResult result = m_punches.apply(punch);
        const double ms = msSince(start);
        if (result.outcome != PunchOutcome::Applied)
            throw std::runtime_error("a punch was set aside: " + result.reason.toStdString());
        return ms;
    }

    double stopBare(int id)
    {
        m_now = m_now.addSecs(60);
        const QDateTime stintStart = m_now;
        m_bare.exec(QStringLiteral("UPDATE `Users` SET `Status` = 'True', `Start` = ?, `Projectnummer` = 'P00042', "
                                   "`Projectnaam` = ?, `Omschrijving` = ?, `CatId` = 1 WHERE `Id` = ?"),
                    {stintStart, m_projectName, m_chassis, id});
        m_now = m_now.addSecs(1800);
        const auto start = Stopwatch::now();
        m_bare.transaction([&](int) {
            const SqlResult r = m_bare.exec(
                QStringLiteral("UPDATE `Users` SET `Status` = ?, `Start` = ?, `Projectnummer` = ?, `Artikelnummer` = ?, "
                               "`Projectnaam` = ?, `Omschrijving` = ? WHERE `Id` = ? AND `Status` <=> ? AND `Start` <=> ?"),
                {QStringLiteral("False"), QVariant(QMetaType::fromType<QDateTime>()), QString(), QString(), QString(), QString(),
                 id, QStringLiteral("True"), stintStart});
            if (r.rowsAffected != 1)
                throw std::runtime_error("the bare reset changed no row");
            m_bare.exec(QStringLiteral("INSERT INTO `Tijdreglijn` (`Ordernummer`, `CatID`, `UserID`, `Usernaam`, `Klantnaam`, "
                                       "`Chassisnummer`, `Start`, `Stop`, `Artikelnummer`, `Tijd`, `Tijd2`) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("P00042"), 1, id, QStringLiteral("Werknemer %1").arg(id), m_projectName, m_chassis,
                         stintStart, m_now, QString(), 1800.0, 0.5});
        });
        return msSince(start);
    }

    TDm1 m_dm;
    Database m_terminal;
    Punches m_punches;
    Database m_bare;
    Floor m_floor;
    QDateTime m_now{QDate(2026, 3, 2), QTime(6, 0)};
    QString m_projectName;
    QString m_chassis;
    QVariant m_lastLine;
    int m_runs = 0;
    QList<double> m_floorStart, m_floorBooking, m_floorStop, m_applyStart, m_applyBooking, m_applyStop, m_bareStop;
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
    f.sentPerPhoto =
        counterDuring(dm.mySQLDatabase1, QStringLiteral("Bytes_sent"), [&] { photo = dm.TUsers.blob(QStringLiteral("Foto")); });
    if (photo.size() != photoBytes)
        throw std::runtime_error("the employee's photo did not come back whole");
    f.photoBytesStored =
        dm.mySQLDatabase1.exec(QStringLiteral("SELECT SUM(LENGTH(Foto)) FROM Users")).rows.first().first().toLongLong();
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
    const JournalFolder journals;
    for (const int durable : {1, 0}) {
        admin.exec(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(durable ? 1 : 2));
        timed(durable ? QStringLiteral("stop, commit waits for the disk") : QStringLiteral("stop, commit does not wait"), [&] {
            std::vector<std::unique_ptr<StopRig>> rigs;
            QList<std::function<void(bool)>> steps;
            for (const Workshop &workshop : std::as_const(punched)) {
                rigs.push_back(std::make_unique<StopRig>(
                    workshop.settings, journals.journal(QStringLiteral("%1-%2.sqlite").arg(workshop.label).arg(durable))));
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
            alternate(runs, warmUp,
                      {[&](bool record) {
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
            alternate(runs, warmUp,
                      {[&](bool record) { step(0, dmSmall, record); }, [&](bool record) { step(1, dmLarge, record); }});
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
            << QString() << QStringLiteral("| Time lines | Start-up ms | Peak RSS MiB | RSS growth over process baseline MiB |")
            << QStringLiteral("|---|---|---|---|");
        Summary startupMs[2], peak[2], growth[2];
        for (int i = 0; i < 2; ++i) {
            startupMs[i] = summarise(startup[i].ms);
            peak[i] = summarise(startup[i].peakMiB);
            growth[i] = summarise(startup[i].growthMiB);
            out << QStringLiteral("| %1 | %2 | %3 | %4 |")
                       .arg(lineCounts[i], figure(startupMs[i]), figure(peak[i]), figure(growth[i]));
        }
        const double timeRatio = startupMs[1].median / startupMs[0].median;
        const double peakRatio = peak[1].median / peak[0].median;
        const double growthRatio = growth[1].median / growth[0].median;
        out << QString() << QStringLiteral("| Goal | Figure (medians) | |") << QStringLiteral("|---|---|---|")
            << QStringLiteral("| under %1 ms | %2 ms / %3 ms | %4 |")
                   .arg(startupGoalMs)
                   .arg(fixed(startupMs[0].median), fixed(startupMs[1].median),
                        met(startupMs[0].median < startupGoalMs && startupMs[1].median < startupGoalMs))
            << QStringLiteral("| time 2M / 0 within %1x | %2 | %3 |")
                   .arg(flatFactor)
                   .arg(ratio(timeRatio), met(timeRatio <= flatFactor))
            << QStringLiteral("| peak RSS 2M / 0 within %1x | %2 (growth: %3) | %4 |")
                   .arg(flatFactor)
                   .arg(ratio(peakRatio), ratio(growthRatio), met(peakRatio <= flatFactor && growthRatio <= flatFactor))
            << QString();
    }

    out << (punched.size() > 1
                ? QStringLiteral("### 2. One stop, committed (%1 runs each, alternating between the two databases)").arg(runs)
                : QStringLiteral("### 2. One stop, committed (%1 runs, %2 time lines only)")
                      .arg(runs)
                      .arg(timeLineCount(punched.first())))
        << QString()
        << QStringLiteral(
               "| Time lines | Commit | F4, press to committed through the floor ms | Punches::apply (the transaction alone) ms | "
               "bare two statements ms | floor / bare | apply / bare |")
        << QStringLiteral("|---|---|---|---|---|---|---|");
    bool applyMet = true;
    const QString commits[2] = {QStringLiteral("waits for disk"), QStringLiteral("does not wait")};
    for (int c = 0; c < 2; ++c) {
        for (qsizetype i = 0; i < punched.size(); ++i) {
            const StopFigures &f = stops[i][c];
            applyMet = applyMet && f.applyStop.median / f.bare.median <= stopFactor;
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |")
                       .arg(timeLineCount(punched.at(i)), commits[c], figure(f.floorStop), figure(f.applyStop), figure(f.bare),
                            ratio(f.floorStop.median / f.bare.median), ratio(f.applyStop.median / f.bare.median));
        }
    }
    out << QString() << QStringLiteral("| Goal | Figure (medians) | |") << QStringLiteral("|---|---|---|")
        << QStringLiteral(
               "| the stop's transaction (Punches::apply: lock, reset, time line, punch recorded, committed) within %1x "
               "of bare | see table | %2 |")
               .arg(stopFactor)
               .arg(met(applyMet));
    if (punched.size() > 1) {
        for (int c = 0; c < 2; ++c) {
            const double flat = stops[1][c].floorStop.median / stops[0][c].floorStop.median;
            const double applyFlat = stops[1][c].applyStop.median / stops[0][c].applyStop.median;
            const double bareFlat = stops[1][c].bare.median / stops[0][c].bare.median;
            out << QStringLiteral("| flat, F4 through the floor 2M / 0 within %1x, commit %2 | %3 (apply: %4, bare: %5) | %6 |")
                       .arg(flatFactor)
                       .arg(commits[c], ratio(flat), ratio(applyFlat), ratio(bareFlat),
                            met(flat <= flatFactor && applyFlat <= flatFactor));
        }
    }
    out << QString();

    // The same runs by operation: what another build is held against, side by side.
    QString header = QStringLiteral("| Operation ms |");
    QString rule = QStringLiteral("|---|");
    for (int c = 0; c < 2; ++c) {
        for (const Workshop &workshop : std::as_const(punched)) {
            header += QStringLiteral(" %1 time lines, commit %2 |").arg(timeLineCount(workshop), commits[c]);
            rule += QStringLiteral("---|");
        }
    }
    out << QStringLiteral("Start, booking and stop, the same runs (to hold against another build; no goal judged here):")
        << QString() << header << rule;
    const QList<QPair<QString, Summary StopFigures::*>> operations = {
        {QStringLiteral("F1 on an idle employee, press to committed through the floor"), &StopFigures::floorStart},
        {QStringLiteral("booking one article line, press to committed through the floor"), &StopFigures::floorBooking},
        {QStringLiteral("F4, press to committed through the floor"), &StopFigures::floorStop},
        {QStringLiteral("start, Punches::apply alone"), &StopFigures::applyStart},
        {QStringLiteral("booking, Punches::apply alone"), &StopFigures::applyBooking},
        {QStringLiteral("stop, Punches::apply alone"), &StopFigures::applyStop},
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
                   .arg(employees)
                   .arg(runs)
            << QString()
            << QStringLiteral("| Time lines | ms | bytes sent by the server per reload | bytes received per reload | "
                              "bytes sent for one photo | photo bytes stored |")
            << QStringLiteral("|---|---|---|---|---|---|");
        bool reloadMet = true;
        for (int i = 0; i < 2; ++i) {
            const ReloadFigures &f = reload[i];
            reloadMet = reloadMet && f.ms.median < reloadGoalMs && f.sentPerReload < photoBytes;
            out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                       .arg(lineCounts[i], figure(f.ms), number(f.sentPerReload), number(f.receivedPerReload),
                            number(f.sentPerPhoto), number(f.photoBytesStored));
        }
        out << QString()
            << QStringLiteral("Goal: under %1 ms with no photo bytes moved: %2").arg(reloadGoalMs).arg(met(reloadMet))
            << QString();

        out << QStringLiteral(
                   "### 4. Nearest-key article search, TArtikelen.findNearest, one keystroke (%1 runs each, alternating)")
                   .arg(runs)
            << QString() << QStringLiteral("| Articles | ms | Goal | |") << QStringLiteral("|---|---|---|---|");
        const int counts[2] = {articles, articlesLarge};
        for (int i = 0; i < 2; ++i)
            out << QStringLiteral("| %1 | %2 | under %3 ms | %4 |")
                       .arg(number(counts[i]), figure(search[i]))
                       .arg(keystrokeGoalMs)
                       .arg(met(search[i].median < keystrokeGoalMs));
    }
    std::printf("%s\n", qPrintable(out.join(u'\n')));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return reportFailures([&] {
        const BenchOptions options(app.arguments(), QStringLiteral("bench_foundation"), QStringLiteral("benchserver"),
                                   {{QStringLiteral("runs"), 200}, {QStringLiteral("startup-runs"), 15}},
                                   BenchOptions::Keep::Offered, {QStringLiteral("only-punches")});
        run(options, options.isSet(QStringLiteral("only-punches")));
        return 0;
    });
}
