// The terminal's main screen, used as a person on the floor uses it: taps, F1/F4/Esc,
// the password window, the article search.
#include "app/Look.h"
#include "data/Dm.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "widgets/ElidedLabel.h"
#include "widgets/TileGrid.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>

#include <memory>

using namespace tavisko;

namespace {
// The fixture runs a real TFrmMain over a TDm1 and a TestFloor on the test database. Punches reach
// the database through the floor, so every check of stored values comes after settle().
class MainScreenTest : public DbTest {
protected:
    // The program's own look: its fonts and Qt's texts in Dutch.
    static void SetUpTestSuite() { applyLook(*qApp); }

    // passwordCheck goes into Default.Paswoordcheck; the password tests pass 1 so that tapping an
    // employee asks for a password. With projects = 3, the rows P1, P2 and P3 come from the
    // sequence table seq_1_to_3.
    void open(int passwordCheck = 0, int projects = 3)
    {
        db.sql().exec(QStringLiteral("INSERT INTO `Default` (Paswoordcheck, A1_15) VALUES (?, 'admin')"), {passwordCheck});
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
        db.sql().exec(
            QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam, Naampure, Chassisnummer) "
                           "SELECT CONCAT('P', seq), CONCAT('Klant ', seq), CONCAT('Klant', seq), 'Remmen' FROM seq_1_to_%1")
                .arg(projects));
        // Both employees start out not working. Their tiles are rows 0 and 1, and their passwords
        // are stored in capitals.
        db.sql().exec(QStringLiteral(
            "INSERT INTO Users (Naam, Paswoord, Status) VALUES ('Jan', 'A1B2', 'False'), ('Piet', 'C3D4', 'False')"));
        db.sql().exec(QStringLiteral("INSERT INTO parts (nummer, omschrijving) VALUES ('X7', 'Bolt'), ('Y8', 'Ring, groot')"));
        // main holds references to dm and floor. The members are declared in the order dm, floor,
        // main, so main is destroyed before the two it uses.
        dm = std::make_unique<TDm1>(db.settings());
        floor = std::make_unique<TestFloor>(db.settings());
        main = std::make_unique<TFrmMain>(*dm, **floor);
        main->show();
        // The window is made active so that the key clicks and focus checks below reach it.
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        users = main->findChild<TileGrid *>(QStringLiteral("GridUsers"));
        orders = main->findChild<TileGrid *>(QStringLiteral("GridOrders"));
        // The employees come from the floor's worker.
        ASSERT_TRUE(waitFor([this] { return users->tileCount() == 2; }, 5000));
    }

    // Waits until the floor has applied every punch taken and read the employees after.
    void settle()
    {
        // The floor must report that it has settled. The tiles then get up to 3000 ms to show the
        // same Status values as the database.
        ASSERT_TRUE(floor->settles());
        // This is read before the wait, so a failure message shows what the tiles held when the
        // wait began.
        const QString shown = userColumn(0, "Status") + userColumn(1, "Status");
        const QString stored = user("Jan", "Status").toString() + user("Piet", "Status").toString();
        ASSERT_TRUE(waitFor([&] { return userColumn(0, "Status") + userColumn(1, "Status") == stored; }, 3000))
            << qPrintable(shown);
    }
    QString userColumn(int row, const char *column)
    {
        // The column is looked up by name through fieldIndex, so the helper does not depend on the
        // order of the dataset's columns.
        return dm->TUsers.rowValues(row).at(dm->TUsers.fieldIndex(QString::fromLatin1(column))).toString();
    }
    // Changes Jan's name behind the terminal's back and waits until its tiles show it.
    void renameJan(const QString &name)
    {
        // The row is found by Id because the name itself is what changes. The wait ends once row 0
        // of the dataset shows the new name.
        db.sql().exec(QStringLiteral("UPDATE Users SET Naam = ? WHERE Id = ?"), {name, janId()});
        ASSERT_TRUE(waitFor([&] { return userColumn(0, "Naam") == name; }, 3000));
    }
    // Row 0 of TUsers is taken to be the first employee; renameJan depends on that.
    QVariant janId() { return dm->TUsers.rowValues(0).at(dm->TUsers.fieldIndex(QStringLiteral("Id"))); }

    void tap(TileGrid *grid, int row)
    {
        // An ASSERT in this void helper returns only from tap; a hidden grid makes the test fail,
        // but the test does not stop.
        ASSERT_TRUE(grid->isVisible());
        grid->ensureVisible(row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
    }
    void key(int k)
    {
        // The key goes to whatever has the focus, and to the main window when nothing does, as a
        // person's key press would.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : main.get(), Qt::Key(k));
    }
    template <typename W>
    W *child(QWidget *parent, const char *name)
    {
        return parent->findChild<W *>(QString::fromLatin1(name));
    }
    QVariant user(const char *name, const char *column)
    {
        // The column is placed into the query text as an identifier between backticks, while the
        // employee's name is a bound value.
        return scalar(QStringLiteral("SELECT `%1` FROM Users WHERE Naam = ?").arg(QLatin1String(column)),
                      {QString::fromLatin1(name)});
    }
    int timeLines() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).toInt(); }

    // Taps an employee's tile and answers the password window with `typed`, by OK or
    // by the scanner's Enter, or closes it; collects the text of a message box that
    // follows.
    void tapWithPassword(int row, const QString &typed, bool viaEnter, bool close = false)
    {
        // This stays null when the password window is only closed; deleting a null pointer does
        // nothing.
        QPointer<QTimer> messageWatch;
        // The arguments are captured by copy, so they are still valid when the handler runs.
        // messageWatch is captured by reference, so the delete after the tap sees the timer set
        // inside.
        whenModalOpens([=, this, &messageWatch](QWidget *keyboard) {
            if (close) {
                keyboard->close();
                return;
            }
            // This watch is armed only once the password window is up, so it catches the box that
            // follows a refused password.
            messageWatch = whenModalOpens<QMessageBox>([this](QMessageBox *box) {
                messages << box->text();
                box->accept();
            });
            auto *entry = keyboard->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            QTest::keyClicks(entry, typed);
            if (viaEnter)
                QTest::keyClick(entry, Qt::Key_Return);
            else
                QTest::mouseClick(keyboard->findChild<QAbstractButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        });
        // The handler is armed before the tap because the tap is what opens the password window.
        tap(users, row);
        // Removing the watch keeps it from answering a box in a later step of the test.
        delete messageWatch;
    }

    std::unique_ptr<TDm1> dm;
    std::unique_ptr<TestFloor> floor;
    std::unique_ptr<TFrmMain> main;
    TileGrid *users = nullptr;
    TileGrid *orders = nullptr;
    QStringList messages;
};
}

TEST_F(MainScreenTest, StartSwitchStopRestartAndStopAll)
{
    open();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tavisko "));
    EXPECT_EQ(child<QLabel>(main.get(), "lblKop")->text(), QStringLiteral("Prikmeter"));
    tap(users, 0);
    ASSERT_TRUE(orders->isVisible());
    EXPECT_EQ(child<QLabel>(main.get(), "lblKop")->text(), QStringLiteral("Jan"));
    // F1 with no project tapped starts the employee on the first project, P1.
    key(Qt::Key_F1); // the first project, untapped
    EXPECT_TRUE(users->isVisible());
    settle();
    EXPECT_EQ(user("Jan", "Projectnummer").toString(), QStringLiteral("P1"));

    tap(users, 0);
    tap(orders, 1);
    // Tapping row 1 of the orders grid moves TTijdreg to P2 before Start is pressed.
    EXPECT_EQ(dm->TTijdreg.asString(QStringLiteral("Nummer")), QStringLiteral("P2"));
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnStart"), Qt::LeftButton);
    settle();
    // Switching from P1 to P2 closes the P1 stint, which becomes the single time line.
    EXPECT_EQ(timeLines(), 1);
    EXPECT_EQ(user("Jan", "Projectnummer").toString(), QStringLiteral("P2"));

    tap(users, 0);
    tap(orders, 1);
    key(Qt::Key_F1); // the same project: a restart, no time line
    settle();
    EXPECT_EQ(timeLines(), 1);

    // The second employee starts, then the first one stops, which turns the P2 stint into the
    // second line.
    tap(users, 1);
    key(Qt::Key_F1);
    tap(users, 0);
    key(Qt::Key_F4);
    settle();
    EXPECT_EQ(timeLines(), 2);
    EXPECT_EQ(user("Jan", "Status").toString(), QStringLiteral("False"));
    EXPECT_EQ(user("Piet", "Status").toString(), QStringLiteral("True"));

    tap(users, 0);
    // Escape goes back to the employees without a punch.
    key(Qt::Key_Escape);
    EXPECT_TRUE(users->isVisible());
    const QList<QAction *> menus = main->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus.first()->text(), QStringLiteral("P&auze"));
    EXPECT_EQ(menus.last()->text(), QStringLiteral("&Parameters en Printen"));
    // The first action of the Pauze menu stops everyone still working. The second employee's stint
    // becomes the third line, and nobody is left working.
    menus.first()->menu()->actions().first()->trigger();
    settle();
    EXPECT_EQ(timeLines(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Status = 'True'")).toInt(), 0);
}

TEST_F(MainScreenTest, PasswordWindowAcceptsOnlyTheRightPassword)
{
    open(1);
    const struct {
        const char *typed;
        bool viaEnter;
        bool close;
        bool accepted;
        bool message;
    } cases[] = {
        {"a1b2", false, false, true, false},                                   // small letters match the stored capitals
        {"A1B2", true, false, true, false},                                    // scanned: the code and Enter
        {"A1B2 ", false, false, false, true},                                  // nothing is trimmed
        {"WRONG", false, false, false, true}, {"", false, true, false, false}, // closed window: nothing said
    };
    // Each case's typed text labels its failures, since the cases share one test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        tapWithPassword(0, QString::fromLatin1(c.typed), c.viaEnter, c.close);
        EXPECT_EQ(orders->isVisible(), c.accepted);
        EXPECT_EQ(messages, c.message ? QStringList{QStringLiteral("! Verkeerd paswoord...!")} : QStringList());
        // Escape goes back to the employees' screen, so the next case starts from the same place.
        key(Qt::Key_Escape);
    }
}

TEST_F(MainScreenTest, KeysAfterARefusedPasswordActOnTheTappedEmployee)
{
    // A refused password still selects the tapped employee (row 1), so F1 starts that employee on
    // P1 and F4 stops them, leaving one line.
    open(1);
    tapWithPassword(1, QStringLiteral("nope"), false);
    EXPECT_FALSE(orders->isVisible());
    key(Qt::Key_F1);
    settle();
    EXPECT_EQ(user("Piet", "Projectnummer").toString(), QStringLiteral("P1"));
    key(Qt::Key_F4);
    settle();
    EXPECT_EQ(timeLines(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Usernaam FROM Tijdreglijn")).toString(), QStringLiteral("Piet"));
}

TEST_F(MainScreenTest, ProjectGridHasRoomForEveryProject)
{
    const struct {
        int projects;
        int rows;
    } cases[] = {{0, 5}, {29, 5}, {30, 6}, {36, 7}, {40, 7}, {41, 7}, {42, 8}};
    for (const auto &c : cases)
        EXPECT_EQ(TFrmMain::projectRows(c.projects), c.rows) << c.projects;

    open(0, 40);
    const QRect employeesPlace = users->geometry();
    const int windowHeight = main->height();
    tap(users, 0);
    // 40 projects give 7 rows. The grid takes the employees' exact place, and each tile is a
    // seventh of the viewport's height.
    EXPECT_EQ(orders->rowCount(), 7);
    EXPECT_EQ(orders->geometry(), employeesPlace);
    EXPECT_EQ(orders->height(), users->height());
    EXPECT_EQ(orders->tileSize().height(), orders->viewport()->height() / 7);
    // Row 39 is P40, the last project, and it must be tappable without any scrolling.
    tap(orders, 39); // the last project is on screen without scrolling
    EXPECT_EQ(dm->TTijdreg.asString(QStringLiteral("Nummer")), QStringLiteral("P40"));
    key(Qt::Key_Escape);
    // Events are processed so the layout after Escape is done before the geometry checks.
    QApplication::processEvents();
    EXPECT_EQ(users->geometry(), employeesPlace);
    EXPECT_EQ(main->height(), windowHeight);
}

TEST_F(MainScreenTest, EnterInTheScanFieldOnlyMovesTheFocus)
{
    open();
    auto *scan = child<QLineEdit>(main.get(), "scanveld");
    // The scan field has the focus at the start. Return moves the focus to the employees' grid and
    // keeps both the text and the screen.
    EXPECT_EQ(QApplication::focusWidget(), scan);
    QTest::keyClicks(scan, QStringLiteral("4711"));
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), users);
    EXPECT_EQ(scan->text(), QStringLiteral("4711"));
    EXPECT_TRUE(users->isVisible());

    tap(users, 0);
    EXPECT_EQ(QApplication::focusWidget(), scan);
    // Tapping an employee brings the focus back to the scan field with its text selected, so the
    // next scan types over it.
    EXPECT_EQ(scan->selectedText(), QStringLiteral("4711"));
    // Shift+Return moves the focus to BtnEscape instead of the employees' grid.
    QTest::keyClick(scan, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(main.get(), "BtnEscape"));
}

TEST_F(MainScreenTest, BookedArticlesAccumulateOnTheRunningStint)
{
    open();
    tap(users, 0);
    // Not working: the article search does not open.
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnScannen"), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(orders->isVisible());
    // F1 starts the employee, so the later bookings find a running stint and the search opens.
    key(Qt::Key_F1);

    // Each booking arms the handler for the search window, taps the employee, opens the search and
    // expects to be back on the employees' screen afterwards.
    const auto book = [&](const std::function<void(QWidget *)> &inSearch) {
        whenModalOpens(inSearch);
        tap(users, 0);
        QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnScannen"), Qt::LeftButton);
        EXPECT_TRUE(users->isVisible());
        settle();
    };
    book([](QWidget *search) {
        QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("BitBtnOK")), Qt::LeftButton);
    });
    // OK with nothing chosen still books an entry: a quoted empty item, "".
    EXPECT_EQ(user("Jan", "Artikelnummer").toString(), QStringLiteral("\"\""));

    book([](QWidget *search) {
        QTest::keyClicks(search->findChild<QLineEdit *>(QStringLiteral("EditZoek")), QStringLiteral("y"));
        QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
        QTest::keyClick(search->findChild<QLineEdit *>(QStringLiteral("EditZoek")), Qt::Key_Return);
    });
    // Typing "y", picking with SpeedButton2 and pressing Return appends "1;Y8;Ring, groot" as a
    // second quoted item. The quotes keep the comma inside the description apart from the comma
    // between items.
    EXPECT_EQ(user("Jan", "Artikelnummer").toString(), QStringLiteral("\"\",\"1;Y8;Ring, groot\""));

    book([](QWidget *search) {
        QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
        QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    });
    // BitBtn1 leaves the search without booking, so the stored list is unchanged.
    EXPECT_EQ(user("Jan", "Artikelnummer").toString(), QStringLiteral("\"\",\"1;Y8;Ring, groot\""));

    tap(users, 0);
    key(Qt::Key_F4);
    settle();
    // F4 carries the list of booked items onto the time line of the stint it stops.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Artikelnummer FROM Tijdreglijn")).toString(),
              QStringLiteral("\"\",\"1;Y8;Ring, groot\""));
}

// The stint ends elsewhere, by a terminal that leaves no trace of which stint it was,
// while the article search is open: OK takes the booking, which the database then
// sets aside, untouched and listed with its reason for the office.
TEST_F(MainScreenTest, ABookingWhoseStintEndedWithoutATraceIsSetAsideForTheOffice)
{
    open();
    tap(users, 0);
    key(Qt::Key_F1);
    settle();
    tap(users, 0);
    whenModalOpens([&](QWidget *search) {
        QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
        // The row changes while the search is open, so the booking made by OK refers to a stint
        // that is no longer there.
        db.sql().exec(QStringLiteral(
            "UPDATE Users SET Status = 'False', Start = NULL, Projectnummer = '', Werkbeurt = NULL WHERE Naam = 'Jan'"));
        QTest::mouseClick(search->findChild<QAbstractButton *>(QStringLiteral("BitBtnOK")), Qt::LeftButton);
        EXPECT_FALSE(search->isVisible());
    });
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnScannen"), Qt::LeftButton);
    settle();

    // Nothing from the booking reaches the employee's row.
    EXPECT_EQ(user("Jan", "Artikelnummer").toString(), QString());
    const SqlResult aside =
        db.sql().exec(QStringLiteral("SELECT Soort, Usernaam, Artikelnummer, Reden FROM Prikken WHERE Uitkomst = 'Opzij'"));
    ASSERT_EQ(aside.rows.size(), 1);
    // The set-aside row records the kind of punch, the employee, the booking and the reason given
    // to the office.
    EXPECT_EQ(aside.rows.first(),
              (QVariantList{QStringLiteral("Boeking"), QStringLiteral("Jan"), QStringLiteral(",1;X7;Bolt"),
                            QStringLiteral("Het werk van deze boeking is niet meer te vinden.")}));
    EXPECT_TRUE(users->isVisible());
}

TEST_F(MainScreenTest, AnotherTerminalsStartAppearsWithinASecond)
{
    open();
    // This writes another terminal's start directly into the table. Within 1500 ms the dataset
    // must show P3, and the clock label must have moved off its initial "tijd".
    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'True', Start = NOW(), Projectnummer = 'P3' WHERE Naam = 'Piet'"));
    EXPECT_TRUE(waitFor(
        [&] { return dm->TUsers.rowValues(1).at(dm->TUsers.fieldIndex(QStringLiteral("Projectnummer"))).toString() == u"P3"; },
        1500));
    EXPECT_NE(child<QLabel>(main.get(), "Label3")->text(), QStringLiteral("tijd"));
}

TEST_F(MainScreenTest, QuitAsksFirst)
{
    open();
    QStringList answers;
    // The button texts are collected with their & mnemonics removed, and No is chosen, so the
    // program stays.
    whenModalOpens<QMessageBox>([&answers](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            answers << button->text().remove(u'&');
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnAfsluiten"), Qt::LeftButton);
    EXPECT_TRUE(main->isVisible());
    // Escape on the box must count as No.
    whenModalOpens<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnAfsluiten"), Qt::LeftButton);
    EXPECT_TRUE(main->isVisible()) << "Esc answers No";
    // Sorting means the order of the buttons does not matter.
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nee")}));
    whenModalOpens<QMessageBox>([this](QMessageBox *box) {
        messages << box->text();
        box->button(QMessageBox::Yes)->click();
    });
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnAfsluiten"), Qt::LeftButton);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(messages,
              QStringList{QStringLiteral(
                  "Bent je zeker om het programma af te sluiten? ! let op de gestarte tijden blijven doorlopen ")});

    // The box's own close box quits as Yes does.
    main->show();
    whenModalOpens<QMessageBox>([](QMessageBox *box) { box->close(); });
    QTest::mouseClick(child<QAbstractButton>(main.get(), "BtnAfsluiten"), Qt::LeftButton);
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainScreenTest, NoNameChangesTheWindowsSizeAndTheHeaderUsesComicNeue)
{
    open();
    const QSize size = main->size();
    auto *header = child<ElidedLabel>(main.get(), "lblKop");
    auto *quit = child<QWidget>(main.get(), "BtnAfsluiten");
    auto *clock = child<QWidget>(main.get(), "Label3");
    const struct {
        QString name;
        bool cut;
    } cases[] = {{QString(25, u'W'), true}, {QStringLiteral("Wouter Van Wassenhove-Wyn"), false}};
    // Both names are 25 characters long. The one made of all W's is too wide and ends in an
    // ellipsis (U+2026), while the mixed one fits. Neither name changes the window's size or
    // pushes BtnAfsluiten or the clock outside the window.
    for (const auto &[name, cut] : cases) {
        renameJan(name);
        tap(users, 0);
        ASSERT_TRUE(orders->isVisible());
        QApplication::processEvents();
        EXPECT_EQ(main->size(), size);
        EXPECT_EQ(header->text(), name);
        EXPECT_EQ(header->shownText().endsWith(QChar(0x2026)), cut) << qPrintable(header->shownText());
        for (QWidget *w : {quit, clock})
            EXPECT_TRUE(main->rect().contains(QRect(w->mapTo(main.get(), QPoint()), w->size()))) << qPrintable(w->objectName());
        key(Qt::Key_Escape);
    }
    // The face the header asks for is not on Debian: its look-alike, never a face
    // that fontconfig picks by chance.
    EXPECT_EQ(QFontInfo(header->font()).family(), QStringLiteral("Comic Neue"));
}

TEST_F(MainScreenTest, NamesInChineseJapaneseOrKoreanShowInTheNamedCjkFace)
{
    // The header in Comic Sans MS (its look-alike) and the tiles in the window's own
    // face: each draws the name's characters in WenQuanYi Zen Hei, the face the reports
    // print them in, and its Latin letters in its own face.
    open();
    const QStringList names = {QStringLiteral("王小明"), QStringLiteral("山田 やまだ"), QStringLiteral("김민수")};
    auto *header = child<ElidedLabel>(main.get(), "lblKop");
    // The text is laid out in a single line, and the distinct family names of its glyph runs are
    // collected in lower case.
    const auto families = [](const QFont &font, const QString &text) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Qt names a face found through a substitute in lower case.
        QStringList used;
        for (const QGlyphRun &run : layout.glyphRuns())
            if (!used.contains(run.rawFont().familyName(), Qt::CaseInsensitive))
                used.append(run.rawFont().familyName().toLower());
        return used;
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        renameJan(name);
        tap(users, 0);
        ASSERT_TRUE(orders->isVisible());
        EXPECT_EQ(header->text(), name);
        for (const QFont &font : {header->font(), users->font()})
            EXPECT_EQ(families(font, name.split(u' ').first()), QStringList{QStringLiteral("wenquanyi zen hei")})
                << font.family().toStdString();
        key(Qt::Key_Escape);
    }
    // A plain Latin name is drawn in each widget's own face, with no fallback face.
    EXPECT_EQ(families(header->font(), QStringLiteral("Jan")), QStringList{QStringLiteral("comic neue")});
    EXPECT_EQ(families(users->font(), QStringLiteral("Jan")), QStringList{QStringLiteral("dejavu sans")});
}

TEST(MainScreen, DateLabelStartsWithACapitalAndStaysShort)
{
    // For a fixed date, the label must start with a capital, contain the year and stay within 31
    // characters.
    const QString label = TFrmMain::dateLabel(QDate(2026, 9, 30));
    EXPECT_TRUE(label.at(0).isUpper());
    EXPECT_LE(label.size(), 31);
    EXPECT_TRUE(label.contains(QStringLiteral("2026")));
}
