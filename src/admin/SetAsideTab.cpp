/*
 * Builds the office's list of set-aside punches and the tab that shows it. setAsideFields names
 * seven columns of Prikken with their kinds and widths. setAsideSql derives the SELECT from that
 * same list, so the statement and the dataset's fields keep one order. The tab wraps a
 * QueryDataset over the data module's connection in a grid and stacks that grid with a label for
 * the empty case. The list is not read in the constructor; BtnVernieuwenClick reads it, called by
 * the Vernieuwen button and by the window when the tab is shown.
 */
#include "admin/SetAsideTab.h"

#include "admin/TabControls.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/QueryDataset.h"
#include "widgets/BusyPointer.h"
#include "widgets/DbGrid.h"
#include "widgets/Guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace tavisko {

FieldList setAsideFields()
{
    return {{PrikkenField::Gedrukt, FieldKind::DateTime},   {PrikkenField::Usernaam, FieldKind::Text, 30},
            {PrikkenField::Soort, FieldKind::Text, 10},     {PrikkenField::Projectnummer, FieldKind::Text, 25},
            {PrikkenField::Artikelnummer, FieldKind::Memo}, {PrikkenField::Reden, FieldKind::Text, 250},
            {PrikkenField::Terminal, FieldKind::Text, 64}};
}

// Descending on the index's second column after an equality on its first: the server
// walks the index backwards from the newest set-aside press and sorts nothing.
QStringList setAsideSql()
{
    QStringList columns;
    // Each field name is passed through quoteName and the results are joined with ", ". The first
    // string is then SELECT followed by the seven quoted names in setAsideFields order, Gedrukt
    // first and Terminal last.
    for (const Field &field : setAsideFields())
        columns << quoteName(field.name);
    return {QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), QStringLiteral("FROM `Prikken`"),
            QStringLiteral("WHERE %1 = 'Opzij'").arg(quoteName(PrikkenField::Uitkomst)),
            QStringLiteral("ORDER BY %1 DESC").arg(quoteName(PrikkenField::Gedrukt))};
}

SetAsideTab::SetAsideTab(TDm1 &dm, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *explanation =
        new QLabel(QStringLiteral("Deze prikken van de werkvloer zijn niet verwerkt: de gegevens van de werknemer "
                                  "waren intussen elders gewijzigd. Kijk zijn tijdlijnen na en verbeter ze waar nodig "
                                  "met de hand (tabblad overzichten, rechts klikken op een lijn, Wijzigen)."),
                   this);
    explanation->setObjectName(QStringLiteral("LblOpzijUitleg"));
    explanation->setWordWrap(true);
    top->addWidget(explanation, 1);
    auto *BtnVernieuwen = new QPushButton(QStringLiteral("Vernieuwen"), this);
    BtnVernieuwen->setObjectName(QStringLiteral("BtnVernieuwen"));
    BtnVernieuwen->setToolTip(QStringLiteral("Lijst opnieuw lezen"));
    connectGuarded(BtnVernieuwen, &QPushButton::clicked, this, &SetAsideTab::BtnVernieuwenClick);
    top->addWidget(BtnVernieuwen, 0, Qt::AlignTop);
    column->addLayout(top);

    // The dataset is created without a parent and is reparented below, once its grid exists.
    m_setAside = new QueryDataset(dm.mySQLDatabase1, setAsideFields(), setAsideSql());
    // The grid's columns repeat the setAsideFields order.
    DBGridOpzij = new DbGrid(DataSource{m_setAside},
                             {PrikkenField::Gedrukt, PrikkenField::Usernaam, PrikkenField::Soort, PrikkenField::Projectnummer,
                              PrikkenField::Artikelnummer, PrikkenField::Reden, PrikkenField::Terminal},
                             this);
    // The list is deleted with the grid that shows it, after the grid's model, which reads it.
    m_setAside->setParent(DBGridOpzij);
    DBGridOpzij->setObjectName(QStringLiteral("DBGridOpzij"));
    DBGridOpzij->setAccessibleName(QStringLiteral("Opzij gezette prikken"));
    DBGridOpzij->setFieldTitle(PrikkenField::Usernaam, QStringLiteral("Werknemer"));
    DBGridOpzij->setFieldTitle(PrikkenField::Projectnummer, QStringLiteral("Project"));
    DBGridOpzij->setFieldTitle(PrikkenField::Artikelnummer, QStringLiteral("Artikelen"));
    // Gedrukt gets the width of a formatted date and time in the grid's own font, so it follows
    // the locale and the font rather than a fixed number.
    DBGridOpzij->setFieldWidth(PrikkenField::Gedrukt, dateTimeWidth(DBGridOpzij));
    // The reason is what the office reads first; the terminal takes what is left.
    for (const auto &[field, width] : {std::pair{PrikkenField::Usernaam, 110},
                                       {PrikkenField::Soort, 64},
                                       {PrikkenField::Projectnummer, 76},
                                       {PrikkenField::Artikelnummer, 100},
                                       {PrikkenField::Reden, 336}})
        DBGridOpzij->setFieldWidth(field, width);
    // Terminal is the one column without a set width; as the last section it stretches over
    // whatever width remains.
    DBGridOpzij->horizontalHeader()->setStretchLastSection(true);
    LblGeenOpzij = new QLabel(QStringLiteral("Geen opzij gezette prikken."), this);
    LblGeenOpzij->setObjectName(QStringLiteral("LblGeenOpzij"));
    LblGeenOpzij->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The grid is added first, so the stack shows an empty grid until the first read.
    SwOpzij = new QStackedWidget(this);
    SwOpzij->addWidget(DBGridOpzij);
    SwOpzij->addWidget(LblGeenOpzij);
    column->addWidget(SwOpzij, 1);
}

void SetAsideTab::BtnVernieuwenClick()
{
    // This is held for the whole call, including when open() throws and the error goes up to the
    // guarded caller.
    const BusyPointer busy;
    // A read that fails leaves the grid empty, never the sentence that there are none.
    SwOpzij->setCurrentWidget(DBGridOpzij);
    m_setAside->open();
    // For example, no Opzij rows in Prikken give an empty dataset and the label; one or more rows
    // keep the grid showing.
    if (m_setAside->isEmpty())
        SwOpzij->setCurrentWidget(LblGeenOpzij);
}

} // namespace tavisko
