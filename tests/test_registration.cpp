// Start, stop, switch, restart and stop all, as two terminals see them.
#include "support/RegistrationFixture.h"

using namespace tavisko;

TEST_F(RegistrationTest, StartCopiesTheProjectAndStopWritesOneTimeLine)
{
    // Jan starts on P2 and stops after half an hour. The test checks that every project field is
    // copied into his Users row at the start, then carried into the one time line at the stop,
    // then cleared again.
    chooseEmployee(QStringLiteral("Jan"));
    chooseProject(QStringLiteral("P2"));
    // Artikelnummer is given quoted, comma-led text so the test can see it carried character for
    // character into Users and then into Tijdreglijn. The dataset is refreshed after this direct
    // SQL write so the terminal reads Jan's row as it is now stored.
    db.sql().exec(QStringLiteral("UPDATE Users SET Artikelnummer = ',\"1;X7;Bolt\"' WHERE Naam = 'Jan'"));
    dm->TUsers.refresh();
    EXPECT_TRUE(core->startRequest());

    // Status is the text "True", not a boolean. Start is the fixture's clock at the press,
    // 2026-03-02 08:00, as the expected Start of the time line below confirms.
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Status")).toString(), QStringLiteral("True"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), now);
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QStringLiteral("P2"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnaam")).toString(), QStringLiteral("TaxiÉlise"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Omschrijving")).toString(), QStringLiteral("Remmen"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("CatId")).toInt(), 1);
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Artikelnummer")).toString(), QStringLiteral(",\"1;X7;Bolt\""));
    // Both the table and this terminal's own Users dataset must show Jan working.
    EXPECT_EQ(dm->TUsers.asString(QStringLiteral("Status")), QStringLiteral("True")); // reloaded

    // Moving the clock 1800 seconds makes the stop's worked time 1800 s, which is 1800 / 3600 =
    // 0.5 hours in Tijd2.
    now = now.addSecs(1800);
    EXPECT_TRUE(core->stoppen());
    const SqlResult line = db.sql().exec(QStringLiteral(
        "SELECT Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer, Start, Stop, Artikelnummer, Tijd, Tijd2 FROM Tijdreglijn"));
    // Exactly one line: one start followed by one stop writes one time line.
    ASSERT_EQ(line.rows.size(), 1);
    // The values follow the SELECT's column order. Klantnaam takes the project name and
    // Chassisnummer the description copied at the start. Start is 08:00 and Stop is 08:30, after
    // the 1800 seconds.
    const QVariantList expected = {QStringLiteral("P2"),
                                   1,
                                   user(QStringLiteral("Jan"), QStringLiteral("Id")),
                                   QStringLiteral("Jan"),
                                   QStringLiteral("TaxiÉlise"),
                                   QStringLiteral("Remmen"),
                                   QDateTime(QDate(2026, 3, 2), QTime(8, 0)),
                                   QDateTime(QDate(2026, 3, 2), QTime(8, 30)),
                                   QStringLiteral(",\"1;X7;Bolt\""),
                                   1800.0,
                                   0.5};
    // Comparing column by column lets a failure name the column that differs.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(line.rows.first().at(i), expected.at(i)) << "column " << line.columns.at(i).toStdString();

    const SqlResult jan = db.sql().exec(QStringLiteral(
        "SELECT Status, Start IS NULL, Projectnummer, Artikelnummer, Projectnaam, Omschrijving, CatId FROM Users WHERE Naam = 'Jan'"));
    // After the stop, Jan is idle with no Start (Start IS NULL gives 1). The project texts are
    // empty strings rather than NULL, and CatId keeps its 1.
    EXPECT_EQ(jan.rows.first(), (QVariantList{QStringLiteral("False"), 1, QString(), QString(), QString(), QString(), 1}));
    // No message was raised along the way.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RegistrationTest, WorkedTimeFollowsTheClockAtTheStop)
{
    // Each case stops at a clock time after an 08:00 start, with milliseconds. The stored Stop
    // drops the milliseconds, while Tijd rounds the worked seconds: 1062.6 s gives 1063 and 1062.2
    // s gives 1062. The hours are the expected two decimals.
    const struct {
        QTime clock;
        double tijd;
        double tijd2;
    } cases[] = {
        {QTime(8, 17, 42, 600), 1063, 0.30},
        {QTime(8, 17, 42, 200), 1062, 0.29},
        {QTime(8, 0, 17, 0), 17, 0.00},
    };
    for (const auto &c : cases) {
        // The table is emptied each round so the single SELECT sees only this case's line.
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        // The clock goes back to 08:00 because the previous case left it at that case's stop time.
        now = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
        chooseEmployee(QStringLiteral("Piet"));
        core->startRequest();
        now = QDateTime(QDate(2026, 3, 2), c.clock);
        core->stoppen();
        const SqlResult line = db.sql().exec(QStringLiteral("SELECT Stop, Tijd, Tijd2 FROM Tijdreglijn"));
        ASSERT_EQ(line.rows.size(), 1);
        // Stop is expected with the milliseconds removed, for example 08:17:42.600 stored as
        // 08:17:42.
        EXPECT_EQ(line.rows.first().at(0).toDateTime(), QDateTime(QDate(2026, 3, 2), c.clock.addMSecs(-c.clock.msec())));
        EXPECT_EQ(line.rows.first().at(1).toDouble(), c.tijd);
        EXPECT_EQ(line.rows.first().at(2).toDouble(), c.tijd2);
    }
}

// Lower case, upper case, NULL and empty Status texts must all read as idle, even with a stored
// start and project.
TEST_F(RegistrationTest, OnlyTheExactTextTrueIsWorking)
{
    for (const QVariant &status :
         {QVariant(QStringLiteral("true")), QVariant(QStringLiteral("TRUE")), QVariant(), QVariant(QString())}) {
        // Jan gets a start at 07:00 and project P1. If any of these statuses counted as working,
        // the stop below would write a time line for P1.
        db.sql().exec(
            QStringLiteral("UPDATE Users SET Status = ?, Start = '2026-03-02 07:00:00', Projectnummer = 'P1' WHERE Naam = 'Jan'"),
            {status});
        chooseEmployee(QStringLiteral("Jan"));
        // Shown idle and idle as stored: an F4 with nothing to stop.
        EXPECT_TRUE(core->stoppen());
        // Nothing is stopped, so no line is written and P1 stays stored.
        EXPECT_EQ(timeLines(), 0);
        EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QStringLiteral("P1"));

        chooseProject(QStringLiteral("P2"));
        core->startRequest(); // not working: a plain start, no time line for P1
        EXPECT_EQ(timeLines(), 0);
        // The start replaces the project with P2 without closing a stint for P1.
        EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QStringLiteral("P2"));
    }
    // On failure the collected messages are printed, one per line.
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

TEST_F(RegistrationTest, SwitchStopsTheOldProjectWhereTheNewOneStartsAndRestartMovesTheStart)
{
    // Jan works ten minutes on P1, then a start on P2 must close P1 and open P2 at one single
    // clock reading.
    chooseEmployee(QStringLiteral("Jan"));
    chooseProject(QStringLiteral("P1"));
    core->startRequest();
    now = now.addSecs(600);
    chooseProject(QStringLiteral("P2"));
    QList<QDateTime> readings;
    // The hook advances the clock one second and records the new time. The number of readings and
    // the stored times then show how often the press took the time.
    onClock = [&] {
        now = now.addSecs(1);
        readings << now;
    };
    core->startRequest();
    // The hook is removed so later steps read the clock unchanged.
    onClock = nullptr;

    // The press reads the clock once: the old stint stops at the very moment the new
    // one starts, with no second lost or counted twice between them.
    ASSERT_EQ(readings.size(), 1);
    const SqlResult line = db.sql().exec(QStringLiteral("SELECT Ordernummer, Stop, Tijd FROM Tijdreglijn"));
    ASSERT_EQ(line.rows.size(), 1);
    // Tijd is 601: the 600 seconds on P1 plus the one second the hook added. Stop is exactly the
    // moment recorded by the hook.
    EXPECT_EQ(line.rows.first(), (QVariantList{QStringLiteral("P1"), readings.first(), 601.0}));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QStringLiteral("P2"));
    // The new stint on P2 starts at that same recorded moment.
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), readings.first());

    now = now.addSecs(300);
    core->startRequest(); // same project: restart without a time line
    EXPECT_EQ(timeLines(), 1);
    // The restart moves Start to the clock 300 seconds later and writes nothing.
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), now);
}

// Stop all is one press: everyone at work when it was pressed stops at that moment.
// Who started after it (another terminal whose press reached the database first) was
// not at work then and works on.
TEST_F(RegistrationTest, StopAllStopsEveryoneWhoWorkedAtThePressAtThePress)
{
    // Stop all with nobody working succeeds and writes no line.
    EXPECT_TRUE(core->stopAll());
    EXPECT_EQ(timeLines(), 0);

    const QDateTime pressed(QDate(2026, 3, 2), QTime(9, 0));
    // Jan starts an hour before the press and Piet exactly at it. Joris starts 300 seconds after
    // it, though his start is made first here, standing for a terminal whose press reached the
    // database earlier.
    const std::pair<const char *, QDateTime> starts[] = {
        {"Jan", pressed.addSecs(-3600)}, {"Piet", pressed}, {"Joris", pressed.addSecs(300)}};
    for (const auto &[name, start] : starts) {
        now = start;
        chooseEmployee(QString::fromLatin1(name));
        core->startRequest();
    }
    // The clock is set back to the press time, 09:00, before stop all runs, so Joris's stored
    // start lies after the press.
    now = pressed;
    EXPECT_TRUE(core->stopAll());
    const SqlResult lines = db.sql().exec(QStringLiteral("SELECT Usernaam, Stop, Tijd FROM Tijdreglijn ORDER BY Usernaam"));
    // Jan gets 3600 s and Piet 0 s, both stopped at 09:00. Joris gets no line.
    EXPECT_EQ(lines.rows,
              (QList<QVariantList>{{QStringLiteral("Jan"), pressed, 3600.0}, {QStringLiteral("Piet"), pressed, 0.0}}));
    // Only Joris is still stored as working.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(Naam) FROM Users WHERE Status = 'True'")).toString(),
              QStringLiteral("Joris"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
}

TEST_F(RegistrationTest, TwoTerminalsStoppingOneStintWriteOneTimeLine)
{
    chooseEmployee(QStringLiteral("Jan"));
    core->startRequest();
    // A second terminal over the same database, with its own data module and core. Both choose Jan
    // while he is stored as working.
    Terminal other = terminal();
    chooseEmployee(QStringLiteral("Jan"), *other.dm);
    now = now.addSecs(60);
    // Both terminals show Jan working; both stop him. The second stop finds the stint
    // it was pressed for ended already: it is set aside, and says so.
    EXPECT_TRUE(other.core->stoppen());
    // The first terminal's stop returns false because the stint it showed was already ended by the
    // other terminal.
    EXPECT_FALSE(core->stoppen());
    EXPECT_EQ(timeLines(), 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Intussen elders gestopt.")});
    // The refused stop still brings this terminal's dataset up to the stored idle status.
    EXPECT_EQ(dm->TUsers.asString(QStringLiteral("Status")), QStringLiteral("False"));
}

// A switch whose time line the server refuses is refused whole, with the server's word
// for why: nothing of it is written, not even its record.
TEST_F(RegistrationTest, FailedStopLeavesTheDatabaseAsItWasAndCancelsTheSwitch)
{
    chooseEmployee(QStringLiteral("Jan"));
    chooseProject(QStringLiteral("P1"));
    core->startRequest();
    // From here on, every insert into Tijdreglijn fails with the server message "disk full".
    db.sql().exec(QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON Tijdreglijn FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk full'"));
    now = now.addSecs(60);
    chooseProject(QStringLiteral("P2"));
    // The switch to P2 must insert P1's time line, so the whole start fails.
    EXPECT_FALSE(core->startRequest());

    // The server's own text is passed to the user unchanged.
    EXPECT_EQ(messages, QStringList{QStringLiteral("disk full")});
    EXPECT_EQ(timeLines(), 0);
    // Jan is still working on P1 from 08:00, as before the press.
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Status")).toString(), QStringLiteral("True"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken WHERE Soort = 'Start'")).toInt(), 1); // the first start only
    // The terminal's dataset also still shows him working.
    EXPECT_EQ(dm->TUsers.asString(QStringLiteral("Status")), QStringLiteral("True"));

    // Once the trigger is gone, a stop writes the time line for P1, which shows the stint survived
    // the failed switch intact.
    db.sql().exec(QStringLiteral("DROP TRIGGER full_disk"));
    core->stoppen();
    EXPECT_EQ(timeLines(), 1);
}

TEST_F(RegistrationTest, FailedStartChangesNothing)
{
    chooseEmployee(QStringLiteral("Piet"));
    // From here on, every update of Users fails with the server message "locked".
    db.sql().exec(QStringLiteral("CREATE TRIGGER locked BEFORE UPDATE ON Users FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'"));
    EXPECT_FALSE(core->startRequest());
    EXPECT_EQ(messages, QStringList{QStringLiteral("locked")});
    // Piet stays idle, and no Prikken record of the start is kept.
    EXPECT_EQ(user(QStringLiteral("Piet"), QStringLiteral("Status")).toString(), QStringLiteral("False"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken")).toInt(), 0);
    // The failed start leaves the dataset browsing rather than half edited.
    EXPECT_EQ(dm->TUsers.state(), TableDataset::State::Browse);
}

TEST_F(RegistrationTest, NoCategoriesGiveCategoryZero)
{
    // With the Categorie table empty, a start must store category 0.
    db.sql().exec(QStringLiteral("DELETE FROM Categorie"));
    // The terminal is created after the delete, so its data module starts from the emptied table.
    Terminal fresh = terminal();
    chooseEmployee(QStringLiteral("Jan"), *fresh.dm);
    fresh.core->startRequest();
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("CatId")).toInt(), 0);
}

TEST_F(RegistrationTest, StartOverAStintAnotherTerminalJustStartedDecidesAgainOnWhatIsStored)
{
    // Each case has another terminal start Jan on otherProject 30 seconds before this terminal,
    // which still shows him idle, starts him on thisProject.
    const struct {
        const char *otherProject;
        const char *thisProject;
        int timeLines;
    } cases[] = {
        {"P2", "P1", 1}, // a switch: the other terminal's stint gets its time line
        {"P1", "P1", 0}, // the same project: a restart
    };
    for (const auto &c : cases) {
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        // Every employee is reset to idle with no start and an empty project, so each case begins
        // the same way.
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Start = NULL, Projectnummer = ''"));
        now = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
        // This terminal reads Jan before the other terminal starts him, so its view is stale when
        // it presses start.
        chooseEmployee(QStringLiteral("Jan")); // this terminal reads Jan idle
        Terminal other = terminal();
        chooseEmployee(QStringLiteral("Jan"), *other.dm);
        chooseProject(QString::fromLatin1(c.otherProject), *other.dm);
        other.core->startRequest();

        now = now.addSecs(30);
        chooseProject(QString::fromLatin1(c.thisProject));
        // The press must be judged on the stored stint, not on the idle state this terminal
        // displays.
        core->startRequest();

        EXPECT_EQ(timeLines(), c.timeLines) << c.otherProject;
        if (c.timeLines == 1) {
            const SqlResult line = db.sql().exec(QStringLiteral("SELECT Ordernummer, Tijd FROM Tijdreglijn"));
            // The other terminal's stint is stopped after 30 seconds, on its own project.
            EXPECT_EQ(line.rows.first(), (QVariantList{QString::fromLatin1(c.otherProject), 30.0}));
        }
        EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Projectnummer")).toString(), QString::fromLatin1(c.thisProject));
        // Either way Jan's stint now starts at this press, on this terminal's project.
        EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Start")).toDateTime(), now);
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(RegistrationTest, StintWithoutAStartIsStoppedWithNoWorkedTime)
{
    // A stored working status with no Start: the stop must still close it.
    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'True', Start = NULL, Projectnummer = 'P1' WHERE Naam = 'Jan'"));
    chooseEmployee(QStringLiteral("Jan"));
    core->stoppen();
    const SqlResult line = db.sql().exec(QStringLiteral("SELECT Ordernummer, Start IS NULL, Tijd, Tijd2 FROM Tijdreglijn"));
    ASSERT_EQ(line.rows.size(), 1);
    // The line keeps the NULL Start (IS NULL gives 1) and records zero seconds and zero hours.
    EXPECT_EQ(line.rows.first(), (QVariantList{QStringLiteral("P1"), 1, 0.0, 0.0}));
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Status")).toString(), QStringLiteral("False"));
}

TEST_F(RegistrationTest, EmptyTextsAreStoredAndComparedAsEmptyTexts)
{
    // As the employees of another program's data are: empty texts, not NULL.
    db.sql().exec(QStringLiteral("UPDATE Users SET Projectnummer = '', Projectnaam = '', Omschrijving = '', Artikelnummer = ''"));
    chooseEmployee(QStringLiteral("Jan"));
    core->startRequest();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(user(QStringLiteral("Jan"), QStringLiteral("Status")).toString(), QStringLiteral("True"));
    now = now.addSecs(60);
    core->stoppen();
    // After the stop, the cleared fields are empty strings, never NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Naam = 'Jan' AND Projectnummer = '' AND Projectnaam = '' "
                                    "AND Omschrijving = '' AND Artikelnummer = ''"))
                  .toInt(),
              1);
    // Jan is idle again, so this is a plain start: the time line count stays at 1 and no message
    // appears.
    core->startRequest();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(timeLines(), 1);
}
