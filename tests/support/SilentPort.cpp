/*
 * Silences a TCP port by inserting iptables DROP rules for packets to it and from it, and removes
 * them on destruction. Every iptables call goes through runIptables, which waits up to ten seconds
 * and reports a failure as text. removeLeftovers deletes repeated copies of both rules, and the
 * constructor calls it first so rules from a run that died do not pile up under the new ones.
 */
#include "support/SilentPort.h"

#include "db/DbError.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace tavisko {

namespace {

// Searches only /usr/sbin and /sbin; the result is empty when iptables is in neither.
QString iptables()
{
    return QStandardPaths::findExecutable(QStringLiteral("iptables"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// Runs iptables with `arguments`; its message when it fails, else an empty text.
QString runIptables(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -w makes iptables wait for the xtables lock instead of failing when another call holds it.
    process.start(iptables(), QStringList{QStringLiteral("-w")} + arguments);
    if (!process.waitForFinished(10000))
        return QStringLiteral("iptables did not finish");
    // Output and errors are merged, so the returned message holds whatever iptables printed before
    // failing.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAll()).trimmed();
    return QString();
}

// The rules for one port: what goes to it, and what comes from it.
QList<QStringList> rules(int port)
{
    // One rule drops packets whose destination port is the given one and the other those whose
    // source port is, which silences both directions of a connection.
    return {{QStringLiteral("INPUT"), QStringLiteral("-p"), QStringLiteral("tcp"), QStringLiteral("--dport"),
             QString::number(port), QStringLiteral("-j"), QStringLiteral("DROP")},
            {QStringLiteral("INPUT"), QStringLiteral("-p"), QStringLiteral("tcp"), QStringLiteral("--sport"),
             QString::number(port), QStringLiteral("-j"), QStringLiteral("DROP")}};
}

} // namespace

QString SilentPort::unavailableReason()
{
    if (geteuid() != 0)
        return QStringLiteral("silencing a port takes iptables rules, which need root");
    if (iptables().isEmpty())
        return QStringLiteral("iptables is not installed (scripts/setup installs it)");
    // Listing the INPUT chain is a harmless call that shows whether iptables can act here at all
    // before any test relies on it.
    const QString failure = runIptables({QStringLiteral("-L"), QStringLiteral("INPUT"), QStringLiteral("-n")});
    return failure.isEmpty() ? QString() : QStringLiteral("iptables does not work here: ") + failure;
}

void SilentPort::removeLeftovers(int port)
{
    // Without root or iptables there is nothing that could have been added, so nothing is tried.
    if (geteuid() != 0 || iptables().isEmpty())
        return;
    // Ten is a ceiling on the copies removed; the inner loop ends at the first deletion that
    // fails, which happens once no copy is left.
    for (const QStringList &rule : rules(port)) {
        // Each deletion removes one copy; a rule added twice needs two.
        for (int copy = 0; copy < 10 && runIptables(QStringList{QStringLiteral("-D")} + rule).isEmpty(); ++copy) {
        }
    }
}

SilentPort::SilentPort(int port) : m_port(port)
{
    // Cleared first because -I inserts at the top of INPUT, so copies from an earlier run would
    // otherwise stay under the new rules.
    removeLeftovers(port);
    for (const QStringList &rule : rules(port)) {
        const QString failure = runIptables(QStringList{QStringLiteral("-I")} + rule);
        if (!failure.isEmpty()) {
            // When the second rule fails, both rules are deleted so no half-silenced port is left;
            // deleting a rule that was never inserted just fails and is ignored.
            for (const QStringList &added : rules(port))
                runIptables(QStringList{QStringLiteral("-D")} + added);
            // Thrown after the clean-up because a constructor that throws gets no destructor call,
            // so these rules would otherwise stay.
            throw DbError(QStringLiteral("Could not silence port %1: %2").arg(port).arg(failure));
        }
    }
}

SilentPort::~SilentPort()
{
    // Deletes every copy of both rules for the port, the same way left-overs are cleared.
    removeLeftovers(m_port);
}

} // namespace tavisko
