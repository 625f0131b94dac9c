// The office's named administrators: each signs in with a password of his own at the
// one prompt, and the history of the time lines names whoever changed a line.
#include "admin/Parameters.h"
#include "app/Look.h"
#include "data/AdminPassword.h"
#include "data/Administrators.h"
#include "data/Dm.h"
#include "db/Database.h"
#include "reports/ReportPages.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Paswoord.h"
#include "widgets/AdminPasswordDialog.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace tavisko;

namespace {

// Fixture for the administrator functions. Each test starts from a database with exactly one
// defaults record. The helpers turn results into plain strings, so expectations compare lists of
// names rather than records.
class AdministratorsTest : public DbTest {
protected:
    void SetUp() override
    {
        // Tests that need a workshop with no defaults record delete this row themselves. The
        // older-version checks and the retention tests read this row back.
        db.sql().exec(QStringLiteral("INSERT INTO `Default` (Naam, Paswoordcheck, AantalWerkfiches, ProjectKlaar) "
                                     "VALUES ('Garage Peeters', 0, 1, 'admin')"));
    }

    int add(const QString &name, const QString &password)
    {
        // A refused write fails the test without stopping it, and the name is printed with the
        // failure.
        const AdministratorWrite written = addAdministrator(db.sql(), name, password);
        EXPECT_EQ(written.refused, QString()) << qPrintable(name);
        // Tests use this id for later writes, such as retiring this administrator or changing his
        // password.
        return written.administrator.id;
    }
    // "(niemand)" stands for no match. A wrong, empty or retired password then compares as an
    // ordinary string.
    QString signedIn(const QString &typed)
    {
        // This is the same lookup the menu's prompt relies on. In the third test it also creates
        // the first administrator from a password stored before named administrators existed.
        const std::optional<Administrator> who = identifyAdministrator(db.sql(), typed);
        return who ? who->name : QStringLiteral("(niemand)");
    }
    // The expected lists below depend on the order administrators() returns. Those in service come
    // first, sorted by name, and those out of service come after them.
    QStringList listed()
    {
        QStringList rows;
        // " (uit)" marks one out of service. A new administrator can then share the name of one
        // who left and still be told apart.
        for (const Administrator &a : administrators(db.sql()))
            rows << a.name + (a.inService() ? QString() : QStringLiteral(" (uit)"));
        return rows;
    }
    // Whether an older version of the program, which reads one password from the
    // defaults record, opens with `typed`.
    bool olderVersionOpensWith(const QString &typed)
    {
        // The plain column A1_15 is read as well as the hash. An older version accepts either one,
        // so this function is true if the hash matches or the plain text equals the entry exactly.
        const QString a1 = scalar(QStringLiteral("SELECT A1_15 FROM `Default`")).toString();
        return adminPasswordHashMatches(scalar(QStringLiteral("SELECT Paswoordhash FROM `Default`")).toString(), typed)
            || a1 == typed;
    }
};

TEST_F(AdministratorsTest, WritesKeepNamesAndPasswordsOfThoseInServiceApart)
{
    // Marie is added before Jan, so she is the one longest in service until she leaves.
    const int marie = add(QStringLiteral("Marie"), QStringLiteral("marie1"));
    const int jan = add(QStringLiteral("Jan"), QStringLiteral("jan123"));
    // The "added" case fills this in. Later cases capture it by reference, so they only see the
    // real id because the array runs in order.
    int piet = 0;

    // `%1` is filled with the stored spelling of the name. Typing " MARIE " is refused with
    // "Marie", and "jan" with "Jan".
    const QString nameTaken = QStringLiteral("Er is al een beheerder met de naam %1. Kies een andere naam.");
    const QString passwordTaken = QStringLiteral("Dit paswoord is al van een andere beheerder. Kies een ander.");
    // In order: each write acts on what the ones before it left.
    const struct {
        const char *what;
        std::function<AdministratorWrite()> write;
        QString refused;
    } cases[] = {
        {"no name", [&] { return addAdministrator(db.sql(), QStringLiteral("   "), QStringLiteral("piet12")); },
         QStringLiteral("Geef de naam van de beheerder.")},
        {"name too long", [&] { return addAdministrator(db.sql(), QString(51, u'x'), QStringLiteral("piet12")); },
         QStringLiteral("Een naam heeft ten hoogste 50 tekens.")},
        {"password too short", [&] { return addAdministrator(db.sql(), QStringLiteral("Piet"), QStringLiteral("piet1")); },
         QStringLiteral("Het nieuwe paswoord moet minstens 6 tekens hebben.")},
        // The server compares names: letter case and blanks around make no other one.
        {"name of one in service",
         [&] { return addAdministrator(db.sql(), QStringLiteral(" MARIE "), QStringLiteral("ander1")); },
         nameTaken.arg(QStringLiteral("Marie"))},
        {"password of one in service",
         [&] { return addAdministrator(db.sql(), QStringLiteral("Piet"), QStringLiteral("jan123")); }, passwordTaken},
        {"added",
         [&] {
             // The blanks around the name are trimmed when stored. The listing below shows the
             // later rename as "Pieter", with no blanks.
             const AdministratorWrite w = addAdministrator(db.sql(), QStringLiteral(" Piet "), QStringLiteral("piet12"));
             piet = w.administrator.id;
             return w;
         },
         QString()},
        {"renamed to one in service", [&] { return renameAdministrator(db.sql(), piet, QStringLiteral("jan")); },
         nameTaken.arg(QStringLiteral("Jan"))},
        {"renamed to no name", [&] { return renameAdministrator(db.sql(), piet, QString()); },
         QStringLiteral("Geef de naam van de beheerder.")},
        {"renamed", [&] { return renameAdministrator(db.sql(), piet, QStringLiteral("  Pieter ")); }, QString()},
        {"oneself out of service", [&] { return retireAdministrator(db.sql(), jan, jan); },
         QStringLiteral("U kan uzelf niet uit dienst zetten. Een andere beheerder kan dat.")},
        {"out of service", [&] { return retireAdministrator(db.sql(), jan, marie); }, QString()},
        {"out of service again, nothing written", [&] { return retireAdministrator(db.sql(), jan, marie); }, QString()},
        // Who left frees his name and his password.
        {"name and password of one who left",
         [&] { return addAdministrator(db.sql(), QStringLiteral("Jan"), QStringLiteral("jan123")); }, QString()},
        {"own password, wrong current",
         [&] { return changeOwnPassword(db.sql(), marie, QStringLiteral("marie2"), QStringLiteral("marie3")); },
         QStringLiteral("Het huidige paswoord klopt niet.")},
        {"own password, another's",
         [&] { return changeOwnPassword(db.sql(), marie, QStringLiteral("marie1"), QStringLiteral("piet12")); }, passwordTaken},
        {"own password, too short",
         [&] { return changeOwnPassword(db.sql(), marie, QStringLiteral("marie1"), QStringLiteral("m2")); },
         QStringLiteral("Het nieuwe paswoord moet minstens 6 tekens hebben.")},
        {"own password", [&] { return changeOwnPassword(db.sql(), marie, QStringLiteral("marie1"), QStringLiteral("marie2")); },
         QString()},
    };
    // Every case runs even if an earlier one fails. Because each case builds on the state left
    // before it, one wrong result can make the cases after it fail too.
    for (const auto &c : cases)
        EXPECT_EQ(c.write().refused, c.refused) << c.what;

    // The second "Jan" could only be added because the first Jan was retired. He is listed among
    // those in service, and the old Jan is listed last as out of service.
    EXPECT_EQ(
        listed(),
        (QStringList{QStringLiteral("Jan"), QStringLiteral("Marie"), QStringLiteral("Pieter"), QStringLiteral("Jan (uit)")}));
    const struct {
        const char *typed;
        const char *who;
    } entries[] = {{"marie2", "Marie"}, {"marie1", "(niemand)"}, {"MARIE2", "(niemand)"}, {"piet12", "Pieter"},
                   {"jan123", "Jan"},   {"", "(niemand)"},       {" marie2", "(niemand)"}};
    for (const auto &e : entries)
        EXPECT_EQ(signedIn(QString::fromLatin1(e.typed)), QString::fromLatin1(e.who)) << e.typed;
    // The new Jan is the one who signs in with the password the one who left had.
    EXPECT_NE(identifyAdministrator(db.sql(), QStringLiteral("jan123"))->id, jan);
}

// The last one in service stays, whoever asks: nobody could open the parameters then.
// An older version on another terminal opens with the password of the one in service
// longest, and no longer with that of one who left.
TEST_F(AdministratorsTest, TheLastOneStaysAndOlderVersionsFollowTheLongestInService)
{
    const int marie = add(QStringLiteral("Marie"), QStringLiteral("marie1"));
    const int jan = add(QStringLiteral("Jan"), QStringLiteral("jan123"));
    // With Marie the first one added, the defaults record follows her password. After her own
    // change it follows "marie2" and no longer "marie1".
    EXPECT_TRUE(olderVersionOpensWith(QStringLiteral("marie1")));
    ASSERT_EQ(changeOwnPassword(db.sql(), marie, QStringLiteral("marie1"), QStringLiteral("marie2")).refused, QString());
    EXPECT_TRUE(olderVersionOpensWith(QStringLiteral("marie2")));
    EXPECT_FALSE(olderVersionOpensWith(QStringLiteral("marie1")));

    // Jan retires Marie. He becomes the one longest in service, so the defaults record switches to
    // his password.
    ASSERT_EQ(retireAdministrator(db.sql(), marie, jan).refused, QString());
    EXPECT_TRUE(olderVersionOpensWith(QStringLiteral("jan123")));
    EXPECT_FALSE(olderVersionOpensWith(QStringLiteral("marie2")));
    // The asker id 0 belongs to no administrator, which shows the last one in service is kept
    // whoever asks. The refusal message names him.
    EXPECT_EQ(retireAdministrator(db.sql(), jan, 0).refused,
              QStringLiteral("Jan is de laatste beheerder in dienst. Er moet er altijd een blijven die de parameters kan "
                             "openen."));
    EXPECT_EQ(signedIn(QStringLiteral("jan123")), QStringLiteral("Jan"));
    EXPECT_EQ(signedIn(QStringLiteral("marie2")), QStringLiteral("(niemand)"));
}

// The password the workshop had before named administrators makes whoever types it
// the first one, once; any other entry makes nobody.
TEST_F(AdministratorsTest, TheStoredPasswordOfBeforeBecomesTheFirstAdministrator)
{
    // The hash is made once before the loop. The second case also stores a different plain text
    // next to this hash, and only the hashed password is then typed.
    const QString hashed = adminPasswordHash(QStringLiteral("geheim1"));
    const struct {
        const char *what;
        QString plain;
        QString hash;
        QString password;
    } cases[] = {
        {"plain, as older versions and the demo keep it", QStringLiteral("1234"), QString(), QStringLiteral("1234")},
        {"hashed", QStringLiteral("xQ4kW9zLm2pR7tB"), hashed, QStringLiteral("geheim1")},
    };
    for (const auto &c : cases) {
        // Each round starts with no administrators at all, so the entry creates the first one.
        db.sql().exec(QStringLiteral("DELETE FROM Beheerders"));
        // A null QVariant of QString type writes SQL NULL, so the first case has only the plain
        // password.
        db.sql().exec(QStringLiteral("UPDATE `Default` SET A1_15 = ?, Paswoordhash = ?"),
                      {c.plain, c.hash.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(c.hash)});
        // Because a password is already stored, there is no first administrator to choose. That
        // choice exists only for a workshop with no password anywhere, as the next test shows.
        EXPECT_FALSE(administratorToChoose(db.sql())) << c.what;
        // The password followed by an "x" must be refused, and the count check right after proves
        // the refusal created nobody.
        EXPECT_EQ(signedIn(c.password + u'x'), QStringLiteral("(niemand)")) << c.what;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Beheerders")).toInt(), 0) << c.what;

        // The correct password creates the first administrator under the fixed name "Beheerder".
        const std::optional<Administrator> first = identifyAdministrator(db.sql(), c.password);
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->name, QStringLiteral("Beheerder")) << c.what;
        // His hash now becomes the defaults record's hash. The plain column is then overwritten
        // with 15 characters that are not the password.
        const QString hash = scalar(QStringLiteral("SELECT Paswoordhash FROM Beheerders")).toString();
        EXPECT_TRUE(adminPasswordHashMatches(hash, c.password)) << c.what;
        // An older version still opens with it; none opens with the plain text.
        EXPECT_EQ(scalar(QStringLiteral("SELECT Paswoordhash FROM `Default`")).toString(), hash) << c.what;
        const QString a1 = scalar(QStringLiteral("SELECT A1_15 FROM `Default`")).toString();
        EXPECT_EQ(a1.size(), 15) << c.what;
        EXPECT_NE(a1, c.password) << c.what;

        // Once there is one, he is who types it; nobody new is made.
        EXPECT_EQ(identifyAdministrator(db.sql(), c.password)->id, first->id) << c.what;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Beheerders")).toInt(), 1) << c.what;
        // After the rename, the same password signs in under the new name. The migration does not
        // run again just because no "Beheerder" is left.
        ASSERT_EQ(renameAdministrator(db.sql(), first->id, QStringLiteral("Marie")).refused, QString());
        EXPECT_EQ(signedIn(c.password), QStringLiteral("Marie")) << c.what;
    }
}

TEST_F(AdministratorsTest, AWorkshopWithoutAnyPasswordChoosesItsFirstAdministratorOnce)
{
    // With the defaults record removed, the workshop has no stored password of any kind.
    db.sql().exec(QStringLiteral("DELETE FROM `Default`"));
    EXPECT_TRUE(administratorToChoose(db.sql()));
    // Nothing typed opens it, an empty entry least.
    EXPECT_EQ(signedIn(QString()), QStringLiteral("(niemand)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Beheerders")).toInt(), 0);

    // The choice creates the defaults record again. That is why the older-version check below can
    // find Marie's hash there.
    const AdministratorWrite chosen = chooseFirstAdministrator(db.sql(), QStringLiteral("Marie"), QStringLiteral("marie1"));
    ASSERT_EQ(chosen.refused, QString());
    EXPECT_FALSE(administratorToChoose(db.sql()));
    EXPECT_EQ(signedIn(QStringLiteral("marie1")), QStringLiteral("Marie"));
    // The workshop got its defaults record, holding her hash for older versions.
    EXPECT_TRUE(olderVersionOpensWith(QStringLiteral("marie1")));
    // A second PC that showed the choice at the same time chooses nobody.
    EXPECT_EQ(chooseFirstAdministrator(db.sql(), QStringLiteral("Jan"), QStringLiteral("jan123")).refused,
              QStringLiteral("Intussen is er op een andere plaats al een beheerder gekozen. Open de parameters opnieuw met "
                             "zijn paswoord."));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Marie")});
}

// Two office PCs at once: the second one's write waits until the first has committed,
// and then checks what the first wrote.
TEST_F(AdministratorsTest, AWriteWaitsForAnotherPcAndChecksWhatItWrote)
{
    add(QStringLiteral("Marie"), QStringLiteral("marie1"));
    // A second connection with the same settings acts as the first office PC. The fixture's own
    // connection stays free for the polling below.
    Database first(db.settings());
    first.open();
    std::optional<AdministratorWrite> second;
    std::thread secondPc;
    // Until this lambda returns, the transaction keeps the locks it took and keeps Piet
    // uncommitted.
    first.transaction([&](int) {
        // The rows are locked in the order the write under test is expected to ask for them, which
        // starts with the defaults record.
        first.exec(QStringLiteral("SELECT * FROM `Default` FOR UPDATE"));
        first.exec(QStringLiteral("SELECT * FROM Beheerders FOR UPDATE"));
        first.exec(QStringLiteral("INSERT INTO Beheerders (Naam, Paswoordhash) VALUES ('Piet', ?)"),
                   {adminPasswordHash(QStringLiteral("piet12"))});
        // The thread opens its own connection, because the first one is busy inside the
        // transaction. The settings are copied into the thread. `second` is written only by the
        // thread and is read only after the join.
        const ConnectionSettings settings = db.settings();
        secondPc = std::thread([settings, &second] {
            Database office(settings);
            office.open();
            second = addAdministrator(office, QStringLiteral("piet"), QStringLiteral("piet34"));
        });
        // The second PC's write waits on the server for the defaults record.
        ASSERT_TRUE(waitFor(
            [&] {
                // This polls the server's process list until a query that selects from the
                // defaults record FOR UPDATE is running. At that point the second PC is blocked on
                // the lock, and only then is the transaction allowed to commit. The limit is 10000
                // ms.
                return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE COMMAND = 'Query' "
                                             "AND INFO LIKE '%FROM `Default`%FOR UPDATE'"))
                           .toInt()
                    > 0;
            },
            10000));
    });
    // The join happens after the commit. The second write then sees Piet, treats "piet" as the
    // same name, and its refusal names the stored "Piet".
    secondPc.join();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->refused, QStringLiteral("Er is al een beheerder met de naam Piet. Kies een andere naam."));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Marie"), QStringLiteral("Piet")}));
}

// The office as two administrators use it, one after the other, at the menu's prompt.
class SignedInTest : public AdministratorsTest {
protected:
    // The look is applied once per suite, before any window of the office is built.
    static void SetUpTestSuite() { applyLook(*qApp); }

    void SetUp() override
    {
        // The base setup runs first, so the defaults record exists before the main window reads
        // it.
        AdministratorsTest::SetUp();
        // This is the single time line with id 1 that changeLine edits. Each change to it adds a
        // history row whose administrator column the tests read.
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, UserID, Usernaam, Start, Stop, Tijd, Tijd2) "
                                     "VALUES (1, 'P1', 1, 'Jan', '2026-03-02 08:00:00', '2026-03-02 09:00:00', 3600, 1)"));
        // The objects are built in dependency order: data module, then report pages, floor and
        // main window. Members are destroyed in reverse order of declaration, so main goes first,
        // as TearDown also ensures.
        dm = std::make_unique<TDm1>(db.settings());
        reports = std::make_unique<ReportPages>(*dm);
        floor.emplace(db.settings());
        // The main window calls this after a successful sign-in. It builds the administration
        // window, signs the given administrator in, and runs the window modally, so the menu
        // action returns only after the window closes.
        main = std::make_unique<TFrmMain>(*dm, **floor, [this](QWidget *parent, const Administrator &who) {
            TFrmParameters administration(*dm, *reports, parent);
            administration.signIn(who);
            administration.exec();
        });
        main->show();
    }
    void TearDown() override { main.reset(); }

    template <typename T = QWidget>
    static T *child(QWidget *window, const char *name)
    {
        // A missing widget is recorded with its object name, so a renamed widget shows up in the
        // failure message.
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void click(QWidget *window, const char *name) { QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton); }
    static void typeOver(QWidget *window, const char *name, const QString &text)
    {
        // The text is cleared and retyped through key events rather than setText, so the widget
        // handles the change as if a person typed it.
        auto *box = child<QLineEdit>(window, name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Gives `password` at the menu's prompt and lets `work` use the administration
    // window it opens; the window is closed after. Returns the prompt's messages.
    QStringList signIn(const QString &password, const std::function<void(TFrmParameters *)> &work = {})
    {
        QStringList messages;
        // The handlers are registered before the menu is triggered, because the prompt and the
        // window run modally inside trigger().
        whenModalOpens<TFormPAS>([&](TFormPAS *prompt) {
            auto *entry = child<QLineEdit>(prompt, "Edit1");
            QTest::keyClicks(entry, password);
            // Only message boxes raised while Return is being handled are collected, which is how
            // a wrong password's message is returned.
            messages = messageBoxesDuring([&] { QTest::keyClick(entry, Qt::Key_Return); });
            // After a wrong password the prompt stays open, and Escape closes it so the menu
            // action can return.
            if (prompt->isVisible())
                QTest::keyClick(entry, Qt::Key_Escape);
        });
        // The returned pointer becomes null once the timer is destroyed, which makes the later
        // delete harmless. Otherwise the delete removes a handler that never found a window, as
        // after a wrong password.
        const QPointer<QTimer> window = whenModalOpens<TFrmParameters>([&](TFrmParameters *administration) {
            if (work)
                work(administration);
            // BitBtn1 closes the administration window, which ends its exec in the sign-in
            // callback.
            click(administration, "BitBtn1");
        });
        // The menu item is found by its visible text, including the ampersand.
        for (QAction *action : main->menuBar()->actions()) {
            if (action->text() == QStringLiteral("&Parameters en Printen"))
                action->trigger();
        }
        delete window;
        return messages;
    }
    void changeLine(const QString &customer)
    {
        // This goes through the data module's connection, the one the administration window signs
        // in on. Whoever is signed in there is named in the history row the change makes.
        dm->mySQLDatabase1.exec(QStringLiteral("UPDATE Tijdreglijn SET Klantnaam = ? WHERE id = 1"), {customer});
    }
    QStringList historyNames()
    {
        QStringList names;
        // NULL in the administrator column reads as "-". Ordering by Id lists the rows in the
        // order the changes were made.
        for (const QVariantList &row :
             db.sql().exec(QStringLiteral("SELECT COALESCE(Beheerder, '-') FROM Tijdreglijnhistoriek ORDER BY Id")).rows)
            names << row.first().toString();
        return names;
    }

    std::unique_ptr<TDm1> dm;
    std::unique_ptr<ReportPages> reports;
    std::optional<TestFloor> floor;
    std::unique_ptr<TFrmMain> main;
};

TEST_F(SignedInTest, EachAdministratorSignsInWithHisOwnPasswordAndTheHistoryNamesHim)
{
    add(QStringLiteral("Marie"), QStringLiteral("marie1"));
    add(QStringLiteral("Jan"), QStringLiteral("jan123"));
    for (const auto &[password, name] :
         {std::pair{QStringLiteral("marie1"), QStringLiteral("Marie")}, {QStringLiteral("jan123"), QStringLiteral("Jan")}}) {
        QString shown;
        // One line is changed while each administrator's window is open, and another after it
        // closes.
        const QStringList messages = signIn(password, [&](TFrmParameters *administration) {
            shown = child<QLabel>(administration, "LblAangemeld")->text();
            changeLine(QStringLiteral("door ") + name);
        });
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
        EXPECT_EQ(shown, QStringLiteral("Aangemeld: ") + name);
        // Once the window has closed, a change through its connection is nobody's.
        changeLine(QStringLiteral("na ") + name);
    }
    // The rows alternate: a name for a change made inside the window, and "-" for the change made
    // after it closed.
    EXPECT_EQ(historyNames(),
              (QStringList{QStringLiteral("Marie"), QStringLiteral("-"), QStringLiteral("Jan"), QStringLiteral("-")}));

    // A wrong password keeps the prompt's message and opens nothing.
    bool opened = false;
    // The one message is the prompt's exact text, including the carriage return. The work callback
    // never runs.
    EXPECT_EQ(signIn(QStringLiteral("marie2"), [&](TFrmParameters *) { opened = true; }),
              QStringList{QStringLiteral("  ! VERKEERD PASWOORD !\r          Probeer opnieuw")});
    EXPECT_FALSE(opened);
}

// On the defaults tab the one signed in adds an administrator, renames him and himself,
// may not put himself out of service, and changes his own password only.
TEST_F(SignedInTest, TheDefaultsTabKeepsTheAdministrators)
{
    add(QStringLiteral("Marie"), QStringLiteral("marie1"));
    // Each row reads as "name/status" from the first two columns of the administrators list.
    const auto names = [](TFrmParameters *administration) {
        QStringList rows;
        auto *list = child<QTreeWidget>(administration, "LvBeheerders");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + u'/' + list->topLevelItem(i)->text(1);
        return rows;
    };
    // The row is found by its exact name. If the name is missing or appears twice, the assertion
    // returns from this lambda only, and the current row stays as it was.
    const auto choose = [](TFrmParameters *administration, const QString &name) {
        auto *list = child<QTreeWidget>(administration, "LvBeheerders");
        const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(name);
        list->setCurrentItem(found.first());
    };
    // The input dialog handler is set up before the button is clicked. Typing over the selected
    // text replaces the old name before the dialog is accepted.
    const auto rename = [](TFrmParameters *administration, const QString &name) {
        whenModalOpens<QInputDialog>([name](QInputDialog *dialog) {
            auto *box = dialog->findChild<QLineEdit *>();
            box->selectAll();
            QTest::keyClicks(box, name);
            dialog->accept();
        });
        click(administration, "BtnNaamWijzigen");
    };
    QStringList messages;
    signIn(QStringLiteral("marie1"), [&](TFrmParameters *administration) {
        EXPECT_EQ(names(administration), QStringList{QStringLiteral("Marie/ja")});
        // One dialog tries two passwords in a row. "marie1" is refused as another administrator's
        // password and the dialog stays open. "jan123" is accepted and the dialog closes without a
        // message.
        whenModalOpens<AdminPasswordDialog>([&](AdminPasswordDialog *dialog) {
            // Her own password is no new one's.
            for (const char *password : {"marie1", "jan123"}) {
                typeOver(dialog, "EdNaam", QStringLiteral("Jan"));
                typeOver(dialog, "EdNieuw", QString::fromLatin1(password));
                typeOver(dialog, "EdNogEens", QString::fromLatin1(password));
                messages << messageBoxesDuring([&] { click(dialog, "BtnOK"); });
            }
        });
        click(administration, "BtnNieuweBeheerder");
        // Jan is listed before Marie, so the list is sorted by name and not by when an
        // administrator was added.
        EXPECT_EQ(names(administration), (QStringList{QStringLiteral("Jan/ja"), QStringLiteral("Marie/ja")}));

        choose(administration, QStringLiteral("Jan"));
        rename(administration, QStringLiteral("Jan Peeters"));
        choose(administration, QStringLiteral("Marie"));
        // Retiring herself produces two messages: first the confirmation question, then the
        // refusal.
        messages << messageBoxesDuring([&] { click(administration, "BtnBeheerderUitDienst"); });
        // Renaming the one signed in also updates the label. The change made next is then recorded
        // under the new name.
        rename(administration, QStringLiteral("Marie Claes"));
        EXPECT_EQ(child<QLabel>(administration, "LblAangemeld")->text(), QStringLiteral("Aangemeld: Marie Claes"));
        changeLine(QStringLiteral("door Marie Claes"));

        whenModalOpens<AdminPasswordDialog>([&](AdminPasswordDialog *dialog) {
            typeOver(dialog, "EdHuidig", QStringLiteral("marie1"));
            typeOver(dialog, "EdNieuw", QStringLiteral("marie2"));
            typeOver(dialog, "EdNogEens", QStringLiteral("marie2"));
            click(dialog, "BtnOK");
        });
        // The only change to the time line happened while she was "Marie Claes", so the history
        // has that one row.
        messages << messageBoxesDuring([&] { click(administration, "BtnPaswoordWijzigen"); });
    });
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Dit paswoord is al van een andere beheerder. Kies een ander."),
                           QStringLiteral("Marie uit dienst nemen? Zijn paswoord opent de parameters dan niet "
                                          "meer; de historiek van de tijdlijnen blijft hem noemen."),
                           QStringLiteral("U kan uzelf niet uit dienst zetten. Een andere beheerder kan dat."),
                           QStringLiteral("Het nieuwe paswoord is bewaard.")}));
    EXPECT_EQ(historyNames(), QStringList{QStringLiteral("Marie Claes")});
    EXPECT_EQ(signedIn(QStringLiteral("marie2")), QStringLiteral("Marie Claes"));
    EXPECT_EQ(signedIn(QStringLiteral("marie1")), QStringLiteral("(niemand)"));
    EXPECT_EQ(signedIn(QStringLiteral("jan123")), QStringLiteral("Jan Peeters"));

    // Jan puts Marie out of service; her password opens nothing after.
    signIn(QStringLiteral("jan123"), [&](TFrmParameters *administration) {
        choose(administration, QStringLiteral("Marie Claes"));
        messageBoxesDuring([&] { click(administration, "BtnBeheerderUitDienst"); });
        const QStringList rows = names(administration);
        ASSERT_EQ(rows.size(), 2);
        // Only the start of the status text is checked, because the rest depends on when the test
        // runs.
        EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("Marie Claes/uit dienst sinds "))) << qPrintable(rows.at(1));
    });
    // Marie's retired password now gives only the prompt's wrong-password message.
    EXPECT_EQ(signIn(QStringLiteral("marie2")).size(), 1);
}

TEST_F(SignedInTest, TheRetentionPeriodIsFiveYearsAtLeast)
{
    add(QStringLiteral("Marie"), QStringLiteral("marie1"));
    const struct {
        const char *typed;
        // "leeg" is what COALESCE shows for NULL. An empty entry stores NULL, which counts as the
        // least, five years.
        const char *stored; // empty: five years, the least
        const char *refusal;
    } cases[] = {
        {"7", "7", nullptr},
        {"", "leeg", nullptr},
        {"4", "leeg",
         "De bewaartermijn is minstens 5 jaar: sociale documenten, zoals de registratie van de arbeidstijd, "
         "worden in België vijf jaar bewaard."},
        {"5", "5", nullptr},
        {"101", "5", "De bewaartermijn is ten hoogste 100 jaar."},
        {"tien", "5", "De bewaartermijn moet een geheel aantal jaren zijn."},
        {" 10 ", "10", nullptr},
    };
    // All cases run in one window, so a refused entry leaves whatever the case before it stored.
    // For example, "4" keeps NULL from the empty entry, while "101" and "tien" keep 5.
    signIn(QStringLiteral("marie1"), [&](TFrmParameters *administration) {
        for (const auto &c : cases) {
            typeOver(administration, "EdBewaarjaren", QString::fromUtf8(c.typed));
            const QStringList messages = messageBoxesDuring([&] { click(administration, "BtnBewaarjaren"); });
            EXPECT_EQ(messages, c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList()) << c.typed;
            EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(Bewaarjaren, 'leeg') FROM `Default`")).toString(),
                      QString::fromLatin1(c.stored))
                << c.typed;
        }
    });
    // The next opening shows what is stored.
    QString shown;
    // Reopening shows the trimmed " 10 " as "10", which proves the value is read back from the
    // database and not left in the field.
    signIn(QStringLiteral("marie1"),
           [&](TFrmParameters *administration) { shown = child<QLineEdit>(administration, "EdBewaarjaren")->text(); });
    EXPECT_EQ(shown, QStringLiteral("10"));
}

} // namespace
