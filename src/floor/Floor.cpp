#include "floor/Floor.h"

#include "floor/FloorWorker.h"

#include <QThread>

namespace tavisko {

namespace {
// A round that has not answered for this long means the server hangs: the worker
// still waits on it, up to the connection's read time-out.
constexpr int silentMs = 8000;
// The notice goes once the database has answered this long without a failure, so
// that a cluster that flickers between answering and not makes one notice, not many.
constexpr int steadyMs = 2500;
// An answer this recent shows the database still answers (rounds come every second).
constexpr int recentMs = 1500;
// How long closing waits for a worker stuck on a hung server; its pending punches
// are in the journal for the next start.
constexpr int finishMs = 3000;

int connections = 0;
}

Floor::Floor(const ConnectionSettings &settings, const QString &journalPath, const QString &terminal, QObject *parent)
    : QObject(parent), m_journal(journalPath, QStringLiteral("floor-screen-%1").arg(++connections)), m_thread(new QThread),
      m_worker(new FloorWorker(settings, journalPath, terminal))
{
    m_pending = m_journal.pending();
    m_worker->moveToThread(m_thread);
    connect(m_worker, &FloorWorker::employeesRead, this, &Floor::employeesRead);
    connect(m_worker, &FloorWorker::tableRead, this, &Floor::tableRead);
    connect(m_worker, &FloorWorker::photosRead, this, &Floor::photosRead);
    connect(m_worker, &FloorWorker::settled, this, &Floor::onSettled);
    connect(m_worker, &FloorWorker::answered, this, &Floor::onAnswered);
    connect(m_worker, &FloorWorker::unreachable, this, &Floor::onUnreachable);
    m_watch.setInterval(500);
    connect(&m_watch, &QTimer::timeout, this, &Floor::watch);
}

Floor::~Floor()
{
    m_watch.stop();
    disconnect(m_worker, nullptr, this, nullptr);
    if (m_thread->isRunning()) {
        QMetaObject::invokeMethod(m_worker, &FloorWorker::finish, Qt::QueuedConnection);
        if (!m_thread->wait(finishMs)) {
            // The worker waits on a server that does not answer. The program ends
            // without it: whatever it had not applied is still pending in the journal.
            return;
        }
    }
    delete m_worker;
    delete m_thread;
}

void Floor::start()
{
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &FloorWorker::begin, Qt::QueuedConnection);
    m_sinceAnswer.start();
    m_watch.start();
}

void Floor::punch(const Punch &punch)
{
    m_journal.add(punch);
    m_pending << punch;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, punch] { worker->take(punch); }, Qt::QueuedConnection);
}

void Floor::readTables()
{
    QMetaObject::invokeMethod(m_worker, &FloorWorker::wantTables, Qt::QueuedConnection);
}

std::optional<QList<QVariantList>> Floor::kept(const QString &table) const
{
    return m_journal.kept(table);
}

void Floor::onAnswered()
{
    m_sinceAnswer.start();
    if (!m_answeringFor.isValid())
        m_answeringFor.start();
    if (!m_answering && m_answeringFor.elapsed() >= steadyMs)
        setAnswering(true);
}

void Floor::onUnreachable(const QString &message)
{
    m_outageText = message;
    m_answeringFor.invalidate();
    setAnswering(false);
}

void Floor::watch()
{
    if (m_sinceAnswer.elapsed() > silentMs) {
        if (m_answering)
            m_outageText = QStringLiteral("De databaseserver antwoordt niet.");
        m_answeringFor.invalidate();
        setAnswering(false);
    } else if (!m_answering && m_answeringFor.isValid() && m_answeringFor.elapsed() >= steadyMs
               && m_sinceAnswer.elapsed() < recentMs) {
        setAnswering(true);
    }
}

void Floor::setAnswering(bool answering)
{
    if (answering == m_answering)
        return;
    m_answering = answering;
    emit answeringChanged(answering);
}

void Floor::onSettled(const QString &punchId, const PunchResult &result)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == punchId) {
            const Punch punch = m_pending.takeAt(i);
            emit settled(punch, result);
            return;
        }
    }
}

} // namespace tavisko
