#include "admin/Parameters.h"

#include "admin/ArticlesTab.h"
#include "admin/CategoriesTab.h"
#include "admin/DefaultsTab.h"
#include "admin/OverviewsTab.h"
#include "admin/ProjectsTab.h"
#include "admin/SetAsideTab.h"
#include "admin/UsersTab.h"
#include "data/Dm.h"
#include "data/Record.h"
#include "db/DbError.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace tavisko {

TFrmParameters::TFrmParameters(TDm1 &dm, ReportPages &reports, QWidget *parent) : QDialog(parent), m_dm(dm)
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
    TSUsers = new UsersTab(dm, this);
    TSCategorie = new CategoriesTab(dm, this);
    TSProjecten = new ProjectsTab(dm, reports, this);
    TSPrinten = new OverviewsTab(dm, reports, this);
    TabSheet1 = new DefaultsTab(dm, this);
    Artikelen = new ArticlesTab(dm, this);
    TSOpzij = new SetAsideTab(dm, this);
    const struct {
        QWidget *tab;
        const char *name;
        const char *caption;
    } tabs[] = {{TSUsers, "TSUsers", "werk&nemers"},          {TSCategorie, "TSCategorie", "&categorie"},
                {TSProjecten, "TSProjecten", "&Projecten"},   {TSPrinten, "TSPrinten", "o&verzichten"},
                {TabSheet1, "TabSheet1", "&default"},         {Artikelen, "Artikelen", "Artikelen"},
                {TSOpzij, "TSOpzij", "Opzij gezette prikken"}};
    for (const auto &t : tabs) {
        t.tab->setObjectName(QString::fromLatin1(t.name));
        PageControl1->addTab(t.tab, QString::fromUtf8(t.caption));
    }
    layout->addWidget(PageControl1, 1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmParameters::tabChanged);
    connect(TabSheet1, &DefaultsTab::signedInRenamed, this, &TFrmParameters::showSignedIn);

    FormCreate();
}

TFrmParameters::~TFrmParameters()
{
    if (!m_signedIn)
        return;
    // What is changed through the connection after the window has closed is no longer
    // his. A connection that cannot take this is gone, and the name with it.
    try {
        setAdministrator(m_dm.mySQLDatabase1, QString());
    } catch (const DbError &) {
    }
}

void TFrmParameters::signIn(const Administrator &who)
{
    m_signedIn = true;
    TabSheet1->signIn(who);
    showSignedIn(who);
}

void TFrmParameters::showSignedIn(const Administrator &who)
{
    setAdministrator(m_dm.mySQLDatabase1, who.name);
    LblAangemeld->setText(QStringLiteral("Aangemeld: %1").arg(who.name));
    LblAangemeld->show();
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
    LblAangemeld = new QLabel(title);
    LblAangemeld->setObjectName(QStringLiteral("LblAangemeld"));
    LblAangemeld->hide();
    row->addWidget(LblAangemeld);
    row->addSpacing(12);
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

void TFrmParameters::FormCreate()
{
    // The tabs have set their own controls; the window opens on the projects.
    PageControl1->setCurrentWidget(TSProjecten);
    m_shownTab = PageControl1->currentIndex();
}

int TFrmParameters::Lijstsoort() const
{
    return TSPrinten->Lijstsoort();
}

void TFrmParameters::tabChanged(int index)
{
    const int left = std::exchange(m_shownTab, index);
    if (left == PageControl1->indexOf(TSUsers))
        TSUsers->TSUsersExit();
    else if (left == PageControl1->indexOf(TSProjecten))
        guarded(this, [this] { TSProjecten->TSProjectenExit(); });
    // The floor sets punches aside at any time: the list is read whenever it is shown.
    if (index == PageControl1->indexOf(TSOpzij))
        guarded(this, [this] { TSOpzij->BtnVernieuwenClick(); });
}

void TFrmParameters::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button, so Esc does not close it; only the close
    // button and the caption's close box do. (Enter in a period picker stops at the
    // overviews tab.)
    if (event->matches(QKeySequence::Cancel))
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

} // namespace tavisko
