/*
 * Runs the floor terminal's main window: a tile grid of employees and, after one is chosen, a tile
 * grid of projects on which F1, F4 and the scan button start, stop or book work for that employee.
 * Every punch goes to the Floor, which keeps the punches the database has not yet taken, and the
 * screen shows them on the employee tiles and counts them in a notice beside the scan field. The
 * tables come from the Floor, first from what it kept and then from its signals, and a table being
 * edited is never reloaded. The Parameters menu and closing in kiosk mode both need an
 * administrator's password.
 */
#include "terminal/Main.h"

#include "core/Format.h"
#include "core/Text.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "floor/Floor.h"
#include "floor/PasswordDigest.h"
#include "terminal/Paswoord.h"
#include "terminal/Punching.h"
#include "terminal/ZoekPartsUn.h"
#include "terminal/keyboard.h"
#include "widgets/AdminPasswordDialog.h"
#include "widgets/BusyPointer.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"
#include "widgets/TileGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavisko {

namespace {
// Both grids place six tiles per row, and projectRows() divides the project count by this number.
constexpr int tileColumns = 6;
constexpr int employeeRows = 5;
// Both grids share one fixed height; enterProjectGrid also copies the employee grid's height onto
// the project grid.
constexpr int gridHeight = 515;

const QColor projectTileColour(185, 200, 187);
const QColor scanFieldColour(255, 255, 128);
// Used for the band at the foot of an employee tile while a punch of that employee still waits for
// the database.
const QColor pendingColour(255, 224, 130);
const QColor noticeColour(255, 236, 160);

// The buttons take no focus, so clicking one leaves the focus in the scan field; BtnEscape alone
// is later given tab focus.
QToolButton *bigButton(const QString &caption, const QString &hint, const QIcon &picture, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(picture);
    button->setIconSize(QSize(40, 40));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(96, 78);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A null value gives an empty string; the value is looked up by the field's column index within
// the record's value list.
QString recordText(const TableDataset &dataset, const QVariantList &record, const QString &name)
{
    const QVariant value = record.at(dataset.fieldIndex(name));
    return value.isNull() ? QString() : value.toString();
}

// The point size is scaled by the factor, so 0.85 turns a 10 pt font into 8.5 pt, and the given
// weight replaces the base font's weight.
QFont sized(const QFont &base, qreal factor, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

TileGrid *tileGrid(QWidget *parent, TableDataset &dataset, const QString &hint)
{
    auto *grid = new TileGrid(parent);
    grid->setDataset(&dataset);
    grid->setColumnCount(tileColumns);
    grid->setFixedHeight(gridHeight);
    // The tiles have borders of their own; the rows share the whole height.
    grid->setFrameShape(QFrame::NoFrame);
    grid->setToolTip(hint);
    return grid;
}

// Gives a raised look, with light top and left edges and dark bottom and right edges, inset 1 px
// at the top left and 2 px at the bottom right.
void drawTilePanel(QPainter &painter, const QRect &tile, const QColor &fill)
{
    const QRect panel = tile.adjusted(1, 1, -2, -2);
    painter.fillRect(panel, fill);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(panel.topLeft(), panel.topRight());
    painter.drawLine(panel.topLeft(), panel.bottomLeft());
    painter.setPen(QColor(96, 96, 96));
    painter.drawLine(panel.bottomLeft(), panel.bottomRight());
    painter.drawLine(panel.topRight(), panel.bottomRight());
}

// Tells whether a window was closed by a close event, as its caption's close box
// closes it, rather than by one of its buttons (which close it without one).
class CloseBoxWatch : public QObject {
public:
    // The watch must be created before the window's exec() and live until it returns.
    explicit CloseBoxWatch(QWidget *window) { window->installEventFilter(this); }
    bool closed() const { return m_closed; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_closed = true;
        // The event is only noted and never consumed, so the window closes as usual.
        return false;
    }

private:
    bool m_closed = false;
};

struct TileLineLook {
    QFont font;
    QColor colour;
};

// The lines of a tile from its top, each centred in its font and colour and cut with
// an ellipsis where the tile is too narrow; an empty line keeps its place.
void drawTileLines(QPainter &painter, const QRect &area, const QStringList &lines, const QList<TileLineLook> &looks)
{
    // Lines are stacked with no spacing, each one as high as its own font; `looks` needs at least
    // as many entries as `lines`.
    int top = area.top();
    for (int i = 0; i < lines.size(); ++i) {
        const QFontMetrics metrics(looks.at(i).font);
        painter.setFont(looks.at(i).font);
        painter.setPen(looks.at(i).colour);
        const QRect line(area.left(), top, area.width(), metrics.height());
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(lines.at(i), Qt::ElideRight, area.width()));
        top += metrics.height();
    }
}
}

// The widgets are built first, then the key filter and timer are set up, and then followFloor()
// runs before FormCreate(), because FormCreate sizes the project grid from the TTijdreg rows that
// followFloor loads.
TFrmMain::TFrmMain(TDm1 &dm, Floor &floor, OpenAdministration administration, Clock clock, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_floor(floor), m_administration(std::move(administration)), m_clock(clock)
{
    setWindowTitle(QStringLiteral("Tavisko "));
    resize(964, 695);
    // The window is centred on the primary screen's free area; without a screen it stays where it
    // was placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QMenu *pauze = menuBar()->addMenu(QStringLiteral("P&auze"));
    connectGuarded(pauze->addAction(QStringLiteral("Alle werken &Stoppen")), &QAction::triggered, this,
                   &TFrmMain::allestoppenClick);
    QAction *parameters = menuBar()->addAction(QStringLiteral("&Parameters en Printen"));
    connectGuarded(parameters, &QAction::triggered, this, &TFrmMain::ParametersClick);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(central));

    auto *mainArea = new QWidget(central);
    QFont bold = mainArea->font();
    bold.setBold(true);
    mainArea->setFont(bold);
    auto *mainLayout = new QVBoxLayout(mainArea);
    mainLayout->setContentsMargins(0, 4, 0, 0);
    mainLayout->setSpacing(4);
    mainLayout->addLayout(buildButtons(mainArea));
    mainLayout->addLayout(buildScanField(mainArea));
    mainLayout->addStretch(1);
    buildGrids(mainArea, bold);
    mainLayout->addWidget(GridUsers);
    mainLayout->addWidget(GridOrders);
    layout->addWidget(mainArea, 1);

    // Tab runs from the employees to the projects, then to Esc and back to the scan field.
    QWidget::setTabOrder(GridUsers, GridOrders);
    QWidget::setTabOrder(GridOrders, BtnEscape);
    QWidget::setTabOrder(BtnEscape, scanveld);

    // F1, F4 and Esc act in both modes, whatever control has the focus and also
    // while their buttons are hidden: the window sees every key before its controls.
    qApp->installEventFilter(this);

    // The clock label updates every second; the date label updates only on activation.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    followFloor();
    FormCreate();
}

void TFrmMain::followFloor()
{
    // The floor's tables come from the floor, which keeps them on disk too: a terminal
    // started while no server answers shows the floor it last saw. The employees
    // always do, so that the screen holds their passwords only as digests.
    m_dm.TUsers.load(m_floor.kept(m_dm.TUsers.tableName()).value_or(QList<QVariantList>()));
    for (TableDataset *dataset : {&m_dm.TTijdreg, &m_dm.TCategorie, &m_dm.TDefault}) {
        // An already open table keeps its rows; only unopened ones take what the floor kept.
        if (!dataset->isOpen())
            dataset->load(m_floor.kept(dataset->tableName()).value_or(QList<QVariantList>()));
    }
    connect(&m_floor, &Floor::employeesRead, this, [this](const QList<QVariantList> &rows) {
        // Fresh employee rows replace the current ones only while the table is browsed, so an
        // employee record in edit is not overwritten.
        if (m_dm.TUsers.state() == TableDataset::State::Browse)
            m_dm.TUsers.load(rows);
    });
    connect(&m_floor, &Floor::tableRead, this, [this](const QString &table, const QList<QVariantList> &rows) {
        for (TableDataset *dataset : {&m_dm.TTijdreg, &m_dm.TCategorie, &m_dm.TDefault}) {
            // A table the office is editing keeps its pending change.
            if (dataset->tableName() == table && dataset->state() == TableDataset::State::Browse)
                dataset->load(rows);
        }
        // After the projects are reloaded, the grid's row count follows their new number.
        if (table == m_dm.TTijdreg.tableName())
            GridOrders->setRowCount(projectRows(m_dm.TTijdreg.rowCount()));
    });
    connect(&m_floor, &Floor::photosRead, this, [this](const QHash<int, QByteArray> &photos) {
        // The photos are replaced as a whole and keyed by employee id; passwordAccepted() looks
        // them up by that id.
        m_photos.clear();
        for (auto photo = photos.begin(); photo != photos.end(); ++photo)
            m_photos.insert(photo.key(), QImage::fromData(photo.value()));
    });
    // Only the tiles that the settled punch concerns are repainted.
    connect(&m_floor, &Floor::settled, this, [this](const Punch &punch) { repaintTiles(punch); });
    connect(&m_floor, &Floor::answeringChanged, this, &TFrmMain::showConnection);
}

QWidget *TFrmMain::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setFixedHeight(33);
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, QColor(166, 202, 240));
    header->setPalette(headerPalette);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 0, 8, 0);
    const QFont headerFont(QStringLiteral("Comic Sans MS"), 16, QFont::Bold);
    Label2 = new ElidedLabel(QStringLiteral("datum"), header);
    lblKop = new ElidedLabel(QString(), header);
    Label3 = new ElidedLabel(QStringLiteral("tijd"), header);
    for (const auto &[label, name] : {std::pair{Label2, "Label2"}, {lblKop, "lblKop"}, {Label3, "Label3"}}) {
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(headerFont);
        headerLayout->addWidget(label, 1);
    }
    // Date on the left, heading in the centre and time on the right, each taking an equal share of
    // the bar.
    lblKop->setAlignment(Qt::AlignCenter);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

QHBoxLayout *TFrmMain::buildButtons(QWidget *parent)
{
    BtnStart = bigButton(QStringLiteral("F1"), QStringLiteral("Start Project Werk"), picture(Picture::Start), parent);
    BtnStop = bigButton(QStringLiteral("F4"), QStringLiteral("Lopend werk Stoppen"), picture(Picture::Stop), parent);
    BtnScannen = bigButton(QStringLiteral("Scannen"), QStringLiteral("Artikelen scannen"), picture(Picture::Barcode), parent);
    SpeedButton1 = bigButton(QStringLiteral("Refresh"), QStringLiteral("Vernieuw Data"), picture(Picture::Refresh), parent);
    BtnEscape = bigButton(QStringLiteral(" Esc"), QStringLiteral("Terug"), picture(Picture::Back), parent);
    BtnAfsluiten =
        bigButton(QStringLiteral("Afsluiten"), QStringLiteral("Programma volledig afsluiten"), picture(Picture::Quit), parent);
    // This makes the Esc button reachable by Tab, unlike the other big buttons.
    BtnEscape->setFocusPolicy(Qt::TabFocus);

    const std::pair<QToolButton *, const char *> named[] = {{BtnStart, "BtnStart"},     {BtnStop, "BtnStop"},
                                                            {BtnScannen, "BtnScannen"}, {SpeedButton1, "SpeedButton1"},
                                                            {BtnEscape, "BtnEscape"},   {BtnAfsluiten, "BtnAfsluiten"}};
    for (const auto &[button, name] : named)
        button->setObjectName(QString::fromLatin1(name));

    connectGuarded(BtnStart, &QToolButton::clicked, this, &TFrmMain::BtnStartClick);
    connectGuarded(BtnStop, &QToolButton::clicked, this, &TFrmMain::BtnStopClick);
    connectGuarded(BtnScannen, &QToolButton::clicked, this, &TFrmMain::BtnScannenClick);
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TFrmMain::SpeedButton1Click);
    connect(BtnEscape, &QToolButton::clicked, this, [this] { BtnEscapeClick(); });
    connectGuarded(BtnAfsluiten, &QToolButton::clicked, this, &TFrmMain::BtnAfsluitenClick);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 0);
    for (QToolButton *button : {BtnStart, BtnStop, BtnScannen, SpeedButton1, BtnEscape})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(BtnAfsluiten);
    return buttons;
}

QHBoxLayout *TFrmMain::buildScanField(QWidget *parent)
{
    scanveld = new QLineEdit(parent);
    scanveld->setObjectName(QStringLiteral("scanveld"));
    // The field has no caption on screen; a screen reader still needs a name for it.
    scanveld->setAccessibleName(QStringLiteral("Scanveld"));
    scanveld->setFixedSize(193, 28);
    QPalette scanPalette = scanveld->palette();
    scanPalette.setColor(QPalette::Base, scanFieldColour);
    scanveld->setPalette(scanPalette);
    // The window filters the field's keys to turn a scanner's Enter into a focus move.
    scanveld->installEventFilter(this);
    // Beside the scan field, where the floor looks while it punches: calm, no box to
    // answer, gone by itself once the database answers again.
    lblVerbinding = new QLabel(parent);
    lblVerbinding->setObjectName(QStringLiteral("lblVerbinding"));
    lblVerbinding->setAutoFillBackground(true);
    QPalette noticePalette = lblVerbinding->palette();
    noticePalette.setColor(QPalette::Window, noticeColour);
    lblVerbinding->setPalette(noticePalette);
    lblVerbinding->setContentsMargins(8, 0, 8, 0);
    lblVerbinding->setFixedHeight(28);
    lblVerbinding->hide();
    auto *scanRow = new QHBoxLayout;
    scanRow->setContentsMargins(4, 0, 4, 0);
    scanRow->addWidget(scanveld);
    scanRow->addSpacing(8);
    scanRow->addWidget(lblVerbinding, 1);
    // Holds the field at the left while the notice is hidden.
    scanRow->addStretch(0);
    return scanRow;
}

void TFrmMain::buildGrids(QWidget *parent, const QFont &bold)
{
    // Used for the secondary tile lines: the bold base font at 0.85 times its size and normal
    // weight.
    const QFont small = sized(bold, 0.85, QFont::Normal);
    GridUsers = tileGrid(parent, m_dm.TUsers, QStringLiteral("selekteer een werknemer"));
    GridUsers->setObjectName(QStringLiteral("GridUsers"));
    GridUsers->setRowCount(employeeRows);
    const TableDataset &users = m_dm.TUsers;
    // Name, start of the running stint, project number, customer, description.
    auto userLines = [&users](const QVariantList &record) {
        const QVariant start = record.at(users.fieldIndex(UsersField::Start));
        return QStringList{
            recordText(users, record, UsersField::Naam), start.isNull() ? QString() : formatDateTime(start.toDateTime()),
            recordText(users, record, UsersField::Projectnummer), recordText(users, record, UsersField::Projectnaam),
            recordText(users, record, UsersField::Omschrijving)};
    };
    const int idColumn = users.fieldIndex(UsersField::Id);
    // The tile's text includes every waiting punch of the employee, while the painter shows only
    // the newest one.
    GridUsers->setTileText([this, userLines, idColumn](const QVariantList &record) {
        return userLines(record) + pendingLines(record.at(idColumn).toInt());
    });
    GridUsers->setTilePainter(
        [this, userLines, idColumn, bold, small](QPainter &painter, const QRect &tile, const QVariantList &record, bool current) {
            // The current employee's tile is filled pale yellow, the others grey-beige.
            drawTilePanel(painter, tile, current ? QColor(255, 236, 160) : QColor(236, 233, 216));
            const QColor blue(0, 0, 255);
            const QRect area = tile.adjusted(4, 4, -4, -4);
            drawTileLines(painter, area, userLines(record),
                          {{bold, Qt::black}, {small, blue}, {bold, blue}, {small, blue}, {small, blue}});
            // A punch that waits for the database: a quiet band along the tile's foot, its
            // newest punch last.
            const QStringList waiting = pendingLines(record.at(idColumn).toInt());
            if (waiting.isEmpty())
                return;
            const QFontMetrics metrics(small);
            // The band is one small-font line high, placed at the bottom of the tile's inner area
            // over the lower text lines.
            const QRect band(area.left(), area.bottom() - metrics.height(), area.width(), metrics.height() + 1);
            painter.fillRect(band, pendingColour);
            drawTileLines(painter, band, {waiting.last()}, {{small, Qt::black}});
        });
    connectGuarded(GridUsers, &TileGrid::tileClicked, this, &TFrmMain::GridUsersClick);

    GridOrders = tileGrid(parent, m_dm.TTijdreg, QStringLiteral("Selekteer een project"));
    GridOrders->setObjectName(QStringLiteral("GridOrders"));
    const TableDataset &projects = m_dm.TTijdreg;
    auto projectLines = [&projects](const QVariantList &record) {
        return QStringList{recordText(projects, record, TijdregField::Nummer),
                           recordText(projects, record, TijdregField::Klantnaam),
                           recordText(projects, record, TijdregField::Chassisnummer)};
    };
    GridOrders->setTileText(projectLines);
    // The project number is drawn at 1.6 times the base size and bold, so it stands out on the
    // tile.
    const QFont large = sized(bold, 1.6, QFont::Bold);
    GridOrders->setTilePainter(
        [projectLines, large, small](QPainter &painter, const QRect &tile, const QVariantList &record, bool current) {
            // The current project's tile is filled red.
            drawTilePanel(painter, tile, current ? QColor(255, 0, 0) : projectTileColour);
            drawTileLines(painter, tile.adjusted(4, 2, -4, -2), projectLines(record),
                          {{large, Qt::black}, {small, Qt::black}, {small, Qt::black}});
        });
    connect(GridOrders, &TileGrid::tileClicked, this, [this] { GridOrdersClick(); });
}

void TFrmMain::FormCreate()
{
    // Lays the project grid out for the loaded projects, starts on the employee grid and starts
    // the clock.
    GridOrders->setRowCount(projectRows(m_dm.TTijdreg.rowCount()));
    showEmployeeGrid();
    Timer1.start();
}

int TFrmMain::projectRows(int projectCount)
{
    // At least five rows, and one row more than the full rows once there are 30 or more projects.
    // Worked: 29 projects give q = 4 and 5 rows (30 tiles), 30 give q = 5 and 6 rows, and 36 give
    // 7 rows, one of them spare.
    const int q = projectCount / tileColumns;
    return q > 4 ? q + 1 : 5;
}

QString TFrmMain::dateLabel(const QDate &date)
{
    // Only a first letter from a to z is capitalised, and the text is cut to 31 characters for the
    // header.
    QString text = formatLongDate(date);
    if (!text.isEmpty() && text.at(0) >= u'a' && text.at(0) <= u'z')
        text[0] = text.at(0).toUpper();
    return text.left(31);
}

void TFrmMain::showEmployeeGrid()
{
    // Hide before show: with both grids shown for a moment the window would grow
    // to hold them and keep that height.
    GridOrders->hide();
    GridUsers->show();
    BtnStart->hide();
    BtnStop->hide();
    BtnScannen->hide();
    // The heading returns to "Prikmeter" here; enterProjectGrid replaces it with the employee's
    // name.
    lblKop->setText(QStringLiteral("Prikmeter"));
    BtnEscape->hide();
}

void TFrmMain::showProjectGrid()
{
    GridUsers->hide();
    GridOrders->show();
    BtnStart->show();
    BtnStop->show();
    BtnScannen->show();
    BtnEscape->show();
}

void TFrmMain::focusScanField()
{
    scanveld->setFocus();
    scanveld->selectAll();
}

void TFrmMain::showKiosk()
{
    // In kiosk mode, closing the program asks for an administrator's password first.
    m_kiosk = true;
    setWindowFlag(Qt::FramelessWindowHint);
    // With no window manager to honour the request for full screen (a bare X server),
    // the window takes the whole screen itself.
    setGeometry(screen()->geometry());
    showFullScreen();
}

bool TFrmMain::event(QEvent *event)
{
    // Each activation refreshes the date label, which the timer does not, and puts the focus back
    // in the scan field.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TFrmMain::FormActivate()
{
    Label2->setText(dateLabel(m_clock().date()));
    focusScanField();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys meant for widgets in this window are checked, so keys typed in a dialog pass
    // through; a key that FormKeyDown handles is consumed.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        if (FormKeyDown(static_cast<QKeyEvent *>(event)))
            return true;
    }
    // A scanner's Enter in the scan field only moves the focus on: the field's text
    // is never used.
    if (watched == scanveld && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves the focus forward and Shift+Enter moves it back.
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TFrmMain::FormKeyDown(QKeyEvent *key)
{
    // The key picks a member function; any other key returns false and goes on to the control.
    void (TFrmMain::*action)() = nullptr;
    switch (key->key()) {
    case Qt::Key_F1:
        action = &TFrmMain::BtnStartClick;
        break;
    case Qt::Key_F4:
        action = &TFrmMain::BtnStopClick;
        break;
    case Qt::Key_Escape:
        action = &TFrmMain::BtnEscapeClick;
        break;
    default:
        return false;
    }
    // A key held down must not start and stop again and again.
    if (!key->isAutoRepeat())
        guarded(this, [this, action] { (this->*action)(); });
    // An auto-repeated F1, F4 or Esc is still consumed, so it never reaches the focused control.
    return true;
}

void TFrmMain::Timer1Timer()
{
    // While the database does not answer, the notice is refreshed every second so its count of
    // waiting punches stays current.
    Label3->setText(formatLongTime(m_clock().time()));
    if (!m_floor.answering())
        showConnection();
}

void TFrmMain::showConnection()
{
    if (m_floor.answering()) {
        lblVerbinding->hide();
        return;
    }
    QString text = QStringLiteral("Geen verbinding met de database: prikken worden bewaard en verwerkt zodra ze terug is.");
    // The count is appended only when at least one punch waits.
    if (const qsizetype waiting = m_floor.pending().size())
        text += QStringLiteral(" (%1 wachten)").arg(waiting);
    lblVerbinding->setText(text);
    lblVerbinding->setToolTip(m_floor.outageText());
    lblVerbinding->show();
}

void TFrmMain::repaintTiles(const Punch &punch)
{
    // Only the tile the punch marks: painting a tile shapes its five lines of text.
    const TableDataset &users = m_dm.TUsers;
    const int idColumn = users.fieldIndex(UsersField::Id);
    for (int row = 0; row < users.rowCount(); ++row) {
        // A stop-all punch repaints every employee tile; any other punch repaints only the rows
        // whose Id matches its user.
        if (punch.kind == PunchKind::StopAll || users.rowValues(row).at(idColumn).toInt() == punch.userId)
            GridUsers->viewport()->update(GridUsers->tileRect(row));
    }
}

QStringList TFrmMain::pendingLines(int userId) const
{
    QStringList lines;
    for (const Punch &punch : m_floor.pending()) {
        // A waiting stop-all punch concerns everyone, so it appears in each employee's list.
        if (punch.userId == userId || punch.kind == PunchKind::StopAll)
            lines << pendingText(punch);
    }
    return lines;
}

void TFrmMain::punch(const Punch &punch)
{
    // The punch goes to the floor first; then the affected tiles repaint, the notice picks up the
    // new waiting count and the screen returns to the employees.
    m_floor.punch(punch);
    repaintTiles(punch);
    showConnection();
    showEmployeeGrid();
}

void TFrmMain::GridUsersClick()
{
    focusScanField();
    // Each choice of employee starts the projects at their first row; the scope guard then sets
    // the row count on every way out, including a refused password.
    m_dm.TTijdreg.first();
    const auto applyRowRule = qScopeGuard([this] { GridOrders->setRowCount(projectRows(m_dm.TTijdreg.rowCount())); });
    // A setting of 1 enables the password check; any other value lets the employee straight
    // through.
    if (m_dm.TDefault.asInteger(DefaultField::Paswoordcheck) == 1) {
        if (passwordAccepted())
            enterProjectGrid();
    } else {
        enterProjectGrid();
    }
}

bool TFrmMain::passwordAccepted()
{
    TFrmKeyboard keyboard(this);
    keyboard.setPrompt(QStringLiteral(" Geef het paswoord voor "));
    keyboard.setSubject(m_dm.TUsers.asString(UsersField::Naam));
    keyboard.setMasked(true);
    keyboard.setPhotoVisible(true);
    // An employee without a photo gets a null image from m_photos.value().
    keyboard.setPhoto(m_photos.value(m_dm.TUsers.asInteger(UsersField::Id)));
    if (keyboard.exec() != QDialog::Accepted)
        return false;
    // The typed text is put into upper case before it is compared with the stored password.
    if (passwordMatches(upperCaseAZ(keyboard.text()), m_dm.TUsers.asString(UsersField::Paswoord)))
        return true;
    QMessageBox::information(this, windowTitle(), QStringLiteral("! Verkeerd paswoord...!"));
    return false;
}

void TFrmMain::enterProjectGrid()
{
    lblKop->setText(m_dm.TUsers.asString(UsersField::Naam));
    showProjectGrid();
    // The project grid takes the employee grid's actual height, so the swap does not move the
    // layout.
    GridOrders->setFixedHeight(GridUsers->height());
    // Scrolls so that the current project, the first row after GridUsersClick, is in view.
    GridOrders->ensureVisible(m_dm.TTijdreg.currentRow());
    GridOrders->viewport()->update();
}

void TFrmMain::GridOrdersClick()
{
    focusScanField();
}

void TFrmMain::BtnStartClick()
{
    // With no employees there is nothing to punch; the start punch is built from the current
    // tables, the punches still waiting and the clock.
    if (!m_dm.TUsers.isEmpty())
        punch(startPunch(m_dm, m_floor.pending(), m_clock()));
}

void TFrmMain::BtnStopClick()
{
    if (!m_dm.TUsers.isEmpty())
        punch(stopPunch(m_dm, m_floor.pending(), m_clock()));
}

void TFrmMain::BtnScannenClick()
{
    // The articles belong to the stint he works in as the screen knows it, his punches
    // that still wait included; they go where that stint is when they are applied:
    // another terminal may stop it meanwhile.
    const EmployeeState employee = expectedEmployee(shownEmployee(m_dm.TUsers), m_floor.pending());
    if (!employee.working())
        return;
    if (!m_floor.answering()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Artikelen zoeken kan pas weer als de database antwoordt."));
        return;
    }
    TZkPartsForm search(
        m_dm,
        [this, &employee](const QString &text) {
            if (text.isEmpty())
                return true;
            try {
                const Punch booking = bookingPunch(employee, text, m_clock());
                m_floor.punch(booking);
                repaintTiles(booking);
                return true;
            } catch (const DbError &error) {
                QMessageBox::information(this, windowTitle(), QStringLiteral("Kan niet boeken: %1").arg(error.userText()));
                return false;
            }
        },
        this);
    search.exec();
    // After the search, the screen returns to the employee grid whatever was booked.
    showEmployeeGrid();
}

void TFrmMain::SpeedButton1Click()
{
    // Only asks the floor to read again; the rows arrive later through the tableRead,
    // employeesRead and photosRead signals.
    m_floor.readTables();
}

void TFrmMain::BtnEscapeClick()
{
    showEmployeeGrid();
}

void TFrmMain::BtnAfsluitenClick()
{
    if (m_kiosk && !adminPasswordGiven())
        return;
    QMessageBox confirm(
        QMessageBox::Question, windowTitle(),
        QStringLiteral("Bent je zeker om het programma af te sluiten? ! let op de gestarte tijden blijven doorlopen "),
        QMessageBox::Yes | QMessageBox::No, this);
    confirm.setDefaultButton(QMessageBox::Yes);
    confirm.setEscapeButton(QMessageBox::No);
    // Qt answers the box's close box with its Esc button; here only No and Esc keep
    // the program running, and closing the box quits like Yes.
    CloseBoxWatch closeBox(&confirm);
    if (confirm.exec() == QMessageBox::No && !closeBox.closed())
        return;
    // Closing the main window ends the program, while started times keep running, as the question
    // warns.
    close();
}

void TFrmMain::allestoppenClick()
{
    punch(stopAllPunch(m_clock()));
}

void TFrmMain::ParametersClick()
{
    // Empty when the dialog was cancelled, so nothing opens.
    const std::optional<Administrator> signedIn = adminPasswordGiven();
    if (!signedIn)
        return;
    // Without an administration callback nothing opens and the tables are not read again.
    if (m_administration) {
        m_administration(this, *signedIn);
        // What the office changed shows on the floor.
        m_floor.readTables();
    }
}

std::optional<Administrator> TFrmMain::adminPasswordGiven()
{
    std::optional<Administrator> signedIn;
    Database &db = m_dm.mySQLDatabase1;
    bool toChoose = false;
    {
        // The busy pointer covers only the opening and the check, and it is gone before a dialog
        // appears.
        const BusyPointer busy;
        m_dm.open();
        toChoose = administratorToChoose(db);
    }
    if (toChoose) {
        // An empty password never opens the administration: a new workshop chooses
        // its first administrator at the first entry.
        AdminPasswordDialog choice(
            AdminPasswordDialog::Purpose::Choose,
            [&signedIn, &db](const QString &name, const QString &, const QString &password) {
                const AdministratorWrite chosen = chooseFirstAdministrator(db, name, password);
                // An empty refusal means the administrator was stored and is signed in; otherwise
                // the refusal goes back to the dialog.
                if (chosen.refused.isEmpty())
                    signedIn = chosen.administrator;
                return chosen.refused;
            },
            firstAdministratorName, this);
        if (choice.exec() != QDialog::Accepted)
            return std::nullopt;
    } else {
        TFormPAS prompt(
            [&signedIn, &db](const QString &typed) {
                // The prompt is accepted only when the typed password identifies an administrator.
                signedIn = identifyAdministrator(db, typed);
                return signedIn.has_value();
            },
            this);
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
    }
    // The first administrator may have replaced the password of an older version.
    const BusyPointer busy;
    // The settings table is read again after signing in, with the busy pointer shown until this
    // method returns.
    m_dm.TDefault.refresh();
    return signedIn;
}

} // namespace tavisko
