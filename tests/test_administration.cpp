// The office side as an administrator uses it: the password prompt from the main
// screen's menu, then the administration window's tabs and settings.
#include "admin/Overviews.h"
#include "admin/Parameters.h"
#include "admin/SetAsideTab.h"
#include "app/Look.h"
#include "data/AdminPassword.h"
#include "data/Administrators.h"
#include "data/Dm.h"
#include "reports/ReportPages.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Paswoord.h"
#include "widgets/AdminPasswordDialog.h"
#include "widgets/DbGrid.h"
#include "widgets/DbNavigator.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace tavisko;

namespace {
// Fixture for the administration tests; nothing is seeded until open() is called, so each test can
// choose the stored password.
class AdministrationTest : public DbTest {
protected:
    // Applies the program's look to the application once, before any window of the suite is built.
    static void SetUpTestSuite() { applyLook(*qApp); }

    // Seeds the defaults row with the administrator password in plain text in A1_15, the password
    // check on, 3 copies and project closing for the administrator, plus two categories, two
    // projects and two employees.
    void open(const QString &adminPassword = QStringLiteral("1234"))
    {
        db.sql().exec(QStringLiteral("INSERT INTO `Default` (Naam, A1_15, Paswoordcheck, AantalWerkfiches, ProjectKlaar) "
                                     "VALUES ('Garage Peeters', ?, 1, 3, 'admin')"),
                      {adminPassword});
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage'), (2, 'Onderhoud')"));
        db.sql().exec(
            QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam) VALUES ('P1', 'Garage De Smet'), ('P2', 'Taxi Élise')"));
        db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord) VALUES ('Jan', 'A1'), ('Piet', 'B2')"));
        // The data module is made after the rows exist, so its tables hold them from their first
        // read.
        dm = std::make_unique<TDm1>(db.settings());
    }

    // Looks a named descendant up; a missing one records a non-fatal failure naming it and returns
    // null.
    template <typename T = QWidget>
    static T *child(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Matches the menu bar action by its caption, ampersand included.
    static QAction *parametersMenu(TFrmMain &main)
    {
        for (QAction *action : main.menuBar()->actions()) {
            if (action->text() == QStringLiteral("&Parameters en Printen"))
                return action;
        }
        // Reached only when no action on the menu bar has that caption.
        ADD_FAILURE() << "no menu Parameters en Printen";
        return nullptr;
    }
    // Selecting all first makes the typed text replace what the box held instead of adding to it.
    static void typeOver(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Null until open() has run.
    std::unique_ptr<TDm1> dm;
};
}

TEST_F(AdministrationTest, PromptAcceptsOnlyTheStoredPasswordExactly)
{
    // Each attempt is typed over the selected entry (nothing typed: the prefilled
    // text; an empty text: the entry erased) and confirmed with Enter.
    const struct {
        const char *name;
        QString stored;
        QList<std::optional<QString>> attempts;
        // How many attempts draw the wrong-password message; only the attempts after those count
        // towards acceptance, so the prompt is accepted when there are more attempts than wrong
        // ones.
        int wrong;
    } cases[] = {
        {"prefilled text when stored", QStringLiteral("123"), {std::nullopt}, 0},
        {"prefilled text when not stored", QStringLiteral("1234"), {std::nullopt, QStringLiteral("1234")}, 1},
        // Without a stored password nothing opens the administration, an empty entry least.
        {"no stored password", QString(), {QString()}, 1},
        {"letter case counts", QStringLiteral("ADMIN"), {QStringLiteral("admin"), QStringLiteral("ADMIN")}, 1},
        {"spaces count", QStringLiteral("ab"), {QStringLiteral(" ab"), QStringLiteral("ab ")}, 2},
        {"stored spaces", QStringLiteral(" ab "), {QStringLiteral(" ab ")}, 0},
    };
    // Opened once; every case then sets the stored password for itself.
    open();
    for (const auto &c : cases) {
        // Each case as a workshop that kept its one password in plain text, before
        // there were named administrators.
        db.sql().exec(QStringLiteral("DELETE FROM Beheerders"));
        // With no administrators and no hash, only the plain text in A1_15 can identify the
        // administrator, as in a workshop from before named administrators.
        db.sql().exec(QStringLiteral("UPDATE `Default` SET A1_15 = ?, Paswoordhash = NULL"), {c.stored});
        QStringList messages;
        // A QPointer becomes null if the watcher has already gone, and deleting a null pointer
        // does nothing.
        QPointer<QTimer> answer;
        // Arms one watcher that answers the next message box and keeps its text; it is armed again
        // after each wrong attempt while more messages are expected.
        const auto answerMessage = [&] {
            answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
                messages << box->text();
                box->accept();
            });
        };
        // The prompt checks through the real administrator lookup on the data module's connection,
        // so the case's stored password decides each attempt.
        TFormPAS prompt([this](const QString &typed) { return identifyAdministrator(dm->mySQLDatabase1, typed).has_value(); });
        const int result = useModally(prompt, [&](QWidget *w) {
            auto *entry = child<QLineEdit>(w, "Edit1");
            answerMessage();
            for (const std::optional<QString> &typed : c.attempts) {
                // An empty text is made by Backspace on the selected entry; a missing one presses
                // Enter on whatever the entry holds.
                if (typed && typed->isEmpty())
                    QTest::keyClick(entry, Qt::Key_Backspace);
                else if (typed)
                    QTest::keyClicks(entry, *typed);
                QTest::keyClick(entry, Qt::Key_Return);
                // Traced for spaces count: after " ab" one message of two is in, so the selection
                // is checked and the watcher armed again; after "ab " both are in and no watcher
                // is armed.
                if (messages.size() < c.wrong) {
                    // After a wrong password the whole entry is selected again.
                    EXPECT_EQ(entry->selectedText(), entry->text()) << c.name;
                    answerMessage();
                }
            }
            // A prompt still open after every attempt has refused them all; closing it makes
            // useModally return Rejected.
            if (w->isVisible())
                w->close();
        });
        // Removes a watcher that is still armed, for instance when the last attempt was accepted
        // and no box opened.
        delete answer;
        // Letter case counts has two attempts and one wrong, so it is accepted; spaces count has
        // two attempts and two wrong, so it is rejected.
        const bool accepted = c.attempts.size() > c.wrong;
        EXPECT_EQ(result, accepted ? QDialog::Accepted : QDialog::Rejected) << c.name;
        EXPECT_EQ(messages.size(), c.wrong) << c.name;
        for (const QString &message : messages)
            EXPECT_EQ(message, QStringLiteral("  ! VERKEERD PASWOORD !\r          Probeer opnieuw")) << c.name;
    }
}

TEST_F(AdministrationTest, EscCancelsWithoutAnyCheck)
{
    // The stored password is x and x is typed, so any check would succeed; a rejected result can
    // only come from Esc.
    open(QStringLiteral("x"));
    bool checked = false;
    // The check records whether the prompt consulted it at all.
    TFormPAS prompt([&checked](const QString &) {
        checked = true;
        return true;
    });
    QStringList messages;
    // Armed before the prompt opens, so any message box Esc might cause would be answered and
    // counted.
    const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    const int result = useModally(prompt, [](QWidget *w) {
        QTest::keyClicks(child<QLineEdit>(w, "Edit1"), QStringLiteral("x"));
        QTest::keyClick(child<QLineEdit>(w, "Edit1"), Qt::Key_Escape);
    });
    delete answer;
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(checked);
}

// A password an older version stored in plain text opens the administration once more
// and is then kept only as its hash; A1_15, where older versions look, no longer holds
// it, nor an empty text.
TEST_F(AdministrationTest, MenuOpensTheAdministrationOnlyAfterTheRightPassword)
{
    open();
    int opened = 0;
    TestFloor floor(db.settings());
    // The callback stands in for the administration window: it only counts openings.
    TFrmMain main(*dm, *floor, [&opened](QWidget *, const Administrator &) { ++opened; });
    main.show();
    QAction *menu = parametersMenu(main);
    ASSERT_TRUE(menu);
    // Wrong, right, wrong, right gives 0, 1, 1, 2 openings; the second right entry is checked
    // against the hash stored after the first, since the plain text is gone by then.
    for (const auto &[typed, expected] : {std::pair{QStringLiteral("12345"), 0},
                                          {QStringLiteral("1234"), 1},
                                          {QStringLiteral("12345"), 1},
                                          {QStringLiteral("1234"), 2}}) {
        // Armed before each trigger: inside the prompt a second watcher answers the wrong-password
        // box, and a prompt still visible after Enter has refused, so Esc closes it.
        whenModalOpens<TFormPAS>([typed](TFormPAS *prompt) {
            const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([](QMessageBox *box) { box->accept(); });
            QTest::keyClicks(child<QLineEdit>(prompt, "Edit1"), typed);
            QTest::keyClick(child<QLineEdit>(prompt, "Edit1"), Qt::Key_Return);
            delete answer;
            if (prompt->isVisible())
                QTest::keyClick(child<QLineEdit>(prompt, "Edit1"), Qt::Key_Escape);
        });
        menu->trigger();
        EXPECT_EQ(opened, expected) << qPrintable(typed);
        // Checked only while one opening has happened, right after the plain password was
        // replaced.
        if (opened == 1) {
            EXPECT_TRUE(scalar(QStringLiteral("SELECT Paswoordhash FROM `Default`")).toString().startsWith(u"$argon2id$"));
            const QString a1 = scalar(QStringLiteral("SELECT A1_15 FROM `Default`")).toString();
            // A1_15 then holds exactly 15 characters that are not the password.
            EXPECT_EQ(a1.size(), 15);
            EXPECT_NE(a1, QStringLiteral("1234"));
        }
    }
}

TEST_F(AdministrationTest, TheFirstEntryChoosesThePasswordTwiceAndStoresOnlyItsHash)
{
    // An empty stored password makes the menu ask for a new password with AdminPasswordDialog
    // instead of the prompt.
    open(QString());
    int opened = 0;
    TestFloor floor(db.settings());
    TFrmMain main(*dm, *floor, [&opened](QWidget *, const Administrator &) { ++opened; });
    main.show();
    QStringList messages;
    // All three tries run in one dialog: the first two draw a message and keep it open, the third
    // passes and closes it.
    whenModalOpens<AdminPasswordDialog>([&messages](AdminPasswordDialog *dialog) {
        // Too short, two that differ, then one that passes.
        const std::pair<const char *, const char *> tries[] = {
            {"abc12", "abc12"}, {"geheim1", "geheim2"}, {"geheim1", "geheim1"}};
        for (const auto &[first, second] : tries) {
            // Each try arms its own watcher and deletes it after the click, since the passing try
            // shows no box.
            const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
                messages << box->text();
                box->accept();
            });
            typeOver(child<QLineEdit>(dialog, "EdNieuw"), QString::fromLatin1(first));
            typeOver(child<QLineEdit>(dialog, "EdNogEens"), QString::fromLatin1(second));
            QTest::mouseClick(child<QPushButton>(dialog, "BtnOK"), Qt::LeftButton);
            delete answer;
        }
    });
    parametersMenu(main)->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Het nieuwe paswoord moet minstens 6 tekens hebben."),
                           QStringLiteral("De twee nieuwe paswoorden verschillen. Typ ze opnieuw.")}));
    const QString hash = scalar(QStringLiteral("SELECT Paswoordhash FROM `Default`")).toString();
    EXPECT_TRUE(adminPasswordHashMatches(hash, QStringLiteral("geheim1"))) << qPrintable(hash);
    // Neither an empty text, the chosen password nor NULL may be left in A1_15.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM `Default` WHERE A1_15 IN ('', 'geheim1') OR A1_15 IS NULL")).toInt(),
              0);

    // From now on the prompt asks for it.
    whenModalOpens<TFormPAS>([](TFormPAS *prompt) {
        QTest::keyClicks(child<QLineEdit>(prompt, "Edit1"), QStringLiteral("geheim1"));
        QTest::keyClick(child<QLineEdit>(prompt, "Edit1"), Qt::Key_Return);
    });
    // The second trigger meets the prompt, which now takes the chosen password.
    parametersMenu(main)->trigger();
    EXPECT_EQ(opened, 2);
}

namespace {
// The administration window open over nothing, used as the administrator does.
class ParametersTest : public AdministrationTest {
protected:
    // The window is shown and exposed before any test, so visibility checks and clicks act on a
    // mapped window.
    void SetUp() override
    {
        open();
        reports = std::make_unique<ReportPages>(*dm);
        window = std::make_unique<TFrmParameters>(*dm, *reports);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window goes in TearDown, before the fixture's data module and report pages it was built
    // on.
    void TearDown() override { window.reset(); }

    QTabWidget *tabs() { return child<QTabWidget>(window.get(), "PageControl1"); }
    void showTab(const char *name) { tabs()->setCurrentWidget(child(window.get(), name)); }
    // Reads a column from the defaults table; scalar returns the first row's value.
    QVariant stored(const char *column)
    {
        return scalar(QStringLiteral("SELECT `%1` FROM `Default`").arg(QLatin1String(column)));
    }
    void click(const char *name) { QTest::mouseClick(child<QAbstractButton>(window.get(), name), Qt::LeftButton); }
    // Same replace-the-text typing as typeOver, on a box of the window.
    void retype(const char *name, const QString &text)
    {
        auto *box = child<QLineEdit>(window.get(), name);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Each key goes where the focus is then: the first typed into a grid opens a cell's
    // editor, which takes the keys after it.
    static void typeKeys(const QString &text)
    {
        for (const QChar c : text) {
            // Each character goes as a key code; processing events after each key lets an editor
            // opened by one key take the focus before the next key arrives.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    static void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }
    // An ASSERT in a void helper ends only this helper; the test itself goes on.
    void clickNavigator(const char *navigator, NavButton button)
    {
        QAbstractButton *b = child<DbNavigator>(window.get(), navigator)->button(button);
        ASSERT_TRUE(b && b->isEnabled()) << navigator;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    std::unique_ptr<ReportPages> reports;
    std::unique_ptr<TFrmParameters> window;
};
}

TEST_F(ParametersTest, OpensOnTheProjectsTabWithTheTabsInTheirOrder)
{
    QStringList captions;
    for (int i = 0; i < tabs()->count(); ++i)
        captions << tabs()->tabText(i);
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("werk&nemers"), QStringLiteral("&categorie"), QStringLiteral("&Projecten"),
                           QStringLiteral("o&verzichten"), QStringLiteral("&default"), QStringLiteral("Artikelen"),
                           QStringLiteral("Opzij gezette prikken")}));
    // The window opens on the projects tab, not the first one.
    EXPECT_EQ(tabs()->currentWidget()->objectName(), QStringLiteral("TSProjecten"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parameters"));

    // Closed on another tab, the next opening is on the projects again.
    showTab("TabSheet1");
    // Destroying the window and building a new one on the same data module shows the current tab
    // is not kept across openings.
    window.reset();
    TFrmParameters again(*dm, *reports);
    EXPECT_EQ(again.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
              QStringLiteral("TSProjecten"));
}

TEST_F(ParametersTest, EachSettingShowsWhatIsStoredAndStoresWhatItShows)
{
    showTab("TabSheet1");
    // Edit4 shows the password check and Edit7 the number of copies, as open() stored them.
    EXPECT_EQ(child<QLineEdit>(window.get(), "Edit4")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(window.get(), "Edit7")->text(), QStringLiteral("3"));
    EXPECT_TRUE(child<QRadioButton>(window.get(), "RbAdmin")->isChecked());

    // Saving untouched changes nothing; the arrows step within 0 and 1.
    click("Button5");
    EXPECT_EQ(stored("Paswoordcheck").toInt(), 1);
    // Up at 1 leaves 1, so 1 is the upper bound of the password check.
    click("UpDown2Up");
    EXPECT_EQ(child<QLineEdit>(window.get(), "Edit4")->text(), QStringLiteral("1"));
    click("UpDown2Down");
    click("Button5");
    EXPECT_EQ(stored("Paswoordcheck").toInt(), 0);
    // Saving updates the data module's own record as well as the database.
    EXPECT_EQ(dm->TDefault.asInteger(QStringLiteral("Paswoordcheck")), 0);

    // The copies store the number the box shows after the click.
    const struct {
        const char *typed; // nullptr: leave the box as it is
        const char *arrow;
        const char *shown;
        // Each arrow click stores at once without a save button; for example 9 typed then down
        // shows and stores 8, and 100 typed then up stays 100, the top.
        int stored;
    } copies[] = {{nullptr, "UpDown1Up", "4", 4},
                  {nullptr, "UpDown1Up", "5", 5},
                  {"9", "UpDown1Down", "8", 8},
                  {"100", "UpDown1Up", "100", 100},
                  {"0", "UpDown1Down", "0", 0}};
    for (const auto &c : copies) {
        if (c.typed)
            retype("Edit7", QString::fromLatin1(c.typed));
        click(c.arrow);
        EXPECT_EQ(child<QLineEdit>(window.get(), "Edit7")->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(stored("AantalWerkfiches").toInt(), c.stored) << c.shown;
    }
    // A box that shows no number says so and leaves the record as stored.
    QStringList messages;
    const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    // "twee" is not a whole number, so the arrow click shows the message instead of storing.
    retype("Edit7", QStringLiteral("twee"));
    click("UpDown1Up");
    delete answer;
    EXPECT_EQ(messages, QStringList{QStringLiteral("Het aantal copies moet een geheel getal zijn.")});
    EXPECT_EQ(dm->TDefault.state(), TableDataset::State::Browse);
    // Still 0 from the last row of the table above, so nothing of the failed click reached the
    // record.
    EXPECT_EQ(stored("AantalWerkfiches").toInt(), 0);

    // Each radio button stores its value the moment it is clicked.
    click("RbUser");
    EXPECT_EQ(stored("ProjectKlaar").toString(), QStringLiteral("user"));
    click("RbAdmin");
    EXPECT_EQ(stored("ProjectKlaar").toString(), QStringLiteral("admin"));
}

// "Paswoord wijzigen" takes the signed-in administrator's current password before the
// new one, typed twice; only the new one's hash is stored, and the field older
// versions read shows nothing readable.
TEST_F(ParametersTest, ThePasswordIsChangedOnTheDefaultsTabAfterTheCurrentOne)
{
    // The workshop's password of before makes the first administrator, who changes it.
    window->signIn(*identifyAdministrator(dm->mySQLDatabase1, QStringLiteral("1234")));
    showTab("TabSheet1");
    // The stored password field on the defaults tab shows only masked characters.
    EXPECT_EQ(child<QLineEdit>(window.get(), "DBEdit3")->echoMode(), QLineEdit::Password);
    QStringList messages;
    // Returns a fresh watcher that answers the next box and keeps its text.
    const auto answerMessages = [&messages] {
        return whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
            messages << box->text();
            box->accept();
        });
    };
    QPointer<QTimer> saved;
    whenModalOpens<AdminPasswordDialog>([&](AdminPasswordDialog *dialog) {
        // The wrong current password draws a message and leaves the dialog open; the right one
        // passes and the dialog closes.
        for (const char *current : {"12345", "1234"}) {
            const QPointer<QTimer> answer = answerMessages();
            typeOver(child<QLineEdit>(dialog, "EdHuidig"), QString::fromLatin1(current));
            typeOver(child<QLineEdit>(dialog, "EdNieuw"), QStringLiteral("nieuw12"));
            typeOver(child<QLineEdit>(dialog, "EdNogEens"), QStringLiteral("nieuw12"));
            QTest::mouseClick(child<QPushButton>(dialog, "BtnOK"), Qt::LeftButton);
            delete answer;
        }
        // The dialog has closed: the tab says the new password is kept.
        saved = answerMessages();
    });
    // The click opens the dialog; the watcher armed at its end catches the saved message the tab
    // shows once the dialog has closed.
    click("BtnPaswoordWijzigen");
    delete saved;
    EXPECT_EQ(
        messages,
        (QStringList{QStringLiteral("Het huidige paswoord klopt niet."), QStringLiteral("Het nieuwe paswoord is bewaard.")}));
    EXPECT_TRUE(adminPasswordHashMatches(stored("Paswoordhash").toString(), QStringLiteral("nieuw12")));
    // The administrator made from the workshop's old password is named Beheerder, and the old
    // password no longer identifies anyone.
    EXPECT_EQ(identifyAdministrator(dm->mySQLDatabase1, QStringLiteral("nieuw12"))->name, QStringLiteral("Beheerder"));
    EXPECT_FALSE(identifyAdministrator(dm->mySQLDatabase1, QStringLiteral("1234")));
}

TEST_F(ParametersTest, LeavingTheProjectsTabSavesTheProjectAndTheEmployeesTabWarns)
{
    // DBEdit9 shows the current project's customer name, P1's at opening.
    retype("DBEdit9", QStringLiteral("Garage Claes"));
    // Leaving the tab posts the edit: the name is stored and the dataset is back in Browse.
    showTab("TSCategorie");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Klantnaam FROM Tijdreg WHERE Nummer = 'P1'")).toString(),
              QStringLiteral("Garage Claes"));
    EXPECT_EQ(dm->TTijdreg.state(), TableDataset::State::Browse);

    showTab("TSUsers");
    // The employees' dataset is put in edit directly, as a change in its grid would.
    dm->TKopieUsers.edit();
    QStringList messages;
    const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    // The switch still happens, with a warning, and the employees' edit stays pending.
    showTab("TabSheet1");
    delete answer;
    EXPECT_EQ(messages, QStringList{QStringLiteral("Bevestig of annuleer Uw wijzigingen in het tabblad medewerkers.")});
    EXPECT_EQ(tabs()->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    EXPECT_EQ(dm->TKopieUsers.state(), TableDataset::State::Edit);
    // Cancelled so the pending edit does not reach TearDown.
    dm->TKopieUsers.cancel();
}

TEST_F(ParametersTest, GeneratedPasswordShowsInTheEmployeesGrid)
{
    showTab("TSUsers");
    // The generated password goes to the current employee, Jan, and is stored at once; afterwards
    // the grid is disabled.
    click("GenereerPaswoord");
    const QString password = dm->TKopieUsers.asString(QStringLiteral("Paswoord"));
    EXPECT_EQ(password.size(), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Paswoord FROM Users WHERE Naam = 'Jan'")).toString(), password);
    EXPECT_FALSE(child(window.get(), "DBGrid1")->isEnabled());
}

TEST_F(ParametersTest, ClosingSavesWhatTheGridsStillHoldPending)
{
    // A part inserted behind the data module's back; the refresh makes the articles dataset hold
    // it.
    db.sql().exec(QStringLiteral("INSERT INTO parts (nummer, omschrijving) VALUES ('X7', 'Bolt')"));
    dm->TArtikelen.refresh();
    showTab("TSCategorie");
    auto *grid = child<DbGrid>(window.get(), "DBGrid2");
    // Row 1, column 1 is the second category's name cell, category 2 as the check below confirms.
    const QModelIndex cell = grid->model()->index(1, 1);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // Each key goes where the focus is then: the first opens the cell's editor.
    for (const QChar c : QStringLiteral("Spuitwerk")) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCoreApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Return leaves the grid's dataset in Edit, the change not yet posted.
    ASSERT_EQ(dm->TKopieCategorie.state(), TableDataset::State::Edit);
    // The articles dataset is changed directly, so two datasets hold unposted changes when the
    // window closes.
    dm->TArtikelen.edit();
    dm->TArtikelen.setValue(QStringLiteral("omschrijving"), QStringLiteral("Bout M8"));

    // Esc does not close the window, which has no cancel button.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // BitBtn1 closes the window and posts both pending changes.
    click("BitBtn1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Categorie FROM Categorie WHERE Id = 2")).toString(), QStringLiteral("Spuitwerk"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT omschrijving FROM parts")).toString(), QStringLiteral("Bout M8"));
    // The article search of the floor can move the articles again.
    EXPECT_EQ(dm->TArtikelen.state(), TableDataset::State::Browse);
}

TEST_F(ParametersTest, OverviewsListAPeriodWithItsTotalOnlyAfterACalendarClosed)
{
    showTab("TSPrinten");
    // A fresh window has no period, whatever date the pickers show.
    const struct {
        const char *choice; // the checked order choice, or nullptr for the other buttons
        const char *button;
        const char *message;
    } guards[] = {
        {nullptr, "BtnSelekteerDag", "Selekteer minstens een begintijd ...."},
        {nullptr, "BtnSelekteerUser", "Selekteer minstens een begintijd ...."},
        {"RadioButton2", "BtnZoekProject", "Selekteer minstens een begintijd ...."},
        {"RadioButton4", "BtnZoekProject", "Selekteer eerst een periode ...."},
    };
    // Before any period the list buttons refuse; with RadioButton4 the project search asks for a
    // period instead of a begin time.
    for (const auto &g : guards) {
        if (g.choice)
            child<QRadioButton>(window.get(), g.choice)->setChecked(true);
        QStringList messages;
        const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            messages << box->text();
            box->accept();
        });
        click(g.button);
        delete answer;
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(g.message)}) << g.button;
    }
    EXPECT_EQ(window->Lijstsoort(), 1); // the period list sets its kind before its guard

    // Three lines fall on 1 March, 0.5, 0.5 and 0.25 hours, and one of 8 hours on 2 March.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, UserID, Usernaam, Start, Stop, Tijd, Tijd2) VALUES "
                                 "('P1', 1, 'Jan', '2026-03-01 00:00:00', '2026-03-01 00:30:00', 1800, 0.5), "
                                 "('P1', 1, 'Jan', '2026-03-01 10:00:00', '2026-03-01 10:30:00', 1800, 0.5), "
                                 "('P2', 2, 'Piet', '2026-03-01 11:00:00', '2026-03-01 11:15:00', 900, 0.25), "
                                 "('P2', 2, 'Piet', '2026-03-02 00:00:00', '2026-03-02 08:00:00', 28800, 8)"));
    auto *begin = child<QDateEdit>(window.get(), "DateTimePicker1");
    // Setting the date from code does not go through the calendar, so no period is made.
    begin->setDate(QDate(2026, 3, 1));
    QStringList stillNoPeriod;
    const QPointer<QTimer> answerAgain = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        stillNoPeriod << box->text();
        box->accept();
    });
    click("BtnSelekteerDag");
    delete answerAgain;
    EXPECT_EQ(stillNoPeriod.size(), 1) << "a date not chosen in the calendar sets no period";
    // The calendar closed with Esc: the picker's date is the period all the same.
    auto *end = child<QDateEdit>(window.get(), "DateTimePicker2");
    // The calendar opens on a click on the picker's arrow, at its right end.
    const auto openCalendar = [begin] {
        // Six pixels from the right edge lands on the picker's drop-down arrow.
        QTest::mouseClick(begin, Qt::LeftButton, {}, QPoint(begin->width() - 6, begin->height() / 2));
    };
    openCalendar();
    QWidget *calendar = begin->calendarWidget()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    QTest::keyClick(begin->calendarWidget(), Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    // Esc closed the calendar, yet the end picker took the begin date, 1 March.
    EXPECT_EQ(end->date(), QDate(2026, 3, 1));
    // A date picked in the calendar closes it and makes the period.
    openCalendar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    // Emitting clicked stands in for a mouse click on that day in the calendar.
    emit begin->calendarWidget()->clicked(QDate(2026, 3, 2));
    EXPECT_FALSE(calendar->isVisible());
    // Picking 2 March copies it to the end picker; picking 1 March afterwards brings it back to 1
    // March.
    EXPECT_EQ(end->date(), QDate(2026, 3, 2));
    openCalendar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    emit begin->calendarWidget()->clicked(QDate(2026, 3, 1));
    EXPECT_EQ(end->date(), QDate(2026, 3, 1));
    click("BtnSelekteerDag");
    // The 1 March period lists three lines, and the total 0.5 + 0.5 + 0.25 shows as 1,25 with a
    // decimal comma.
    EXPECT_EQ(dm->QPrinten.rowCount(), 3);
    EXPECT_EQ(child<QLineEdit>(window.get(), "Edit3")->text(), QStringLiteral("1,25"));
    EXPECT_EQ(child<DbGrid>(window.get(), "DBGrid5")->model()->headerData(6, Qt::Horizontal).toString(),
              QStringLiteral("Omschr1"));

    // The preview opens over the list with the titles of the period list.
    whenModalOpens([](QWidget *preview) { preview->close(); });
    click("BitBtnPrint");
    EXPECT_EQ(reports->QuickReportPrint.title2(), QStringLiteral(" Voor alle werknemers "));

    // Her&bereken has nothing to total on an empty list.
    child<QLineEdit>(window.get(), "EditZoekOrder")->setText(QStringLiteral("GEEN"));
    child<QRadioButton>(window.get(), "RadioButton1")->setChecked(true);
    click("BtnZoekProject");
    EXPECT_EQ(child<QLineEdit>(window.get(), "Edit3")->text(), QStringLiteral("0"));
    QStringList messages;
    const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    click("BtnBereken");
    delete answer;
    EXPECT_EQ(messages, QStringList{QStringLiteral("Geen lijnen om te berekenen. ")});
}

// Another office PC deletes the record this one is changing: the save says so and the
// screen shows what is stored, for a category changed in its grid, a project in its
// form and the defaults' settings.
TEST_F(ParametersTest, SavingARecordAnotherPcDeletedSaysSoAndShowsWhatIsStored)
{
    showTab("TSCategorie");
    auto *grid = child<DbGrid>(window.get(), "DBGrid2");
    // Opens the editor on the first row's name cell, category 1, Montage.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    typeKeys(QStringLiteral("Spuitwerk"));
    press(Qt::Key_Return);
    // The row is deleted behind the window after the edit but before it is posted; moving down
    // posts it.
    db.sql().exec(QStringLiteral("DELETE FROM Categorie WHERE Id = 1"));
    EXPECT_EQ(messageBoxesDuring([] { press(Qt::Key_Down); }), QStringList{QStringLiteral("Dit record bestaat niet meer.")});
    EXPECT_EQ(dm->TKopieCategorie.state(), TableDataset::State::Browse);
    // After the refusal the grid is read again and shows only the category still stored.
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("Onderhoud"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toInt(), 1);

    showTab("TSProjecten");
    retype("DBEdit9", QStringLiteral("Garage Claes"));
    // Same for a project: edited in its form, deleted elsewhere, then posted with the navigator.
    db.sql().exec(QStringLiteral("DELETE FROM Tijdreg WHERE Nummer = 'P1'"));
    EXPECT_EQ(messageBoxesDuring([this] { clickNavigator("DBNavigator6", NavButton::Post); }),
              QStringList{QStringLiteral("Dit record bestaat niet meer.")});
    EXPECT_EQ(dm->TTijdreg.state(), TableDataset::State::Browse);
    // The form moves on to P2, the project still stored, rather than showing the deleted one.
    EXPECT_EQ(child<QLineEdit>(window.get(), "DBEdit7")->text(), QStringLiteral("P2"));
    EXPECT_EQ(child<QLineEdit>(window.get(), "DBEdit9")->text(), QStringLiteral("Taxi Élise"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreg WHERE Klantnaam = 'Garage Claes'")).toInt(), 0);

    // The settings' own saves, which let other failures pass in silence.
    showTab("TabSheet1");
    const struct {
        const char *name;
        std::function<void()> save;
    } settings[] = {
        {"password check",
         [this] {
             click("UpDown2Down");
             click("Button5");
         }},
        {"who may close a project", [this] { click("RbUser"); }},
    };
    for (const auto &setting : settings) {
        SCOPED_TRACE(setting.name);
        // Each round adds a fresh defaults row, moves the data module to it and deletes it behind
        // the window, so the setting's save targets a missing record; a single row afterwards
        // means the original is still shown.
        db.sql().exec(
            QStringLiteral("INSERT INTO `Default` (Naam, Paswoordcheck, ProjectKlaar) VALUES ('Garage Peeters', 1, 'admin')"));
        dm->TDefault.refresh();
        dm->TDefault.last();
        db.sql().exec(QStringLiteral("DELETE FROM `Default` WHERE Id = ?"), {dm->TDefault.currentKey()});
        EXPECT_EQ(messageBoxesDuring(setting.save), QStringList{QStringLiteral("Dit record bestaat niet meer.")});
        EXPECT_EQ(dm->TDefault.state(), TableDataset::State::Browse);
        EXPECT_EQ(dm->TDefault.rowCount(), 1);
    }
}

// A project or category that time lines or a working employee use, and the defaults
// record, stay; what nothing uses goes after the question.
TEST_F(ParametersTest, WhatIsStillInUseAndTheDefaultsAreNotDeleted)
{
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (3, 'Spuitwerk')"));
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam) VALUES ('P3', 'Bakkerij')"));
    // MariaDB's sequence table seq_1_to_250 gives 250 one-hour lines for P1 in category 1, one per
    // day.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam, Start, Stop, Tijd, Tijd2) "
                                 "SELECT 'P1', 1, 1, 'Jan', '2026-03-02 08:00:00' + INTERVAL seq DAY, "
                                 "'2026-03-02 09:00:00' + INTERVAL seq DAY, 3600, 1 FROM seq_1_to_250"));
    // Piet works now, on P2 in category 2; Jan stopped, and his record still names P3
    // and category 3, as a stop leaves the category.
    db.sql().exec(
        QStringLiteral("UPDATE Users SET Status = 'True', Start = '2026-03-02 08:00:00', Projectnummer = 'P2', CatId = 2 "
                       "WHERE Naam = 'Piet'"));
    // Jan's record still names P3 and category 3, but with his status False they do not block a
    // deletion.
    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Projectnummer = 'P3', CatId = 3 WHERE Naam = 'Jan'"));
    // Refreshed so both datasets show the rows inserted behind them.
    dm->TKopieCategorie.refresh();
    dm->TTijdreg.refresh();

    const struct {
        const char *tab;
        const char *navigator;
        TableDataset *dataset;
        const char *keyField;
        QVariant key;
        // A null refusal means only the delete question is expected; for example three projects
        // remain after the refusals for P1 and P2, and two once P3 goes.
        const char *refusal; // nullptr: asked, and deleted on Yes
        const char *count;
        int left;
    } cases[] = {
        {"TSProjecten", "DBNavigator6", &dm->TTijdreg, "Nummer", QStringLiteral("P1"),
         "Project P1 kan niet verwijderd worden:\n250 tijdlijnen horen bij dit project.", "SELECT COUNT(*) FROM Tijdreg", 3},
        {"TSProjecten", "DBNavigator6", &dm->TTijdreg, "Nummer", QStringLiteral("P2"),
         "Project P2 kan niet verwijderd worden:\nPiet werkt nu aan dit project.", "SELECT COUNT(*) FROM Tijdreg", 3},
        {"TSProjecten", "DBNavigator6", &dm->TTijdreg, "Nummer", QStringLiteral("P3"), nullptr, "SELECT COUNT(*) FROM Tijdreg",
         2},
        {"TSCategorie", "DBNavigator2", &dm->TKopieCategorie, "Id", 1,
         "Categorie 1 (Montage) kan niet verwijderd worden:\n250 tijdlijnen horen bij deze categorie.",
         "SELECT COUNT(*) FROM Categorie", 3},
        {"TSCategorie", "DBNavigator2", &dm->TKopieCategorie, "Id", 2,
         "Categorie 2 (Onderhoud) kan niet verwijderd worden:\nPiet werkt nu in deze categorie.",
         "SELECT COUNT(*) FROM Categorie", 3},
        {"TSCategorie", "DBNavigator2", &dm->TKopieCategorie, "Id", 3, nullptr, "SELECT COUNT(*) FROM Categorie", 2},
        {"TabSheet1", "DBNavigator5", &dm->TDefault, "Id", dm->TDefault.currentKey(),
         "De standaardgegevens kunnen niet verwijderd worden: het programma heeft ze nodig.", "SELECT COUNT(*) FROM `Default`",
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        showTab(c.tab);
        // The dataset is moved to the record first, since the navigator deletes the current one.
        ASSERT_TRUE(c.dataset->locate(QString::fromLatin1(c.keyField), c.key));
        const QStringList boxes = messageBoxesDuring([&] { clickNavigator(c.navigator, NavButton::Delete); });
        if (c.refusal)
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.refusal)});
        else
            EXPECT_EQ(boxes, QStringList{QStringLiteral("Record verwijderen?")});
        EXPECT_EQ(scalar(QString::fromLatin1(c.count)).toInt(), c.left);
    }
    // The project's lines read as before in its list.
    openList(dm->QPrinten, listQuery(3, {.order = QStringLiteral("P1")}));
    EXPECT_EQ(dm->QPrinten.rowCount(), 250);
    EXPECT_EQ(dm->QPrinten.asInteger(QStringLiteral("CatID")), 1);
}

// The calendar's own typing of dates reads this locale's dates wrongly: typed digits are
// ignored, Enter takes the date the calendar shows, and no Enter in a period picker
// closes the window.
TEST_F(ParametersTest, DateTypedIntoAnOpenPeriodCalendarIsIgnoredAndEnterKeepsTheWindowOpen)
{
    showTab("TSPrinten");
    const struct {
        const char *picker;
        QDate shown;
        const char *bound;
        const char *boundText;
    } cases[] = {
        {"DateTimePicker1", QDate(2026, 3, 5), "Edit1", "2026-03-05"},
        {"DateTimePicker2", QDate(2026, 3, 9), "Edit2", "2026-03-09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picker);
        auto *picker = child<QDateEdit>(window.get(), c.picker);
        // The bound edit shows the picker's date as year-month-day once it is set.
        picker->setDate(c.shown);
        // The calendar opens on a click on the picker's arrow, at its right end.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QWidget *calendar = picker->calendarWidget()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
        // The typed digits would be another date; the picker keeps the one the calendar showed.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15032026"));
        // Enter closes the calendar on the shown date.
        press(Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(picker->date(), c.shown);
        EXPECT_EQ(child<QLineEdit>(window.get(), c.bound)->text(), QString::fromLatin1(c.boundText));
        // Neither Return nor Enter on the picker afterwards closes the window.
        press(Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        press(Qt::Key_Enter);
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(child<QLineEdit>(window.get(), "Edit1")->text(), QStringLiteral("2026-03-05"));
}

TEST_F(ParametersTest, ExportWithoutAListSaysSoAndAFileNameGetsItsCsvSuffix)
{
    showTab("TSPrinten");
    // A file dialog opening before any list fails the test and is rejected.
    QPointer<QTimer> noDialog = whenModalOpens<QFileDialog>([](QFileDialog *dialog) {
        ADD_FAILURE() << "a file was asked for without a list";
        dialog->reject();
    });
    EXPECT_EQ(messageBoxesDuring([this] { click("BtnExporteren"); }),
              QStringList{QStringLiteral("Er is nog geen lijst gemaakt om te exporteren.")});
    delete noDialog;

    // One line for P1 without a stop time, enough to make a list.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, UserID, Usernaam, Start, Tijd) "
                                 "VALUES ('P1', 1, 'Jan', '2026-03-01 08:00:00', 1800)"));
    child<QLineEdit>(window.get(), "EditZoekOrder")->setText(QStringLiteral("P1"));
    click("BtnZoekProject");
    QTemporaryDir folder;
    // The name is typed without a suffix; the file must appear with .csv added.
    const QString typed = folder.filePath(QStringLiteral("lijst"));
    const QString saved = typed + QStringLiteral(".csv");
    const auto exportAs = [&] {
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        return messageBoxesDuring([this] { click("BtnExporteren"); });
    };
    // The first export shows no box, writes under the .csv name and nothing under the typed one.
    EXPECT_EQ(exportAs(), QStringList());
    EXPECT_FALSE(QFile::exists(typed));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fields are separated by semicolons.
    EXPECT_TRUE(file.readAll().contains("P1;Jan;2026-03-01 08:00:00"));
    file.close();

    // The name that got its suffix is asked about as any other that is taken.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("eigen");
    file.close();
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QStringList asked;
    QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        asked << box->text();
        // Answering No must leave the file's own content in place.
        box->button(QMessageBox::No)->click();
    });
    click("BtnExporteren");
    delete answer;
    EXPECT_EQ(asked, QStringList{QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(saved)});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("eigen"));
    // The export run through messageBoxesDuring asks the same question and then replaces the file
    // with the list.
    EXPECT_EQ(exportAs(), QStringList{QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(saved)});
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("P1;Jan;"));
}

// The punches the floor set aside, and only those, newest press first: read whenever the
// tab is shown and again on "Vernieuwen", through the index, however many punches were
// applied.
TEST_F(ParametersTest, SetAsidePunchesTabListsOnlyTheSetAsideOnesNewestFirst)
{
    // Rows as VALUES or a SELECT of every column.
    const auto punches = [this](const QString &rows) {
        // The column list is fixed; each row given must supply all twelve values, either as VALUES
        // or as a SELECT.
        db.sql().exec(QStringLiteral("INSERT INTO Prikken (Id, Soort, UserID, Usernaam, Gedrukt, GedruktOffset, Projectnummer, "
                                     "Artikelnummer, Uitkomst, Reden, Verwerkt, Terminal) ")
                      + rows);
    };
    auto *grid = child<DbGrid>(window.get(), "DBGridOpzij");
    auto *none = child<QLabel>(window.get(), "LblGeenOpzij");
    // Reads every cell of the grid as display text, row by row.
    const auto listed = [grid] {
        QList<QStringList> rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                cells << grid->model()->index(row, column).data().toString();
            rows << cells;
        }
        return rows;
    };

    showTab("TSOpzij");
    EXPECT_EQ(tabs()->tabText(tabs()->currentIndex()), QStringLiteral("Opzij gezette prikken"));
    // With no set-aside punches the label shows and the grid is hidden.
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(none->text(), QStringLiteral("Geen opzij gezette prikken."));

    // The applied punch is the newest press of all.
    showTab("TSPrinten");
    punches(QStringLiteral(
        "VALUES ('a1', 'Stop', 1, 'Jan', '2026-03-02 09:15:00', 3600, 'P1', NULL, 'Opzij', 'Intussen elders gestopt.', "
        "'2026-03-02 10:02:00', 'Werkplaats'), "
        "('a2', 'Boeking', 2, 'Piet', '2026-03-02 11:40:07', 3600, NULL, '2;X7;Bolt', 'Opzij', 'Geboekt zonder lopend werk.', "
        "'2026-03-02 11:40:08', 'Magazijn'), "
        "('v1', 'Start', 1, 'Jan', '2026-03-02 12:00:00', 3600, 'P2', NULL, 'Verwerkt', '', '2026-03-02 12:00:01', 'Werkplaats')"));
    showTab("TSOpzij");
    EXPECT_FALSE(none->isVisible());
    ASSERT_TRUE(grid->isVisible());
    // Piet's booking, pressed at 11:40:07, is newer than Jan's stop at 09:15, so it comes first;
    // the applied punch v1 is newer still but not listed.
    const QStringList piet{QStringLiteral("2/03/2026 11:40:07"),
                           QStringLiteral("Piet"),
                           QStringLiteral("Boeking"),
                           QString(),
                           QStringLiteral("2;X7;Bolt"),
                           QStringLiteral("Geboekt zonder lopend werk."),
                           QStringLiteral("Magazijn")};
    const QStringList jan{QStringLiteral("2/03/2026 09:15:00"),
                          QStringLiteral("Jan"),
                          QStringLiteral("Stop"),
                          QStringLiteral("P1"),
                          QString(),
                          QStringLiteral("Intussen elders gestopt."),
                          QStringLiteral("Werkplaats")};
    EXPECT_EQ(listed(), (QList<QStringList>{piet, jan}));
    QStringList titles;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        titles << grid->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(
        titles,
        (QStringList{QStringLiteral("Gedrukt"), QStringLiteral("Werknemer"), QStringLiteral("Soort"), QStringLiteral("Project"),
                     QStringLiteral("Artikelen"), QStringLiteral("Reden"), QStringLiteral("Terminal")}));
    const auto accessibleName = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(accessibleName(child(window.get(), "BtnVernieuwen")), QStringLiteral("Vernieuwen"));
    EXPECT_EQ(accessibleName(grid), QStringLiteral("Opzij gezette prikken"));

    // A long history of applied punches: the list still reads only the set-aside ones.
    punches(
        QStringLiteral("SELECT CONCAT('h', seq), 'Start', 1, 'Jan', '2025-01-01 07:00:00' + INTERVAL seq MINUTE, 3600, 'P1', "
                       "NULL, 'Verwerkt', '', '2025-01-01 07:00:00' + INTERVAL seq MINUTE, 'Werkplaats' FROM seq_1_to_20000"));
    // ANALYZE refreshes the table's statistics so EXPLAIN plans for the 20000 new rows.
    db.sql().exec(QStringLiteral("ANALYZE TABLE Prikken"));
    // The plan of the tab's own query: one table read through Prikken_Uitkomst, under 100 rows
    // examined and no filesort, so the index also gives the order.
    const SqlResult plan = db.sql().read(QStringLiteral("EXPLAIN ") + setAsideSql().join(u'\n'));
    ASSERT_EQ(plan.rows.size(), 1);
    const auto planned = [&plan](const char *column) {
        return plan.rows.first().at(plan.columns.indexOf(QLatin1String(column)));
    };
    EXPECT_EQ(planned("key").toString(), QStringLiteral("Prikken_Uitkomst"));
    EXPECT_LT(planned("rows").toInt(), 100);
    EXPECT_FALSE(planned("Extra").toString().contains(QStringLiteral("filesort")));

    punches(QStringLiteral("VALUES ('a3', 'Start', 1, 'Jan', '2026-03-02 13:05:00', 3600, 'P2', NULL, 'Opzij', "
                           "'Intussen elders gestart om 2/03/2026 13:00:00.', '2026-03-02 13:05:01', 'Werkplaats')"));
    // The new set-aside punch is not listed until Vernieuwen reads again.
    EXPECT_EQ(listed().size(), 2);
    click("BtnVernieuwen");
    const QList<QStringList> refreshed = listed();
    ASSERT_EQ(refreshed.size(), 3);
    // The new punch, pressed at 13:05, heads the list ahead of the two before.
    EXPECT_EQ(refreshed.first().first(), QStringLiteral("2/03/2026 13:05:00"));
    EXPECT_EQ(refreshed.first().at(5), QStringLiteral("Intussen elders gestart om 2/03/2026 13:00:00."));
    EXPECT_EQ(refreshed.mid(1), (QList<QStringList>{piet, jan}));

    // A failed read says why, and does not say that nothing was set aside.
    db.sql().exec(QStringLiteral("DROP TABLE Prikken"));
    // With the table dropped, Vernieuwen's read fails and shows one box naming the table.
    const QStringList boxes = messageBoxesDuring([this] { click("BtnVernieuwen"); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Prikken"))) << qPrintable(boxes.first());
    // A failed read keeps the no-punches label hidden, so it never claims that nothing was set
    // aside.
    EXPECT_FALSE(none->isVisible());
}
