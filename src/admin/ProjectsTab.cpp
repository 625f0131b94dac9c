/*
 * Shows and edits the current project of the data module's TTijdreg through DsTijdreg. A top row
 * holds a navigator and two buttons, and below it bound boxes stand beside a memo of the
 * description. Every bound widget reads and writes the dataset's current record, so when the
 * navigator moves the cursor, the whole form changes with it. An edit stays pending in the dataset
 * until something posts it: the navigator, the new-project button, or the window calling
 * TSProjectenExit when the tab is left. Both buttons run their handlers through connectGuarded,
 * the same kind of guard the window uses when tabs change.
 */
#include "admin/ProjectsTab.h"

#include "admin/DeleteChecks.h"
#include "admin/LegeWerkfiche.h"
#include "admin/TabControls.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "reports/ReportPages.h"
#include "widgets/DbEdit.h"
#include "widgets/DbMemo.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavisko {

ProjectsTab::ProjectsTab(TDm1 &dm, ReportPages &reports, QWidget *parent) : QWidget(parent), m_dm(dm), m_reports(reports)
{
    auto *column = new QVBoxLayout(this);
    // The form gets stretch 1, so any extra height goes to the form and the top row keeps its
    // natural height.
    column->addLayout(buildTopRow());
    column->addLayout(buildForm(), 1);
}

QLayout *ProjectsTab::buildTopRow()
{
    using enum NavButton;
    auto *top = new QHBoxLayout;
    // New projects come only from "Nieuw project ", which fills them as a work sheet.
    DBNavigator6 =
        new DbNavigator(m_dm.DsTijdreg, {First, Prior, Next, Last, Delete, Edit, Post, Cancel, Refresh}, NavHints::Shown, this);
    DBNavigator6->setObjectName(QStringLiteral("DBNavigator6"));
    // The check receives a record id and asks the database, through the data module's connection,
    // whether that project is still in use. It captures this tab, which parents the navigator and
    // so outlives it.
    DBNavigator6->setDeleteCheck([this](const QVariant &id) { return projectInUse(m_dm.mySQLDatabase1, id); });
    top->addWidget(DBNavigator6);
    top->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Nieuw project "), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connectGuarded(Button1, &QPushButton::clicked, this, &ProjectsTab::Button1Click);
    top->addWidget(Button1);
    BitBtn2 = new QPushButton(picture(Picture::Print), QStringLiteral("Print werkopdracht"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &ProjectsTab::BitBtn2Click);
    top->addWidget(BitBtn2);
    return top;
}

QLayout *ProjectsTab::buildForm()
{
    auto *body = new QHBoxLayout;
    auto *form = new QGridLayout;
    const DataSource &source = m_dm.DsTijdreg;
    DbEdit *number = boundRow(form, 0, QStringLiteral("Projectnummer"), source, TijdregField::Nummer, "DBEdit7", this);
    // Only the project number box is painted: its palette's Base role, the background of an edit,
    // is set to pure yellow (255, 255, 0).
    QPalette yellow = number->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 0));
    number->setPalette(yellow);
    boundRow(form, 1, QStringLiteral("Project / Klantomschr."), source, TijdregField::Klantnaam, "DBEdit9", this);
    boundRow(form, 2, QStringLiteral("Omschrijving 2"), source, TijdregField::Chassisnummer, "DBEdit8", this);
    boundRow(form, 3, QStringLiteral("Klantnummer :"), source, TijdregField::Klantnummer, "DBEdit11", this);
    boundRow(form, 4, QStringLiteral("Nummerplaat :"), source, TijdregField::Nummerplaat, "DBEdit10", this);
    boundRow(form, 5, QStringLiteral("Datum :"), source, TijdregField::Datum, "DBEdit15", this);
    boundRow(form, 6, QStringLiteral("Adres :"), source, TijdregField::Adres, "DBEdit5", this);
    // Postcode and town share row 7, so they are built by hand rather than with boundRow. The
    // postcode is fixed at 80 pixels and the town takes the rest of the row with stretch 1.
    auto *postcode = new DbEdit(source, TijdregField::Postcode, this);
    postcode->setObjectName(QStringLiteral("DBEdit19"));
    postcode->setFixedWidth(80);
    auto *town = new DbEdit(source, TijdregField::Woonplaats, this);
    town->setObjectName(QStringLiteral("DBEdit20"));
    // The label names the postcode, its buddy; the town beside it gets its own name.
    town->setAccessibleName(QStringLiteral("Woonplaats"));
    auto *place = new QLabel(QStringLiteral("Woonplaats :"), this);
    place->setBuddy(postcode);
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(postcode);
    placeRow->addWidget(town, 1);
    form->addWidget(place, 7, 0);
    form->addLayout(placeRow, 7, 1);
    boundRow(form, 8, QStringLiteral("Naam zonder tekens :"), source, TijdregField::Naampure, "DBEdit21", this);
    // Row 9 is empty and takes all extra height, which keeps rows 0 to 8 packed at the top.
    form->setRowStretch(9, 1);
    // The form and the memo below share extra width in the ratio 3 to 2.
    body->addLayout(form, 3);
    auto *memo = new DbMemo(source, TijdregField::Omschrijving, this);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setAccessibleName(QStringLiteral("Omschrijving"));
    body->addWidget(memo, 2);
    return body;
}

void ProjectsTab::Button1Click()
{
    // A project being edited is saved before the new one is appended, as any move
    // away from it would.
    m_dm.TTijdreg.postPending();
    newProject(m_dm, this);
}

void ProjectsTab::BitBtn2Click()
{
    // The work order print is left wholly to the shared report page's own handler; this tab only
    // passes itself in.
    m_reports.FrmWerkopdracht.BitBtn2Click(this);
}

void ProjectsTab::TSProjectenExit()
{
    // A post that fails throws out of here. The window calls this inside guarded, so the error is
    // handled there and not by this tab.
    m_dm.TTijdreg.postPending();
}

} // namespace tavisko
