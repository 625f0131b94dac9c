/*
 * Tells whether a server's process still runs and ends one by a signal, polling until it is gone
 * or the wait runs out.
 */
#include "data/ServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace tavisko {

bool processAlive(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The name in parentheses may itself hold a ')', so the last one is taken; the state letter
    // follows it after one space, "Z" for unreaped.
    const qsizetype end = text.lastIndexOf(')');
    return end < 0 || text.mid(end + 2, 1) != "Z";
}

bool endProcess(qint64 pid, int signal, int milliseconds)
{
    if (!processAlive(pid))
        return true;
    ::kill(pid_t(pid), signal);
    QDeadlineTimer deadline(milliseconds);
    while (processAlive(pid) && !deadline.hasExpired())
        QThread::msleep(20);
    return !processAlive(pid);
}

} // namespace tavisko
