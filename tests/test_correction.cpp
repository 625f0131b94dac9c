// The correction of one time line as the office uses it: "&Wijzigen" on a line of the
// overview list, the correction window with its pick lists and boxes, the date-and-time
// dialog behind "Gestart" and "Gestopt", and what lands in the time line: the changed
// parts only, or, after a bad box or a failing write, nothing at all.
#include "admin/TijdSelekt.h"
#include "admin/TijdWijzigen.h"
#include "data/Dm.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace tavisko;

namespace {

// Every column of the time lines, date-times as the server writes them.
const QString allLines =
    QStringLiteral("SELECT id, Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer, CAST(Start AS CHAR),"
                   " CAST(Stop AS CHAR), Artikelnummer, Tijd, Tijd2 FROM Tijdreglijn ORDER BY id");
// Positions of the columns in allLines, so expected() can index a stored row by name: Id is 0 and
// Tijd2 is 11.
enum Column { Id, Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer, Start, Stop, Artikelnummer, Tijd, Tijd2 };

// Each test gets a database from DbTest, seeded here with four users, three categories and three
// time lines, plus a data module whose list QPrinten is open. correct() drives one whole
// correction, and lines() compared with before or expected() shows what was written.
class CorrectionTest : public DbTest {
protected:
    void SetUp() override
    {
        // Wim left: no line is given to him any more.
        db.sql().exec(QStringLiteral("INSERT INTO Users (Id, Naam, UitDienst) VALUES (1, 'Jan', NULL), (2, 'Piet', NULL), "
                                     "(3, 'Mieke', NULL), (4, 'Wim', '2026-01-30 17:00:00')"));
        db.sql().exec(
            QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage'), (2, 'Herstelling'), (3, 'Onderhoud')"));
        db.sql().exec(QStringLiteral(
            "INSERT INTO Tijdreglijn (id, Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer, Start, Stop,"
            " Artikelnummer, Tijd, Tijd2) VALUES"
            " (1, 'P-100', 1, 1, 'Jan', 'Garage Peeters', 'CH-1', '2026-03-02 08:17:42', '2026-03-02 12:00:00',"
            "  'A1 x 2', 13338, 3.7),"
            " (2, 'P-200', 2, 2, 'Piet', 'Transport Jansen', 'CH-2', '2026-03-02 00:00:00', '2026-03-02 16:30:00',"
            "  NULL, 59400, 16.5),"
            " (3, 'P-300', 3, 3, 'Mieke', 'Bakkerij', NULL, '2026-03-03 07:00:00', '2026-03-03 09:00:00', NULL, 7200, 2)"));
        // The data module is built on the test database's settings; the list is set to every time
        // line by id and opened, so setCurrentRow can choose a line.
        dm = std::make_unique<TDm1>(db.settings());
        dm->QPrinten.setSql({QStringLiteral("select * from Tijdreglijn order by id")});
        dm->QPrinten.open();
        // Taken after the list opens, so tests compare against the lines as seeded.
        before = lines();
    }

    // Start and Stop come back as the server's text, so expected values for them are written as
    // yyyy-MM-dd HH:mm:ss strings.
    QList<QVariantList> lines() { return db.sql().exec(allLines).rows; }
    // The stored lines with `changes` made to the line at `row`.
    QList<QVariantList> expected(int row, const QList<QPair<Column, QVariant>> &changes) const
    {
        // A copy, so before itself stays untouched for later comparisons.
        QList<QVariantList> result = before;
        for (const auto &[column, value] : changes)
            result[row][column] = value;
        return result;
    }

    template <typename T = QWidget>
    static T *child(QWidget *window, const char *name)
    {
        // Looks the widget up by object name anywhere below window; a missing one is recorded as a
        // failure naming it.
        auto *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QString accessibleName(QWidget *widget)
    {
        // The name assistive technology reads. For a label's buddy this is the label's text, and
        // for the picture buttons it is the only name they have.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
    static void type(QWidget *window, const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(window, box);
        edit->setFocus();
        // Ctrl+A selects what the box holds, so the typed text replaces it instead of adding to
        // it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    static void click(QWidget *window, const char *button)
    {
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }
    // Opens the pick list and clicks the entry showing `text`.
    static void pick(QWidget *window, const char *list, const QString &text)
    {
        auto *combo = child<QComboBox>(window, list);
        // A click on the combo opens its popup list.
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *view = combo->view();
        ASSERT_TRUE(waitFor([view] { return view->isVisible(); }, 2000));
        // A click on the list sooner than a double click's time after the one that
        // opened it counts as that click's release.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        // The entry's row is found by its shown text; a missing entry stops this helper.
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << qPrintable(text);
        const QPoint entry = view->visualRect(view->model()->index(row, 0)).center();
        // The pointer is moved over the entry first, then clicked there in the viewport's
        // coordinates.
        QTest::mouseMove(view->viewport(), entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry);
        // The popup closes once the click has taken the entry.
        ASSERT_TRUE(waitFor([view] { return !view->isVisible(); }, 2000));
    }
    // Presses `button` of the correction window and lets `person` use the dialog it opens.
    static void useDialog(QWidget *window, const char *button, const std::function<void(TTDForm *)> &person)
    {
        // Set by the handler, so a button that opens no dialog is reported.
        bool opened = false;
        // The handler works on the dialog while it is open modally. A dialog the person left open
        // is rejected so its event loop returns and the test can go on.
        whenModalOpens<TTDForm>([&](TTDForm *dialog) {
            opened = true;
            person(dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the date dialog is still open";
                dialog->reject();
            }
        });
        click(window, button);
        EXPECT_TRUE(opened) << button;
    }

    // "&Wijzigen" on the list's row `row` with a person who does `person` in the
    // correction window; returns the text of the message box that follows, if any.
    QString correct(int row, const std::function<void(QWidget *)> &person)
    {
        // correctTimeLine works on the list's current row, so the row is chosen first.
        dm->QPrinten.setCurrentRow(row);
        bool opened = false;
        whenModalOpens<TFrmWijzigen>([&](QWidget *window) {
            opened = true;
            // Every correction gives its reason; a person may still clear it.
            child<QLineEdit>(window, "EditReden")->setText(QStringLiteral("In de test"));
            person(window);
            if (window->isVisible()) {
                ADD_FAILURE() << "the correction window is still open";
                static_cast<QDialog *>(window)->reject();
            }
        });
        QString message;
        // Catches the message box that may follow the window, keeps its text and presses OK so the
        // modal box returns.
        QPointer<QTimer> watch = whenModalOpens<QMessageBox>([&message](QMessageBox *box) {
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // Runs the whole correction, with the window and any dialogs and message boxes handled by
        // the watchers set up above.
        correctTimeLine(*dm, nullptr);
        // Stops the message box watcher so it cannot catch a box of a later step; delete on a null
        // QPointer does nothing.
        delete watch;
        EXPECT_TRUE(opened);
        return message;
    }

    // Owns the list, the tables and the copies that the pick lists move.
    std::unique_ptr<TDm1> dm;
    // The stored lines as the test last took them, the base for expected().
    QList<QVariantList> before;
};

TEST_F(CorrectionTest, WindowShowsTheLineAndStartsEmpty)
{
    correct(0, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Wijziging"));

        const struct {
            const char *name;
            const char *text;
        } shown[] = {
            {"Label1", "HUIDIGE SITUATIE"},
            {"Label2", "Werknemer :"},
            {"DBText1", "Jan"},
            {"DBText2", "1"},
            {"Label3", "Categorie :"},
            {"DBText3", "1"},
            {"Label4", "ID"},
            {"DBText4", "1"},
            {"Label5", "Order :"},
            {"DBText5", "P-100"},
            {"DBText6", "2/03/2026 08:17:42"},
            {"DBText7", "2/03/2026 12:00:00"},
            {"Label6", "Gestart"},
            {"Label7", "Gestopt"},
            {"Label8", "NIEUWE SITUATIE"},
            {"Label9", "Werknemer :"},
            {"Label10", "Categorie :"},
        };
        for (const auto &s : shown)
            EXPECT_EQ(child<QLabel>(w, s.name)->text(), QString::fromUtf8(s.text)) << s.name;
        // Both section headings are bold and blue, in the active and the disabled palette alike.
        for (const char *name : {"Label1", "Label8"}) {
            QLabel *heading = child<QLabel>(w, name);
            EXPECT_TRUE(heading->font().bold()) << name;
            EXPECT_EQ(heading->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::blue)) << name;
            EXPECT_EQ(heading->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::blue)) << name;
        }
        // Nothing of the line as it is can take the focus or a change.
        EXPECT_FALSE(child(w, "Panel2")->isEnabled());
        // The panel for the new values stays open to input.
        EXPECT_TRUE(child(w, "Panel3")->isEnabled());

        for (const char *box : {"EditUserId", "EditCatId", "Edit1", "Edit2"})
            EXPECT_EQ(child<QLineEdit>(w, box)->text(), QString()) << box;
        for (const char *list : {"DBLookupComboBox1", "DBLookupComboBox2"})
            EXPECT_EQ(child<QComboBox>(w, list)->currentIndex(), -1) << list;
        // Wim has left, so the employee list holds only the three others.
        EXPECT_EQ(child<QComboBox>(w, "DBLookupComboBox1")->count(), 3);
        // The third entry of the category list is category 3.
        EXPECT_EQ(child<QComboBox>(w, "DBLookupComboBox2")->itemText(2), QStringLiteral("Onderhoud"));
        // Each label is the buddy of its box, which also gives the box its accessible name below.
        EXPECT_EQ(child<QLabel>(w, "Label9")->buddy(), child(w, "EditUserId"));
        EXPECT_EQ(child<QLabel>(w, "Label10")->buddy(), child(w, "EditCatId"));
        EXPECT_EQ(accessibleName(child(w, "EditUserId")), QStringLiteral("Werknemer :"));
        EXPECT_EQ(child<QPushButton>(w, "BtnStarttijd")->text(), QStringLiteral("Gestart"));
        EXPECT_EQ(child<QPushButton>(w, "BtnGestopt")->text(), QStringLiteral("Gestopt"));

        // Picture buttons: Cancel on the left and the default, OK on the right.
        auto *cancel = child<QPushButton>(w, "BitBtn2");
        auto *ok = child<QPushButton>(w, "BitBtn1");
        EXPECT_TRUE(cancel->text().isEmpty());
        EXPECT_TRUE(ok->text().isEmpty());
        EXPECT_EQ(accessibleName(cancel), QStringLiteral("Cancel"));
        EXPECT_EQ(accessibleName(ok), QStringLiteral("OK"));
        // Because Cancel is the default, Enter in a box presses Cancel, as the next test shows.
        EXPECT_TRUE(cancel->isDefault());
        EXPECT_FALSE(ok->isDefault());
        // Cancel's right edge lies left of OK's left edge.
        EXPECT_LT(cancel->geometry().right(), ok->geometry().left());
        click(w, "BitBtn2");
    });
    // Cancel wrote nothing.
    EXPECT_EQ(lines(), before);
}

TEST_F(CorrectionTest, EnterEscAndCancelCloseWithoutAChange)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> close;
    } cases[] = {
        {"Enter in the category box", [](QWidget *w) { QTest::keyClick(child(w, "EditCatId"), Qt::Key_Return); }},
        {"Enter in the start box", [](QWidget *w) { QTest::keyClick(child(w, "Edit1"), Qt::Key_Enter); }},
        {"Esc", [](QWidget *w) { QTest::keyClick(child(w, "Edit2"), Qt::Key_Escape); }},
        {"Cancel", [](QWidget *w) { click(w, "BitBtn2"); }},
    };
    for (const auto &c : cases) {
        // Names the failing way in gtest's output.
        SCOPED_TRACE(c.name);
        const QString message = correct(1, [&c](QWidget *w) {
            type(w, "EditCatId", QStringLiteral("3"));
            type(w, "Edit1", QStringLiteral("1/03/2026 06:00:00"));
            type(w, "Edit2", QStringLiteral("1/03/2026 07:00:00"));
            c.close(w);
        });
        EXPECT_EQ(message, QString());
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(CorrectionTest, DateDialogOpensOnTheStoredValueAndWritesTheShortDateAndTheLongTime)
{
    // For each case: the button, the box it fills, the dialog's heading, the list row, the stored
    // value the pickers must open on and how the box shows it, the digits typed and the box's text
    // afterwards.
    const struct {
        const char *button;
        const char *box;
        const char *heading;
        int row;
        QDateTime stored;
        const char *storedText;
        const char *typedDate; // as a person types into the pickers' sections
        const char *typedTime;
        const char *written;
    } cases[] = {
        {"BtnStarttijd", "Edit1", "STARTTIJD WIJZIGEN", 0, QDateTime(QDate(2026, 3, 2), QTime(8, 17, 42)), "2/03/2026 08:17:42",
         "09032026", "140509", "9/03/2026 14:05:09"},
        {"BtnGestopt", "Edit2", "STOPTIJD WIJZIGEN", 0, QDateTime(QDate(2026, 3, 2), QTime(12, 0)), "2/03/2026 12:00:00",
         "12112026", "070809", "12/11/2026 07:08:09"},
        // The list leaves out the time at midnight; the dialog always writes it.
        {"BtnStarttijd", "Edit1", "STARTTIJD WIJZIGEN", 1, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), "2/03/2026", "01012027",
         "000000", "1/01/2027 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        correct(c.row, [&c](QWidget *w) {
            useDialog(w, c.button, [&c, w](TTDForm *d) {
                EXPECT_EQ(child<QLineEdit>(w, c.box)->text(), QString::fromLatin1(c.storedText));
                EXPECT_EQ(d->windowTitle(), QString::fromLatin1(c.heading));
                EXPECT_EQ(child<QLabel>(d, "Label1")->text(), QString::fromLatin1(c.heading));
                // No close, minimize or maximize buttons, and a fixed size.
                EXPECT_FALSE(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
                EXPECT_EQ(d->minimumSize(), d->maximumSize());

                auto *date = child<QDateEdit>(d, "DateTimePicker1");
                auto *time = child<QTimeEdit>(d, "DateTimePicker2");
                EXPECT_EQ(child<QLabel>(d, "Label2")->text(), QStringLiteral("Datum"));
                EXPECT_EQ(child<QLabel>(d, "Label2")->buddy(), date);
                EXPECT_EQ(child<QLabel>(d, "Label3")->text(), QStringLiteral("Tijd"));
                EXPECT_EQ(child<QLabel>(d, "Label3")->buddy(), time);
                EXPECT_EQ(date->displayFormat(), QStringLiteral("d/MM/yyyy"));
                EXPECT_TRUE(date->calendarPopup());
                EXPECT_EQ(time->displayFormat(), QStringLiteral("HH:mm:ss"));
                // The pickers open on the stored value, even on a midnight that the box showed as
                // the date alone.
                EXPECT_EQ(QDateTime(date->date(), time->time()), c.stored);

                auto *ok = child<QPushButton>(d, "BitBtn1");
                EXPECT_EQ(ok->text(), QStringLiteral("OK"));
                EXPECT_TRUE(ok->isDefault());
                EXPECT_EQ(child<QPushButton>(d, "BitBtn2")->text(), QStringLiteral("Cancel"));

                // A tab focus starts typing in the first section, so 09032026 fills day, month and
                // year in turn and reads as 9 March 2026.
                date->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(date, QString::fromLatin1(c.typedDate));
                time->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(time, QString::fromLatin1(c.typedTime));
                // Enter in the time picker presses OK, the dialog's default button.
                QTest::keyClick(time, Qt::Key_Return);
            });
            // The box gets the date as d/MM/yyyy and the time as HH:mm:ss.
            EXPECT_EQ(child<QLineEdit>(w, c.box)->text(), QString::fromLatin1(c.written));
            // Cancel, so nothing reaches the server.
            click(w, "BitBtn2");
        });
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(CorrectionTest, OnlyThePickedCategoryChanges)
{
    // Picking a category fills its number box, and OK writes only CatID.
    const QString message = correct(1, [](QWidget *w) {
        pick(w, "DBLookupComboBox2", QStringLiteral("Onderhoud"));
        EXPECT_EQ(child<QLineEdit>(w, "EditCatId")->text(), QStringLiteral("3"));
        click(w, "BitBtn1");
    });
    EXPECT_EQ(message, QString());
    EXPECT_EQ(lines(), expected(1, {{CatID, 3}}));
    // The list was run again and stands on the same line, which shows the change.
    EXPECT_EQ(dm->QPrinten.currentRow(), 1);
    EXPECT_EQ(dm->QPrinten.asInteger(QStringLiteral("CatID")), 3);
    // The pick list moved the copy the category tab shows.
    EXPECT_EQ(dm->TKopieCategorie.asInteger(QStringLiteral("Id")), 3);
}

TEST_F(CorrectionTest, EmployeePickedThenANumberTypedWritesThePickedEmployee)
{
    // The pick list's employee wins over a number typed afterwards. The write takes 3, not 2, and
    // sets Usernaam to the picked name.
    correct(0, [](QWidget *w) {
        pick(w, "DBLookupComboBox1", QStringLiteral("Mieke"));
        EXPECT_EQ(child<QLineEdit>(w, "EditUserId")->text(), QStringLiteral("3"));
        type(w, "EditUserId", QStringLiteral("2"));
        click(w, "BitBtn1");
    });
    EXPECT_EQ(lines(), expected(0, {{UserID, 3}, {Usernaam, QStringLiteral("Mieke")}}));
    EXPECT_EQ(dm->TKopieUsers.asInteger(QStringLiteral("Id")), 3);
}

// A stop before its start would pay negative hours: refused, with both times named,
// whether typed or picked, and nothing written.
TEST_F(CorrectionTest, StopBeforeStartIsRefused)
{
    const struct {
        const char *name;
        std::function<void(QWidget *)> newStop;
        const char *message;
    } cases[] = {
        {"typed", [](QWidget *w) { type(w, "Edit2", QStringLiteral("1/03/2026 07:00:00")); },
         "De stoptijd 1/03/2026 07:00:00 ligt voor de starttijd 2/03/2026 08:17:42."},
        {"picked",
         [](QWidget *w) {
             useDialog(w, "BtnGestopt", [](TTDForm *d) {
                 auto *date = child<QDateEdit>(d, "DateTimePicker1");
                 date->setFocus(Qt::TabFocusReason);
                 // Typed into the sections, this gives 1 March 2026 at 23:15:05, still before the
                 // start.
                 QTest::keyClicks(date, QStringLiteral("01032026"));
                 auto *time = child<QTimeEdit>(d, "DateTimePicker2");
                 time->setFocus(Qt::TabFocusReason);
                 QTest::keyClicks(time, QStringLiteral("231505"));
                 // OK writes the picked stop into the stop box.
                 click(d, "BitBtn1");
             });
         },
         "De stoptijd 1/03/2026 23:15:05 ligt voor de starttijd 2/03/2026 08:17:42."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = correct(0, [&c](QWidget *w) {
            c.newStop(w);
            // OK of the correction window, which runs the check.
            click(w, "BitBtn1");
        });
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_EQ(lines(), before);
    }
}

// The worked time follows the corrected times in the same write (seconds, and hours
// to the hundredth); a line left without a stop has none. The reason, required before
// the window closes, goes into the line's history with the change.
TEST_F(CorrectionTest, TheWorkedTimeFollowsTheCorrectedTimesAndTheReasonIsKept)
{
    // A reason of only spaces is refused. OK leaves the window open, and the message box that
    // follows is what correct() returns; the second OK, with a reason, writes.
    const QString said = correct(0, [](QWidget *w) {
        type(w, "Edit2", QStringLiteral("2/03/2026 12:30:00"));
        child<QLineEdit>(w, "EditReden")->setText(QStringLiteral("  "));
        click(w, "BitBtn1");
        // The blank reason kept the window open.
        EXPECT_TRUE(w->isVisible());
        type(w, "EditReden", QStringLiteral("Vergeten te stoppen"));
        click(w, "BitBtn1");
    });
    EXPECT_EQ(said, QStringLiteral("Geef de reden van deze correctie; ze blijft bij de lijn bewaard."));
    // 08:17:42 to 12:30:00: 15138 s, 4.205 h, 4.2 to the hundredth below the half.
    EXPECT_EQ(lines(), expected(0, {{Stop, QStringLiteral("2026-03-02 12:30:00")}, {Tijd, 15138.0}, {Tijd2, 4.2}}));
    // The history row names the line's id and the reason.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(LijnId, ' ', Reden) FROM Tijdreglijnhistoriek")).toString(),
              QStringLiteral("1 Vergeten te stoppen"));

    db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Stop = NULL WHERE id = 3"));
    dm->QPrinten.close();
    dm->QPrinten.open();
    before = lines();
    // A double QVariant built from the type alone, which is how the test expects an empty Tijd and
    // Tijd2 to read back.
    const QVariant noNumber(QMetaType::fromType<double>());
    EXPECT_EQ(correct(2,
                      [](QWidget *w) {
                          type(w, "Edit1", QStringLiteral("3/03/2026 06:30:00"));
                          click(w, "BitBtn1");
                      }),
              QString());
    EXPECT_EQ(lines(), expected(2, {{Start, QStringLiteral("2026-03-03 06:30:00")}, {Tijd, noNumber}, {Tijd2, noNumber}}));
}

TEST_F(CorrectionTest, CancelledDialogWritesTheStoredStartBackToTheSecond)
{
    // The first dialog puts 11:11:11 in the start box. Cancelling the second dialog puts the
    // stored start back, so OK finds nothing changed, shows no message and writes nothing.
    const struct {
        int row;
        QDateTime stored;
        const char *shown;
    } cases[] = {
        {0, QDateTime(QDate(2026, 3, 2), QTime(8, 17, 42)), "2/03/2026 08:17:42"},
        {1, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), "2/03/2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const QString message = correct(c.row, [&c](QWidget *w) {
            useDialog(w, "BtnStarttijd", [](TTDForm *d) {
                auto *time = child<QTimeEdit>(d, "DateTimePicker2");
                time->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(time, QStringLiteral("111111"));
                click(d, "BitBtn1");
            });
            // The date part follows the stored start, so only the time is checked.
            EXPECT_TRUE(child<QLineEdit>(w, "Edit1")->text().endsWith(QStringLiteral(" 11:11:11")));
            // The dialog opens on the stored start again, not on the box's pick.
            useDialog(w, "BtnStarttijd", [&c](TTDForm *d) {
                EXPECT_EQ(
                    QDateTime(child<QDateEdit>(d, "DateTimePicker1")->date(), child<QTimeEdit>(d, "DateTimePicker2")->time()),
                    c.stored);
                // Esc in the date picker cancels the dialog.
                QTest::keyClick(child(d, "DateTimePicker1"), Qt::Key_Escape);
            });
            EXPECT_EQ(child<QLineEdit>(w, "Edit1")->text(), QString::fromLatin1(c.shown));
            click(w, "BitBtn1");
        });
        EXPECT_EQ(message, QString());
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(CorrectionTest, BadBoxOrFailingWriteChangesNothing)
{
    // Each case picks Mieke, then fills stop, start and category in that order. One bad value must
    // stop the whole write, so the employee pick stays unwritten too.
    const struct {
        const char *name;
        const char *stop;
        const char *start;
        const char *catId;
        const char *message; // from the server: how the message begins, naming the column
        bool fromServer;
    } cases[] = {
        {"bad stop", "31/02/2026 10:00:00", "", "3", "'31/02/2026 10:00:00' is geen geldige datum en tijd", false},
        {"bad start after a good stop", "2/03/2026 13:00:00", "gisteren", "3", "'gisteren' is geen geldige datum en tijd", false},
        {"the stop is read before the start", "25:00", "x", "", "'25:00' is geen geldige datum en tijd", false},
        {"category not a number", "2/03/2026 13:00:00", "2/03/2026 07:00:00", "drie", "'drie' is geen geldig geheel getal",
         false},
        {"category with decimals", "", "2/03/2026 07:00:00", "2,5", "'2,5' is geen geldig geheel getal", false},
        {"a blank category", "2/03/2026 13:00:00", "", " ", "' ' is geen geldig geheel getal", false},
        {"category too large for its column", "2/03/2026 13:00:00", "2/03/2026 07:00:00", "70000",
         "Deze waarde is te groot of te klein voor dit veld. — Out of range value for column 'CatID'", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = correct(0, [&c](QWidget *w) {
            pick(w, "DBLookupComboBox1", QStringLiteral("Mieke"));
            type(w, "Edit2", QString::fromLatin1(c.stop));
            type(w, "Edit1", QString::fromLatin1(c.start));
            type(w, "EditCatId", QString::fromLatin1(c.catId));
            click(w, "BitBtn1");
        });
        // A server message starts with a fixed Dutch text and goes on with the server's own words,
        // so only its start is compared.
        if (c.fromServer)
            EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << qPrintable(message);
        else
            EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_EQ(lines(), before);
        // After each refusal the table is back in browse state, not left editing.
        EXPECT_EQ(dm->TTijdreglijn.state(), TableDataset::State::Browse);
    }

    // Nothing is left half done for the next correction.
    correct(0, [](QWidget *w) {
        type(w, "EditCatId", QStringLiteral("2"));
        click(w, "BitBtn1");
    });
    // Only the category changed; the refused cases left nothing behind.
    EXPECT_EQ(lines(), expected(0, {{CatID, 2}}));
}

TEST_F(CorrectionTest, LineThatIsGoneChangesNothingAndSaysSo)
{
    const QString message = correct(1, [this](QWidget *w) {
        type(w, "EditCatId", QStringLiteral("3"));
        type(w, "Edit2", QStringLiteral("2/03/2026 17:00:00"));
        // Another office PC deletes the line while the window is open.
        db.deleteTimeLines(QStringLiteral("id = 2"));
        click(w, "BitBtn1");
    });
    EXPECT_EQ(message, QStringLiteral("Deze lijn bestaat niet meer."));
    before.removeAt(1);
    EXPECT_EQ(lines(), before);

    // With no line in the list there is nothing to correct.
    dm->QPrinten.setSql({QStringLiteral("select * from Tijdreglijn where id = 0")});
    dm->QPrinten.open();
    // Fails the test if the window opens at all; the QPointer lets the watcher be deleted after
    // the call.
    QPointer<QTimer> window = whenModalOpens<TFrmWijzigen>([](QWidget *w) {
        ADD_FAILURE() << "the correction window opened";
        static_cast<QDialog *>(w)->reject();
    });
    QString empty;
    whenModalOpens<QMessageBox>([&empty](QMessageBox *box) {
        empty = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    correctTimeLine(*dm, nullptr);
    delete window;
    EXPECT_EQ(empty, QStringLiteral("Er is geen lijn gekozen."));
    EXPECT_EQ(lines(), before);
}

} // namespace

namespace {

// Another office PC corrects the line while this window shows it: OK writes nothing
// over the newer values, says so, and the list shows them.
TEST_F(CorrectionTest, LineChangedMeanwhileIsNotOverwrittenAndTheListShowsItsNewValues)
{
    const struct {
        const char *name;
        const char *otherPc; // what another office PC writes into the first line meanwhile
        std::function<void(QWidget *)> change;
        Column column;
        const char *field;
        QVariant stored;
        QVariant listed;
    } cases[] = {
        {"a stop kept by a cancelled date dialog", "UPDATE Tijdreglijn SET Stop = '2026-03-02 17:45:00' WHERE id = 1",
         [](QWidget *w) { useDialog(w, "BtnGestopt", [](TTDForm *d) { click(d, "BitBtn2"); }); }, Stop, "Stop",
         QStringLiteral("2026-03-02 17:45:00"), QDateTime(QDate(2026, 3, 2), QTime(17, 45))},
        {"a category the window does not write", "UPDATE Tijdreglijn SET CatID = 2 WHERE id = 1",
         [](QWidget *w) { type(w, "Edit1", QStringLiteral("2/03/2026 07:00:00")); }, CatID, "CatID", 2, 2},
        {"the employee", "UPDATE Tijdreglijn SET Usernaam = 'Jan Peeters' WHERE id = 1",
         [](QWidget *w) { type(w, "EditCatId", QStringLiteral("3")); }, Usernaam, "Usernaam", QStringLiteral("Jan Peeters"),
         QStringLiteral("Jan Peeters")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken again for each case, since the previous case's other-PC write stays in the table.
        before = lines();
        const QString message = correct(0, [this, &c](QWidget *w) {
            // The other PC's write lands after the window showed the line and before OK.
            db.sql().exec(QString::fromLatin1(c.otherPc));
            c.change(w);
            click(w, "BitBtn1");
        });
        EXPECT_EQ(message,
                  QStringLiteral("Deze lijn werd intussen gewijzigd; er is niets bewaard. De lijst toont ze nu zoals ze is."));
        // Only the other PC's value is stored. stored is the server's text, and listed is what the
        // reopened list gives for it.
        EXPECT_EQ(lines(), expected(0, {{c.column, c.stored}}));
        EXPECT_EQ(dm->QPrinten.asInteger(QStringLiteral("id")), 1);
        EXPECT_EQ(dm->QPrinten.value(QString::fromLatin1(c.field)), c.listed);
    }

    // Corrected again over what it now shows, the line takes the change.
    before = lines();
    correct(0, [](QWidget *w) {
        // The cancelled dialog puts the stored stop, now 17:45:00, back in the box.
        useDialog(w, "BtnGestopt", [](TTDForm *d) { click(d, "BitBtn2"); });
        type(w, "EditCatId", QStringLiteral("3"));
        click(w, "BitBtn1");
    });
    // With the other PC's stop, 08:17:42 to 17:45:00.
    EXPECT_EQ(lines(), expected(0, {{CatID, 3}, {Tijd, 34038.0}, {Tijd2, 9.46}}));
}

// The calendar's own typing of dates reads this locale's dates wrongly (a typed date
// became 14/09/1752): typed digits are ignored and Enter takes the date it shows.
TEST_F(CorrectionTest, DateTypedIntoTheDialogsOpenCalendarIsIgnored)
{
    // Opens the calendar of the stop dialog's date picker, types digits into it and presses Enter.
    // The calendar closes, the dialog stays open, and the date is still that of the stored stop.
    correct(0, [](QWidget *w) {
        useDialog(w, "BtnGestopt", [](TTDForm *d) {
            auto *date = child<QDateEdit>(d, "DateTimePicker1");
            // A click near the right edge hits the picker's drop-down button, which opens the
            // calendar.
            QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
            QWidget *calendar = date->calendarWidget()->window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
            // Typed into whatever has the focus, which is the calendar's own view.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15032026"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(calendar->isVisible());
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(date->date(), QDate(2026, 3, 2));
            // OK writes the unchanged stop back into the box.
            click(d, "BitBtn1");
        });
        EXPECT_EQ(child<QLineEdit>(w, "Edit2")->text(), QStringLiteral("2/03/2026 12:00:00"));
        // Cancel, so nothing is written.
        click(w, "BitBtn2");
    });
}

} // namespace
