// The proxy that loses a server's answer, against the real server: the commit it cuts
// is done on the server while its client sees the connection lost.
#include "db/DbError.h"
#include "support/CuttingProxy.h"
#include "support/TestDatabase.h"

using namespace tavisko;

namespace {
class CuttingProxyTest : public DbTest {
protected:
    CuttingProxy proxy{testServer().socketPath()};
};
}

TEST_F(CuttingProxyTest, LosesTheAnswerToACommitTheServerMadeAndLetsTheClientReconnect)
{
    Database conn(proxy.through(db.settings()));
    conn.open();
    conn.exec(QStringLiteral("START TRANSACTION"));
    conn.exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (?, ?)"), {7, QStringLiteral("Zagen")});

    proxy.cutAfter("COMMIT");
    try {
        conn.exec(QStringLiteral("COMMIT"));
        FAIL() << "the commit's answer came through";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.isServerLost()) << error.code() << ": " << error.what();
    }
    EXPECT_TRUE(proxy.hasCut());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie WHERE Categorie = 'Zagen'")).toInt(), 1);

    // The cut was for one answer only: the same connection object comes back through
    // the proxy and sees the committed row.
    const SqlResult rows = conn.read(QStringLiteral("SELECT Categorie FROM Categorie"));
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows.first().first().toString(), QStringLiteral("Zagen"));
    EXPECT_EQ(conn.currentServer(), QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
}
