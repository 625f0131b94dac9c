// The floor's speed goals: a terminal's punches taken at the press into its journal
// and applied by its worker thread. On a private MariaDB server that this program
// starts in a folder of its own and, with --cluster, on a private three-node Galera
// cluster beside it; both are stopped again at the end:
//   1. press to journal: Floor::punch(), the punch durably on this disk and handed to
//      the worker, with the server answering and while no server answers;
//   2. replay: punches taken while no server answers, applied by a floor started anew
//      on their journal once one does, and the rows they left checked;
//   3. the screen's thread: the longest it was kept from its events while a terminal
//      window (TFrmMain, offscreen) with its floor takes a key press every 500 ms
//      through a fault: (i) its server stalls for 20 s; with --cluster also (ii) the
//      node its worker is connected to is killed, (iii) the other two nodes stall
//      for 20 s, so that its node loses its majority.
// Progress goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_floor [--folder DIR] [--punches N] [--replay N] [--keep] [--cluster]
//   --folder   where the server (and the cluster) live (default: floorbench beside
//              this program); whatever is in it is removed first
//   --punches  presses through an answering floor (default 600)
//   --replay   presses while no server answers, then replayed (default 1000)
//   --keep     leave the server (and the cluster) running and the folder in place
//   --cluster  also (ii) and (iii), on a cluster of our own: needs the rights to
//              start its servers, and some minutes
#include "BenchSupport.h"
#include "ClusterSupport.h"
#include "FloorSupport.h"
#include "WindowSupport.h"

#include "core/DayNumber.h"
#include "data/Dm.h"
#include "data/PrivateServer.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "support/LoopbackPort.h"
#include "terminal/Main.h"
#include "terminal/Punching.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr double journalGoalMs = 10;
constexpr double replayGoalMs = 5000;
constexpr double gapGoalMs = 50;
// One frame of a 60 Hz screen: a gap longer than this can be seen.
constexpr double frameMs = 16;
constexpr int pulseMs = 5;
constexpr int pressEveryMs = 500;
// The screen before a fault, the fault (a stall, a split; after a kill, the time
// watched), the screen after it before the presses stop.
constexpr int beforeFaultMs = 5000;
constexpr int faultMs = 20000;
constexpr int afterFaultMs = 5000;
// How long the punches may take to settle after a fault.
constexpr int settleGiveUpMs = 180000;
// The employees the screen's key presses go to, each started and then stopped.
constexpr int pressedEmployees = 20;
const QString bookedLine = QStringLiteral(",\"1;BOUT-0007919;Bout M8\"");

// Handles events for `ms`.
void hold(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A day on the floor, one punch at a time: a random employee of the screen's table;
// one who is idle (as the screen shows him, with his punches still pending) starts
// on a random project; one who works gets an article booked, switches to another
// project or stops. The press times go forward by 5 to 25 s, with milliseconds, as a
// clock gives them.
class PunchMix {
public:
    PunchMix(TDm1 &dm, const QDateTime &first) : m_dm(dm), m_now(first) {}

    Punch next(const QList<Punch> &pending)
    {
        m_now = m_now.addMSecs(5000 + m_random.bounded(20000));
        m_dm.TUsers.setCurrentRow(m_random.bounded(m_dm.TUsers.rowCount()));
        const EmployeeState expected = expectedEmployee(shownEmployee(m_dm.TUsers), pending);
        if (!expected.working()) {
            ++starts;
            toProject(expected.projectnummer);
            return startPunch(m_dm, pending, m_now);
        }
        const int roll = m_random.bounded(100);
        if (roll < 25) {
            ++bookings;
            return bookingPunch(expected, bookedLine, m_now);
        }
        if (roll < 40) {
            ++switches;
            toProject(expected.projectnummer);
            return startPunch(m_dm, pending, m_now);
        }
        ++stops;
        return stopPunch(m_dm, pending, m_now);
    }

    // Each stop and each switch ends a stint with one time line.
    int timeLines() const { return stops + switches; }

    int starts = 0, switches = 0, bookings = 0, stops = 0;

private:
    // A random project other than `current`, so that a switch is never a restart.
    void toProject(const QString &current)
    {
        m_dm.TTijdreg.setCurrentRow(m_random.bounded(m_dm.TTijdreg.rowCount()));
        if (m_dm.TTijdreg.asString(QStringLiteral("Nummer")) == current)
            m_dm.TTijdreg.setCurrentRow((m_dm.TTijdreg.currentRow() + 1) % m_dm.TTijdreg.rowCount());
    }

    TDm1 &m_dm;
    QDateTime m_now;
    QRandomGenerator m_random{20260313};
};

// What the table Prikken holds of a terminal's punches.
struct Recorded {
    int punches = 0;
    int rows = 0;  // rows of the terminal
    int found = 0; // punches with their row
    int applied = 0;
    int setAside = 0;
    int pressTimeKept = 0; // Gedrukt is the press time, to the second it keeps
};

Recorded recorded(Database &db, const QString &terminal, const QList<Punch> &punches)
{
    QHash<QString, QVariantList> rows;
    for (const QVariantList &row :
         db.exec(QStringLiteral("SELECT Id, Gedrukt, Uitkomst FROM Prikken WHERE Terminal = ?"), {terminal}).rows)
        rows.insert(row.at(0).toString(), row);
    Recorded r;
    r.punches = int(punches.size());
    r.rows = int(rows.size());
    for (const Punch &punch : punches) {
        const auto row = rows.constFind(punch.id);
        if (row == rows.cend())
            continue;
        ++r.found;
        ++(row->at(2).toString() == u"Verwerkt" ? r.applied : r.setAside);
        if (row->at(1).toDateTime() == toWholeSecond(punch.pressed))
            ++r.pressTimeKept;
    }
    return r;
}

// Every punch applied, with its press time.
bool whole(const Recorded &r)
{
    return r.found == r.punches && r.applied == r.punches && r.pressTimeKept == r.punches;
}

// The same, and no other row of the terminal: each punch recorded exactly once.
bool exactlyOnce(const Recorded &r)
{
    return whole(r) && r.rows == r.punches;
}

QString recordedText(const Recorded &r)
{
    return QStringLiteral("%1 of %2 in Prikken (%3 rows), %4 applied, %5 set aside, %6 with their press time")
        .arg(r.found)
        .arg(r.punches)
        .arg(r.rows)
        .arg(r.applied)
        .arg(r.setAside)
        .arg(r.pressTimeKept);
}

// 1. Press to journal, and press to committed ---------------------------------

struct PressFigures {
    QList<double> journal;
    QList<double> committed;
};

PressFigures pressAnswering(const ConnectionSettings &settings, const JournalFolder &journals, int count)
{
    TDm1 dm(settings);
    Floor floor(settings, journals.journal(QStringLiteral("answering.sqlite")), QStringLiteral("bench-answering"));
    // The screen's employees as the floor's worker reads them, as the window takes them.
    QObject::connect(&floor, &Floor::employeesRead, &floor, [&dm](const QList<QVariantList> &rows) { dm.TUsers.load(rows); });
    floor.start();
    untilReady(floor);
    PunchMix mix(dm, QDateTime::currentDateTime().addSecs(-25 * count));
    PressFigures f;
    for (int i = 0; i < count; ++i) {
        const Press timed = press(floor, mix.next(floor.pending()));
        f.journal << timed.journalMs;
        f.committed << timed.committedMs;
    }
    return f;
}

// 2. Replay -------------------------------------------------------------------

struct ReplayFigures {
    QList<double> journal; // each press while no server answered
    double pendingAtStart = 0;
    double ms = 0;      // a new floor made on the journal until the last is settled
    double startMs = 0; // Floor::start() until the last is settled
    int starts = 0, switches = 0, bookings = 0, stops = 0;
    int timeLinesExpected = 0;
    int timeLines = 0;
    Recorded rows;
};

ReplayFigures replay(const ConnectionSettings &settings, const JournalFolder &journals, int count)
{
    ReplayFigures f;
    const QString journal = journals.journal(QStringLiteral("outage.sqlite"));
    const QString terminal = QStringLiteral("bench-replay");
    // The screen's tables as last seen before the outage: everyone idle.
    TDm1 dm(settings);
    PunchMix mix(dm, QDateTime::currentDateTime().addSecs(-25 * count));
    QList<Punch> punches;
    {
        ConnectionSettings away = settings;
        away.socket.clear();
        away.host = QStringLiteral("127.0.0.1");
        away.port = closedLoopbackPort();
        Floor floor(away, journal, terminal);
        floor.start();
        // The outage is under way: the worker's first round has found no server.
        QEventLoop loop;
        QObject::connect(&floor, &Floor::answeringChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        if (floor.answering())
            throw std::runtime_error("the floor took no notice that no server answers");
        for (int i = 0; i < count; ++i) {
            const Punch punch = mix.next(floor.pending());
            const auto start = Stopwatch::now();
            floor.punch(punch);
            f.journal << msSince(start);
            punches << punch;
            // The worker's failed rounds go on meanwhile, as they would.
            QCoreApplication::processEvents();
        }
    }
    const auto began = Stopwatch::now();
    Floor floor(settings, journal, terminal);
    f.pendingAtStart = double(floor.pending().size());
    const auto started = Stopwatch::now();
    floor.start();
    if (!untilSettled(floor, 120000))
        throw std::runtime_error("the journaled punches were not all settled within 120 s");
    f.ms = msSince(began);
    f.startMs = msSince(started);
    f.starts = mix.starts;
    f.switches = mix.switches;
    f.bookings = mix.bookings;
    f.stops = mix.stops;
    f.timeLinesExpected = mix.timeLines();
    Database db(settings);
    db.open();
    f.timeLines = db.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).rows.first().first().toInt();
    f.rows = recorded(db, terminal, punches);
    return f;
}

// 3. The screen's thread through a fault ---------------------------------------

// The screen thread's pulse: a 5-ms timer on it, and the time between two of its
// beats. A beat that comes late shows how long the thread was kept from its events;
// the kernel's account of the thread (/proc/thread-self/schedstat) tells whether it
// spent that time working, waiting for a CPU (the machine busy elsewhere), or neither
// (blocked in a call, or asleep).
class Pulse {
public:
    Pulse() : m_schedstat(::open("/proc/thread-self/schedstat", O_RDONLY))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(pulseMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = at();
            const Account account = thread();
            m_beats << Beat{now, now - m_last, account.cpu - m_account.cpu, account.queued - m_account.queued};
            m_last = now;
            m_account = account;
        });
    }
    ~Pulse() { ::close(m_schedstat); }

    void start()
    {
        m_clock.start();
        m_last = 0;
        m_account = thread();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Milliseconds since start().
    double at() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    // Among the gaps that ended within [from, to): the largest, when it ended and how
    // the thread spent it, and how many were over a frame.
    struct Gaps {
        double largest = 0;
        double largestAt = 0;
        double cpu = 0;
        double queued = 0;
        int overFrame = 0;
    };
    Gaps gaps(double from, double to) const
    {
        Gaps g;
        for (const Beat &beat : m_beats) {
            if (beat.at < from || beat.at >= to)
                continue;
            if (beat.gap > g.largest)
                g = {beat.gap, beat.at, beat.cpu, beat.queued, g.overFrame};
            g.overFrame += beat.gap > frameMs ? 1 : 0;
        }
        return g;
    }

private:
    // Milliseconds the thread has run, and waited on a run queue, so far.
    struct Account {
        double cpu = 0;
        double queued = 0;
    };
    Account thread() const
    {
        char text[128] = {};
        if (::pread(m_schedstat, text, sizeof text - 1, 0) <= 0)
            return {};
        const QList<QByteArray> fields = QByteArray(text).split(' ');
        return {fields.value(0).toDouble() / 1e6, fields.value(1).toDouble() / 1e6};
    }

    struct Beat {
        double at;
        double gap;
        double cpu;
        double queued;
    };
    int m_schedstat;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    Account m_account;
    QList<Beat> m_beats;
};

// A fault: what makes it and what ends it, on the screen's thread. Neither may wait:
// what would (a kill waits until the server has gone) runs on a thread of its own.
struct Fault {
    QString name;
    // The terminal's name in Prikken: each fault's punches apart.
    QString terminal;
    // Checks, once the floor has done its first round, that the fault will strike
    // where it is meant to; before the pulse starts.
    std::function<void()> ready;
    std::function<void()> begin;
    std::function<void()> end;
    // Waits, once the window is no longer watched, until the servers are whole again,
    // so that the rows can be read where the check looks for them.
    std::function<void()> mended;
};

struct ScreenFigures {
    QString fault;
    double largestGap = 0;
    int overFrame = 0;
    double largestGapInFault = 0;
    int overFrameInFault = 0;
    double watchedS = 0;
    int presses = 0;
    // Each key press as the window handles it, on the screen's thread: the punch into
    // the journal, the tiles marked.
    QList<double> pressMs;
    bool noticeShown = false;
    // After the fault ended, until the last punch was settled.
    double settledAfterMs = 0;
    // The longest a punch waited for the database, from its press.
    double longestPendingMs = 0;
    // When the largest gap ended, from the fault's beginning, and how the screen's
    // thread spent it: working, waiting for a CPU; the rest it was blocked or asleep.
    double largestGapAtMs = 0;
    double largestGapCpuMs = 0;
    double largestGapQueuedMs = 0;
    Recorded inFault;
    Recorded all;
};

// A terminal as the program makes one: its data module, its floor, its window, shown
// offscreen. A key press every 500 ms, F1 and then F4 on each of 20 employees in turn:
// 5 s before the fault, the 20 s of the fault, 5 s after it; then the punches are
// left to settle. The pulse runs throughout.
ScreenFigures throughFault(const ConnectionSettings &settings, const ConnectionSettings &check, const Fault &fault)
{
    ScreenFigures f;
    f.fault = fault.name;
    const QString &terminal = fault.terminal;
    const JournalFolder journals;
    TDm1 dm(settings);
    Floor floor(settings, journals.journal(), terminal);
    TFrmMain main(dm, floor);
    floor.start();
    main.show();
    untilReady(floor);
    auto *notice = child<QLabel>(main, QStringLiteral("lblVerbinding"));
    if (fault.ready)
        fault.ready();

    Pulse pulse;
    double faultBegan = -1;
    double faultEnded = -1;
    QList<Punch> punches;
    QList<Punch> inFault;
    int presses = 0;
    int unanswered = 0;
    QTimer presser;
    presser.setInterval(pressEveryMs);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        dm.TUsers.setCurrentRow(presses / 2 % pressedEmployees);
        const qsizetype before = floor.pending().size();
        const auto pressed = Stopwatch::now();
        QTest::keyClick(&main, presses % 2 == 0 ? Qt::Key_F1 : Qt::Key_F4);
        f.pressMs << msSince(pressed);
        ++presses;
        if (floor.pending().size() == before) {
            ++unanswered;
            return;
        }
        punches << floor.pending().last();
        if (faultBegan >= 0 && faultEnded < 0)
            inFault << floor.pending().last();
        f.noticeShown = f.noticeShown || notice->isVisible();
    });
    QTimer noticeWatch;
    QObject::connect(&noticeWatch, &QTimer::timeout, [&] { f.noticeShown = f.noticeShown || notice->isVisible(); });
    noticeWatch.start(100);
    // The first moment after the fault with nothing pending: the punches it held back
    // are all settled.
    double caughtUp = -1;
    QObject::connect(&floor, &Floor::settled, [&](const Punch &punch) {
        f.longestPendingMs = std::max(f.longestPendingMs, double(punch.pressed.msecsTo(QDateTime::currentDateTime())));
        if (faultEnded >= 0 && caughtUp < 0 && floor.pending().isEmpty())
            caughtUp = pulse.at();
    });

    pulse.start();
    presser.start();
    hold(beforeFaultMs);
    faultBegan = pulse.at();
    fault.begin();
    hold(faultMs);
    fault.end();
    faultEnded = pulse.at();
    hold(afterFaultMs);
    presser.stop();
    if (!untilSettled(floor, settleGiveUpMs))
        throw std::runtime_error(QStringLiteral("the punches of %1 were not settled within %2 s")
                                     .arg(fault.name)
                                     .arg(settleGiveUpMs / 1000)
                                     .toStdString());
    f.settledAfterMs = (caughtUp < 0 ? pulse.at() : caughtUp) - faultEnded;
    if (unanswered > 0)
        throw std::runtime_error(QStringLiteral("%1 key presses made no punch").arg(unanswered).toStdString());
    hold(1000);
    const double ended = pulse.at();
    pulse.stop();

    const Pulse::Gaps whole = pulse.gaps(0, ended);
    const Pulse::Gaps inFaultGaps = pulse.gaps(faultBegan, faultEnded);
    f.largestGap = whole.largest;
    f.largestGapAtMs = whole.largestAt - faultBegan;
    f.largestGapCpuMs = whole.cpu;
    f.largestGapQueuedMs = whole.queued;
    f.overFrame = whole.overFrame;
    f.largestGapInFault = inFaultGaps.largest;
    f.overFrameInFault = inFaultGaps.overFrame;
    f.watchedS = ended / 1000;
    f.presses = presses;
    if (fault.mended)
        fault.mended();
    Database db(check);
    db.open();
    f.inFault = recorded(db, terminal, inFault);
    f.all = recorded(db, terminal, punches);
    return f;
}

// The fault (i): the server's process stopped, as a machine that hangs.
Fault stall(qint64 pid)
{
    if (pid <= 0)
        throw std::runtime_error("the server's process is not known");
    return {QStringLiteral("(i) the server stalls for 20 s (SIGSTOP, SIGCONT)"),
            QStringLiteral("bench-stall"),
            {},
            [pid] { ::kill(pid_t(pid), SIGSTOP); },
            [pid] { ::kill(pid_t(pid), SIGCONT); },
            {}};
}

// The connections to the workshop on a node, other than the one asking.
int workshopConnections(const GaleraCluster &cluster, int node)
{
    Database db(cluster.nodeConnection(node, clusterWorkshop));
    db.open();
    return db
        .exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> CONNECTION_ID()"),
              {clusterWorkshop})
        .rows.first()
        .first()
        .toInt();
}

void untilSynced(GaleraCluster &cluster)
{
    const auto began = Stopwatch::now();
    for (int node = 1; node <= GaleraCluster::nodeCount; ++node) {
        while (!cluster.isSynced(node)) {
            if (msSince(began) > 120000)
                throw std::runtime_error(QStringLiteral("node %1 is not synced").arg(node).toStdString());
            hold(250);
        }
    }
}

QString figureRow(const ScreenFigures &f)
{
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 | %13 |")
        .arg(f.fault, fixed(f.largestGap), fixed(f.largestGapAtMs / 1000),
             QStringLiteral("%1 / %2 / %3")
                 .arg(fixed(f.largestGapCpuMs), fixed(f.largestGapQueuedMs),
                      fixed(std::max(0.0, f.largestGap - f.largestGapCpuMs - f.largestGapQueuedMs))),
             QString::number(f.overFrame), fixed(f.largestGapInFault), QString::number(f.overFrameInFault),
             QString::number(f.presses),
             QStringLiteral("%1 / %2").arg(fixed(summarise(f.pressMs).median), fixed(summarise(f.pressMs).max)),
             f.noticeShown ? QStringLiteral("yes") : QStringLiteral("no"), recordedText(f.inFault))
        .arg(fixed(f.longestPendingMs / 1000), fixed(f.settledAfterMs / 1000));
}

int run(const BenchOptions &options)
{
    const auto began = Stopwatch::now();
    const QString folder = options.folder();
    QList<ScreenFigures> screens;
    PressFigures answering;
    ReplayFigures replayed;
    {
        const BenchServer server(folder + QStringLiteral("/server"), options.keep());
        const Workshop pressed = createWorkshop(server.server(), QStringLiteral("bench_floor_press"), 0, articles);
        const Workshop outage = createWorkshop(server.server(), QStringLiteral("bench_floor_replay"), 0, articles);
        const Workshop screen = createWorkshop(server.server(), QStringLiteral("bench_floor_screen"), 0, articles);
        {
            SeedConnection any(pressed.settings);
            timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(any); });
        }
        const JournalFolder journals;
        timed(QStringLiteral("%1 presses through an answering floor").arg(options.count(QStringLiteral("punches"))),
              [&] { answering = pressAnswering(pressed.settings, journals, options.count(QStringLiteral("punches"))); });
        timed(
            QStringLiteral("%1 presses while no server answers, then their replay").arg(options.count(QStringLiteral("replay"))),
            [&] { replayed = replay(outage.settings, journals, options.count(QStringLiteral("replay"))); });
        timed(QStringLiteral("the screen through a stall of its server"),
              [&] { screens << throughFault(screen.settings, screen.settings, stall(serverPid(server.server().folder()))); });

        if (options.isSet(QStringLiteral("cluster"))) {
            BenchCluster benchCluster(folder + QStringLiteral("/cluster"), options.keep());
            GaleraCluster &cluster = *benchCluster;
            // The bulk load goes through node 1's socket, as its administrator.
            ConnectionSettings nodeSocket = server.server().connection();
            nodeSocket.socket = cluster.folder() + QStringLiteral("/node1/mysqld.sock");
            timed(QStringLiteral("seeding the cluster"), [&] { seedClusterWorkshop(cluster.nodeConnection(1), nodeSocket); });
            const auto nodePid = [&](int node) { return serverPid(cluster.folder() + QStringLiteral("/node%1").arg(node)); };

            // The terminal's worker and its data module connect to the first node of
            // their list: killing node 1 kills the worker's connection.
            std::thread killer;
            const Fault kill{QStringLiteral("(ii) the worker's node killed (SIGKILL), 20 s watched"),
                             QStringLiteral("bench-kill"),
                             [&] {
                                 if (workshopConnections(cluster, 1) != 2 || workshopConnections(cluster, 2) != 0
                                     || workshopConnections(cluster, 3) != 0)
                                     throw std::runtime_error("the terminal is not on node 1 alone");
                             },
                             [&] { killer = std::thread([&cluster] { cluster.kill(1); }); },
                             [&] { killer.join(); },
                             {}};
            timed(QStringLiteral("the screen through a kill of its node"),
                  [&] { screens << throughFault(terminalOf(cluster, 1), cluster.nodeConnection(2, clusterWorkshop), kill); });
            timed(QStringLiteral("node 1 restarted"), [&] {
                cluster.restart(1);
                untilSynced(cluster);
            });

            const qint64 others[] = {nodePid(2), nodePid(3)};
            if (others[0] <= 0 || others[1] <= 0)
                throw std::runtime_error("the nodes' processes are not known");
            const Fault split{QStringLiteral("(iii) the other two nodes stall for 20 s (SIGSTOP, SIGCONT): the worker's node "
                                             "loses its majority"),
                              QStringLiteral("bench-split"),
                              [&] {
                                  if (workshopConnections(cluster, 1) != 2)
                                      throw std::runtime_error("the terminal is not on node 1");
                              },
                              [&] {
                                  for (const qint64 pid : others)
                                      ::kill(pid_t(pid), SIGSTOP);
                              },
                              [&] {
                                  for (const qint64 pid : others)
                                      ::kill(pid_t(pid), SIGCONT);
                              },
                              [&] { untilSynced(cluster); }};
            timed(QStringLiteral("the screen through a split of the cluster"),
                  [&] { screens << throughFault(terminalOf(cluster, 1), cluster.nodeConnection(1, clusterWorkshop), split); });
        }
    }
    if (!options.keep())
        QDir().rmdir(folder);
    progress(QStringLiteral("whole run: %1 s").arg(msSince(began) / 1000, 0, 'f', 0));

    const Summary journalAnswering = summarise(answering.journal);
    const Summary journalAway = summarise(replayed.journal);
    const Summary committed = summarise(answering.committed);
    QStringList out;
    out << QStringLiteral("### 1. Press to journal: Floor::punch(), the punch durably in the journal and handed to the worker")
        << QString() << QStringLiteral("| Server | Presses | Floor::punch() ms | p95 ms | press to committed ms | p95 ms |")
        << QStringLiteral("|---|---|---|---|---|---|")
        << QStringLiteral("| answering, each press settled before the next | %1 | %2 | %3 | %4 | %5 |")
               .arg(answering.journal.size())
               .arg(figure(journalAnswering), fixed(percentile(answering.journal, 0.95)), figure(committed),
                    fixed(percentile(answering.committed, 0.95)))
        << QStringLiteral("| none answers, the journal growing to %1 pending | %2 | %3 | %4 | — | — |")
               .arg(number(replayed.journal.size()))
               .arg(replayed.journal.size())
               .arg(figure(journalAway), fixed(percentile(replayed.journal, 0.95)))
        << QString();

    out << QStringLiteral("### 2. Replay of %1 punches taken while no server answered").arg(number(replayed.rows.punches))
        << QString()
        << QStringLiteral(
               "| Punches | starts | switches | bookings | stops | pending at the new floor | new floor until all settled ms | "
               "of which from Floor::start() ms | time lines written (expected) |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|")
        << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 (%10) |")
               .arg(number(replayed.rows.punches))
               .arg(replayed.starts)
               .arg(replayed.switches)
               .arg(replayed.bookings)
               .arg(replayed.stops)
               .arg(replayed.pendingAtStart)
               .arg(fixed(replayed.ms), fixed(replayed.startMs))
               .arg(replayed.timeLines)
               .arg(replayed.timeLinesExpected)
        << QString() << QStringLiteral("Rows: %1.").arg(recordedText(replayed.rows)) << QString();

    out << QStringLiteral("### 3. The screen's thread through a fault: a key press every %1 ms, pulse every %2 ms")
               .arg(pressEveryMs)
               .arg(pulseMs)
        << QString()
        << QStringLiteral(
               "| Fault | largest gap ms | its end, s after the fault began | "
               "of it ms: working / waiting for a CPU / blocked or asleep | gaps over %1 ms | "
               "largest gap during the fault ms | over %1 ms during it | presses | a press handled, median / max ms | "
               "notice shown | "
               "punches pressed during the fault | longest a punch was pending, s | nothing pending after the fault ended, s |")
               .arg(frameMs)
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|---|---|---|---|");
    bool gapsMet = true;
    bool appliedMet = true;
    for (const ScreenFigures &s : std::as_const(screens)) {
        out << figureRow(s);
        gapsMet = gapsMet && s.largestGap < gapGoalMs;
        appliedMet = appliedMet && exactlyOnce(s.all) && whole(s.inFault);
    }
    out << QString();
    for (const ScreenFigures &s : std::as_const(screens))
        out << QStringLiteral("%1, every punch of the run: %2.").arg(s.fault, recordedText(s.all));
    out << QString();

    const bool journalMet = journalAnswering.median < journalGoalMs && journalAway.median < journalGoalMs;
    const bool replayMet =
        replayed.ms < replayGoalMs && exactlyOnce(replayed.rows) && replayed.timeLines == replayed.timeLinesExpected;
    out << QStringLiteral("| Goal | Figure | |") << QStringLiteral("|---|---|---|")
        << QStringLiteral("| press to journal, median under %1 ms | %2 ms answering, %3 ms with none answering | %4 |")
               .arg(journalGoalMs)
               .arg(fixed(journalAnswering.median), fixed(journalAway.median), met(journalMet))
        << QStringLiteral("| replay of %1 journaled punches under %2 s, each applied once with its press time | %3 ms | %4 |")
               .arg(number(replayed.rows.punches))
               .arg(replayGoalMs / 1000)
               .arg(fixed(replayed.ms), met(replayMet))
        << QStringLiteral("| the screen's largest gap under %1 ms through each fault | %2 | %3 |")
               .arg(gapGoalMs)
               .arg(
                   [&] {
                       QStringList largest;
                       for (const ScreenFigures &s : std::as_const(screens))
                           largest << fixed(s.largestGap) + QStringLiteral(" ms");
                       return largest.join(QStringLiteral(", "));
                   }(),
                   met(gapsMet))
        << QStringLiteral(
               "| the punches pressed through each fault all applied afterwards with their press times | see table | %1 |")
               .arg(met(appliedMet));
    std::printf("%s\n", qPrintable(out.join(u'\n')));
    if (!journalMet || !replayMet || !gapsMet || !appliedMet)
        throw std::runtime_error("a goal was missed");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return windowBenchMain(argc, argv, [](const QStringList &args) {
        return run(BenchOptions(args, QStringLiteral("bench_floor"), QStringLiteral("floorbench"),
                                {{QStringLiteral("punches"), 600}, {QStringLiteral("replay"), 1000}}, BenchOptions::Keep::Offered,
                                {QStringLiteral("cluster")}));
    });
}
