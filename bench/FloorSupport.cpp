/*
 * Runs a Floor from the benchmark's thread. Each helper spins a local QEventLoop until a Floor
 * signal shows the wanted state or a single-shot timer quits it, then checks flags set by the
 * signal handlers to decide how it went. JournalFolder gives the floors' journals a temporary
 * folder beside the program.
 */
#include "FloorSupport.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace tavisko::bench {

namespace {
// untilReady and press both wait at most this long, and their error messages say 30 s.
constexpr int settleGiveUpMs = 30000;
}

JournalFolder::JournalFolder() : m_dir(QCoreApplication::applicationDirPath() + QStringLiteral("/journal-XXXXXX"))
{
    // QTemporaryDir replaces XXXXXX with a unique suffix. The folder is invalid when it could not
    // be created.
    if (!m_dir.isValid())
        throw std::runtime_error("no folder for the floor's journal: " + m_dir.errorString().toStdString());
}

QString JournalFolder::journal(const QString &name) const
{
    return m_dir.filePath(name);
}

void untilReady(Floor &floor)
{
    QEventLoop loop;
    bool read = false;
    // The photos come last in the first round.
    QObject::connect(&floor, &Floor::photosRead, &loop, [&] {
        read = true;
        loop.quit();
    });
    QTimer::singleShot(settleGiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
    // read still false means the timer, not the signal, ended the loop.
    if (!read)
        throw std::runtime_error("the floor's worker did not read its tables within 30 s");
}

Press press(Floor &floor, const Punch &punch)
{
    QEventLoop loop;
    Press timed;
    std::optional<double> ms;
    bool setAside = false;
    QString reason;
    Stopwatch::time_point pressed;
    QObject::connect(&floor, &Floor::settled, &loop, [&](const Punch &settled, const PunchResult &result) {
        // settled also arrives for other punches, so only this punch's id counts.
        if (settled.id != punch.id)
            return;
        ms = msSince(pressed);
        setAside = result.outcome == PunchOutcome::SetAside;
        reason = result.reason;
    });
    // The worker reads the employees after it has applied what was pending.
    QObject::connect(&floor, &Floor::employeesRead, &loop, [&] {
        // An employeesRead before this punch has settled is ignored.
        if (ms)
            loop.quit();
    });
    QTimer::singleShot(settleGiveUpMs, &loop, &QEventLoop::quit);
    pressed = Stopwatch::now();
    floor.punch(punch);
    timed.journalMs = msSince(pressed);
    loop.exec();
    if (!ms)
        throw std::runtime_error("a punch was not settled within 30 s");
    if (setAside)
        throw std::runtime_error("a punch was set aside: " + reason.toStdString());
    timed.committedMs = *ms;
    return timed;
}

bool untilSettled(Floor &floor, int ms)
{
    QEventLoop loop;
    QObject::connect(&floor, &Floor::settled, &loop, [&] {
        if (floor.pending().isEmpty())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // When nothing is pending, the loop is skipped, since no settled signal would come to end it.
    if (!floor.pending().isEmpty())
        loop.exec();
    return floor.pending().isEmpty();
}

} // namespace tavisko::bench
