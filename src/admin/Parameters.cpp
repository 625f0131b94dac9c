#include "admin/Parameters.h"

#include "admin/DeleteChecks.h"
#include "admin/LegeWerkfiche.h"
#include "admin/Overviews.h"
#include "admin/PasswordGenerator.h"
#include "admin/SetAsidePunches.h"
#include "admin/TijdWijzigen.h"
#include "core/Convert.h"
#include "core/Format.h"
#include "data/Dm.h"
#include "reports/ReportPages.h"
#include "db/DbError.h"
#include "widgets/BusyPointer.h"
#include "widgets/CapitalsTyping.h"
#include "widgets/DatePicker.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/DbImage.h"
#include "widgets/DbLookupCombo.h"
#include "widgets/DbMemo.h"
#include "widgets/DbNavigator.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"
#include "widgets/UpDown.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QHeaderView>

#include <optional>
#include <utility>

namespace tavisko {

namespace {
using enum NavButton;
const QList<NavButton> allButtons = {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh};

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// A label and the bound box it names, on one row of a grid.
DbEdit *boundRow(QGridLayout *grid, int row, const QString &caption, const DataSource &source, const char *field,
                 const char *name, QWidget *parent)
{
    auto *edit = new DbEdit(source, QString::fromLatin1(field), parent);
    edit->setObjectName(QString::fromLatin1(name));
    QLabel *title = label(caption, parent);
    title->setBuddy(edit);
    grid->addWidget(title, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The width of a grid column that shows a date and time of this locale whole.
int dateTimeWidth(const DbGrid *grid)
{
    return grid->fontMetrics().horizontalAdvance(formatDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)))) + 12;
}

}

TFrmParameters::TFrmParameters(TDm1 &dm, ReportPages &reports, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_reports(reports), m_nameCards(dm)
{
    setWindowTitle(QStringLiteral("Parameters"));
    setFixedSize(962, 598);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TSUsers = buildUsersTab();
    TSCategorie = buildCategoriesTab();
    TSProjecten = buildProjectsTab();
    TSPrinten = buildOverviewsTab();
    TabSheet1 = buildDefaultsTab();
    Artikelen = buildArticlesTab();
    TSOpzij = buildSetAsideTab();
    const struct {
        QWidget *tab;
        const char *name;
        const char *caption;
    } tabs[] = {{TSUsers, "TSUsers", "werk&nemers"},
                {TSCategorie, "TSCategorie", "&categorie"},
                {TSProjecten, "TSProjecten", "&Projecten"},
                {TSPrinten, "TSPrinten", "o&verzichten"},
                {TabSheet1, "TabSheet1", "&default"},
                {Artikelen, "Artikelen", "Artikelen"},
                {TSOpzij, "TSOpzij", "Opzij gezette prikken"}};
    for (const auto &t : tabs) {
        t.tab->setObjectName(QString::fromLatin1(t.name));
        PageControl1->addTab(t.tab, QString::fromUtf8(t.caption));
    }
    layout->addWidget(PageControl1, 1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmParameters::tabChanged);

    FormCreate();
}

QWidget *TFrmParameters::buildTitle()
{
    auto *title = new QFrame(this);
    title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title->setFixedHeight(43);
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(12, 4, 6, 4);
    auto *text = new QLabel(QStringLiteral("Parameters en  printen"), title);
    text->setObjectName(QStringLiteral("Label1"));
    QFont font = text->font();
    font.setPixelSize(22);
    font.setBold(true);
    font.setItalic(true);
    text->setFont(font);
    row->addWidget(text);
    row->addStretch(1);
    BitBtn1 = new QPushButton(picture(Picture::Ok), QString(), title);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAccessibleName(QStringLiteral("Sluiten"));
    BitBtn1->setToolTip(QStringLiteral("Sluiten"));
    BitBtn1->setIconSize(QSize(24, 24));
    BitBtn1->setFixedSize(73, 33);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(BitBtn1);
    return title;
}

QWidget *TFrmParameters::buildUsersTab()
{
    auto *tab = new QWidget(this);
    auto *row = new QHBoxLayout(tab);
    DBGrid1 = new DbGrid(m_dm.DsKopieUsers, {QStringLiteral("Id"), QStringLiteral("Naam"), QStringLiteral("Paswoord")}, tab);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFieldWidth(QStringLiteral("Naam"), 240);
    // Shows every employee and the current one, takes no input: this window adds,
    // removes and renames no employees.
    DBGrid1->setEnabled(false);
    row->addWidget(DBGrid1, 1);

    auto *side = new QVBoxLayout;
    DBImage1 = new DbImage(m_dm.DsKopieUsers, QStringLiteral("Foto"), tab);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(220, 260);
    side->addWidget(DBImage1);
    GenereerPaswoord = new QPushButton(QStringLiteral("Genereer paswoord"), tab);
    GenereerPaswoord->setObjectName(QStringLiteral("GenereerPaswoord"));
    connect(GenereerPaswoord, &QPushButton::clicked, this, [this] { guarded(this, [this] { GenereerPaswoordClick(); }); });
    side->addWidget(GenereerPaswoord);
    auto *BitBtn4 = new QPushButton(picture(Picture::Print), QStringLiteral("Print naamkaartjes"), tab);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn4Click(); }); });
    side->addWidget(BitBtn4);
    side->addStretch(1);
    row->addLayout(side);
    return tab;
}

QWidget *TFrmParameters::buildCategoriesTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    DBNavigator2 = new DbNavigator(m_dm.DsKopieCategorie, allButtons, true, tab);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDeleteCheck([this](const QVariant &id) { return categoryInUse(m_dm.mySQLDatabase1, id); });
    column->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    DBGrid2 = new DbGrid(m_dm.DsKopieCategorie,
                         {QStringLiteral("Id"), QStringLiteral("Categorie"), QStringLiteral("Kostprijs"), QStringLiteral("Verkprijs")}, tab);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setFieldWidth(QStringLiteral("Categorie"), 240);
    DBGrid2->setEditable(true);
    column->addWidget(DBGrid2, 1);
    return tab;
}

QWidget *TFrmParameters::buildProjectsTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    // New projects come only from "Nieuw project ", which fills them as a work sheet.
    DBNavigator6 = new DbNavigator(m_dm.DsTijdreg, {First, Prior, Next, Last, Delete, Edit, Post, Cancel, Refresh}, true, tab);
    DBNavigator6->setObjectName(QStringLiteral("DBNavigator6"));
    DBNavigator6->setDeleteCheck([this](const QVariant &id) { return projectInUse(m_dm.mySQLDatabase1, id); });
    top->addWidget(DBNavigator6);
    top->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Nieuw project "), tab);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
    top->addWidget(Button1);
    auto *BitBtn2 = new QPushButton(picture(Picture::Print), QStringLiteral("Print werkopdracht"), tab);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
    top->addWidget(BitBtn2);
    column->addLayout(top);

    auto *body = new QHBoxLayout;
    auto *form = new QGridLayout;
    const DataSource &source = m_dm.DsTijdreg;
    DbEdit *nummer = boundRow(form, 0, QStringLiteral("Projectnummer"), source, "Nummer", "DBEdit7", tab);
    QPalette yellow = nummer->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    nummer->setPalette(yellow);
    boundRow(form, 1, QStringLiteral("Project / Klantomschr."), source, "Klantnaam", "DBEdit9", tab);
    boundRow(form, 2, QStringLiteral("Omschrijving 2"), source, "Chassisnummer", "DBEdit8", tab);
    boundRow(form, 3, QStringLiteral("Klantnummer :"), source, "Klantnummer", "DBEdit11", tab);
    boundRow(form, 4, QStringLiteral("Nummerplaat :"), source, "Nummerplaat", "DBEdit10", tab);
    boundRow(form, 5, QStringLiteral("Datum :"), source, "Datum", "DBEdit15", tab);
    boundRow(form, 6, QStringLiteral("Adres :"), source, "Adres", "DBEdit5", tab);
    auto *postcode = new DbEdit(source, QStringLiteral("Postcode"), tab);
    postcode->setObjectName(QStringLiteral("DBEdit19"));
    postcode->setFixedWidth(80);
    auto *woonplaats = new DbEdit(source, QStringLiteral("Woonplaats"), tab);
    woonplaats->setObjectName(QStringLiteral("DBEdit20"));
    // The label names the postcode, its buddy; the town beside it gets its own name.
    woonplaats->setAccessibleName(QStringLiteral("Woonplaats"));
    QLabel *place = label(QStringLiteral("Woonplaats :"), tab);
    place->setBuddy(postcode);
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(postcode);
    placeRow->addWidget(woonplaats, 1);
    form->addWidget(place, 7, 0);
    form->addLayout(placeRow, 7, 1);
    boundRow(form, 8, QStringLiteral("Naam zonder tekens :"), source, "Naampure", "DBEdit21", tab);
    form->setRowStretch(9, 1);
    body->addLayout(form, 3);
    auto *memo = new DbMemo(source, QStringLiteral("Omschrijving"), tab);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setAccessibleName(QStringLiteral("Omschrijving"));
    body->addWidget(memo, 2);
    column->addLayout(body, 1);
    return tab;
}

QWidget *TFrmParameters::buildDefaultsTab()
{
    auto *tab = new QWidget(this);
    auto *row = new QHBoxLayout(tab);
    auto *left = new QVBoxLayout;
    DBNavigator5 = new DbNavigator(m_dm.DsDefault, allButtons, true, tab);
    DBNavigator5->setObjectName(QStringLiteral("DBNavigator5"));
    DBNavigator5->setDeleteCheck([](const QVariant &) { return defaultsInUse(); });
    left->addWidget(DBNavigator5, 0, Qt::AlignLeft);
    auto *form = new QGridLayout;
    const DataSource &source = m_dm.DsDefault;
    boundRow(form, 0, QStringLiteral("Bedrijfsnaam"), source, "Naam", "DBEdit6", tab);
    boundRow(form, 1, QStringLiteral("Adres"), source, "Adres", "DBEdit12", tab);
    boundRow(form, 2, QStringLiteral("Postcode "), source, "Postcode", "DBEdit13", tab);
    boundRow(form, 3, QStringLiteral("Woonplaats"), source, "Woonplaats", "DBEdit14", tab);
    boundRow(form, 4, QStringLiteral("Database pad"), source, "Map", "DBEdit16", tab);
    boundRow(form, 5, QStringLiteral("Reserve num"), source, "N1", "DBEdit17", tab);
    boundRow(form, 6, QStringLiteral("Reserve tekst"), source, "A1_50", "DBEdit18", tab);
    // The administrator password is shown, never changed here.
    DbEdit *password = boundRow(form, 7, QStringLiteral("Paswoord :"), source, "A1_15", "DBEdit3", tab);
    password->setEnabled(false);
    auto *small = label(QStringLiteral("Veld A1_15"), tab);
    QFont smallFont = small->font();
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.8);
    small->setFont(smallFont);
    form->addWidget(small, 7, 2);
    form->setRowStretch(8, 1);
    left->addLayout(form, 1);
    row->addLayout(left, 3);

    auto *settings = new QVBoxLayout;
    auto numberBox = [tab](const char *name, int pixels, bool bold) {
        auto *box = new QLineEdit(tab);
        box->setObjectName(QString::fromLatin1(name));
        QFont font = box->font();
        font.setPixelSize(pixels);
        font.setBold(bold);
        box->setFont(font);
        box->setFixedSize(70, pixels + 14);
        return box;
    };
    auto settingRow = [](QLineEdit *box, UpDown *arrows) {
        auto *line = new QHBoxLayout;
        arrows->setFixedSize(22, box->height());
        line->addWidget(box);
        line->addWidget(arrows);
        line->addStretch(1);
        return line;
    };

    Edit7 = numberBox("Edit7", 14, false);
    auto *copiesLabel = label(QStringLiteral("Aantal copies werkfiche"), tab);
    copiesLabel->setBuddy(Edit7);
    auto *UpDown1 = new UpDown(QStringLiteral("UpDown1"), tab);
    connect(UpDown1, &UpDown::clicked, this, [this](int step) { guarded(this, [this, step] { UpDown1Click(step); }); });
    settings->addWidget(copiesLabel);
    settings->addLayout(settingRow(Edit7, UpDown1));
    settings->addSpacing(16);

    Edit4 = numberBox("Edit4", 24, true);
    auto *checkLabel = label(QStringLiteral("0 = NIET vragen om paswoord "), tab);
    checkLabel->setBuddy(Edit4);
    auto *UpDown2 = new UpDown(QStringLiteral("UpDown2"), tab);
    connect(UpDown2, &UpDown::clicked, this, &TFrmParameters::UpDown2Click);
    Button5 = new QPushButton(QStringLiteral("Opslaan"), tab);
    Button5->setObjectName(QStringLiteral("Button5"));
    connect(Button5, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button5Click(); }); });
    settings->addWidget(checkLabel);
    QHBoxLayout *checkRow = settingRow(Edit4, UpDown2);
    checkRow->insertWidget(2, Button5);
    settings->addLayout(checkRow);
    settings->addSpacing(16);

    settings->addWidget(label(QStringLiteral("Wie mag een project klaar melden"), tab));
    RbAdmin = new QRadioButton(QStringLiteral("Administrator"), tab);
    RbAdmin->setObjectName(QStringLiteral("RbAdmin"));
    RbUser = new QRadioButton(QStringLiteral("Gebruiker"), tab);
    RbUser->setObjectName(QStringLiteral("RbUser"));
    for (QRadioButton *button : {RbAdmin, RbUser}) {
        connect(button, &QRadioButton::clicked, this, [this] { guarded(this, [this] { RbClick(); }); });
        settings->addWidget(button, 0, Qt::AlignLeft);
    }
    settings->addStretch(1);
    row->addLayout(settings, 2);
    return tab;
}

QWidget *TFrmParameters::buildOverviewsTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(buildPeriodRow(tab));

    auto *GroupBox2 = new QGroupBox(QStringLiteral("W&erknemer per periode"), tab);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *employeeRow = new QHBoxLayout(GroupBox2);
    DBLookupComboBox1 = new DbLookupCombo(m_dm.DsKopieUsers, QStringLiteral("Id"), QStringLiteral("Naam"), GroupBox2);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setAccessibleName(QStringLiteral("Werknemer"));
    DBLookupComboBox1->setMinimumWidth(220);
    employeeRow->addWidget(DBLookupComboBox1, 1);
    auto *BtnSelekteerUser = new QPushButton(QStringLiteral("Lijst"), GroupBox2);
    BtnSelekteerUser->setObjectName(QStringLiteral("BtnSelekteerUser"));
    BtnSelekteerUser->setToolTip(QStringLiteral("Lijst tonen van werknemers"));
    connect(BtnSelekteerUser, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnSelekteerUserClick(); }); });
    employeeRow->addWidget(BtnSelekteerUser);
    left->addWidget(GroupBox2);
    top->addLayout(left, 1);
    top->addWidget(buildOrderFrame(tab), 1);
    column->addLayout(top);

    DBGrid5 = new DbGrid(m_dm.DsPrinten,
                         {QStringLiteral("Ordernummer"), QStringLiteral("Usernaam"), QStringLiteral("Start"), QStringLiteral("Stop"),
                          QStringLiteral("Tijd"), QStringLiteral("Tijd2"), QStringLiteral("Klantnaam"), QStringLiteral("Chassisnummer")}, tab);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    for (const auto &[field, width] : {std::pair{"Ordernummer", 66}, {"Usernaam", 116}, {"Klantnaam", 150}, {"Chassisnummer", 157}})
        DBGrid5->setFieldWidth(QString::fromLatin1(field), width);
    DBGrid5->setFieldWidth(QStringLiteral("Start"), dateTimeWidth(DBGrid5));
    DBGrid5->setFieldWidth(QStringLiteral("Stop"), dateTimeWidth(DBGrid5));
    DBGrid5->setFieldTitle(QStringLiteral("Klantnaam"), QStringLiteral("Omschr1"));
    DBGrid5->setFieldTitle(QStringLiteral("Chassisnummer"), QStringLiteral("Omschr2"));
    DBGrid5->setToolTip(QStringLiteral("Klik rechts met de muis om te bewerken"));
    DBGrid5->verticalHeader()->show();
    DBGrid5->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto *PopEdit = new QMenu(DBGrid5);
    PopEdit->setObjectName(QStringLiteral("PopEdit"));
    PopEdit->addAction(QStringLiteral("&Wijzigen"), this, [this] { guarded(this, [this] { Bewerken1Click(); }); });
    DBGrid5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid5, &QWidget::customContextMenuRequested, this,
            [this, PopEdit](const QPoint &at) { PopEdit->popup(DBGrid5->viewport()->mapToGlobal(at)); });
    column->addLayout(buildTotalsRow(tab));
    column->addWidget(DBGrid5, 1);

    // The period bounds, hidden: only the calendars' closing fills them.
    Edit1 = new QLineEdit(tab);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    Edit2 = new QLineEdit(tab);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->hide();
    return tab;
}

QLayout *TFrmParameters::buildPeriodRow(QWidget *tab)
{
    auto *row = new QHBoxLayout;
    auto picker = [this, tab](const char *name) {
        QDateEdit *edit = newDatePicker(tab);
        edit->setObjectName(QString::fromLatin1(name));
        // The closing of the calendar, however it closes (a date picked, Esc, a tap
        // beside it), sets the period bound to the picker's date; a typed or
        // stepped date does not (see eventFilter).
        edit->calendarWidget()->window()->installEventFilter(this);
        return edit;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    QLabel *from = label(QStringLiteral("Periode van"), tab);
    from->setBuddy(DateTimePicker1);
    QLabel *to = label(QStringLiteral("TOT"), tab);
    to->setBuddy(DateTimePicker2);
    auto *BtnSelekteerDag = new QPushButton(QStringLiteral("Lijst"), tab);
    BtnSelekteerDag->setObjectName(QStringLiteral("BtnSelekteerDag"));
    BtnSelekteerDag->setToolTip(QStringLiteral("Lijst tonen over periode"));
    connect(BtnSelekteerDag, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnSelekteerDagClick(); }); });
    auto *BtnPrintTotalen = new QPushButton(QStringLiteral("&Totalen"), tab);
    BtnPrintTotalen->setObjectName(QStringLiteral("BtnPrintTotalen"));
    BtnPrintTotalen->setToolTip(QStringLiteral("Totalen afdrukken over periode"));
    connect(BtnPrintTotalen, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnPrintTotalenClick(); }); });
    auto *BitBtnPrint = new QPushButton(picture(Picture::Print), QString(), tab);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    BitBtnPrint->setToolTip(QStringLiteral("Lijst voorbeeld op scherm"));
    BitBtnPrint->setAccessibleName(QStringLiteral("Lijst voorbeeld op scherm"));
    BitBtnPrint->setIconSize(QSize(32, 32));
    BitBtnPrint->setFixedSize(49, 49);
    connect(BitBtnPrint, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnPrintClick(); }); });
    for (QWidget *w : std::initializer_list<QWidget *>{from, DateTimePicker1, to, DateTimePicker2, BtnSelekteerDag, BtnPrintTotalen, BitBtnPrint})
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

QWidget *TFrmParameters::buildOrderFrame(QWidget *tab)
{
    auto *RadioGroup1 = new QGroupBox(QStringLiteral("&Order"), tab);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *frame = new QGridLayout(RadioGroup1);
    EditZoekOrder = new QLineEdit(RadioGroup1);
    EditZoekOrder->setObjectName(QStringLiteral("EditZoekOrder"));
    EditZoekOrder->setAccessibleName(QStringLiteral("Projectnummer"));
    EditZoekOrder->installEventFilter(new CapitalsTyping(EditZoekOrder));
    frame->addWidget(EditZoekOrder, 0, 0);
    auto *BtnZoekProject = new QPushButton(QStringLiteral("Lijst"), RadioGroup1);
    BtnZoekProject->setObjectName(QStringLiteral("BtnZoekProject"));
    BtnZoekProject->setToolTip(QStringLiteral("Lijst tonen per project"));
    connect(BtnZoekProject, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnZoekProjectClick(); }); });
    frame->addWidget(BtnZoekProject, 0, 1);
    const char *const captions[] = {"&Alle gegevens", "Per p&eriode----------------------------",
                                    "Per me&dewerker--------------------", "&Beide", "Per categorie"};
    for (int i = 0; i < 5; ++i) {
        auto *choice = new QRadioButton(QString::fromUtf8(captions[i]), RadioGroup1);
        choice->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_orderChoices << choice;
        frame->addWidget(choice, i + 1, 0, 1, 2);
    }
    m_orderChoices.first()->setChecked(true);
    return RadioGroup1;
}

QLayout *TFrmParameters::buildTotalsRow(QWidget *tab)
{
    auto *row = new QHBoxLayout;
    auto button = [this, tab](const QString &caption, const char *name, const QString &hint, void (TFrmParameters::*click)()) {
        auto *b = new QPushButton(caption, tab);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, [this, click] { guarded(this, [this, click] { (this->*click)(); }); });
        return b;
    };
    row->addWidget(button(QStringLiteral("Her&bereken Uren"), "BtnBereken", QStringLiteral("Bereken totalen"), &TFrmParameters::BtnBerekenClick));
    auto *Label1 = new QPushButton(QStringLiteral("Gewerkt in uren , hondersten"), tab);
    // A label that opens the preview when clicked, as the preview button does.
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFlat(true);
    Label1->setFocusPolicy(Qt::NoFocus);
    connect(Label1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnPrintClick(); }); });
    row->addWidget(Label1);
    Edit3 = new QLineEdit(tab);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setAccessibleName(QStringLiteral("Gewerkt in uren , hondersten"));
    Edit3->setReadOnly(true);
    Edit3->setFrame(false);
    Edit3->setFixedWidth(110);
    QFont bold = Edit3->font();
    bold.setBold(true);
    Edit3->setFont(bold);
    Edit3->setStyleSheet(QStringLiteral("QLineEdit { background-color: yellow; color: black; }"));
    row->addWidget(Edit3);
    row->addWidget(button(QStringLiteral("Bereken tijd"), "Button4", QString(), &TFrmParameters::Button4Click));
    row->addStretch(1);
    row->addWidget(button(QStringLiteral("E&xporteren"), "BtnExporteren", QStringLiteral("Lijst bewaren als CSV-bestand"),
                          &TFrmParameters::BtnExporterenClick));
    return row;
}

QWidget *TFrmParameters::buildArticlesTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    DBNavigator4 = new DbNavigator(m_dm.DsArtikelen, allButtons, false, tab);
    DBNavigator4->setObjectName(QStringLiteral("DBNavigator4"));
    column->addWidget(DBNavigator4, 0, Qt::AlignLeft);
    DBGrid4 = new DbGrid(m_dm.DsArtikelen,
                         {QStringLiteral("nummer"), QStringLiteral("omschrijving"), QStringLiteral("verkoopprijs"),
                          QStringLiteral("aankoopprijs"), QStringLiteral("lokatie"), QStringLiteral("instock")}, tab);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setFieldWidth(QStringLiteral("nummer"), 180);
    DBGrid4->setFieldWidth(QStringLiteral("omschrijving"), 280);
    DBGrid4->setEditable(true);
    column->addWidget(DBGrid4, 1);
    return tab;
}

QWidget *TFrmParameters::buildSetAsideTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    auto *uitleg = new QLabel(QStringLiteral("Deze prikken van de werkvloer zijn niet verwerkt: de gegevens van de werknemer "
                                             "waren intussen elders gewijzigd. Kijk zijn tijdlijnen na en verbeter ze waar nodig "
                                             "met de hand (tabblad overzichten, rechts klikken op een lijn, Wijzigen)."), tab);
    uitleg->setObjectName(QStringLiteral("LblOpzijUitleg"));
    uitleg->setWordWrap(true);
    top->addWidget(uitleg, 1);
    auto *BtnVernieuwen = new QPushButton(QStringLiteral("Vernieuwen"), tab);
    BtnVernieuwen->setObjectName(QStringLiteral("BtnVernieuwen"));
    BtnVernieuwen->setToolTip(QStringLiteral("Lijst opnieuw lezen"));
    connect(BtnVernieuwen, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnVernieuwenClick(); }); });
    top->addWidget(BtnVernieuwen, 0, Qt::AlignTop);
    column->addLayout(top);

    m_setAside = new QueryDataset(m_dm.mySQLDatabase1, setAsideFields(), setAsideSql());
    DBGridOpzij = new DbGrid(DataSource{m_setAside},
                             {QStringLiteral("Gedrukt"), QStringLiteral("Usernaam"), QStringLiteral("Soort"), QStringLiteral("Projectnummer"),
                              QStringLiteral("Artikelnummer"), QStringLiteral("Reden"), QStringLiteral("Terminal")}, tab);
    // The list is deleted with the grid that shows it, after the grid's model, which reads it.
    m_setAside->setParent(DBGridOpzij);
    DBGridOpzij->setObjectName(QStringLiteral("DBGridOpzij"));
    DBGridOpzij->setAccessibleName(QStringLiteral("Opzij gezette prikken"));
    DBGridOpzij->setFieldTitle(QStringLiteral("Usernaam"), QStringLiteral("Werknemer"));
    DBGridOpzij->setFieldTitle(QStringLiteral("Projectnummer"), QStringLiteral("Project"));
    DBGridOpzij->setFieldTitle(QStringLiteral("Artikelnummer"), QStringLiteral("Artikelen"));
    DBGridOpzij->setFieldWidth(QStringLiteral("Gedrukt"), dateTimeWidth(DBGridOpzij));
    // The reason is what the office reads first; the terminal takes what is left.
    for (const auto &[field, width] : {std::pair{"Usernaam", 110}, {"Soort", 64}, {"Projectnummer", 76}, {"Artikelnummer", 100},
                                       {"Reden", 336}})
        DBGridOpzij->setFieldWidth(QString::fromLatin1(field), width);
    DBGridOpzij->horizontalHeader()->setStretchLastSection(true);
    LblGeenOpzij = new QLabel(QStringLiteral("Geen opzij gezette prikken."), tab);
    LblGeenOpzij->setObjectName(QStringLiteral("LblGeenOpzij"));
    LblGeenOpzij->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SwOpzij = new QStackedWidget(tab);
    SwOpzij->addWidget(DBGridOpzij);
    SwOpzij->addWidget(LblGeenOpzij);
    column->addWidget(SwOpzij, 1);
    return tab;
}

void TFrmParameters::FormCreate()
{
    PageControl1->setCurrentWidget(TSProjecten);
    m_shownTab = PageControl1->currentIndex();
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    EditZoekOrder->setText(m_dm.TTijdreg.asString(QStringLiteral("Nummer")));
    // The settings show what is stored, so that saving untouched changes nothing.
    const TableDataset &defaults = m_dm.TDefault;
    Edit7->setText(QString::number(defaults.asInteger(QStringLiteral("AantalWerkfiches"))));
    Edit4->setText(QString::number(defaults.asInteger(QStringLiteral("Paswoordcheck"))));
    const bool admin = defaults.asString(QStringLiteral("ProjectKlaar")) == u"admin";
    RbAdmin->setChecked(admin);
    RbUser->setChecked(!admin);
}

void TFrmParameters::tabChanged(int index)
{
    const int left = std::exchange(m_shownTab, index);
    if (left == PageControl1->indexOf(TSUsers))
        TSUsersExit();
    else if (left == PageControl1->indexOf(TSProjecten))
        guarded(this, [this] { TSProjectenExit(); });
    // The floor sets punches aside at any time: the list is read whenever it is shown.
    if (index == PageControl1->indexOf(TSOpzij))
        guarded(this, [this] { BtnVernieuwenClick(); });
}

void TFrmParameters::TSUsersExit()
{
    const TableDataset::State state = m_dm.TKopieUsers.state();
    if (state == TableDataset::State::Edit || state == TableDataset::State::Insert)
        QMessageBox::information(this, windowTitle(), QStringLiteral("Bevestig of annuleer Uw wijzigingen in het tabblad medewerkers."));
}

void TFrmParameters::TSProjectenExit()
{
    m_dm.TTijdreg.postPending();
}

bool TFrmParameters::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        if (watched == DateTimePicker1->calendarWidget()->window())
            DateTimePicker1CloseUp();
        else if (watched == DateTimePicker2->calendarWidget()->window())
            DateTimePicker2CloseUp();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmParameters::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button, so Esc does not close it; only the close
    // button and the caption's close box do.
    if (event->matches(QKeySequence::Cancel))
        return;
    // Enter closes a period picker's calendar; pressed once more, in the picker, it
    // must not close the window by its default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (focusWidget() == DateTimePicker1 || focusWidget() == DateTimePicker2))
        return;
    QDialog::keyPressEvent(event);
}

void TFrmParameters::done(int result)
{
    // The datasets outlive the window and the floor uses them next (the article
    // search moves TArtikelen): a change still pending in a grid or form is saved
    // now, and when it cannot be, the window stays open so that it is not lost.
    const bool saved = guarded(this, [this] {
        for (TableDataset *dataset : {&m_dm.TTijdreg, &m_dm.TKopieCategorie, &m_dm.TDefault, &m_dm.TArtikelen})
            dataset->postPending();
    });
    if (saved)
        QDialog::done(result);
}

void TFrmParameters::GenereerPaswoordClick()
{
    TableDataset &users = m_dm.TKopieUsers;
    if (users.isEmpty())
        return;
    giveNewPassword(m_dm.mySQLDatabase1, users.asInteger(QStringLiteral("Id")));
    users.refresh();
}

void TFrmParameters::Button1Click()
{
    // A project being edited is saved before the new one is appended, as any move
    // away from it would.
    m_dm.TTijdreg.postPending();
    newProject(m_dm, this);
}

void TFrmParameters::BitBtn2Click()
{
    m_reports.FrmWerkopdracht.BitBtn2Click(this);
}

void TFrmParameters::BitBtn4Click()
{
    m_nameCards.BitBtn4Click(this);
}

void TFrmParameters::UpDown1Click(int step)
{
    const std::optional<int> shown = textToInteger(Edit7->text());
    if (!shown) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Het aantal copies moet een geheel getal zijn."));
        return;
    }
    const int copies = qBound(0, *shown + step, 100);
    Edit7->setText(QString::number(copies));
    TableDataset &defaults = m_dm.TDefault;
    defaults.edit();
    try {
        defaults.setValue(QStringLiteral("AantalWerkfiches"), copies);
        defaults.post();
    } catch (const DbError &) {
        defaults.cancel();
        throw;
    }
}

void TFrmParameters::UpDown2Click(int step)
{
    Edit4->setText(QString::number(qBound(0, textToInteger(Edit4->text()).value_or(0) + step, 1)));
}

void TFrmParameters::Button5Click()
{
    TableDataset &defaults = m_dm.TDefault;
    try {
        const std::optional<int> check = textToInteger(Edit4->text());
        if (!check)
            return;
        defaults.edit();
        defaults.setValue(QStringLiteral("Paswoordcheck"), *check);
        defaults.post();
        defaults.refresh();
    } catch (const RecordGone &) {
        // Not a failure to pass over: the setting was not stored, and the user must know.
        throw;
    } catch (const DbError &) {
        defaults.cancel();
    }
}

void TFrmParameters::RbClick()
{
    TableDataset &defaults = m_dm.TDefault;
    try {
        defaults.edit();
        defaults.setValue(QStringLiteral("ProjectKlaar"), RbUser->isChecked() ? QStringLiteral("user") : QStringLiteral("admin"));
        defaults.post();
    } catch (const RecordGone &) {
        throw;
    } catch (const DbError &) {
        defaults.cancel();
    }
}

} // namespace tavisko

namespace tavisko {

void TFrmParameters::DateTimePicker1CloseUp()
{
    PeriodBounds bounds{Edit1->text(), Edit2->text(), DateTimePicker2->date()};
    bounds.beginClosed(DateTimePicker1->date());
    Edit1->setText(bounds.begin);
    Edit2->setText(bounds.end);
    DateTimePicker2->setDate(bounds.endPicker);
}

void TFrmParameters::DateTimePicker2CloseUp()
{
    PeriodBounds bounds{Edit1->text(), Edit2->text(), DateTimePicker2->date()};
    bounds.endClosed(DateTimePicker2->date());
    Edit2->setText(bounds.end);
}

void TFrmParameters::leeg()
{
    Edit3->clear();
}

void TFrmParameters::makeList(int kind)
{
    if (const std::optional<QString> missing = listGuard(kind, Edit1->text())) {
        QMessageBox::information(this, windowTitle(), *missing);
        return;
    }
    m_lijstsoort = kind;
    leeg();
    const BusyPointer busy;
    ListInputs inputs;
    inputs.begin = Edit1->text();
    inputs.end = Edit2->text();
    inputs.userId = m_dm.TKopieUsers.asInteger(QStringLiteral("Id"));
    inputs.order = EditZoekOrder->text();
    inputs.categoryId = m_dm.TKopieCategorie.asInteger(QStringLiteral("Id"));
    openList(m_dm.QPrinten, listQuery(kind, inputs));
    Edit3->setText(bereken(m_dm.QPrinten));
}

void TFrmParameters::BtnSelekteerDagClick()
{
    // The kind is set even when the missing period stops the list.
    m_lijstsoort = 1;
    makeList(1);
}

void TFrmParameters::BtnSelekteerUserClick()
{
    leeg();
    makeList(2);
}

void TFrmParameters::BtnZoekProjectClick()
{
    // The first checked choice decides, in the frame's order.
    static constexpr int kinds[] = {3, 5, 4, 6, 7};
    leeg();
    for (int i = 0; i < m_orderChoices.size(); ++i) {
        if (m_orderChoices.at(i)->isChecked()) {
            makeList(kinds[i]);
            return;
        }
    }
}

void TFrmParameters::BitBtnPrintClick()
{
    const std::optional<ReportTitles> titles =
        reportTitles(m_lijstsoort, DateTimePicker1->date(), DateTimePicker2->date(), titleRow(m_dm.QPrinten));
    TQuickReportPrint &report = m_reports.QuickReportPrint;
    if (titles) {
        report.setTitel(titles->titel);
        report.setTitel2(titles->titel2);
    }
    report.preview(this);
}

void TFrmParameters::BtnPrintTotalenClick()
{
    if (const std::optional<QString> missing = listGuard(1, Edit1->text())) {
        QMessageBox::information(this, windowTitle(), *missing);
        return;
    }
    TFrmPrintAUsers &report = m_reports.FrmPrintAUsers;
    report.openTotals(Edit1->text(), Edit2->text());
    report.setPeriodTitles(DateTimePicker1->date(), DateTimePicker2->date());
    report.preview(this);
}

void TFrmParameters::BtnBerekenClick()
{
    if (const std::optional<QString> nothing = herberekenGuard(m_dm.QPrinten)) {
        QMessageBox::information(this, windowTitle(), *nothing);
        return;
    }
    const BusyPointer busy;
    reopenList(m_dm.QPrinten);
    Edit3->setText(bereken(m_dm.QPrinten));
}

void TFrmParameters::Button4Click()
{
    if (const std::optional<QString> why = berekentijd(m_dm.TKopieTijdreglijn, selectedLineId(m_dm.QPrinten)))
        QMessageBox::information(this, windowTitle(), *why);
}

void TFrmParameters::BtnExporterenClick()
{
    if (const std::optional<QString> noList = exportGuard(m_dm.QPrinten)) {
        QMessageBox::information(this, windowTitle(), *noList);
        return;
    }
    // The name is asked about here, once it has its suffix: the dialog would ask about
    // the name as typed.
    const QString typed = QFileDialog::getSaveFileName(this, QStringLiteral("Lijst bewaren als CSV-bestand"), QString(),
                                                       QStringLiteral("CSV-bestanden (*.csv)"), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
    if (typed.isEmpty())
        return;
    const QString fileName = csvFileName(typed);
    if (QFileInfo::exists(fileName)
        && QMessageBox::question(this, windowTitle(), QStringLiteral("Het bestand %1 bestaat al. Wilt u het vervangen?").arg(fileName),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    const BusyPointer busy;
    if (const std::optional<QString> failed = exportCsv(m_dm.QPrinten, fileName))
        QMessageBox::warning(this, windowTitle(), *failed);
}

void TFrmParameters::Bewerken1Click()
{
    correctTimeLine(m_dm, this);
}

void TFrmParameters::BtnVernieuwenClick()
{
    const BusyPointer busy;
    // A read that fails leaves the grid empty, never the sentence that there are none.
    SwOpzij->setCurrentWidget(DBGridOpzij);
    m_setAside->open();
    if (m_setAside->isEmpty())
        SwOpzij->setCurrentWidget(LblGeenOpzij);
}

} // namespace tavisko
