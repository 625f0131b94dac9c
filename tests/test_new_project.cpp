// The administration's new project as the office uses it: typing the number and the
// two descriptions into the new project window, confirming or cancelling, and the
// project that lands in the projects table and becomes the current project.
#include "admin/LegeWerkfiche.h"
#include "data/Dm.h"
#include "db/DbError.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace tavisko;

namespace {

class NewProjectTest : public DbTest {
protected:
    void SetUp() override
    {
        // P-OUD exists before dm reads the projects, so dm starts with a current project, whose id
        // CancelCreatesNothing later compares against.
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam) VALUES ('P-OUD', 'Bestaand')"));
        // dm is built after the first insert and before the second, so its projects table lacks
        // P-ANDER until it reads the table again.
        dm = std::make_unique<TDm1>(db.settings());
        // Another office PC adds a project after this one read the projects; the new
        // project must still be the current one after the reload.
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam) VALUES ('P-ANDER', 'Elders')"));
    }

    // A missing edit is recorded as a failure carrying its name, but the null pointer is still
    // returned to the caller.
    static QLineEdit *box(QWidget *window, const char *name)
    {
        auto *found = window->findChild<QLineEdit *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QPushButton *button(QWidget *window, const char *name)
    {
        auto *found = window->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Types as on a keyboard with keys for accented letters: each key's code is its
    // capital, its text what it types (QTest's own typing knows ASCII only).
    static void type(QWidget *window, const char *name, const QString &text)
    {
        QLineEdit *edit = box(window, name);
        edit->setFocus();
        for (const QChar c : text) {
            // ASCII goes through keyClick; for 'é' the event carries the key code of 'É' and the
            // text "é", so the window receives the small letter as typed text.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }

    // The administration's "Nieuw project" with a person who does `person` in the
    // window; a window the person left open is a failure, and is closed.
    void use(const std::function<void(QWidget *)> &person)
    {
        // opened shows the window appeared at all; if newProject returned without opening it, the
        // handler never runs and the check after newProject fails.
        bool opened = false;
        // The handler is registered before newProject, which opens the window itself; person then
        // runs inside that modal window.
        whenModalOpens<TFrmLegeWerkfiche>([&](QWidget *window) {
            opened = true;
            person(window);
            if (window->isVisible()) {
                ADD_FAILURE() << "the window is still open";
                // Rejecting closes the stray window so newProject can return and the test can go
                // on.
                static_cast<QDialog *>(window)->done(QDialog::Rejected);
            }
        });
        newProject(*dm, nullptr);
        EXPECT_TRUE(opened);
    }

    // Counts rows straight from the server, so the count includes P-ANDER, which dm has not read
    // yet.
    int projectCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreg")).toInt(); }

    std::unique_ptr<TDm1> dm;
};

// Only looks at the window and closes it with Escape, so nothing is stored.
TEST_F(NewProjectTest, OpensEmptyAndCentredWithTheFocusOnTheNumber)
{
    use([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Nieuwe werkfiche"));
        EXPECT_TRUE(w->font().bold());
        // The frame's centre may lie at most one pixel, by Manhattan distance, from the screen's
        // centre, which allows for rounding when a size is odd.
        EXPECT_LE((w->frameGeometry().center() - w->screen()->geometry().center()).manhattanLength(), 1);
        // The focus arrives with the window's activation, which a loaded machine delays.
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == box(w, "EdOrdernummer"); }, 2000))
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "no focus");

        const struct {
            const char *label;
            const char *caption;
            const char *box;
        } rows[] = {
            {"Label1", "Projectnummer", "EdOrdernummer"},
            {"Label2", "Project Omschrijving", "EdNaam"},
            {"Label3", "Tweede omschrijving", "EdNummerplaat"},
        };
        // Each caption must be both its box's buddy and its box's accessible name, and each box
        // must open empty.
        for (const auto &row : rows) {
            auto *label = w->findChild<QLabel *>(QString::fromLatin1(row.label));
            ASSERT_TRUE(label) << row.label;
            EXPECT_EQ(label->text(), QString::fromLatin1(row.caption));
            EXPECT_EQ(label->buddy(), box(w, row.box));
            EXPECT_EQ(QAccessible::queryAccessibleInterface(box(w, row.box))->text(QAccessible::Name),
                      QString::fromLatin1(row.caption));
            EXPECT_EQ(box(w, row.box)->text(), QString());
        }

        QPushButton *ok = button(w, "BitBtn1");
        QPushButton *cancel = button(w, "BitBtn2");
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(ok)->text(QAccessible::Name), QStringLiteral("OK"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(cancel)->text(QAccessible::Name), QStringLiteral("Cancel"));
        EXPECT_TRUE(ok->isDefault());
        // OK at the top right, Cancel left of it.
        EXPECT_LT(cancel->geometry().right(), ok->geometry().left());
        // Both buttons sit above the number box, with OK reaching at least to the box's right
        // edge.
        EXPECT_LT(ok->geometry().bottom(), box(w, "EdOrdernummer")->geometry().top());
        EXPECT_GE(ok->geometry().right(), box(w, "EdOrdernummer")->geometry().right());

        // Escape closes the window; without it use() would report the window as still open.
        QTest::keyClick(box(w, "EdOrdernummer"), Qt::Key_Escape);
    });
}

TEST_F(NewProjectTest, TypedProjectIsStoredAndBecomesTheCurrentProject)
{
    // Each case gives what is typed into the three boxes, what they show after typing, how the
    // entry is confirmed, and the columns expected in the new Tijdreg row.
    const struct {
        const char *name;
        const char *typed[3]; // number, description, second description
        const char *shown[3];
        bool enter; // confirmed with Enter in the last box, else with OK
        const char *nummer;
        const char *klantnaam;
        const char *naampure;
        const char *chassisnummer; // nullptr: NULL
        const char *nummerplaat;
    } cases[] = {
        {"small letters typed become capitals, no second description",
         {"ab-12c", "garage jansen", ""},
         {"AB-12C", "GARAGE JANSEN", ""},
         true,
         "AB-12C",
         "GARAGE JANSEN",
         "GARAGEJANSEN",
         "",
         " "},
        {"no description",
         {"p2", "", "xyz"},
         {"P2", "", "XYZ"},
         false,
         "P2",
         "Geen klant ingegeven",
         "Geen klant ingegeven",
         nullptr,
         "XYZ"},
        {"second description longer than a number plate",
         {"P3", "bmw", "wvwzzz1jz3w386752"},
         {"P3", "BMW", "WVWZZZ1JZ3W386752"},
         false,
         "P3",
         "BMW",
         "BMW",
         "WVWZZZ1JZ3W386752",
         "WVWZZZ1JZ3"},
        {"texts longer than their fields",
         {"2024-000123-abcdef", "onderhoud van de vloot van transport peeters en zonen nv", ""},
         {"2024-000123-ABCDEF", "ONDERHOUD VAN DE VLOOT VAN TRANSPORT PEETERS EN ZONEN NV", ""},
         true,
         "2024-000123-ABC",
         "ONDERHOUD VAN DE VLOOT VAN TRANSPORT PEETERS EN ZO",
         "ONDERHOUDVANDEVLOOTVANTRANSPORTPEETERSEN",
         "",
         " "},
        {"blanks and punctuation left out of the search name",
         {"P5", "jan's garage - n.v.", "1-abc-234"},
         {"P5", "JAN'S GARAGE - N.V.", "1-ABC-234"},
         true,
         "P5",
         "JAN'S GARAGE - N.V.",
         "JANSGARAGENV",
         "1-ABC-234",
         "1-ABC-234"},
        {"other characters pass unchanged",
         {"Ø7/é", "café ñandú ß 1/2 ÀÉ!", "ü;ö"},
         {"Ø7/é", "CAFé ñANDú ß 1/2 ÀÉ!", "ü;ö"},
         false,
         "Ø7/é",
         "CAFé ñANDú ß 1/2 ÀÉ!",
         "CAFéñANDúß1/2ÀÉ!",
         "ü;ö",
         "ü;ö"},
    };
    const char *const boxes[] = {"EdOrdernummer", "EdNaam", "EdNummerplaat"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // before is read again for each case, since every case adds a row.
        const int before = projectCount();
        use([&](QWidget *w) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(box(w, boxes[i])->text(), QString()) << "a box did not open empty";
                type(w, boxes[i], QString::fromUtf8(c.typed[i]));
                // Typed small ASCII letters show as capitals at once, while case six shows that é,
                // ñ and ü stay small.
                EXPECT_EQ(box(w, boxes[i])->text(), QString::fromUtf8(c.shown[i]));
            }
            if (c.enter)
                QTest::keyClick(box(w, "EdNummerplaat"), Qt::Key_Return);
            else
                QTest::mouseClick(button(w, "BitBtn1"), Qt::LeftButton);
        });

        // A failing ASSERT here returns from the whole test, so the remaining cases are not run.
        ASSERT_EQ(projectCount(), before + 1);
        const SqlResult stored = db.sql().exec(QStringLiteral(
            "SELECT id, Nummer, Klantnaam, Naampure, Chassisnummer, Nummerplaat FROM Tijdreg ORDER BY id DESC LIMIT 1"));
        const QVariantList &row = stored.rows.first();
        // In the fourth case the 18-character number is cut to 15 ("2024-000123-ABC"), the
        // description to 50 characters, its search name to 40, and an empty second description
        // stores " " in Nummerplaat.
        EXPECT_EQ(row[1].toString(), QString::fromUtf8(c.nummer));
        EXPECT_EQ(row[2].toString(), QString::fromUtf8(c.klantnaam));
        // In case five "JAN'S GARAGE - N.V." becomes "JANSGARAGENV", losing blanks, apostrophes,
        // hyphens and full stops, while case six keeps "/" and "!".
        EXPECT_EQ(row[3].toString(), QString::fromUtf8(c.naampure));
        // A null chassisnummer in the case means the column must be NULL; otherwise it must hold
        // the given text, which may be empty.
        EXPECT_EQ(row[4].isNull(), c.chassisnummer == nullptr);
        if (c.chassisnummer) {
            EXPECT_EQ(row[4].toString(), QString::fromUtf8(c.chassisnummer));
        }
        // In case three Chassisnummer keeps all 17 characters of the second description, while
        // Nummerplaat keeps only the first 10.
        EXPECT_EQ(row[5].toString(), QString::fromUtf8(c.nummerplaat));

        const TableDataset &projects = dm->TTijdreg;
        // Browse means the insert was posted, not left pending as it is in the failing-save test.
        EXPECT_EQ(projects.state(), TableDataset::State::Browse);
        // before already counts P-ANDER, so the sizes match only if the dataset was read again
        // after the save; the id check then shows that the new row is current.
        EXPECT_EQ(projects.rowCount(), before + 1) << "the projects were not read again";
        EXPECT_EQ(projects.asInteger(QStringLiteral("id")), row[0].toInt());
        EXPECT_EQ(projects.asString(QStringLiteral("Nummer")), QString::fromUtf8(c.nummer));
    }
}

TEST_F(NewProjectTest, PastedTextKeepsItsSmallLetters)
{
    // The clipboard is filled before the window opens, and its text is then pasted into the second
    // box with Ctrl+V.
    QGuiApplication::clipboard()->setText(QStringLiteral("plak-1"));
    use([](QWidget *w) {
        QLineEdit *second = box(w, "EdNummerplaat");
        second->setFocus();
        QTest::keyClick(second, Qt::Key_V, Qt::ControlModifier);
        // Unlike typed keys, pasted text keeps its small letters, and it is stored as pasted.
        EXPECT_EQ(second->text(), QStringLiteral("plak-1"));
        type(w, "EdOrdernummer", QStringLiteral("p9"));
        QTest::keyClick(box(w, "EdOrdernummer"), Qt::Key_Return);
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nummerplaat FROM Tijdreg WHERE Nummer = 'P9'")).toString(), QStringLiteral("plak-1"));
}

TEST_F(NewProjectTest, OkWithoutANumberAsksForOneAndKeepsTheWindowOpen)
{
    use([](QWidget *w) {
        type(w, "EdNaam", QStringLiteral("garage"));
        // Both ways of confirming are tried in turn on the same window: Enter in the description
        // box and a click on OK.
        const std::function<void()> confirms[] = {
            [w] { QTest::keyClick(box(w, "EdNaam"), Qt::Key_Return); },
            [w] { QTest::mouseClick(button(w, "BitBtn1"), Qt::LeftButton); },
        };
        for (const auto &confirm : confirms) {
            QString message;
            // A handler is registered anew for each confirmation, so each message box is read and
            // then dismissed with its OK button.
            whenModalOpens<QMessageBox>([&message](QMessageBox *box) {
                message = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            confirm();
            EXPECT_EQ(message, QStringLiteral("Je moet een ordernummer intypen"));
            EXPECT_TRUE(w->isVisible());
            // After the message the focus must return to the number box; the wait is needed
            // because focus follows the window's activation.
            EXPECT_TRUE(waitFor([w] { return QApplication::focusWidget() == box(w, "EdOrdernummer"); }, 2000));
        }
        type(w, "EdOrdernummer", QStringLiteral("q1"));
        QTest::mouseClick(button(w, "BitBtn1"), Qt::LeftButton);
    });
    // The description typed before the refusals survives them and is stored in capitals once a
    // number is given.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Klantnaam FROM Tijdreg WHERE Nummer = 'Q1'")).toString(), QStringLiteral("GARAGE"));
    EXPECT_EQ(dm->TTijdreg.asString(QStringLiteral("Nummer")), QStringLiteral("Q1"));
}

TEST_F(NewProjectTest, CancelCreatesNothing)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> close;
    } cases[] = {
        {"Cancel button", [](QWidget *w) { QTest::mouseClick(button(w, "BitBtn2"), Qt::LeftButton); }},
        {"Esc", [](QWidget *w) { QTest::keyClick(box(w, "EdNaam"), Qt::Key_Escape); }},
    };
    const int before = projectCount();
    // The current project's id before either cancel; each cancel must leave it, the row count and
    // the Browse state unchanged.
    const int current = dm->TTijdreg.asInteger(QStringLiteral("id"));
    for (const auto &c : cases) {
        use([&c](QWidget *w) {
            type(w, "EdOrdernummer", QStringLiteral("c1"));
            type(w, "EdNaam", QStringLiteral("weg"));
            c.close(w);
        });
        EXPECT_EQ(projectCount(), before) << c.name;
        EXPECT_EQ(dm->TTijdreg.state(), TableDataset::State::Browse) << c.name;
        EXPECT_EQ(dm->TTijdreg.asInteger(QStringLiteral("id")), current) << c.name;
    }
}

TEST_F(NewProjectTest, FailingSaveReachesTheCallerAndTheProjectStaysPending)
{
    // Renaming the table makes the server reject the save, while dm still holds its dataset.
    db.sql().exec(QStringLiteral("RENAME TABLE Tijdreg TO TijdregWeg"));
    try {
        use([](QWidget *w) {
            type(w, "EdOrdernummer", QStringLiteral("f1"));
            QTest::keyClick(box(w, "EdOrdernummer"), Qt::Key_Return);
        });
        // This line is reached only if use() returned normally, meaning the DbError did not
        // propagate out of newProject.
        ADD_FAILURE() << "the failing save was swallowed";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Tijdreg"))) << qPrintable(error.message());
    }
    TableDataset &projects = dm->TTijdreg;
    // The dataset stays in Insert with the typed number in capitals, so the pending entry is kept.
    EXPECT_EQ(projects.state(), TableDataset::State::Insert);
    EXPECT_EQ(projects.asString(QStringLiteral("Nummer")), QStringLiteral("F1"));

    // What the projects tab's navigator does once the server is right again.
    db.sql().exec(QStringLiteral("RENAME TABLE TijdregWeg TO Tijdreg"));
    // post() retries the pending insert, and Klantnaam gets the same default text that an empty
    // description gets through the window.
    projects.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Klantnaam FROM Tijdreg WHERE Nummer = 'F1'")).toString(),
              QStringLiteral("Geen klant ingegeven"));
}

// Code that appends a project without the window may pass texts it never set; a
// null text would otherwise go to the server as NULL.
TEST_F(NewProjectTest, UnsetTextsGivenInCodeAreStoredAsEmptyTexts)
{
    // A null number and a null second description are passed; the expected row holds "" for Nummer
    // and Chassisnummer and " " for Nummerplaat, just as the window stores an empty second
    // description.
    appendProject(dm->TTijdreg, QString(), QStringLiteral("X"), QString());
    const SqlResult stored =
        db.sql().exec(QStringLiteral("SELECT Nummer, Chassisnummer, Nummerplaat FROM Tijdreg WHERE Klantnaam = 'X'"));
    ASSERT_EQ(stored.rows.size(), 1);
    EXPECT_EQ(stored.rows.first(), (QVariantList{QStringLiteral(""), QStringLiteral(""), QStringLiteral(" ")}));
    // These checks require both columns to be non-NULL, a point the list comparison above is not
    // relied on to settle.
    EXPECT_FALSE(stored.rows.first().first().isNull());
    EXPECT_FALSE(stored.rows.first().at(1).isNull());
}

} // namespace
