/*
 * Builds the overviews tab's widgets and ties each button to a handler that gathers the pickers',
 * the project frame's and the data module's inputs and hands them to the functions of Overviews.h.
 * The period bounds live in m_period and change only when a picker's calendar window hides, which
 * eventFilter catches. Every list button goes through makeList, which records the list kind that
 * the preview's titles use later. The grid and the total box both read QPrinten; the total is
 * worked out again only when a list is made or read anew. Corrections are read into a local list
 * that a modal window shows, previews and exports.
 */
#include "admin/OverviewsTab.h"

#include "admin/TabControls.h"
#include "admin/TijdWijzigen.h"
#include "core/Format.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "reports/Corrections.h"
#include "reports/ReportPages.h"
#include "widgets/BusyPointer.h"
#include "widgets/CapitalsTyping.h"
#include "widgets/DatePicker.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QAbstractTableModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace tavisko {

namespace {
// The list "Correcties" as its grid shows it, read-only; borrows the list.
class CorrectionsModel : public QAbstractTableModel {
public:
    // Holds a reference, not a copy: the list must outlive the model. showCorrections gives it the
    // caller's list, which lives until the dialog's exec returns, and parents the model to the
    // grid, so the model dies with the dialog.
    CorrectionsModel(const QList<Correction> &list, QObject *parent) : QAbstractTableModel(parent), m_list(list) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_list.size()); }
    // Seven columns, matching the seven titles in headerData and the cases of data. A column added
    // in one place must be added in all three.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // Only display text is given; other roles get an invalid QVariant, so the view uses its
        // defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const Correction &c = m_list.at(index.row());
        switch (index.column()) {
        case 0:
            return formatDateTime(c.when);
        case 1:
            return c.by;
        case 2:
            return c.lineId;
        case 3:
            return c.order;
        case 4:
            return c.employee;
        case 5:
            return c.reason;
        // Column 6, the last one, shows the changes as one text; any column past the cases above
        // also lands here.
        default:
            return c.changeText();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        static const char16_t *const titles[] = {u"Tijdstip", u"Door",  u"Lijn",     u"Ordernummer",
                                                 u"Usernaam", u"Reden", u"Wijziging"};
        // Vertical headers and other roles go to the base class, so rows keep their plain numbers.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 7)
            return QAbstractTableModel::headerData(section, orientation, role);
        return QString::fromUtf16(titles[section]);
    }

private:
    const QList<Correction> &m_list;
};
}

// Builds the rows top to bottom: the period row and employee group on the left beside the order
// frame, then the totals row, then the grid, which takes the extra height. buildListGrid must run
// before the grid is added because it sets DBGrid5.
OverviewsTab::OverviewsTab(TDm1 &dm, ReportPages &reports, QWidget *parent) : QWidget(parent), m_dm(dm), m_reports(reports)
{
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(buildPeriodRow());
    left->addWidget(buildEmployeeGroup());
    top->addLayout(left, 1);
    top->addWidget(buildOrderFrame(), 1);
    column->addLayout(top);
    buildListGrid();
    column->addLayout(buildTotalsRow());
    column->addWidget(DBGrid5, 1);

    // The period bounds, hidden: written whenever the calendars' closing sets them, never
    // read back.
    Edit1 = new QLineEdit(this);
    // Both hidden boxes are created after the builders. Nothing writes them before a calendar
    // closes, so the late creation is harmless.
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->hide();

    // Setting the pickers to today does not close a calendar, so m_period stays empty. Until the
    // user closes a calendar, the lists that need a period are refused by listGuard.
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    // The project box starts with the `Nummer` of the current TTijdreg record.
    EditZoekOrder->setText(m_dm.TTijdreg.asString(TijdregField::Nummer));
}

QLayout *OverviewsTab::buildPeriodRow()
{
    auto *row = new QHBoxLayout;
    // Each picker's calendar popup window is filtered by this tab. Its Hide event stands for the
    // calendar closing.
    auto picker = [this](const char *name) {
        QDateEdit *edit = newDatePicker(this);
        edit->setObjectName(QString::fromLatin1(name));
        // The closing of the calendar, however it closes (a date picked, Esc, a tap
        // beside it), sets the period bound to the picker's date; a typed or
        // stepped date does not (see eventFilter).
        edit->calendarWidget()->window()->installEventFilter(this);
        return edit;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    auto *from = new QLabel(QStringLiteral("Periode van"), this);
    from->setBuddy(DateTimePicker1);
    auto *to = new QLabel(QStringLiteral("TOT"), this);
    to->setBuddy(DateTimePicker2);
    auto *BtnSelekteerDag = new QPushButton(QStringLiteral("Lijst"), this);
    BtnSelekteerDag->setObjectName(QStringLiteral("BtnSelekteerDag"));
    BtnSelekteerDag->setToolTip(QStringLiteral("Lijst tonen over periode"));
    // Gives list kind 1.
    connectGuarded(BtnSelekteerDag, &QPushButton::clicked, this, &OverviewsTab::BtnSelekteerDagClick);
    auto *BtnPrintTotalen = new QPushButton(QStringLiteral("&Totalen"), this);
    BtnPrintTotalen->setObjectName(QStringLiteral("BtnPrintTotalen"));
    BtnPrintTotalen->setToolTip(QStringLiteral("Totalen afdrukken over periode"));
    // The employee totals need the same period as list kind 1; see BtnPrintTotalenClick.
    connectGuarded(BtnPrintTotalen, &QPushButton::clicked, this, &OverviewsTab::BtnPrintTotalenClick);
    auto *BtnCorrecties = new QPushButton(QStringLiteral("Co&rrecties"), this);
    BtnCorrecties->setObjectName(QStringLiteral("BtnCorrecties"));
    BtnCorrecties->setToolTip(QStringLiteral("Correcties van tijdlijnen tonen over periode"));
    connectGuarded(BtnCorrecties, &QPushButton::clicked, this, &OverviewsTab::BtnCorrectiesClick);
    auto *BitBtnPrint = new QPushButton(picture(Picture::Print), QString(), this);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    BitBtnPrint->setToolTip(QStringLiteral("Lijst voorbeeld op scherm"));
    BitBtnPrint->setAccessibleName(QStringLiteral("Lijst voorbeeld op scherm"));
    BitBtnPrint->setIconSize(QSize(32, 32));
    BitBtnPrint->setFixedSize(49, 49);
    // The picture-only preview button gets an accessible name because it has no caption.
    connectGuarded(BitBtnPrint, &QPushButton::clicked, this, &OverviewsTab::BitBtnPrintClick);
    for (QWidget *w : std::initializer_list<QWidget *>{from, DateTimePicker1, to, DateTimePicker2, BtnSelekteerDag,
                                                       BtnPrintTotalen, BtnCorrecties, BitBtnPrint})
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

QWidget *OverviewsTab::buildEmployeeGroup()
{
    auto *GroupBox2 = new QGroupBox(QStringLiteral("W&erknemer per periode"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *employeeRow = new QHBoxLayout(GroupBox2);
    // The combo works on DsKopieUsers, so picking an employee makes that record current in
    // TKopieUsers. makeList reads the user id from there.
    DBLookupComboBox1 = new DbLookupCombo(m_dm.DsKopieUsers, UsersField::Id, UsersField::Naam, GroupBox2);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setAccessibleName(QStringLiteral("Werknemer"));
    DBLookupComboBox1->setMinimumWidth(220);
    employeeRow->addWidget(DBLookupComboBox1, 1);
    auto *BtnSelekteerUser = new QPushButton(QStringLiteral("Lijst"), GroupBox2);
    BtnSelekteerUser->setObjectName(QStringLiteral("BtnSelekteerUser"));
    BtnSelekteerUser->setToolTip(QStringLiteral("Lijst tonen van werknemers"));
    connectGuarded(BtnSelekteerUser, &QPushButton::clicked, this, &OverviewsTab::BtnSelekteerUserClick);
    employeeRow->addWidget(BtnSelekteerUser);
    return GroupBox2;
}

QWidget *OverviewsTab::buildOrderFrame()
{
    auto *RadioGroup1 = new QGroupBox(QStringLiteral("&Order"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *frame = new QGridLayout(RadioGroup1);
    EditZoekOrder = new QLineEdit(RadioGroup1);
    EditZoekOrder->setObjectName(QStringLiteral("EditZoekOrder"));
    EditZoekOrder->setAccessibleName(QStringLiteral("Projectnummer"));
    // The filter is parented to the box it filters, so it is deleted with it.
    EditZoekOrder->installEventFilter(new CapitalsTyping(EditZoekOrder));
    frame->addWidget(EditZoekOrder, 0, 0);
    auto *BtnZoekProject = new QPushButton(QStringLiteral("Lijst"), RadioGroup1);
    BtnZoekProject->setObjectName(QStringLiteral("BtnZoekProject"));
    BtnZoekProject->setToolTip(QStringLiteral("Lijst tonen per project"));
    connectGuarded(BtnZoekProject, &QPushButton::clicked, this, &OverviewsTab::BtnZoekProjectClick);
    frame->addWidget(BtnZoekProject, 0, 1);
    const char *const captions[] = {"&Alle gegevens", "Per p&eriode----------------------------",
                                    "Per me&dewerker--------------------", "&Beide", "Per categorie"};
    // Object names RadioButton1..5 follow the caption order. BtnZoekProjectClick maps this same
    // order to list kinds.
    for (int i = 0; i < 5; ++i) {
        auto *choice = new QRadioButton(QString::fromUtf8(captions[i]), RadioGroup1);
        choice->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_orderChoices << choice;
        frame->addWidget(choice, i + 1, 0, 1, 2);
    }
    // "Alle gegevens" is checked from the start, so the project button makes list kind 3 until
    // another choice is made.
    m_orderChoices.first()->setChecked(true);
    return RadioGroup1;
}

void OverviewsTab::buildListGrid()
{
    namespace F = TijdreglijnField;
    // The grid shows DsPrinten, the source over QPrinten, which openList fills. The last column is
    // the correction mark that listQuery adds to each line.
    DBGrid5 = new DbGrid(
        m_dm.DsPrinten,
        {F::Ordernummer, F::Usernaam, F::Start, F::Stop, F::Tijd, F::Tijd2, F::Klantnaam, F::Chassisnummer, ListField::Correctie},
        this);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    for (const auto &[field, width] : {std::pair{F::Ordernummer, 66},
                                       {F::Usernaam, 116},
                                       {F::Klantnaam, 150},
                                       {F::Chassisnummer, 157},
                                       {ListField::Correctie, 90}})
        DBGrid5->setFieldWidth(field, width);
    // Start and Stop get the width that dateTimeWidth computes for this grid rather than a fixed
    // number.
    DBGrid5->setFieldWidth(F::Start, dateTimeWidth(DBGrid5));
    DBGrid5->setFieldWidth(F::Stop, dateTimeWidth(DBGrid5));
    DBGrid5->setFieldTitle(F::Klantnaam, QStringLiteral("Omschr1"));
    DBGrid5->setFieldTitle(F::Chassisnummer, QStringLiteral("Omschr2"));
    DBGrid5->setToolTip(QStringLiteral("Klik rechts met de muis om te bewerken"));
    DBGrid5->verticalHeader()->show();
    DBGrid5->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto *PopEdit = new QMenu(DBGrid5);
    PopEdit->setObjectName(QStringLiteral("PopEdit"));
    connectGuarded(PopEdit->addAction(QStringLiteral("&Wijzigen")), &QAction::triggered, this, &OverviewsTab::Bewerken1Click);
    DBGrid5->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in the viewport's coordinates, hence the mapping through the
    // viewport, not the grid, to place the menu.
    connect(DBGrid5, &QWidget::customContextMenuRequested, this,
            [this, PopEdit](const QPoint &at) { PopEdit->popup(DBGrid5->viewport()->mapToGlobal(at)); });
}

QLayout *OverviewsTab::buildTotalsRow()
{
    auto *row = new QHBoxLayout;
    // An empty hint sets no tooltip; only "Bereken tijd" is built that way.
    auto button = [this](const QString &caption, const char *name, const QString &hint, void (OverviewsTab::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        connectGuarded(b, &QPushButton::clicked, this, click);
        return b;
    };
    row->addWidget(button(QStringLiteral("Her&bereken Uren"), "BtnBereken", QStringLiteral("Bereken totalen"),
                          &OverviewsTab::BtnBerekenClick));
    auto *Label1 = new QPushButton(QStringLiteral("Gewerkt in uren , hondersten"), this);
    // A label that opens the preview when clicked, as the preview button does.
    Label1->setObjectName(QStringLiteral("Label1"));
    // Flat and never focused, so it looks like a label and Tab passes over it.
    Label1->setFlat(true);
    Label1->setFocusPolicy(Qt::NoFocus);
    connectGuarded(Label1, &QPushButton::clicked, this, &OverviewsTab::BitBtnPrintClick);
    row->addWidget(Label1);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setAccessibleName(QStringLiteral("Gewerkt in uren , hondersten"));
    // Read-only: only showTotal and clearTotal fill the total box.
    Edit3->setReadOnly(true);
    Edit3->setFrame(false);
    Edit3->setFixedWidth(110);
    QFont bold = Edit3->font();
    bold.setBold(true);
    Edit3->setFont(bold);
    Edit3->setStyleSheet(QStringLiteral("QLineEdit { background-color: yellow; color: black; }"));
    row->addWidget(Edit3);
    row->addWidget(button(QStringLiteral("Bereken tijd"), "Button4", QString(), &OverviewsTab::Button4Click));
    row->addStretch(1);
    row->addWidget(button(QStringLiteral("E&xporteren"), "BtnExporteren", QStringLiteral("Lijst bewaren als CSV-bestand"),
                          &OverviewsTab::BtnExporterenClick));
    return row;
}

bool OverviewsTab::eventFilter(QObject *watched, QEvent *event)
{
    // Hide covers every way the calendar closes. The event is still passed on, so the popup
    // behaves as usual.
    if (event->type() == QEvent::Hide) {
        if (watched == DateTimePicker1->calendarWidget()->window())
            DateTimePicker1CloseUp();
        else if (watched == DateTimePicker2->calendarWidget()->window())
            DateTimePicker2CloseUp();
    }
    return QWidget::eventFilter(watched, event);
}

void OverviewsTab::keyPressEvent(QKeyEvent *event)
{
    // Enter closes a period picker's calendar; pressed once more, in the picker, it
    // must not close the window by its default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Returning without the base handler leaves the key event accepted, so it does not travel up
    // to the window's default button.
    if (enter && (focusWidget() == DateTimePicker1 || focusWidget() == DateTimePicker2))
        return;
    QWidget::keyPressEvent(event);
}

void OverviewsTab::tell(const QString &text)
{
    QMessageBox::information(this, window()->windowTitle(), text);
}

void OverviewsTab::showBounds()
{
    Edit1->setText(m_period.begin);
    Edit2->setText(m_period.end);
}

void OverviewsTab::DateTimePicker1CloseUp()
{
    // beginClosed may move the end picker's date; it is copied to the picker after the bounds are
    // shown.
    m_period.beginClosed(DateTimePicker1->date());
    showBounds();
    DateTimePicker2->setDate(m_period.endPicker);
}

void OverviewsTab::DateTimePicker2CloseUp()
{
    m_period.endClosed(DateTimePicker2->date());
    showBounds();
}

void OverviewsTab::clearTotal()
{
    Edit3->clear();
}

void OverviewsTab::showTotal()
{
    Edit3->setText(listTotal(m_dm.QPrinten));
}

void OverviewsTab::makeList(int kind)
{
    // A refused kind leaves m_lijstsoort, the list and the total box as they were.
    if (const std::optional<QString> missing = listGuard(kind, m_period.begin)) {
        tell(*missing);
        return;
    }
    m_lijstsoort = kind;
    // The box is cleared before the list is read, so a failing read leaves it empty rather than
    // showing the previous list's total.
    clearTotal();
    const BusyPointer busy;
    // Every input is gathered for every kind; listQuery uses only those its kind needs.
    ListInputs inputs;
    inputs.begin = m_period.begin;
    inputs.end = m_period.end;
    inputs.userId = m_dm.TKopieUsers.asInteger(UsersField::Id);
    inputs.order = EditZoekOrder->text();
    // The category is whatever record is current in TKopieCategorie, as set elsewhere.
    inputs.categoryId = m_dm.TKopieCategorie.asInteger(CategorieField::Id);
    openList(m_dm.QPrinten, listQuery(kind, inputs));
    showTotal();
}

void OverviewsTab::BtnSelekteerDagClick()
{
    // The kind is set even when the missing period stops the list.
    m_lijstsoort = 1;
    makeList(1);
}

void OverviewsTab::BtnSelekteerUserClick()
{
    // The total is cleared before the guard, so a refused employee list still empties the box.
    clearTotal();
    makeList(2);
}

void OverviewsTab::BtnZoekProjectClick()
{
    // The first checked choice decides, in the frame's order.
    static constexpr int kinds[] = {3, 5, 4, 6, 7};
    // When no choice is checked, the box is cleared and no list is made.
    clearTotal();
    for (int i = 0; i < m_orderChoices.size(); ++i) {
        if (m_orderChoices.at(i)->isChecked()) {
            makeList(kinds[i]);
            return;
        }
    }
}

void OverviewsTab::BitBtnPrintClick()
{
    // The titles follow m_lijstsoort, the last kind made or tried, and the list's current row.
    const std::optional<ReportTitles> titles =
        reportTitles(m_lijstsoort, DateTimePicker1->date(), DateTimePicker2->date(), titleRow(m_dm.QPrinten));
    TQuickReportPrint &report = m_reports.QuickReportPrint;
    // With nullopt (no list made yet) the report keeps its last titles and the preview still
    // opens.
    if (titles) {
        report.setTitle(titles->title);
        report.setTitle2(titles->title2);
    }
    report.preview(this);
}

void OverviewsTab::BtnPrintTotalenClick()
{
    // The kind 1 guard checks only that a period was chosen; the totals use the same bounds.
    if (const std::optional<QString> missing = listGuard(1, m_period.begin)) {
        tell(*missing);
        return;
    }
    TFrmPrintAUsers &report = m_reports.FrmPrintAUsers;
    report.openTotals(m_period.begin, m_period.end);
    report.setPeriodTitles(DateTimePicker1->date(), DateTimePicker2->date());
    report.preview(this);
}

void OverviewsTab::BtnBerekenClick()
{
    // Refuses when QPrinten has no rows or was never opened.
    if (const std::optional<QString> nothing = recomputeGuard(m_dm.QPrinten)) {
        tell(*nothing);
        return;
    }
    const BusyPointer busy;
    // Reads QPrinten again with its unchanged statement, so line times changed since, for example
    // by "Bereken tijd", show in the grid and the total.
    reopenList(m_dm.QPrinten);
    showTotal();
}

void OverviewsTab::Button4Click()
{
    // With no row marked, selectedLineId gives nullopt and recomputeLineTime answers why. Only the
    // line's record is rewritten; the grid and total keep their values until "Her&bereken Uren".
    if (const std::optional<QString> why = recomputeLineTime(m_dm.TKopieTijdreglijn, selectedLineId(m_dm.QPrinten)))
        tell(*why);
}

QString OverviewsTab::askCsvFileName(QWidget *parent)
{
    // The name is asked about here, once it has its suffix: the dialog would ask about
    // the name as typed.
    const QString typed =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Lijst bewaren als CSV-bestand"), QString(),
                                     QStringLiteral("CSV-bestanden (*.csv)"), nullptr, QFileDialog::DontConfirmOverwrite);
    // An empty name means the dialog was cancelled.
    if (typed.isEmpty())
        return {};
    // For example, "uren" becomes "uren.csv" and is checked under that name; "UREN.CSV" is kept as
    // typed.
    const QString fileName = csvFileName(typed);
    // "No" is the default button, so a hasty Enter keeps the existing file.
    if (QFileInfo::exists(fileName)
        && QMessageBox::question(parent, window()->windowTitle(),
                                 QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(fileName),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return {};
    return fileName;
}

void OverviewsTab::BtnExporterenClick()
{
    // The guard runs before the dialog, so no file name is asked for without a list. An empty list
    // may still be exported.
    if (const std::optional<QString> noList = exportGuard(m_dm.QPrinten)) {
        tell(*noList);
        return;
    }
    const QString fileName = askCsvFileName(this);
    if (fileName.isEmpty())
        return;
    const BusyPointer busy;
    // A failed write is shown as a warning; a written file gets no message.
    if (const std::optional<QString> failed = exportCsv(m_dm.QPrinten, fileName))
        QMessageBox::warning(this, window()->windowTitle(), *failed);
}

void OverviewsTab::BtnCorrectiesClick()
{
    // The corrections need a chosen period, as list kind 1 does.
    if (const std::optional<QString> missing = listGuard(1, m_period.begin)) {
        tell(*missing);
        return;
    }
    QList<Correction> corrections;
    {
        const BusyPointer busy;
        corrections = readCorrections(m_dm.mySQLDatabase1, m_period.begin, m_period.end);
    }
    showCorrections(corrections);
}

void OverviewsTab::showCorrections(const QList<Correction> &corrections)
{
    // The report borrows the list and the pickers' dates; the window's preview button and its
    // title both come from it.
    const CorrectionsReport report(corrections, DateTimePicker1->date(), DateTimePicker2->date());
    QDialog FrmCorrecties(this);
    FrmCorrecties.setObjectName(QStringLiteral("FrmCorrecties"));
    FrmCorrecties.setWindowTitle(QStringLiteral("Correcties"));
    FrmCorrecties.resize(900, 500);
    auto *column = new QVBoxLayout(&FrmCorrecties);

    auto *GridCorrecties = new QTableView(&FrmCorrecties);
    GridCorrecties->setObjectName(QStringLiteral("GridCorrecties"));
    // The model borrows `corrections`, the caller's list, which outlives this modal window.
    GridCorrecties->setModel(new CorrectionsModel(corrections, GridCorrecties));
    GridCorrecties->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCorrecties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCorrecties->setWordWrap(false);
    GridCorrecties->horizontalHeader()->setStretchLastSection(true);
    // Only the first five columns are sized to their contents; the reason column keeps its default
    // width and the change column stretches.
    for (int c = 0; c < 5; ++c)
        GridCorrecties->resizeColumnToContents(c);
    auto *LabelCorrecties = new QLabel(report.title().trimmed(), &FrmCorrecties);
    LabelCorrecties->setObjectName(QStringLiteral("LabelCorrecties"));
    LabelCorrecties->setBuddy(GridCorrecties);
    GridCorrecties->setAccessibleName(report.title().trimmed());
    column->addWidget(LabelCorrecties);
    column->addWidget(GridCorrecties, 1);

    auto *row = new QHBoxLayout;
    auto *BitBtnPrintCorrecties = new QPushButton(picture(Picture::Print), QString(), &FrmCorrecties);
    BitBtnPrintCorrecties->setObjectName(QStringLiteral("BitBtnPrintCorrecties"));
    BitBtnPrintCorrecties->setToolTip(QStringLiteral("Correcties voorbeeld op scherm"));
    BitBtnPrintCorrecties->setAccessibleName(QStringLiteral("Correcties voorbeeld op scherm"));
    BitBtnPrintCorrecties->setIconSize(QSize(32, 32));
    BitBtnPrintCorrecties->setFixedSize(49, 49);
    // The lambdas capture the locals by reference. The connections use the dialog as context and
    // die with it, before those locals go out of scope.
    connectGuarded(BitBtnPrintCorrecties, &QPushButton::clicked, &FrmCorrecties, [&] { report.preview(&FrmCorrecties); });
    auto *BtnExporterenCorrecties = new QPushButton(QStringLiteral("E&xporteren"), &FrmCorrecties);
    BtnExporterenCorrecties->setObjectName(QStringLiteral("BtnExporterenCorrecties"));
    BtnExporterenCorrecties->setToolTip(QStringLiteral("Correcties bewaren als CSV-bestand"));
    connectGuarded(BtnExporterenCorrecties, &QPushButton::clicked, &FrmCorrecties, [&] {
        const QString fileName = askCsvFileName(&FrmCorrecties);
        if (fileName.isEmpty())
            return;
        const BusyPointer busy;
        // The export writes the list as read when the window opened, not a new read.
        if (const std::optional<QString> failed = exportCorrectionsCsv(corrections, fileName))
            QMessageBox::warning(&FrmCorrecties, window()->windowTitle(), *failed);
    });
    auto *BtnSluiten = new QPushButton(QStringLiteral("&Sluiten"), &FrmCorrecties);
    BtnSluiten->setObjectName(QStringLiteral("BtnSluiten"));
    connect(BtnSluiten, &QPushButton::clicked, &FrmCorrecties, &QDialog::accept);
    row->addWidget(BitBtnPrintCorrecties);
    row->addStretch(1);
    row->addWidget(BtnExporterenCorrecties);
    row->addWidget(BtnSluiten);
    column->addLayout(row);
    FrmCorrecties.exec();
}

void OverviewsTab::Bewerken1Click()
{
    // Editing a line goes through correctTimeLine with the data module and this tab as parent; the
    // list is not read again here.
    correctTimeLine(m_dm, this);
}

} // namespace tavisko
