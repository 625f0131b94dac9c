// The administrator's prompt: the password alone tells who signs in, so each entry
// checks the Argon2id hashes of the administrators in service one after the other.
// Timed: one hash check alone, and the whole identification among five administrators
// on a private server of its own, when the last of them types his password (every
// hash checked) and when nobody's password is typed (the same, none matching).
//
// usage: bench_administrators [--folder DIR] [--runs N]
#include "BenchSupport.h"

#include "data/AdminPassword.h"
#include "data/Administrators.h"
#include "db/Database.h"

#include <QCoreApplication>

#include <cstdio>
#include <stdexcept>

using namespace tavisko;
using namespace tavisko::bench;

namespace {
constexpr int administratorCount = 5;
constexpr int warmUp = 2;
// A person waits on the prompt's answer: a second is the most that stays acceptable.
constexpr double goalMs = 1000;

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const QString hash = adminPasswordHash(QStringLiteral("marie1"));
    QList<double> one;
    for (int i = 0; i < warmUp + runs; ++i) {
        const auto start = Stopwatch::now();
        if (!adminPasswordHashMatches(hash, QStringLiteral("marie1")))
            throw std::runtime_error("the hash does not match its password");
        if (i >= warmUp)
            one << msSince(start);
    }

    const BenchServer server(options.folder(), options.keep());
    Database db(createDatabase(server.server().connection(), QStringLiteral("bench_administrators")));
    db.open();
    for (int i = 1; i <= administratorCount; ++i) {
        const AdministratorWrite added =
            addAdministrator(db, QStringLiteral("Beheerder %1").arg(i), QStringLiteral("paswoord%1").arg(i));
        if (!added.refused.isEmpty())
            throw std::runtime_error(added.refused.toStdString());
    }
    const QString last = QStringLiteral("paswoord%1").arg(administratorCount);
    QList<double> lastOne, nobody;
    alternate(runs, warmUp,
              {[&](bool record) {
                   const auto start = Stopwatch::now();
                   if (!identifyAdministrator(db, last))
                       throw std::runtime_error("the last administrator is not recognised");
                   if (record)
                       lastOne << msSince(start);
               },
               [&](bool record) {
                   const auto start = Stopwatch::now();
                   if (identifyAdministrator(db, QStringLiteral("verkeerd")))
                       throw std::runtime_error("a wrong password signed somebody in");
                   if (record)
                       nobody << msSince(start);
               }});

    const Summary a = summarise(one);
    const Summary b = summarise(lastOne);
    const Summary c = summarise(nobody);
    std::printf("%d administrators in service, %d runs each\n", administratorCount, a.runs);
    std::printf("one hash checked:                   median %.1f ms (%.1f-%.1f)\n", a.median, a.min, a.max);
    std::printf("identified, the last one's password: median %.1f ms (%.1f-%.1f)\n", b.median, b.min, b.max);
    std::printf("identified, nobody's password:       median %.1f ms (%.1f-%.1f)\n", c.median, c.min, c.max);
    const bool met = b.median < goalMs && c.median < goalMs;
    std::printf("goal: the prompt answers within %.0f ms: %s\n", goalMs, met ? "met" : "NOT met");
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return reportFailures([&] {
        run(BenchOptions(QCoreApplication::arguments(), QStringLiteral("bench_administrators"),
                         QStringLiteral("administratorsserver"), {{QStringLiteral("runs"), 20}}, BenchOptions::Keep::NotOffered));
        return 0;
    });
}
