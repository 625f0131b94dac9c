// The server dies in the middle of a stop, and goes away under a running terminal.
// Runs alone: it takes the shared server down.
#include "support/RegistrationFixture.h"
#include "support/ScreenWatch.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Punching.h"

#include <QThread>

#include <thread>

using namespace tavisko;

TEST_F(RegistrationTest, ServerKilledDuringAStopLeavesNoHalfWrittenStintAndTheStopTakesEffectLater)
{
    chooseEmployee(QStringLiteral("Jan"));
    core->startRequest();
    now = now.addSecs(900);

    // The server goes after the employee's reset and before the time line: the line
    // waits in a trigger until the server is killed under it.
    db.sql().exec(QStringLiteral("CREATE TRIGGER slow_line BEFORE INSERT ON Tijdreglijn FOR EACH ROW DO SLEEP(60)"));
    const ConnectionSettings settings = db.settings();
    std::thread killer([&settings] {
        Database watch(settings);
        watch.open();
        while (watch
                   .read(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                        "WHERE DB = DATABASE() AND STATE = 'User sleep'"))
                   .rows.first()
                   .first()
                   .toInt()
               == 0)
            QThread::msleep(10);
        testServer().kill();
    });
    const Punch stop = stopPunch(*dm, {}, now);
    EXPECT_FALSE(core->press(stop));
    killer.join();
    // The stop ran again on a new connection, and no server answered it.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Er antwoordt geen databaseserver. — ")))
        << qPrintable(messages.first());

    testServer().start();
    Database check(db.settings());
    check.open();
    EXPECT_EQ(check.exec(QStringLiteral("SELECT Status FROM Users WHERE Naam = 'Jan'")).rows.first().first().toString(),
              QStringLiteral("True"));
    EXPECT_EQ(check.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).rows.first().first().toInt(), 0);
    EXPECT_EQ(check.exec(QStringLiteral("SELECT COUNT(*) FROM Prikken")).rows.first().first().toInt(), 1); // the start's
    check.exec(QStringLiteral("DROP TRIGGER slow_line"));

    // The floor applies the punch again once a server answers, on a fresh connection:
    // it stops the stint at the moment it was pressed, not when it got through.
    now = now.addSecs(600);
    EXPECT_TRUE(core->press(stop));
    EXPECT_EQ(check.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).rows.first().first().toInt(), 1);
    EXPECT_EQ(check.exec(QStringLiteral("SELECT Tijd FROM Tijdreglijn")).rows.first().first().toDouble(), 900.0);
    EXPECT_EQ(messages.size(), 1);
}

// While no server answers, the terminal shows a calm notice beside the scan field, once
// an outage and with no box to answer; its clock runs on, and once the database
// answers again the tiles follow the others and the notice goes by itself.
TEST_F(RegistrationTest, TerminalRunsOnThroughAnOutageWithOneNoticeThatGoesByItself)
{
    TestFloor floor(db.settings());
    TFrmMain main(*dm, *floor);
    main.show();
    const ScreenWatch screen(main);
    const auto pietWorksOn = [&](const char *project) {
        Database other(db.settings());
        other.open();
        other.exec(QStringLiteral("UPDATE Users SET Status = 'True', Projectnummer = ? WHERE Naam = 'Piet'"),
                   {QString::fromLatin1(project)});
        // The screen's employees are the floor's, read every second.
        return waitFor(
            [&] {
                return dm->TUsers.rowCount() > 1
                    && dm->TUsers.rowValues(1).at(dm->TUsers.fieldIndex(QStringLiteral("Projectnummer"))).toString()
                    == QLatin1String(project);
            },
            2500);
    };
    ASSERT_TRUE(pietWorksOn("P1"));

    for (const char *afterwards : {"P2", "P1"}) {
        const int before = screen.noticeAppearances();
        testServer().stop();
        ASSERT_TRUE(waitFor([&] { return screen.noticeAppearances() == before + 1; }, 5000));
        const QString said = screen.notice().toolTip();
        EXPECT_TRUE(said.startsWith(QStringLiteral("De verbinding met de databaseserver is verbroken. — "))
                    || said.startsWith(QStringLiteral("Er antwoordt geen databaseserver. — ")))
            << qPrintable(said);
        EXPECT_TRUE(screen.clockRuns()) << "the clock stopped during the outage";
        // Every failed round of the floor's reads is the same outage.
        QTest::qWait(2500);
        EXPECT_EQ(screen.noticeAppearances(), before + 1);

        testServer().start();
        EXPECT_TRUE(pietWorksOn(afterwards));
        EXPECT_TRUE(waitFor([&] { return !screen.notice().isVisible(); }, 6000)) << "the notice stays after the outage";
    }
    EXPECT_EQ(screen.noticeAppearances(), 2);
    EXPECT_FALSE(screen.boxSeen());
}
