// A terminal on a three-node cluster that loses its majority for twenty seconds: the
// screen never waits, one calm notice says so, and the punches pressed meanwhile are
// applied with their press times once the cluster is whole again.
#include "core/DayNumber.h"
#include "data/Dm.h"
#include "support/ClusterTest.h"
#include "support/Modal.h"
#include "support/ScreenWatch.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "widgets/TileGrid.h"

#include <QLabel>

using namespace tavisko;

namespace {
// A fixture on the cluster with one project, one category and two employees: Jan at work on P1
// since an hour ago, Piet idle, so one tap on each tile gives one stop and one start.
class ClusterFloorTest : public ClusterTest {
protected:
    ClusterFloorTest()
    {
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
        db.sql().exec(
            QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam, Chassisnummer) VALUES ('P1', 'Garage De Smet', 'Laadbak')"));
        // Jan's Start and StartOffset come from the same janStarted, so the time line written
        // after the outage can be compared with it exactly.
        db.sql().exec(
            QStringLiteral(
                "INSERT INTO Users (Naam, Paswoord, Status, Start, StartOffset, Projectnummer, CatId, Werkbeurt) "
                "VALUES ('Jan', 'A1', 'True', ?, ?, 'P1', 1, 'w-jan'), ('Piet', 'B2', 'False', NULL, NULL, '', NULL, NULL)"),
            {janStarted, clockOffset(janStarted)});
    }

    // Reads one column of the named employee's Users row: the column name is put into the SQL
    // text, the employee's name is bound; with no such row the result is an empty QVariant.
    QVariant column(const char *name, const char *column)
    {
        return db.sql()
            .read(QStringLiteral("SELECT `%1` FROM Users WHERE Naam = ?").arg(QLatin1String(column)), {QString::fromLatin1(name)})
            .rows.value(0)
            .value(0);
    }

    const QDateTime janStarted = toWholeSecond(QDateTime::currentDateTime().addSecs(-3600));
    // The constructor body runs after both members exist, so its inserts can use db and
    // janStarted.
    TestDatabase db{cluster.clusterConnection()};
};

void tap(TileGrid *grid, int row)
{
    // Clicks the centre of the row's tile on the grid's viewport.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
}

void key(QWidget *window, Qt::Key k)
{
    // Sends the key to the focused widget, or to the window when none has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, k);
}
}

TEST_F(ClusterFloorTest, WithTheMajorityLostForTwentySecondsTheScreenStaysLiveAndPunchesAreAppliedAfter)
{
    const ConnectionSettings settings = cluster.clusterConnection(db.name());
    TDm1 dm(settings);
    TestFloor floor(settings);
    TFrmMain main(dm, *floor);
    main.show();
    auto *users = main.findChild<TileGrid *>(QStringLiteral("GridUsers"));
    auto *notice = main.findChild<QLabel *>(QStringLiteral("lblVerbinding"));
    ASSERT_TRUE(waitFor([&] { return users->tileCount() == 2; }, 5000));

    // With two of three nodes dead, node 1 alone has no majority.
    cluster.kill(2);
    cluster.kill(3);
    // The wait below tops this up to twenty seconds: a notice at 6 s and punches by 7 s leave a
    // qWait of about 13000 ms.
    QElapsedTimer split;
    split.start();
    // Watched from here: the kills and the restart below hold up this thread themselves.
    ScreenWatch live(main);
    ASSERT_TRUE(waitFor([&] { return notice->isVisible(); }, 15000)) << "no notice of the lost majority";

    tap(users, 0);
    const QDateTime janStopped = QDateTime::currentDateTime();
    key(&main, Qt::Key_F4);
    tap(users, 1);
    const QDateTime pietStarted = QDateTime::currentDateTime();
    key(&main, Qt::Key_F1);
    // Both punches wait on the floor while no node takes work.
    EXPECT_EQ(floor->pending().size(), 2);
    QTest::qWait(int(20000 - split.elapsed()));
    EXPECT_GE(live.clockTexts(), 19) << "the clock stood still";
    EXPECT_LT(live.longestGap(), 1000);

    // Two of three nodes make a majority again.
    cluster.restart(2);
    ASSERT_TRUE(floor.settles(60000));
    const SqlResult line = db.sql().read(QStringLiteral("SELECT Start, Stop FROM Tijdreglijn WHERE Usernaam = 'Jan'"));
    ASSERT_EQ(line.rows.size(), 1);
    // The line must carry the press times, not the times the punches were applied after the
    // restart.
    EXPECT_EQ(line.rows.first().at(0).toDateTime(), janStarted);
    EXPECT_EQ(line.rows.first().at(1).toDateTime(), toWholeSecond(janStopped));
    EXPECT_EQ(column("Piet", "Status").toString(), QStringLiteral("True"));
    EXPECT_EQ(column("Piet", "Start").toDateTime(), toWholeSecond(pietStarted));
    EXPECT_TRUE(waitFor([&] { return !notice->isVisible(); }, 10000)) << "the notice stays after the cluster is back";
    // One notice for the whole outage, and never a message box.
    EXPECT_EQ(live.noticeAppearances(), 1);
    EXPECT_FALSE(live.boxSeen());
}
