#include "support/TestDatabase.h"

#include "data/Schema.h"

#include <QAtomicInteger>
#include <QCoreApplication>

namespace tavisko {

PrivateServer testServer(const QString &folder)
{
    QString path = folder;
    if (path.isEmpty())
        path = QString::fromLocal8Bit(qgetenv("TAVISKO_TEST_SERVER"));
    if (path.isEmpty())
        throw std::runtime_error("TAVISKO_TEST_SERVER is not set: run the tests through ctest");
    // Ids are handed out as a node of a three-node cluster does (2, 5, 8, ...), so a
    // test that takes ids for consecutive fails here and not first on a cluster.
    return PrivateServer(path,
                         {QStringLiteral("--innodb-flush-log-at-trx-commit=2"), QStringLiteral("--innodb-buffer-pool-size=256M"),
                          QStringLiteral("--auto-increment-increment=3"), QStringLiteral("--auto-increment-offset=2")});
}

namespace {
QAtomicInteger<int> databaseCounter;
}

TestDatabase::TestDatabase() : TestDatabase(testServer().connection())
{}

TestDatabase::TestDatabase(const ConnectionSettings &server)
    : m_name(QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(databaseCounter.fetchAndAddRelaxed(1))),
      m_settings(server)
{
    m_settings.database = m_name;
    m_server = std::make_unique<Database>(server);
    m_server->open();
    m_server->exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    m_server->exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name));
    m_sql = std::make_unique<Database>(settings());
    m_sql->open();
    applySchema(*m_sql);
    // The other nodes of a cluster apply the schema's statements (its triggers among
    // them) after the node that ran them has answered; a test's first statement there
    // waits until its node has caught up, so that it never finds a trigger half made.
    const QList<ServerAddress> servers = serverList(m_settings);
    if (m_settings.socket.isEmpty() && servers.size() > 1) {
        for (const ServerAddress &address : servers) {
            ConnectionSettings node = m_settings;
            node.host = address.toString();
            Database on(node);
            on.open();
            on.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 15"));
            on.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"));
        }
    }
}

TestDatabase::~TestDatabase()
{
    m_sql.reset();
    try {
        m_server->exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const std::exception &) {
        // A test that took the server down leaves its database for the next run's
        // clean-up.
    }
}

ConnectionSettings TestDatabase::settings() const
{
    return m_settings;
}

void TestDatabase::deleteTimeLines(const QString &where, const QVariantList &params)
{
    Database &db = sql();
    db.transaction([&](int) {
        const SqlResult kept = db.exec(QStringLiteral("SELECT Id, Bewaarjaren FROM `Default`"));
        // A period of minus a thousand years ends after every line's time.
        if (kept.rows.isEmpty())
            db.exec(QStringLiteral("INSERT INTO `Default` (Id, Bewaarjaren) VALUES (1, -1000)"));
        else
            db.exec(QStringLiteral("UPDATE `Default` SET Bewaarjaren = -1000"));
        db.exec(QStringLiteral("DELETE FROM Tijdreglijn WHERE ") + where, params);
        if (kept.rows.isEmpty())
            db.exec(QStringLiteral("DELETE FROM `Default`"));
        for (const QVariantList &row : kept.rows)
            db.exec(QStringLiteral("UPDATE `Default` SET Bewaarjaren = ? WHERE Id = ?"), {row.at(1), row.at(0)});
    });
}

QVariant DbTest::scalar(const QString &sql, const QVariantList &params)
{
    const SqlResult result = db.sql().exec(sql, params);
    return result.rows.isEmpty() ? QVariant() : result.rows.first().first();
}

} // namespace tavisko
