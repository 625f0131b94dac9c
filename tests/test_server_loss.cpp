// The server dies in the middle of a stop. Runs alone: it takes the shared server down.
#include "db/DbError.h"
#include "support/Modal.h"
#include "support/RegistrationFixture.h"
#include "terminal/Main.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>

using namespace tavisko;

TEST_F(RegistrationTest, ServerKilledDuringAStopLeavesNoHalfWrittenStint)
{
    chooseEmployee(QStringLiteral("Jan"));
    core->startRequest();
    now = now.addSecs(900);

    // The clock reading of a stop falls after the employee's reset and before
    // the time line: the server goes there.
    int readings = 0;
    onClock = [&] {
        if (++readings == 1)
            testServer().kill();
    };
    EXPECT_THROW(core->stoppen(), DbError); // the reload after the failed stop meets no server
    onClock = nullptr;
    EXPECT_EQ(messages, QStringList{QStringLiteral("Kan niet stoppen ")});

    testServer().start();
    Database check(db.settings());
    check.open();
    EXPECT_EQ(check.exec(QStringLiteral("SELECT Status FROM Users WHERE Naam = 'Jan'")).rows.first().first().toString(), QStringLiteral("True"));
    EXPECT_EQ(check.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).rows.first().first().toInt(), 0);

    // The terminal's next reload and stop work on a fresh connection.
    dm->TUsers.refresh();
    core->stoppen();
    EXPECT_EQ(check.exec(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).rows.first().first().toInt(), 1);
    EXPECT_EQ(check.exec(QStringLiteral("SELECT Tijd FROM Tijdreglijn")).rows.first().first().toDouble(), 900.0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(RegistrationTest, TerminalRunsOnThroughAnOutageWithOneMessage)
{
    TFrmMain main(*dm);
    main.show();
    auto *clock = main.findChild<QLabel *>(QStringLiteral("Label3"));
    QList<QPointer<QMessageBox>> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && (boxes.isEmpty() || boxes.last() != box))
            boxes << box;
    });
    watch.start(10);
    const auto pietWorksOn = [&](const char *project) {
        Database other(db.settings());
        other.open();
        other.exec(QStringLiteral("UPDATE Users SET Status = 'True', Projectnummer = ? WHERE Naam = 'Piet'"), {QString::fromLatin1(project)});
        return waitFor([&] {
            return dm->TUsers.rowValues(1).at(dm->TUsers.fieldIndex(QStringLiteral("Projectnummer"))).toString() == QLatin1String(project);
        }, 2500);
    };

    testServer().stop();
    ASSERT_TRUE(waitFor([&] { return boxes.size() == 1; }, 5000));
    const QString said = boxes.last()->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("De verbinding met de databaseserver is verbroken. — "))
                || said.startsWith(QStringLiteral("Er antwoordt geen databaseserver. — ")))
        << qPrintable(said);
    const QString shown = clock->text();
    EXPECT_TRUE(waitFor([&] { return clock->text() != shown; }, 2500)) << "the clock stopped under the box";

    // Answered while the server is still away: the outage brings no second box.
    boxes.last()->button(QMessageBox::Ok)->click();
    QTest::qWait(2500);
    EXPECT_EQ(boxes.size(), 1);
    testServer().start();
    EXPECT_TRUE(pietWorksOn("P2"));

    // A second outage whose box nobody answers: the tiles come back all the same.
    testServer().stop();
    ASSERT_TRUE(waitFor([&] { return boxes.size() == 2; }, 5000));
    testServer().start();
    EXPECT_TRUE(pietWorksOn("P1"));
    EXPECT_TRUE(boxes.last() && boxes.last()->isVisible());
    EXPECT_EQ(boxes.size(), 2);
}
