// The floor through a hung server, an outage, a restart of the terminal and a clash
// with another terminal: the screen never waits, every punch keeps the moment it was
// pressed, and none is lost, doubled or applied against what happened since. Runs
// alone: it stops and kills the shared server.
#include "core/DayNumber.h"
#include "floor/PunchJournal.h"
#include "support/LoopbackPort.h"
#include "support/Modal.h"
#include "support/RegistrationFixture.h"
#include "support/ScreenWatch.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Punching.h"
#include "widgets/TileGrid.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>

#include <csignal>

using namespace tavisko;

namespace {
class FloorTest : public RegistrationTest {
protected:
    // Puts an employee to work since `start` as another terminal would.
    void working(const QString &name, const QDateTime &start, const QString &werkbeurt)
    {
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'True', Start = ?, StartOffset = ?, Projectnummer = 'P1', "
                                     "CatId = 1, Werkbeurt = ? WHERE Naam = ?"),
                      {start, clockOffset(start), werkbeurt, name});
    }
    // A terminal window on a floor, its employees shown.
    struct Screen {
        std::unique_ptr<TFrmMain> main;
        TileGrid *users = nullptr;
        TileGrid *orders = nullptr;
        QLabel *notice = nullptr;
        QLabel *clock = nullptr;
    };
    Screen screen(TDm1 &on, Floor &floor)
    {
        Screen s;
        s.main = std::make_unique<TFrmMain>(on, floor);
        s.main->show();
        s.users = s.main->findChild<TileGrid *>(QStringLiteral("GridUsers"));
        s.orders = s.main->findChild<TileGrid *>(QStringLiteral("GridOrders"));
        s.notice = s.main->findChild<QLabel *>(QStringLiteral("lblVerbinding"));
        s.clock = s.main->findChild<QLabel *>(QStringLiteral("Label3"));
        EXPECT_TRUE(waitFor([&] { return s.users->tileCount() == 3; }, 5000));
        return s;
    }
    static void tap(TileGrid *grid, int row)
    {
        grid->ensureVisible(row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
    }
    static void key(Screen &s, Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.main.get(), k);
    }
    static qint64 serverPid()
    {
        QFile file(testServer().folder() + QStringLiteral("/mysqld.pid"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }
    QVariantList line(const QString &name)
    {
        const SqlResult found =
            db.sql().exec(QStringLiteral("SELECT Start, Stop, Artikelnummer FROM Tijdreglijn WHERE Usernaam = ?"), {name});
        return found.rows.size() == 1 ? found.rows.first() : QVariantList();
    }
};
}

TEST_F(FloorTest, TheScreenStaysLiveWhileTheServerHangsAndAStopKeepsItsPressTime)
{
    const QDateTime started = toWholeSecond(QDateTime::currentDateTime().addSecs(-3600));
    working(QStringLiteral("Jan"), started, QStringLiteral("w-jan"));
    TestFloor floor(db.settings());
    Screen s = screen(*dm, *floor);
    ASSERT_TRUE(waitFor([&] { return s.users->tileText(0).contains(QStringLiteral("P1")); }, 3000));
    const qint64 pid = serverPid();
    ASSERT_GT(pid, 0);

    ScreenWatch live(*s.main);
    ::kill(pid_t(pid), SIGSTOP);
    auto resume = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
    QElapsedTimer stalled;
    stalled.start();
    const auto watchFor = [&](qint64 untilMs) { QTest::qWait(int(untilMs - stalled.elapsed())); };
    watchFor(2000);
    tap(s.users, 0);
    ASSERT_TRUE(s.orders->isVisible());
    const QDateTime pressed = QDateTime::currentDateTime();
    key(s, Qt::Key_F4);
    EXPECT_TRUE(s.users->isVisible()) << "the key was not answered";
    EXPECT_TRUE(s.users->tileText(0).contains(QStringLiteral("wacht: stop %1").arg(pressed.toString(QStringLiteral("HH:mm:ss")))))
        << qPrintable(s.users->tileText(0).join(u'|'));
    watchFor(10000);
    EXPECT_GE(live.clockTexts(), 9) << "the clock stood still";
    EXPECT_TRUE(s.notice->isVisible()) << "no notice of the hung server";
    EXPECT_LT(live.longestGap(), 1000);
    EXPECT_FALSE(live.boxSeen());

    resume.dismiss();
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(floor.settles(40000));
    const QVariantList stint = line(QStringLiteral("Jan"));
    ASSERT_FALSE(stint.isEmpty());
    EXPECT_EQ(stint.at(0).toDateTime(), started);
    EXPECT_LE(qAbs(stint.at(1).toDateTime().secsTo(pressed)), 1) << qPrintable(stint.at(1).toDateTime().toString());
    EXPECT_TRUE(waitFor([&] { return !s.notice->isVisible(); }, 10000)) << "the notice stays after the server is back";
    EXPECT_FALSE(live.boxSeen());
    EXPECT_EQ(live.noticeAppearances(), 1);
}

TEST_F(FloorTest, PunchesTakenInAnOutageSurviveARestartAndAreAppliedOnceWithTheirPressTimes)
{
    const QDateTime started = toWholeSecond(QDateTime::currentDateTime().addSecs(-3600));
    working(QStringLiteral("Piet"), started, QStringLiteral("w-piet"));
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("prikken.sqlite"));
    auto floor = std::make_unique<TestFloor>(db.settings(), journal);
    QDateTime janPressed;
    QDateTime pietPressed;
    {
        Screen s = screen(*dm, **floor);
        testServer().kill();
        auto restart = qScopeGuard([] { testServer().start(); });
        ASSERT_TRUE(waitFor([&] { return s.notice->isVisible(); }, 10000)) << "no notice of the outage";

        tap(s.users, 0);
        tap(s.orders, 1);
        janPressed = QDateTime::currentDateTime();
        key(s, Qt::Key_F1);
        // A booking confirmed in the article search as the outage began.
        dm->TUsers.setCurrentRow(1);
        (*floor)->punch(bookingPunch(expectedEmployee(shownEmployee(dm->TUsers), (*floor)->pending()),
                                     QStringLiteral(",1;X7;Bolt"), QDateTime::currentDateTime()));
        tap(s.users, 1);
        pietPressed = QDateTime::currentDateTime();
        key(s, Qt::Key_F4);
        ASSERT_EQ((*floor)->pending().size(), 3);
        EXPECT_TRUE(s.users->tileText(0).contains(
            QStringLiteral("wacht: start P2 %1").arg(janPressed.toString(QStringLiteral("HH:mm:ss")))));
        EXPECT_TRUE(s.notice->text().contains(QStringLiteral("(3 wachten)"))) << qPrintable(s.notice->text());
        restart.dismiss();
    }
    // The terminal goes, and comes back while the server is still away: it starts from
    // what it kept, its punches still waiting.
    floor.reset();
    TDm1 offline(db.settings(), TDm1::Unopened{});
    TestFloor again(db.settings(), journal);
    Screen s = screen(offline, *again);
    EXPECT_EQ(again->pending().size(), 3);
    EXPECT_TRUE(s.users->tileText(1).join(u'|').contains(QStringLiteral("wacht: stop")))
        << qPrintable(s.users->tileText(1).join(u'|'));
    EXPECT_TRUE(waitFor([&] { return s.notice->isVisible(); }, 10000));

    testServer().start();
    // The test's own connection went with the server.
    db.sql().close();
    db.sql().open();
    ASSERT_TRUE(again.settles(30000));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), toWholeSecond(janPressed));
    EXPECT_EQ(line(QStringLiteral("Piet")), (QVariantList{started, toWholeSecond(pietPressed), QStringLiteral(",1;X7;Bolt")}));
    EXPECT_EQ(timeLines(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken WHERE Uitkomst = 'Verwerkt'")).toInt(), 3);
    EXPECT_TRUE(waitFor([&] { return !s.notice->isVisible(); }, 10000));
}

// The terminal dies between the server's commit of a punch and its own note of it: the
// punch, still pending in the journal, finds itself in the database and is not applied
// again.
TEST_F(FloorTest, APunchCommittedBeforeTheTerminalDiedIsNotAppliedAgain)
{
    const QDateTime started = toWholeSecond(QDateTime::currentDateTime().addSecs(-3600));
    working(QStringLiteral("Jan"), started, QStringLiteral("w-jan"));
    chooseEmployee(QStringLiteral("Jan"));
    const Punch stop = stopPunch(*dm, {}, QDateTime::currentDateTime());
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("prikken.sqlite"));
    PunchJournal(journal, QStringLiteral("dying-terminal")).add(stop);
    ASSERT_EQ(Punches(db.sql(), QStringLiteral("test")).apply(stop).outcome, PunchOutcome::Applied);

    TestFloor again(db.settings(), journal);
    ASSERT_TRUE(again.settles());
    EXPECT_EQ(timeLines(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken")).toInt(), 1);
    EXPECT_TRUE(PunchJournal(journal, QStringLiteral("check")).pending().isEmpty());
}

// A stop kept by a terminal that no server answered, for a stint another terminal
// has since stopped and followed with a new one: set aside, the record untouched, and
// listed with its reason.
TEST_F(FloorTest, AStopReplayedAfterAnotherTerminalChangedTheEmployeeIsSetAside)
{
    const QDateTime started = toWholeSecond(QDateTime::currentDateTime().addSecs(-3600));
    working(QStringLiteral("Jan"), started, QStringLiteral("w-jan"));
    chooseEmployee(QStringLiteral("Jan"));
    ConnectionSettings nowhere = db.settings();
    nowhere.socket.clear();
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = closedLoopbackPort();
    const QDateTime pressed = QDateTime::currentDateTime();
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("prikken.sqlite"));
    {
        TestFloor cut(nowhere, journal);
        cut->punch(stopPunch(*dm, {}, pressed));
        QTest::qWait(300);
        ASSERT_EQ(cut->pending().size(), 1);
        // The other terminal stops Jan a minute after the press and starts him again.
        now = pressed.addSecs(60);
        ASSERT_TRUE(core->stoppen());
        now = pressed.addSecs(120);
        ASSERT_TRUE(core->startRequest());
    }
    TestFloor back(db.settings(), journal);
    ASSERT_TRUE(back.settles());
    EXPECT_EQ(timeLines(), 1);
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Status")).toString(), QStringLiteral("True"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), toWholeSecond(pressed.addSecs(120)));
    const SqlResult aside =
        db.sql().exec(QStringLiteral("SELECT Soort, Usernaam, Gedrukt, Reden FROM Prikken WHERE Uitkomst = 'Opzij'"));
    ASSERT_EQ(aside.rows.size(), 1);
    EXPECT_EQ(aside.rows.first().mid(0, 3),
              (QVariantList{QStringLiteral("Stop"), QStringLiteral("Jan"), toWholeSecond(pressed)}));
    EXPECT_TRUE(aside.rows.first().at(3).toString().startsWith(QStringLiteral("Intussen elders gestart om ")))
        << qPrintable(aside.rows.first().at(3).toString());
}
