// The record navigator, the bound edit, memo and pick list, and the grid's in-place
// editing on the data module's datasets, used as a person uses them: clicking
// buttons, typing, choosing from a list, and answering the boxes that open.
#include "data/Dm.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"
#include "widgets/DbNavigator.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace tavisko;
using State = TableDataset::State;

namespace {
// The ten navigator buttons; tests build navigators with all of them and loop over this list to
// check each button's enabled state after a step.
const QList<NavButton> allButtons = {NavButton::First,  NavButton::Prior, NavButton::Next, NavButton::Last,   NavButton::Insert,
                                     NavButton::Delete, NavButton::Edit,  NavButton::Post, NavButton::Cancel, NavButton::Refresh};

// A person's next key or click comes after the program has handled the last one:
// the events that one posted (a cell editor's Enter closes it that way) run first.
void click(QAbstractButton *button)
{
    // ASSERT_TRUE in a void helper returns from click only, not from the calling test, so a failed
    // click shows up through the checks that follow it.
    ASSERT_TRUE(button);
    // A disabled button would swallow the click without a sign, so it is refused here, with the
    // button's hint as the failure message.
    ASSERT_TRUE(button->isEnabled()) << qPrintable(button->accessibleName());
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Keys go where the keyboard focus is: the first key typed into a grid opens a cell's
// editor, which takes the keys after it.
void type(const QString &text)
{
    // Each character goes as a key click with its Latin-1 code. The focus widget is looked up
    // again for every character, so once the first key opens a cell editor, the rest reach that
    // editor. A character outside Latin-1 maps to 0, which is why emoji are sent separately as
    // text.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCoreApplication::processEvents();
}

// One key, optionally with modifiers such as Ctrl+A or Ctrl+End, then the same event flush as
// after a click.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}
}

// Three categories, three projects and a window to put the controls in.
class BoundControlsTest : public DbTest {
protected:
    // The rows go in by plain SQL before the data module is made, so its datasets start on these
    // rows: Mechanica and P1 are current first in the tests below.
    void SetUp() override
    {
        db.sql().exec(
            QStringLiteral("INSERT INTO Categorie (Id, Categorie, Kostprijs, Verkprijs) "
                           "VALUES (1, 'Mechanica', 30, 45), (2, 'Elektriciteit', 35, 50), (3, 'Carrosserie', 32, 48)"));
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam, Klantnummer, Datum, Omschrijving) "
                                     "VALUES ('P1', 'Janssens', 101, '2026-03-02', 'Remmen'), "
                                     "('P2', 'Peeters', 102, NULL, NULL), ('P3', 'Maes', 103, NULL, NULL)"));
        // The data module is made fresh for each test from the test database's settings.
        dm = std::make_unique<TDm1>(db.settings());
        window.resize(700, 400);
        // The layout takes the window as its parent and so becomes the window's layout; add()
        // relies on window.layout() being set.
        new QVBoxLayout(&window);
    }

    // Puts a control into the window's layout, which reparents it to the window so the window
    // deletes it. The pointer comes back with its own type so the test can call the control's
    // members.
    template <typename Control>
    Control *add(Control *control)
    {
        window.layout()->addWidget(control);
        return control;
    }

    // Shows the window, or brings it back to the front after a message box.
    void showWindow()
    {
        // Without an active window QApplication::focusWidget() is null and the key helpers would
        // send nowhere, so activation is awaited, not just showing.
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Runs act, answering the message box it opens with `answer`; returns the box's
    // text, empty when no box opened. The window is in front again afterwards.
    QString answeringBox(QMessageBox::StandardButton answer, const std::function<void()> &act)
    {
        QString text;
        // The box's text is copied and the wanted button clicked from inside the watcher, while
        // act() is still running and the box is modal.
        QPointer<QTimer> watch = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        act();
        // Stops answering boxes that open later; deleting through a QPointer whose object is
        // already gone deletes null, which does nothing.
        delete watch;
        // A message box takes activation away from the window, and later keys need the window
        // active again.
        showWindow();
        return text;
    }

    void focusAndSelectAll(QWidget *control)
    {
        control->setFocus();
        // Ctrl+A selects the control's whole text, so the typing that follows replaces it and does
        // not append to it.
        press(Qt::Key_A, Qt::ControlModifier);
    }

    // Members are destroyed in reverse order, so the window and every control in it go before the
    // data module whose datasets they are bound to.
    std::unique_ptr<TDm1> dm;
    QWidget window;
};

TEST_F(BoundControlsTest, NavigatorShowsPictureButtonsWithTheirHints)
{
    // For each button: its object name, the hint it carries as accessible name, and the tooltip
    // expected when hints are shown.
    const struct {
        NavButton which;
        const char *name;
        const char *hint;
    } buttons[] = {
        {NavButton::First, "NavFirst", "Eerste record"}, {NavButton::Prior, "NavPrior", "Vorig record"},
        {NavButton::Next, "NavNext", "Volgend record"},  {NavButton::Last, "NavLast", "Laatste record"},
        {NavButton::Insert, "NavInsert", "Toevoegen"},   {NavButton::Delete, "NavDelete", "Verwijderen"},
        {NavButton::Edit, "NavEdit", "Bewerken"},        {NavButton::Post, "NavPost", "Opslaan"},
        {NavButton::Cancel, "NavCancel", "Cancel "},     {NavButton::Refresh, "NavRefresh", "Vernieuwen"},
    };
    // A new navigator for each hint mode: the accessible name carries the hint in both modes, the
    // tooltip only with Shown.
    for (const NavHints hints : {NavHints::Shown, NavHints::Hidden}) {
        DbNavigator navigator(dm->DsKopieCategorie, allButtons, hints);
        for (const auto &b : buttons) {
            QAbstractButton *button = navigator.button(b.which);
            ASSERT_TRUE(button) << b.name;
            EXPECT_EQ(button->objectName(), QLatin1String(b.name));
            EXPECT_EQ(button->accessibleName(), QLatin1String(b.hint)) << b.name;
            EXPECT_EQ(button->toolTip(), hints == NavHints::Shown ? QLatin1String(b.hint) : QString()) << b.name;
            EXPECT_TRUE(button->text().isEmpty()) << b.name;
            EXPECT_FALSE(button->icon().isNull()) << b.name;
        }
    }
    QList<NavButton> noInsert = allButtons;
    noInsert.removeOne(NavButton::Insert);
    // A navigator makes buttons only for the kinds it is given: without Insert it has no Insert
    // button and 9 buttons as children.
    DbNavigator projects(dm->DsTijdreg, noInsert, NavHints::Shown);
    EXPECT_EQ(projects.button(NavButton::Insert), nullptr);
    EXPECT_EQ(projects.findChildren<QAbstractButton *>().size(), 9);
}

TEST_F(BoundControlsTest, NavigatorButtonsFollowTheDatasetsState)
{
    auto *navigator = add(new DbNavigator(dm->DsKopieCategorie, allButtons, NavHints::Shown));
    showWindow();
    using B = NavButton;
    // Each step presses one button, then checks that exactly the listed buttons are enabled and
    // which category is current. For example, after Last on Carrosserie, Next and Last are off
    // because no record follows; after Edit, Edit is off and Post and Cancel come on.
    const struct {
        const char *step;
        B press;
        QList<B> enabled;
        const char *current;
    } steps[] = {
        {"at the first record", B::Refresh, {B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}, "Mechanica"},
        {"next", B::Next, {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}, "Elektriciteit"},
        {"last", B::Last, {B::First, B::Prior, B::Insert, B::Delete, B::Edit, B::Refresh}, "Carrosserie"},
        {"edit", B::Edit, {B::First, B::Prior, B::Insert, B::Delete, B::Post, B::Cancel, B::Refresh}, "Carrosserie"},
        {"cancel", B::Cancel, {B::First, B::Prior, B::Insert, B::Delete, B::Edit, B::Refresh}, "Carrosserie"},
        {"first", B::First, {B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Refresh}, "Mechanica"},
        {"insert", B::Insert, {B::Next, B::Last, B::Insert, B::Delete, B::Post, B::Cancel, B::Refresh}, ""},
    };
    for (const auto &s : steps) {
        click(navigator->button(s.press));
        // Every button is checked, not only the listed ones, so a button wrongly left enabled
        // fails too.
        for (const B which : allButtons)
            EXPECT_EQ(navigator->button(which)->isEnabled(), s.enabled.contains(which))
                << s.step << ": " << qPrintable(navigator->button(which)->accessibleName());
        EXPECT_EQ(dm->TKopieCategorie.asString(QStringLiteral("Categorie")), QLatin1String(s.current)) << s.step;
    }
}

// One stray tap on a touch screen must not remove a record.
TEST_F(BoundControlsTest, DeleteAsksAndOnlyYesDeletes)
{
    auto *navigator = add(new DbNavigator(dm->DsKopieCategorie, allButtons, NavHints::Shown));
    showWindow();
    // Row 1 is Elektriciteit; both cases run on the same dataset, so the second starts where the
    // first left off.
    dm->TKopieCategorie.setCurrentRow(1);
    const struct {
        QMessageBox::StandardButton answer;
        int left;
        const char *current;
    } cases[] = {{QMessageBox::No, 3, "Elektriciteit"}, {QMessageBox::Yes, 2, "Carrosserie"}};
    for (const auto &c : cases) {
        // Set to NoButton so that, if no box opens, these checks fail rather than pass by chance.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
        QString asked;
        QPointer<QTimer> watch = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            defaultButton = box->standardButton(box->defaultButton());
            escapeButton = box->standardButton(box->escapeButton());
            QTest::mouseClick(box->button(c.answer), Qt::LeftButton);
        });
        click(navigator->button(NavButton::Delete));
        delete watch;
        EXPECT_EQ(asked, QStringLiteral("Record verwijderen?"));
        // Both the default and the escape button are No, so Enter or Escape on the question never
        // deletes.
        EXPECT_EQ(defaultButton, QMessageBox::No);
        EXPECT_EQ(escapeButton, QMessageBox::No);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toInt(), c.left);
        EXPECT_EQ(dm->TKopieCategorie.asString(QStringLiteral("Categorie")), QLatin1String(c.current));
    }
    // Checks that the row removed was Id 2, the one current when Yes was given, and not just any
    // row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie WHERE Id = 2")).toInt(), 0);
}

// A navigator asks its delete check before it deletes: a reason refuses, and so does a
// reason found after the question, which may have been answered minutes later.
TEST_F(BoundControlsTest, DeleteCheckRefusesWithItsReasonBeforeAndAfterTheQuestion)
{
    auto *navigator = add(new DbNavigator(dm->DsKopieCategorie, allButtons, NavHints::Shown));
    // Keys the delete check reports as in use; the second case adds a key here while its question
    // is open.
    QList<int> inUse = {1};
    // The check gets the current record's key and returns nullopt to allow the delete, or a reason
    // to refuse it with that reason as the box text.
    navigator->setDeleteCheck([&](const QVariant &key) -> std::optional<QString> {
        if (!inUse.contains(key.toInt()))
            return std::nullopt;
        return QStringLiteral("Categorie %1 is in gebruik.").arg(key.toInt());
    });
    showWindow();
    const struct {
        int row;
        bool inUseByTheAnswer; // becomes in use while the question is open
        QStringList boxes;
        int left;
    } cases[] = {
        {0, false, {QStringLiteral("Categorie 1 is in gebruik.")}, 3},
        {1, true, {QStringLiteral("Record verwijderen?"), QStringLiteral("Categorie 2 is in gebruik.")}, 3},
        {2, false, {QStringLiteral("Record verwijderen?")}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        dm->TKopieCategorie.setCurrentRow(c.row);
        const int id = dm->TKopieCategorie.asInteger(QStringLiteral("Id"));
        QStringList boxes;
        QPointer<QTimer> watch;
        // arm is a std::function so that the watcher's callback can call it again by name and
        // catch the next box as well.
        std::function<void()> arm = [&] {
            watch = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
                boxes << box->text();
                // Re-armed before the click, because clicking Yes lets the navigator go on and may
                // open the next box before control comes back here.
                arm();
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                    // The key becomes in use only at the moment of answering, so only a check made
                    // after the answer can see it.
                    if (c.inUseByTheAnswer)
                        inUse << id;
                    yes->click();
                } else {
                    // A box without Yes, such as a refusal, is just closed.
                    box->accept();
                }
            });
        };
        arm();
        click(navigator->button(NavButton::Delete));
        delete watch;
        showWindow();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toInt(), c.left);
    }
}

// The server counts a text's size in characters; an emoji is one, though two UTF-16
// units in the editors. A bound edit and a grid's cell take the field's size in
// characters, and never half an emoji.
TEST_F(BoundControlsTest, EditsTakeTheFieldsSizeInCharactersNeverHalfAnEmoji)
{
    // One code point outside the basic plane, so it is one character but two UTF-16 units in a
    // QString.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const auto typeEmoji = [&] {
        // Sent as a key event carrying the text, since type() sends Latin-1 codes and cannot carry
        // this character.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, emoji, Qt::NoModifier);
        QCoreApplication::processEvents();
    };
    auto *edit = add(new DbEdit(dm->DsTijdreg, QStringLiteral("Nummer")));
    auto *navigator = add(new DbNavigator(dm->DsTijdreg, allButtons, NavHints::Shown));
    showWindow();

    // Typed up to the size of Nummer, 15.
    focusAndSelectAll(edit);
    // 14 characters plus one emoji make 15, the field's size; the second emoji would be a 16th and
    // is refused whole.
    type(QString(14, u'x'));
    typeEmoji();
    typeEmoji();
    EXPECT_EQ(edit->text(), QString(14, u'x') + emoji);
    click(navigator->button(NavButton::Post));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nummer FROM Tijdreg WHERE Klantnaam = 'Janssens'")).toString(),
              QString(14, u'x') + emoji);

    // Pasted across the size: cut between characters.
    focusAndSelectAll(edit);
    type(QString(13, u'x'));
    // Pasting three emoji after 13 x's would make 16 characters: two emoji fit, giving 15
    // characters in 17 UTF-16 units.
    QApplication::clipboard()->setText(emoji + emoji + emoji);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString(13, u'x') + emoji + emoji);
    click(navigator->button(NavButton::Post));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nummer FROM Tijdreg WHERE Klantnaam = 'Janssens'")).toString(),
              QString(13, u'x') + emoji + emoji);

    // Fifteen emoji stored show whole.
    QString fifteen;
    // Fifteen emoji are 15 characters but 30 UTF-16 units; the edit must show them all, so its
    // limit is counted in characters.
    for (int i = 0; i < 15; ++i)
        fifteen += emoji;
    db.sql().exec(QStringLiteral("UPDATE Tijdreg SET Nummer = ? WHERE Klantnaam = 'Peeters'"), {fifteen});
    // The UPDATE bypassed the dataset, so it is read again; next() then moves to Peeters, the row
    // that was changed.
    dm->TTijdreg.refresh();
    dm->TTijdreg.next();
    EXPECT_EQ(edit->text(), fifteen);

    // A category's name in its grid cell, 30 characters.
    auto *grid = add(new DbGrid(dm->DsKopieCategorie, {QStringLiteral("Id"), QStringLiteral("Categorie")}));
    grid->setEditable(true);
    showWindow();
    // The double click opens an editor on row 0's name, and Ctrl+A selects its text so the typing
    // replaces it.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->datasetModel()->index(0, 1)).center());
    press(Qt::Key_A, Qt::ControlModifier);
    // 29 c's plus one emoji fill the 30 characters; the second emoji is dropped.
    type(QString(29, u'c'));
    typeEmoji();
    typeEmoji();
    // Return closes the editor, and Down leaves the row, which posts it; only then is the value in
    // the table.
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Categorie FROM Categorie WHERE Id = 1")).toString(), QString(29, u'c') + emoji);
}

TEST_F(BoundControlsTest, MovesAndRefreshSaveAPendingEdit)
{
    auto *edit = add(new DbEdit(dm->DsTijdreg, QStringLiteral("Klantnaam")));
    auto *navigator = add(new DbNavigator(dm->DsTijdreg, allButtons, NavHints::Shown));
    showWindow();
    // Each case appends " NV" to the current name and presses a button that moves or refreshes.
    // The pending edit is stored for the record that was current before the press. Traced: P1
    // becomes "Janssens NV" and Next lands on P2; P2 becomes "Peeters NV" and Refresh stays there;
    // P2 becomes "Peeters NV NV" and Prior lands on P1; P1 becomes "Janssens NV NV" and Last lands
    // on P3.
    const struct {
        NavButton button;
        const char *nummer;
    } cases[] = {
        {NavButton::Next, "P2"},
        {NavButton::Refresh, "P2"},
        {NavButton::Prior, "P1"},
        {NavButton::Last, "P3"},
    };
    for (const auto &c : cases) {
        const QString before = edit->text();
        focusAndSelectAll(edit);
        type(before + QStringLiteral(" NV"));
        EXPECT_EQ(dm->TTijdreg.state(), State::Edit);
        // Taken before the click, since the press changes the current record.
        const QString nummer = dm->TTijdreg.asString(QStringLiteral("Nummer"));
        click(navigator->button(c.button));
        EXPECT_EQ(dm->TTijdreg.state(), State::Browse);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Klantnaam FROM Tijdreg WHERE Nummer = '%1'").arg(nummer)).toString(),
                  before + QStringLiteral(" NV"));
        EXPECT_EQ(dm->TTijdreg.asString(QStringLiteral("Nummer")), QLatin1String(c.nummer));
        // After the move the edit shows the new record's name, not the text typed into the old
        // one.
        EXPECT_EQ(edit->text(), dm->TTijdreg.asString(QStringLiteral("Klantnaam")));
    }
}

TEST_F(BoundControlsTest, EditShowsTheFieldAndTypingThenPostStoresOrCancelRestores)
{
    auto *edit = add(new DbEdit(dm->DsTijdreg, QStringLiteral("Klantnaam")));
    // A second edit on the same field shows that both controls follow the dataset's record buffer,
    // pending values included.
    auto *other = add(new DbEdit(dm->DsTijdreg, QStringLiteral("Klantnaam")));
    auto *navigator = add(new DbNavigator(dm->DsTijdreg, allButtons, NavHints::Shown));
    showWindow();
    EXPECT_EQ(edit->text(), QStringLiteral("Janssens"));
    // Moving the dataset directly, with no navigator, is enough for the edit to follow.
    dm->TTijdreg.next();
    EXPECT_EQ(edit->text(), QStringLiteral("Peeters"));
    EXPECT_EQ(dm->TTijdreg.state(), State::Browse); // showing a record is no edit

    const struct {
        NavButton button;
        const char *shown;
        const char *stored;
    } cases[] = {{NavButton::Cancel, "Peeters", "Peeters"}, {NavButton::Post, "Peeters & Zonen", "Peeters & Zonen"}};
    for (const auto &c : cases) {
        focusAndSelectAll(edit);
        type(QStringLiteral("Peeters & Zonen"));
        EXPECT_EQ(dm->TTijdreg.state(), State::Edit);
        EXPECT_EQ(other->text(), QStringLiteral("Peeters & Zonen")); // the pending value
        click(navigator->button(c.button));
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        EXPECT_EQ(other->text(), QLatin1String(c.shown));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Klantnaam FROM Tijdreg WHERE Nummer = 'P2'")).toString(),
                  QLatin1String(c.stored));
    }

    // Longer than the field: cut at its size while typing.
    focusAndSelectAll(edit);
    type(QString(60, u'x'));
    // The buffer already holds only 50 characters while typing, before any post; Cancel then
    // brings back "Peeters & Zonen".
    EXPECT_EQ(dm->TTijdreg.asString(QStringLiteral("Klantnaam")), QString(50, u'x'));
    click(navigator->button(NavButton::Cancel));

    // A disabled edit shows the field and takes no typing.
    edit->setEnabled(false);
    // Keys are sent straight to the disabled edit; they must neither change its text nor put the
    // dataset into Edit.
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("Peeters & Zonen"));
    EXPECT_EQ(dm->TTijdreg.state(), State::Browse);
}

// Numbers and dates show in the locale's formats (nl_BE here) and read back from them;
// a text that is no value makes the post fail with the platform's message and leaves
// the change pending.
TEST_F(BoundControlsTest, EditReadsNumbersAndDatesInTheLocalesFormats)
{
    const struct {
        DataSource *source;
        const char *field;
        const char *shown;
        const char *typed;
        const char *check; // SQL for the stored value of the first record
        QVariant stored;
        const char *message;
    } cases[] = {
        {&dm->DsTijdreg, "Klantnummer", "101", "205", "SELECT Klantnummer FROM Tijdreg WHERE Nummer = 'P1'", 205, ""},
        {&dm->DsTijdreg, "Datum", "2/03/2026", "4/05/2026", "SELECT Datum FROM Tijdreg WHERE Nummer = 'P1'", QDate(2026, 5, 4),
         ""},
        {&dm->DsTijdreg, "Datum", "4/05/2026", "", "SELECT Datum IS NULL FROM Tijdreg WHERE Nummer = 'P1'", 1, ""},
        {&dm->DsKopieCategorie, "Kostprijs", "30", "30,5", "SELECT Kostprijs FROM Categorie WHERE Id = 1", 30.5, ""},
        {&dm->DsKopieCategorie, "Kostprijs", "30,5", "30.5", nullptr, {}, "'30.5' is geen geldig getal"},
        {&dm->DsTijdreg, "Klantnummer", "205", "12x", nullptr, {}, "'12x' is geen geldig geheel getal"},
        {&dm->DsTijdreg, "Datum", "", "31/02/2026", nullptr, {}, "'31/02/2026' is geen geldige datum"},
        {&dm->DsKopieCategorie, "Kostprijs", "30,5", "nan", nullptr, {}, "'nan' is geen geldig getal"},
        {&dm->DsKopieCategorie, "Kostprijs", "30,5", "-inf", nullptr, {}, "'-inf' is geen geldig getal"},
        // the category's key is required: an empty text is no null here
        {&dm->DsKopieCategorie, "Id", "1", "", nullptr, {}, "Het veld 'Id' moet ingevuld zijn."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The dataset behind the source is read as a TableDataset to see its state after a refused
        // post.
        auto *table = static_cast<TableDataset *>(c.source->dataset);
        auto *edit = add(new DbEdit(*c.source, QLatin1String(c.field)));
        auto *navigator = add(new DbNavigator(*c.source, allButtons, NavHints::Shown));
        showWindow();
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        focusAndSelectAll(edit);
        // An empty typed text means the selected text is wiped with Delete.
        if (*c.typed)
            type(QLatin1String(c.typed));
        else
            press(Qt::Key_Delete);
        // The message is empty when the post succeeds, since no box opens then.
        const QString message = answeringBox(QMessageBox::Ok, [&] { click(navigator->button(NavButton::Post)); });
        EXPECT_EQ(message, QLatin1String(c.message));
        if (c.check) {
            EXPECT_EQ(scalar(QLatin1String(c.check)), c.stored);
        } else {
            // A refused post keeps the record in Edit and the typed text in the edit, so the user
            // can correct it; Cancel then shows the stored value again.
            EXPECT_EQ(table->state(), State::Edit);
            EXPECT_EQ(edit->text(), QLatin1String(c.typed)); // to correct
            click(navigator->button(NavButton::Cancel));
            EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        }
        // Each case gets new controls, so those of the last case are removed and no longer bound
        // to the dataset.
        delete edit;
        delete navigator;
    }
}

TEST_F(BoundControlsTest, MemoStoresTypedLinesOrRestoresThemOnCancel)
{
    auto *memo = add(new DbMemo(dm->DsTijdreg, QStringLiteral("Omschrijving")));
    auto *navigator = add(new DbNavigator(dm->DsTijdreg, allButtons, NavHints::Shown));
    showWindow();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Remmen"));
    memo->setFocus();
    // Ctrl+End puts the cursor after "Remmen", and Return starts a new line, stored as a "\n" in
    // the text.
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Return);
    type(QStringLiteral("voor en achter"));
    EXPECT_EQ(dm->TTijdreg.state(), State::Edit);
    click(navigator->button(NavButton::Post));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Omschrijving FROM Tijdreg WHERE Nummer = 'P1'")).toString(),
              QStringLiteral("Remmen\nvoor en achter"));

    type(QStringLiteral(" en zijkant"));
    // Cancel drops only the change since the last post, so the memo shows the two stored lines
    // again.
    click(navigator->button(NavButton::Cancel));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Remmen\nvoor en achter"));
    dm->TTijdreg.next();
    // P2's Omschrijving is NULL, and it shows as an empty memo.
    EXPECT_EQ(memo->toPlainText(), QString());
}

TEST_F(BoundControlsTest, LookupComboStartsEmptyAndChoosingMovesTheDataset)
{
    auto *combo = add(new DbLookupCombo(dm->DsKopieCategorie, QStringLiteral("Id"), QStringLiteral("Categorie")));
    showWindow();
    // No row is chosen at first: index -1, empty text and a null key, even though the dataset has
    // a current row.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_TRUE(combo->chosenKey().isNull());
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Carrosserie"));

    QList<int> currentAtClosedUp;
    // Records the dataset's current Id when closedUp fires, to show that the dataset has already
    // moved to the chosen row by then.
    QObject::connect(combo, &DbLookupCombo::closedUp, combo,
                     [&] { currentAtClosedUp << dm->TKopieCategorie.asInteger(QStringLiteral("Id")); });
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    // The popup opens asynchronously, so its list is waited for, for up to 2000 ms.
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }, 2000));
    // A click on the list sooner than a double click's time after the one that
    // opened it counts as that click's release.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // Row 2 of the list is Carrosserie, Id 3, in the dataset's order.
    const QPoint carrosserie = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseMove(list->viewport(), carrosserie);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, carrosserie);
    EXPECT_EQ(currentAtClosedUp, QList<int>{3});
    EXPECT_EQ(combo->currentText(), QStringLiteral("Carrosserie"));
    EXPECT_EQ(combo->chosenKey().toInt(), 3);

    // Another terminal adds a category: the list is read anew and keeps the choice.
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (0, 'Algemeen')"));
    // Refresh reads the new row into both the dataset and the list; the choice stays on Id 3 by
    // its key, and closedUp does not fire again.
    dm->TKopieCategorie.refresh();
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Carrosserie"));
    EXPECT_EQ(combo->chosenKey().toInt(), 3);
    EXPECT_EQ(currentAtClosedUp.size(), 1);
}

// The categories grid: a whole dataset edited in place, each way of starting to edit.
TEST_F(BoundControlsTest, GridEditsAWholeDatasetsRowAndPostsItOnLeavingTheRow)
{
    auto *grid = add(new DbGrid(
        dm->DsKopieCategorie,
        {QStringLiteral("Id"), QStringLiteral("Categorie"), QStringLiteral("Kostprijs"), QStringLiteral("Verkprijs")}));
    grid->setEditable(true);
    // The model tester checks the model's rows, indexes and signals through every change below and
    // stops the test at the first inconsistency.
    QAbstractItemModelTester checked(grid->datasetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    showWindow();
    DatasetTableModel &model = *grid->datasetModel();
    const auto cell = [&](int row, int column) { return model.index(row, column); };
    // Reads a category's name straight from the table, to tell stored values from pending ones;
    // row r holds Id r + 1.
    const auto categorie = [&](int id) {
        return scalar(QStringLiteral("SELECT Categorie FROM Categorie WHERE Id = %1").arg(id)).toString();
    };

    const struct {
        const char *start;
        int row;
        std::function<void()> open;
    } ways[] = {
        {"double click", 0,
         [&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(0, 1)).center()); }},
        {"F2", 1,
         [&] {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(1, 1)).center());
             press(Qt::Key_F2);
         }},
        {"typing", 2, [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(2, 1)).center()); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.start);
        const QString before = categorie(w.row + 1);
        w.open();
        type(QStringLiteral("Nieuw"));
        // Return closes the editor but keeps the row: the dataset stays in Edit and the table
        // unchanged until the row is left.
        press(Qt::Key_Return);
        EXPECT_EQ(dm->TKopieCategorie.state(), State::Edit);
        EXPECT_EQ(model.data(cell(w.row, 1)).toString(), QStringLiteral("Nieuw"));
        EXPECT_EQ(categorie(w.row + 1), before); // not yet saved
        // Row 2 is the last, with no row below it, so the row is left upward instead.
        press(w.row == 2 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(dm->TKopieCategorie.state(), State::Browse);
        EXPECT_EQ(categorie(w.row + 1), QStringLiteral("Nieuw"));
    }

    // Escape drops the row's change.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(0, 2)).center());
    type(QStringLiteral("99"));
    // A single Escape while the editor is open ends the edit and drops the row's change: the
    // dataset is back in Browse and the cell shows 30 again.
    press(Qt::Key_Escape);
    EXPECT_EQ(dm->TKopieCategorie.state(), State::Browse);
    EXPECT_EQ(model.data(cell(0, 2)).toString(), QStringLiteral("30"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kostprijs FROM Categorie WHERE Id = 1")).toInt(), 30);
}

// The articles grid holds only rows around its current one; editing, appending and
// deleting near the end of the table read and write single rows by key.
class ArticleGridTest : public BoundControlsTest {
protected:
    void SetUp() override
    {
        BoundControlsTest::SetUp();
        // 3000 articles numbered P00001 to P03000, each priced at its number divided by 4.
        db.sql().exec(
            QStringLiteral("INSERT INTO parts (nummer, omschrijving, verkoopprijs) "
                           "SELECT CONCAT('P', LPAD(seq, 5, '0')), CONCAT('Artikel ', seq), seq / 4 FROM seq_1_to_3000"));
        // The dataset is put on its first article before the grid is bound to it.
        dm->TArtikelen.first();
        grid = add(new DbGrid(dm->DsArtikelen,
                              {QStringLiteral("nummer"), QStringLiteral("omschrijving"), QStringLiteral("verkoopprijs"),
                               QStringLiteral("aankoopprijs"), QStringLiteral("lokatie"), QStringLiteral("instock")}));
        grid->setEditable(true);
        checked = std::make_unique<QAbstractItemModelTester>(grid->datasetModel(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The checker would fetch more rows inside the model's own resets; the grid
        // fetches them as it scrolls.
        checked->setUseFetchMore(false);
        // Hints hidden: these tests reach the buttons by kind, not by tooltip.
        navigator = add(new DbNavigator(dm->DsArtikelen, allButtons, NavHints::Hidden));
        showWindow();
        // Keys from press() and type() go to the grid until an editor takes them.
        grid->setFocus();
    }

    // The text of column 0, the article number, in a row of the grid's window of rows.
    QString key(int row) const { return grid->datasetModel()->data(grid->datasetModel()->index(row, 0)).toString(); }
    bool shown(int row) const
    {
        const QModelIndex index = grid->datasetModel()->index(row, 0);
        // A row counts as shown when it is the selected row and its cell lies entirely inside the
        // visible part of the viewport, so it is current and scrolled into view.
        return grid->selectionModel()->isRowSelected(row, {}) && grid->viewport()->rect().contains(grid->visualRect(index));
    }
    // Makes the row current by a click on its cell, then types into the cell.
    void typeInto(int row, int column, const QString &text)
    {
        const QModelIndex index = grid->datasetModel()->index(row, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        type(text);
        // Return closes the editor but stays on the row, so the change stays pending.
        press(Qt::Key_Return);
    }
    // Counts the stored articles, whatever rows the grid holds.
    int articles() { return scalar(QStringLiteral("SELECT COUNT(*) FROM parts")).toInt(); }

    DbGrid *grid = nullptr;
    std::unique_ptr<QAbstractItemModelTester> checked;
    DbNavigator *navigator = nullptr;
};

TEST_F(ArticleGridTest, EditsAppendsAndDeletesNearTheEndOfTheTable)
{
    DatasetTableModel &model = *grid->datasetModel();
    // Ctrl+End goes to the last article, P03000.
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dm->TArtikelen.asString(QStringLiteral("nummer")), QStringLiteral("P03000"));
    ASSERT_TRUE(shown(model.currentRow()));
    // At most 61 of the 3000 rows are in the model, so the grid reads a window around the current
    // row.
    EXPECT_LE(model.rowCount(), 61); // a window, not the table

    // Edit the article two rows up; leaving its row saves it.
    const int row = model.currentRow() - 2;
    ASSERT_EQ(key(row), QStringLiteral("P02998"));
    typeInto(row, 1, QStringLiteral("Gewijzigd"));
    EXPECT_EQ(model.data(model.index(row, 1)).toString(), QStringLiteral("Gewijzigd"));
    // Leaving the row saves it, and the current record moves down to P02999.
    press(Qt::Key_Down);
    EXPECT_EQ(scalar(QStringLiteral("SELECT omschrijving FROM parts WHERE nummer = 'P02998'")).toString(),
              QStringLiteral("Gewijzigd"));
    EXPECT_EQ(dm->TArtikelen.asString(QStringLiteral("nummer")), QStringLiteral("P02999"));

    // Append: an empty row right below the current one, to type the key and values into.
    const int rows = model.rowCount();
    // Insert adds an empty row right after the current P02999, so the count grows by 1 and the new
    // row's key is empty.
    click(navigator->button(NavButton::Insert));
    ASSERT_EQ(model.rowCount(), rows + 1);
    const int added = model.currentRow();
    EXPECT_EQ(key(added - 1), QStringLiteral("P02999"));
    EXPECT_EQ(key(added), QString());
    EXPECT_TRUE(shown(added));
    press(Qt::Key_Home);
    type(QStringLiteral("P02999A"));
    // Tab moves to the next column, and the first typed key opens that cell's editor.
    press(Qt::Key_Tab);
    type(QStringLiteral("Nieuw artikel"));
    press(Qt::Key_Tab);
    // The decimal comma of the locale; the table stores 12.5.
    type(QStringLiteral("12,5"));
    press(Qt::Key_Return);
    click(navigator->button(NavButton::Post));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT CONCAT(omschrijving, '/', verkoopprijs) FROM parts WHERE nummer = 'P02999A'")).toString(),
        QStringLiteral("Nieuw artikel/12.5"));
    // In its key's place.
    const int placed = model.currentRow();
    EXPECT_EQ(key(placed), QStringLiteral("P02999A"));
    EXPECT_EQ(key(placed - 1), QStringLiteral("P02999"));
    EXPECT_EQ(key(placed + 1), QStringLiteral("P03000"));
    EXPECT_TRUE(shown(placed));

    // Delete it: the next article becomes current.
    EXPECT_EQ(answeringBox(QMessageBox::Yes, [&] { click(navigator->button(NavButton::Delete)); }),
              QStringLiteral("Record verwijderen?"));
    // Deleting the new article brings the count back to 3000; P03000 after it becomes current, and
    // the model is still only a window.
    EXPECT_EQ(articles(), 3000);
    EXPECT_EQ(dm->TArtikelen.asString(QStringLiteral("nummer")), QStringLiteral("P03000"));
    EXPECT_EQ(key(model.currentRow() - 1), QStringLiteral("P02999"));
    EXPECT_LE(model.rowCount(), 61);
}

// A duplicate key: the general error box, and the new row stays to be corrected or
// cancelled, however the post was asked for.
TEST_F(ArticleGridTest, FailedPostShowsTheErrorAndLeavesTheRowPending)
{
    DatasetTableModel &model = *grid->datasetModel();
    const struct {
        const char *how;
        std::function<void()> post;
    } ways[] = {
        {"Post", [&] { click(navigator->button(NavButton::Post)); }},
        {"leaving the row", [&] { press(Qt::Key_Up); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        click(navigator->button(NavButton::Insert));
        const int added = model.currentRow();
        // P00001 exists already, so posting this new row breaks the unique key.
        typeInto(added, 0, QStringLiteral("P00001"));
        const QString message = answeringBox(QMessageBox::Ok, w.post);
        // The box starts with the general duplicate-key text, followed by the database server's
        // own error message.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Deze waarde bestaat al (dubbele sleutel). — Duplicate entry 'P00001'")))
            << message.toStdString();
        // The failed row stays as it was: still in Insert, still current, with the typed key, and
        // in view.
        EXPECT_EQ(dm->TArtikelen.state(), State::Insert);
        EXPECT_EQ(model.currentRow(), added);
        EXPECT_EQ(key(added), QStringLiteral("P00001"));
        EXPECT_TRUE(shown(added));

        grid->setFocus();
        // F2 opens the current cell, the key column clicked into by typeInto, to correct the key.
        press(Qt::Key_F2);
        type(QStringLiteral("P00001B"));
        press(Qt::Key_Return);
        click(navigator->button(NavButton::Post));
        EXPECT_EQ(dm->TArtikelen.state(), State::Browse);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM parts WHERE nummer = 'P00001B'")).toInt(), 1);
        // The saved row is removed again, and the dataset re-read and put back on its first
        // article, so the next way starts from the same 3000 rows.
        db.sql().exec(QStringLiteral("DELETE FROM parts WHERE nummer = 'P00001B'"));
        dm->TArtikelen.refresh();
        dm->TArtikelen.first();
    }

    // Cancel drops the new row.
    const int rows = model.rowCount();
    click(navigator->button(NavButton::Insert));
    typeInto(model.currentRow(), 0, QStringLiteral("P00001"));
    // Cancel drops the unsaved new row: the row count is back, the current row returns to P00001
    // it was inserted after, and nothing is stored.
    click(navigator->button(NavButton::Cancel));
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(key(model.currentRow()), QStringLiteral("P00001"));
    EXPECT_EQ(articles(), 3000);
}

// An article's number is its key: a new article without one, or with blanks only, is
// not saved and its row stays to be given one.
TEST_F(ArticleGridTest, ArticleWithoutANumberIsNotSaved)
{
    DatasetTableModel &model = *grid->datasetModel();
    click(navigator->button(NavButton::Insert));
    const int added = model.currentRow();
    // Only the description is typed, in column 1, so the new row has no number.
    typeInto(added, 1, QStringLiteral("Zonder nummer"));
    const auto editNumber = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model.index(added, 0)).center());
        press(Qt::Key_F2);
    };
    const struct {
        const char *how;
        std::function<void()> number;
    } ways[] = {
        {"never typed", [] {}},
        {"blanks",
         [&] {
             editNumber();
             type(QStringLiteral("   "));
             press(Qt::Key_Return);
         }},
        {"typed and wiped",
         [&] {
             editNumber();
             type(QStringLiteral("P1"));
             press(Qt::Key_Return);
             editNumber();
             // Delete in the opened editor wipes the "P1" typed a step before.
             press(Qt::Key_Delete);
             press(Qt::Key_Return);
         }},
    };
    // The three ways run in order on the same pending row; after each refused post it stays
    // current in Insert, with 3000 articles stored.
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        w.number();
        EXPECT_EQ(answeringBox(QMessageBox::Ok, [&] { click(navigator->button(NavButton::Post)); }),
                  QStringLiteral("Het veld 'nummer' moet ingevuld zijn."));
        EXPECT_EQ(dm->TArtikelen.state(), State::Insert);
        EXPECT_EQ(model.currentRow(), added);
        EXPECT_EQ(articles(), 3000);
    }

    // With a real number the same row posts, keeping the description typed before the refusals.
    editNumber();
    type(QStringLiteral("P00001C"));
    press(Qt::Key_Return);
    click(navigator->button(NavButton::Post));
    EXPECT_EQ(dm->TArtikelen.state(), State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT omschrijving FROM parts WHERE nummer = 'P00001C'")).toString(),
              QStringLiteral("Zonder nummer"));
}

// The employees grid is disabled: it shows every row with the current one marked, and
// takes no clicks.
TEST_F(BoundControlsTest, DisabledGridShowsTheCurrentRowMarked)
{
    auto *grid = add(new DbGrid(dm->DsKopieCategorie, {QStringLiteral("Id"), QStringLiteral("Categorie")}));
    // Disabled before showing: the grid is still drawn, but mouse events do not reach it.
    grid->setEnabled(false);
    showWindow();
    // Only the dataset is moved here; the grid must show that row as current by itself.
    dm->TKopieCategorie.setCurrentRow(1);
    QCoreApplication::processEvents();
    // Pixels of the grid as drawn, sampled per row in the category column.
    const QImage shot = grid->viewport()->grab().toImage();
    const auto background = [&](int row) {
        const QRect cell = grid->visualRect(grid->datasetModel()->index(row, 1));
        // Sampled 2 pixels inside the cell's right edge at its middle height, away from the text
        // drawn from the left.
        return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
    };
    // The highlight colour the palette gives to disabled widgets.
    const QColor highlight = grid->palette().color(QPalette::Disabled, QPalette::Highlight);
    EXPECT_EQ(background(1), highlight);
    EXPECT_NE(background(0), highlight);
    EXPECT_NE(background(2), highlight);
    EXPECT_EQ(grid->datasetModel()->rowCount(), 3);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->datasetModel()->index(2, 1)).center());
    // A click on row 2 of the disabled grid leaves row 1 current.
    EXPECT_EQ(dm->TKopieCategorie.currentRow(), 1);
}
