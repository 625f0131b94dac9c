/*
 * Builds the correction window for one time line and carries out the correction. The window reads
 * the current row of QPrinten when it is built: once to fill the read-only panel, and once to
 * record the shown columns with their values. The editable panel's boxes are returned as raw texts
 * by change(). correctTimeLine opens the window and, after OK, passes change() and shown() to
 * correctLine. correctLine parses every box before a transaction, locates the line in TTijdreglijn
 * and posts only if the line still holds those recorded values. The outcome then picks the message
 * and whether QPrinten is run again.
 */
#include "admin/TijdWijzigen.h"

#include "admin/TijdSelekt.h"
#include "core/Convert.h"
#include "core/DayNumber.h"
#include "core/Format.h"
#include "core/WorkedTime.h"
#include "data/Dm.h"
#include "data/Record.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "db/PendingEdit.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/FieldText.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tavisko {

namespace {

// A label with an object name so it can be found by name; the parent owns it and deletes it.
QLabel *caption(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A panel's heading, blue and bold also on the disabled panel.
QLabel *heading(const QString &text, const char *name, QWidget *parent)
{
    QLabel *label = caption(text, name, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // setColor without a colour group sets every group, Disabled included, so the heading stays
    // blue inside the disabled Panel2.
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(blue);
    return label;
}

// A raised panel with an object name; each panel gets its own grid layout from its builder.
QFrame *panel(const char *name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return frame;
}

// A start or stop box: a date-time as the list shows it or the dialog writes it.
// Nothing for an empty box; a text that is no date-time throws.
std::optional<QDateTime> readDateTimeBox(const QString &text)
{
    // An empty box means the part stays as it is, so it gives nothing rather than an error.
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<QDateTime> value = textToDateTime(text))
        return value;
    // Throws instead of returning nothing, so a mistyped box stops correctLine before any
    // transaction starts.
    throw DbError(notADateTimeMessage(text));
}

QString missingReasonMessage()
{
    return QStringLiteral("Geef de reden van deze correctie; ze blijft bij de lijn bewaard.");
}

// The category box follows the same rule as the date-time boxes: empty gives nothing, a number
// gives its value, and any other text throws before anything is written.
std::optional<int> readIntegerBox(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<int> value = textToInteger(text))
        return value;
    throw DbError(notAnIntegerMessage(text));
}

} // namespace

TFrmWijzigen::TFrmWijzigen(TDm1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Wijziging"));
    auto *column = new QVBoxLayout(this);

    auto *strip = new QHBoxLayout;
    BitBtn2 = new QPushButton(picture(Picture::Cancel), QString(), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAccessibleName(QStringLiteral("Cancel"));
    BitBtn2->setToolTip(QStringLiteral("Cancel"));
    BitBtn2->setIconSize(QSize(24, 24));
    // A line edit passes Enter to the default button, so Enter rejects; accepting goes only
    // through BitBtn1 and its reason check.
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    strip->addWidget(BitBtn2);
    strip->addStretch(1);
    BitBtn1 = new QPushButton(picture(Picture::Ok), QString(), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAccessibleName(QStringLiteral("OK"));
    BitBtn1->setToolTip(QStringLiteral("OK"));
    BitBtn1->setIconSize(QSize(24, 24));
    // Not wired to accept directly, so that BitBtn1Click can keep the window open while the reason
    // is empty.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmWijzigen::BitBtn1Click);
    strip->addWidget(BitBtn1);
    column->addLayout(strip);

    column->addWidget(buildCurrent());
    column->addWidget(buildNew());

    namespace F = TijdreglijnField;
    // This snapshot is taken once, when the window is built. These seven columns and their values
    // are what correctLine later requires the stored line still to hold, so a change made
    // elsewhere meanwhile ends as LineChanged instead of being overwritten.
    const QueryDataset &line = m_dm.QPrinten;
    for (const QString &field : {F::id, F::UserID, F::Usernaam, F::CatID, F::Ordernummer, F::Start, F::Stop})
        m_shown.append({field, line.value(field)});
}

// Each text is read once from QPrinten's current row when the panel is built, and the panel does
// not update if the dataset moves afterwards.
QFrame *TFrmWijzigen::buildCurrent()
{
    Panel2 = panel("Panel2", this);
    // Shows the line as it is; nothing in it takes the focus or a change.
    Panel2->setEnabled(false);
    auto *grid = new QGridLayout(Panel2);
    const QueryDataset &line = m_dm.QPrinten;
    // One sunken label per shown column, with the column's value formatted by fieldText as the
    // list formats it.
    auto shown = [this, &line](const QString &field, const char *name) {
        auto *text = new QLabel(fieldText(line.field(field), line.value(field)), Panel2);
        text->setObjectName(QString::fromLatin1(name));
        text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return text;
    };

    Label1 = heading(QStringLiteral("HUIDIGE SITUATIE"), "Label1", Panel2);
    grid->addWidget(Label1, 0, 0, 1, 3);
    Label2 = caption(QStringLiteral("Werknemer :"), "Label2", Panel2);
    DBText1 = shown(TijdreglijnField::Usernaam, "DBText1");
    DBText2 = shown(TijdreglijnField::UserID, "DBText2");
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DBText1, 1, 1);
    grid->addWidget(DBText2, 1, 2);
    Label3 = caption(QStringLiteral("Categorie :"), "Label3", Panel2);
    DBText3 = shown(TijdreglijnField::CatID, "DBText3");
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(DBText3, 2, 1);
    Label4 = caption(QStringLiteral("ID"), "Label4", Panel2);
    DBText4 = shown(TijdreglijnField::id, "DBText4");
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(DBText4, 3, 1);
    Label5 = caption(QStringLiteral("Order :"), "Label5", Panel2);
    DBText5 = shown(TijdreglijnField::Ordernummer, "DBText5");
    grid->addWidget(Label5, 4, 0);
    grid->addWidget(DBText5, 4, 1);
    DBText6 = shown(TijdreglijnField::Start, "DBText6");
    DBText7 = shown(TijdreglijnField::Stop, "DBText7");
    // The start spans the first two columns and the stop sits in the third, with their captions
    // one row below them.
    grid->addWidget(DBText6, 5, 0, 1, 2);
    grid->addWidget(DBText7, 5, 2);
    Label6 = caption(QStringLiteral("Gestart"), "Label6", Panel2);
    Label7 = caption(QStringLiteral("Gestopt"), "Label7", Panel2);
    grid->addWidget(Label6, 6, 0, 1, 2);
    grid->addWidget(Label7, 6, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return Panel2;
}

QFrame *TFrmWijzigen::buildNew()
{
    Panel3 = panel("Panel3", this);
    auto *grid = new QGridLayout(Panel3);
    Label8 = heading(QStringLiteral("NIEUWE SITUATIE"), "Label8", Panel3);
    grid->addWidget(Label8, 0, 0, 1, 3);

    // Room for a number of five digits.
    const int smallWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12;
    // Used for both number boxes, so the employee and category numbers line up in column 1.
    auto smallBox = [this, smallWidth](const char *name) {
        auto *box = new QLineEdit(Panel3);
        box->setObjectName(QString::fromLatin1(name));
        box->setFixedWidth(smallWidth);
        return box;
    };

    Label9 = caption(QStringLiteral("Werknemer :"), "Label9", Panel3);
    EditUserId = smallBox("EditUserId");
    Label9->setBuddy(EditUserId);
    DBLookupComboBox1 = new DbLookupCombo(m_dm.DsKopieUsers, UsersField::Id, UsersField::Naam, Panel3);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setAccessibleName(QStringLiteral("Werknemers"));
    // A line is given only to an employee in service; those who left keep their own.
    const int uitDienst = m_dm.TKopieUsers.fieldIndex(UsersField::UitDienst);
    DBLookupComboBox1->setOffered(
        [uitDienst](const QVariantList &values) { return !values.value(uitDienst).toDateTime().isValid(); });
    // On close the box gets the Id of the record the combo left current in TKopieUsers.
    // correctLine writes that record, not the number in the box.
    connect(DBLookupComboBox1, &DbLookupCombo::closedUp, this, &TFrmWijzigen::DBLookupComboBox1CloseUp);
    grid->addWidget(Label9, 1, 0);
    grid->addWidget(EditUserId, 1, 1);
    grid->addWidget(DBLookupComboBox1, 1, 2);

    Label10 = caption(QStringLiteral("Categorie :"), "Label10", Panel3);
    EditCatId = smallBox("EditCatId");
    Label10->setBuddy(EditCatId);
    // Every category is offered; no filter is set on this combo.
    DBLookupComboBox2 = new DbLookupCombo(m_dm.DsKopieCategorie, CategorieField::Id, CategorieField::Categorie, Panel3);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setAccessibleName(QStringLiteral("Categorieën"));
    connect(DBLookupComboBox2, &DbLookupCombo::closedUp, this, &TFrmWijzigen::DBLookupComboBox2CloseUp);
    grid->addWidget(Label10, 2, 0);
    grid->addWidget(EditCatId, 2, 1);
    grid->addWidget(DBLookupComboBox2, 2, 2);

    // Wide enough for a date and a long time.
    const int dateTimeWidth = fontMetrics().horizontalAdvance(QStringLiteral("30/12/2099 23:59:59")) + 16;
    auto dateTimeBox = [this, dateTimeWidth](const char *name, const QString &accessibleName) {
        auto *box = new QLineEdit(Panel3);
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(accessibleName);
        box->setMinimumWidth(dateTimeWidth);
        return box;
    };
    // These boxes accept free text as well as the picker's result; readDateTimeBox parses it only
    // when the change is written.
    Edit1 = dateTimeBox("Edit1", QStringLiteral("Nieuwe starttijd"));
    Edit2 = dateTimeBox("Edit2", QStringLiteral("Nieuwe stoptijd"));
    grid->addWidget(Edit1, 3, 0, 1, 2);
    grid->addWidget(Edit2, 3, 2);

    // Each button fills its box from the stored line and then opens the date-and-time dialog.
    BtnStarttijd = new QPushButton(QStringLiteral("Gestart"), Panel3);
    BtnStarttijd->setObjectName(QStringLiteral("BtnStarttijd"));
    connect(BtnStarttijd, &QPushButton::clicked, this, &TFrmWijzigen::BtnStarttijdClick);
    BtnGestopt = new QPushButton(QStringLiteral("Gestopt"), Panel3);
    BtnGestopt->setObjectName(QStringLiteral("BtnGestopt"));
    connect(BtnGestopt, &QPushButton::clicked, this, &TFrmWijzigen::BtnGestoptClick);
    grid->addWidget(BtnStarttijd, 4, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(BtnGestopt, 4, 2, Qt::AlignLeft);

    Label11 = caption(QStringLiteral("Reden :"), "Label11", Panel3);
    EditReden = new QLineEdit(Panel3);
    EditReden->setObjectName(QStringLiteral("EditReden"));
    // The reason is limited to 250 characters in the box; correctLine itself checks only that it
    // is not blank.
    EditReden->setMaxLength(250);
    EditReden->setPlaceholderText(QStringLiteral("waarom deze correctie (blijft bij de lijn bewaard)"));
    Label11->setBuddy(EditReden);
    grid->addWidget(Label11, 5, 0);
    grid->addWidget(EditReden, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return Panel3;
}

// Returns the texts as typed, neither trimmed nor checked; correctLine does all the parsing.
TimeLineChange TFrmWijzigen::change() const
{
    return {Edit1->text(), Edit2->text(), EditUserId->text(), EditCatId->text(), EditReden->text()};
}

void TFrmWijzigen::BitBtn1Click()
{
    // A reason of only blanks counts as missing. The window stays open with the focus on the
    // reason, so nothing is returned to the caller.
    if (EditReden->text().trimmed().isEmpty()) {
        QMessageBox::information(this, windowTitle(), missingReasonMessage());
        EditReden->setFocus();
        return;
    }
    accept();
}

void TFrmWijzigen::DBLookupComboBox1CloseUp()
{
    // Reads the Id from the dataset's current record, not from the combo's text.
    EditUserId->setText(QString::number(m_dm.TKopieUsers.asInteger(UsersField::Id)));
}

void TFrmWijzigen::DBLookupComboBox2CloseUp()
{
    // The category counterpart: the box gets the Id of the record the combo made current in
    // TKopieCategorie.
    EditCatId->setText(QString::number(m_dm.TKopieCategorie.asInteger(CategorieField::Id)));
}

void TFrmWijzigen::BtnStarttijdClick()
{
    // Start uses Edit1 and the start column; the stop button passes Edit2 and the stop column the
    // same way.
    pickDateTime(TijdreglijnField::Start, Edit1, QStringLiteral("STARTTIJD WIJZIGEN"));
}

void TFrmWijzigen::BtnGestoptClick()
{
    pickDateTime(TijdreglijnField::Stop, Edit2, QStringLiteral("STOPTIJD WIJZIGEN"));
}

void TFrmWijzigen::pickDateTime(const QString &fieldName, QLineEdit *box, const QString &heading)
{
    // Filled before the dialog opens, so that a cancelled dialog still leaves the
    // stored value in the box, and OK writes it back unchanged.
    const QDateTime stored = m_dm.QPrinten.asDateTime(fieldName);
    box->setText(formatDateTime(stored));
    // The dialog is modal and lives on the stack: exec blocks until OK or Cancel, and the dialog
    // is destroyed when this method returns.
    TTDForm form(this);
    form.setHeading(heading);
    form.setDateTime(stored);
    if (form.exec() == QDialog::Accepted)
        box->setText(pickedDateTimeText(form.date(), form.time()));
}

CorrectionOutcome correctLine(TDm1 &dm, int id, const TimeLineChange &change, const TableDataset::Expectations &asShown)
{
    namespace F = TijdreglijnField;
    // The boxes are read in the order stop, start, employee, category, reason. The first bad one
    // throws, and this happens before the transaction, so nothing is written on bad input.
    const std::optional<QDateTime> stop = readDateTimeBox(change.stop);
    const std::optional<QDateTime> start = readDateTimeBox(change.start);
    struct Employee {
        int id;
        QString name;
    };
    std::optional<Employee> employee;
    // The box text only signals that the employee changes. Id and name come from TKopieUsers'
    // current record.
    if (!change.userId.isEmpty())
        employee = Employee{dm.TKopieUsers.asInteger(UsersField::Id), dm.TKopieUsers.asString(UsersField::Naam)};
    const std::optional<int> category = readIntegerBox(change.catId);
    if (change.reason.trimmed().isEmpty())
        throw DbError(missingReasonMessage());

    // A start or stop that moves gets the time zone's offset for its new wall-clock
    // time; one typed into the hour the spring night skips is refused, since no clock
    // showed it. A time that stays as shown keeps its offset, also when another tool
    // stored it in that hour.
    const auto moves = [&asShown](const QString &field, const std::optional<QDateTime> &typed) {
        if (!typed)
            return false;
        for (const auto &[name, value] : asShown) {
            if (name == field && holdsDateTime(value.toDateTime()))
                return !sameWallClock(value.toDateTime(), *typed);
        }
        return true;
    };
    const bool stopMoves = moves(F::Stop, stop);
    const bool startMoves = moves(F::Start, start);
    // The stop is checked before the start, in the same order the boxes were read.
    if (stopMoves && skippedByClock(*stop))
        throw DbError(skippedTimeMessage(change.stop));
    if (startMoves && skippedByClock(*start))
        throw DbError(skippedTimeMessage(change.start));

    TableDataset &line = dm.TTijdreglijn;
    // The key itself expected tells a line deleted since it was found from one whose
    // values were already what is written.
    const TableDataset::Expectations expected = TableDataset::Expectations{{F::id, id}} + asShown;
    // Stays LineGone when the transaction finds no line.
    CorrectionOutcome outcome = CorrectionOutcome::LineGone;
    // Constructed before the transaction, so it lasts across every run of the lambda.
    const ChangeReason reason(dm.mySQLDatabase1, change.reason);
    dm.mySQLDatabase1.transaction([&](int) {
        // Reset on each run, so a retried run never reports the outcome of an earlier attempt.
        outcome = CorrectionOutcome::LineGone;
        if (!line.locate(F::id, id))
            return;
        // The times the line will hold, with the offsets they keep (none for a moved
        // time: the time zone's rule then decides), and the worked time they give.
        const QDateTime newStart = start ? *start : line.asDateTime(F::Start);
        const QDateTime newStop = stop ? *stop : line.asDateTime(F::Stop);
        const QVariant startOffset = startMoves ? QVariant() : line.value(F::StartOffset);
        const QVariant stopOffset = stopMoves ? QVariant() : line.value(F::StopOffset);
        // The line is timed when each of start and stop is either typed or already stored.
        // Example: stop box empty and stored stop null means not timed, so Tijd and Tijd2 are
        // cleared.
        const bool timed = (start || !line.isNull(F::Start)) && (stop || !line.isNull(F::Stop));
        // The order is checked only when a time is typed. A line already stored with its stop
        // before its start can still be given another employee or category.
        if (timed && (start || stop) && newStop < newStart)
            throw DbError(QStringLiteral("De stoptijd %1 ligt voor de starttijd %2.")
                              .arg(formatDateTime(newStop), formatDateTime(newStart)));
        const QVariant seconds = timed
            ? QVariant(workedSeconds(newStart, storedOffset(startOffset, newStart), newStop, storedOffset(stopOffset, newStop)))
            : QVariant();
        // A retried or failed transaction finds the dataset browsing again.
        PendingEdit edit(line);
        // Only filled boxes set their columns. A moved time also clears its stored offset, so the
        // time zone's rule applies to it.
        if (stop)
            edit.setValue(F::Stop, *stop);
        if (stopMoves)
            edit.setValue(F::StopOffset, QVariant());
        if (start)
            edit.setValue(F::Start, *start);
        if (startMoves)
            edit.setValue(F::StartOffset, QVariant());
        if (employee) {
            edit.setValue(F::UserID, employee->id);
            edit.setValue(F::Usernaam, employee->name);
        }
        if (category)
            edit.setValue(F::CatID, *category);
        // The worked time is always rewritten from the resulting times, also when only the
        // employee or category changes.
        edit.setValue(F::Tijd, seconds);
        edit.setValue(F::Tijd2, timed ? QVariant(workedHours(seconds.toDouble())) : QVariant());
        // A failed post is not enough to tell the two cases apart. Locating the id again gives
        // LineChanged if the line still exists; otherwise the LineGone set at the start of the run
        // remains.
        if (edit.post(expected))
            outcome = CorrectionOutcome::Written;
        else if (line.locate(F::id, id))
            outcome = CorrectionOutcome::LineChanged;
    });
    return outcome;
}

void correctTimeLine(TDm1 &dm, QWidget *parent)
{
    QueryDataset &list = dm.QPrinten;
    const QString title = QApplication::applicationDisplayName();
    // Without a current row there is no line to show, so the window is never opened.
    if (list.isEmpty()) {
        QMessageBox::information(parent, title, QStringLiteral("Er is geen lijn gekozen."));
        return;
    }
    // The bookmark marks the row the window was opened on. The list is brought back to it before
    // the id is read and after a successful write.
    const int bookmark = list.bookmark();
    TFrmWijzigen form(dm, parent);
    if (form.exec() != QDialog::Accepted)
        return;
    // Any failure thrown inside guarded ends in a message box rather than leaving correctTimeLine.
    guarded(parent, [&] {
        list.gotoBookmark(bookmark);
        const int id = list.asInteger(TijdreglijnField::id);
        switch (correctLine(dm, id, form.change(), form.shown())) {
        case CorrectionOutcome::LineGone:
            QMessageBox::information(parent, title, QStringLiteral("Deze lijn bestaat niet meer."));
            return;
        case CorrectionOutcome::LineChanged:
            list.close();
            list.open();
            // The line's place in the list may have moved with its new values.
            for (int row = 0, idField = list.fieldIndex(TijdreglijnField::id); row < list.rowCount(); ++row) {
                if (list.rowValue(row, idField).toInt() == id)
                    list.setCurrentRow(row);
            }
            QMessageBox::information(parent, title,
                                     QStringLiteral("Deze lijn werd intussen gewijzigd; er is niets bewaard. "
                                                    "De lijst toont ze nu zoals ze is."));
            return;
        case CorrectionOutcome::Written:
            // The list is run again so the row shows the written values, then returns to the
            // bookmarked row.
            list.close();
            list.open();
            list.gotoBookmark(bookmark);
            return;
        }
    });
}

} // namespace tavisko
