/*
 * The employees tab: a disabled grid and a photo box over the shared TKopieUsers dataset, with a
 * column of buttons that change employees through functions on mySQLDatabase1. Each write is
 * followed by refreshing TKopieUsers, and mostly by locating the affected employee again through
 * showEmployee. The buttons are connected through connectGuarded. The service button follows the
 * current record through three dataset signals. Name cards are printed by m_nameCards, and
 * TSUsersExit only warns when TKopieUsers is still in Edit or Insert state.
 */
#include "admin/UsersTab.h"

#include "admin/DeleteChecks.h"
#include "admin/Employees.h"
#include "admin/ImportDialog.h"
#include "admin/PasswordGenerator.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "widgets/BusyPointer.h"
#include "widgets/DbGrid.h"
#include "widgets/DbImage.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavisko {

// m_nameCards is built with the same data module, so its printing works on the same current
// employee.
UsersTab::UsersTab(TDm1 &dm, QWidget *parent) : QWidget(parent), m_dm(dm), m_nameCards(dm)
{
    auto *row = new QHBoxLayout(this);
    DBGrid1 =
        new DbGrid(m_dm.DsKopieUsers, {UsersField::Id, UsersField::Naam, UsersField::Paswoord, UsersField::UitDienst}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFieldWidth(UsersField::Naam, 240);
    DBGrid1->setFieldTitle(UsersField::UitDienst, QStringLiteral("Uit dienst sinds"));
    // Shows every employee and the current one, takes no input: an employee is added
    // and renamed through the buttons beside it, each change checked and written whole.
    DBGrid1->setEnabled(false);
    row->addWidget(DBGrid1, 1);

    auto *side = new QVBoxLayout;
    DBImage1 = new DbImage(m_dm.DsKopieUsers, UsersField::Foto, this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(220, 260);
    side->addWidget(DBImage1);
    NieuweWerknemer = new QPushButton(QStringLiteral("Nieuwe werknemer"), this);
    NieuweWerknemer->setObjectName(QStringLiteral("NieuweWerknemer"));
    connectGuarded(NieuweWerknemer, &QPushButton::clicked, this, &UsersTab::NieuweWerknemerClick);
    side->addWidget(NieuweWerknemer);
    Wijzigen = new QPushButton(QStringLiteral("Wijzigen"), this);
    Wijzigen->setObjectName(QStringLiteral("Wijzigen"));
    connectGuarded(Wijzigen, &QPushButton::clicked, this, &UsersTab::WijzigenClick);
    side->addWidget(Wijzigen);
    GenereerPaswoord = new QPushButton(QStringLiteral("Genereer paswoord"), this);
    GenereerPaswoord->setObjectName(QStringLiteral("GenereerPaswoord"));
    connectGuarded(GenereerPaswoord, &QPushButton::clicked, this, &UsersTab::GenereerPaswoordClick);
    side->addWidget(GenereerPaswoord);
    BitBtn4 = new QPushButton(picture(Picture::Print), QStringLiteral("Print naamkaartjes"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &UsersTab::BitBtn4Click);
    side->addWidget(BitBtn4);
    auto *BtnPrintKaartje = new QPushButton(picture(Picture::Print), QStringLiteral("Print dit naamkaartje"), this);
    BtnPrintKaartje->setObjectName(QStringLiteral("BtnPrintKaartje"));
    connectGuarded(BtnPrintKaartje, &QPushButton::clicked, this, &UsersTab::BtnPrintKaartjeClick);
    side->addWidget(BtnPrintKaartje);
    BtnUitDienst = new QPushButton(QStringLiteral("Uit dienst"), this);
    BtnUitDienst->setObjectName(QStringLiteral("BtnUitDienst"));
    connectGuarded(BtnUitDienst, &QPushButton::clicked, this, &UsersTab::BtnUitDienstClick);
    side->addWidget(BtnUitDienst);
    // The button says what it will do to the current employee.
    connect(&m_dm.TKopieUsers, &Dataset::currentChanged, this, &UsersTab::showService);
    connect(&m_dm.TKopieUsers, &Dataset::reset, this, &UsersTab::showService);
    connect(&m_dm.TKopieUsers, &Dataset::rowChanged, this, &UsersTab::showService);
    showService();
    auto *BtnVerwijderen = new QPushButton(QStringLiteral("Verwijderen"), this);
    BtnVerwijderen->setObjectName(QStringLiteral("BtnVerwijderen"));
    BtnVerwijderen->setToolTip(QStringLiteral("Alleen een werknemer zonder tijdlijnen"));
    connectGuarded(BtnVerwijderen, &QPushButton::clicked, this, &UsersTab::BtnVerwijderenClick);
    side->addWidget(BtnVerwijderen);
    auto *BtnImporteren = new QPushButton(QStringLiteral("Importeren..."), this);
    BtnImporteren->setObjectName(QStringLiteral("BtnImporteren"));
    BtnImporteren->setToolTip(QStringLiteral("Werknemers uit een CSV-bestand: naam, paswoord, foto"));
    connectGuarded(BtnImporteren, &QPushButton::clicked, this, &UsersTab::BtnImporterenClick);
    side->addWidget(BtnImporteren);
    side->addStretch(1);
    row->addLayout(side);
}

void UsersTab::GenereerPaswoordClick()
{
    TableDataset &users = m_dm.TKopieUsers;
    // An empty list has no current Id, so the button does nothing.
    if (users.isEmpty())
        return;
    giveNewPassword(m_dm.mySQLDatabase1, users.asInteger(UsersField::Id));
    // Refreshed so the grid's Paswoord column shows the new password. There is no confirmation and
    // no locate, so the current record is wherever the refresh leaves it.
    users.refresh();
}

void UsersTab::NieuweWerknemerClick()
{
    // Filled by the callback with the id from the dialog's last write, then used to make that
    // employee current after OK.
    int added = 0;
    EmployeeDialog dialog(
        QStringLiteral("Nieuwe werknemer"), QString(), false,
        [&](const QString &name, const PhotoChange &photo) {
            const EmployeeWrite written = addEmployee(m_dm.mySQLDatabase1, name, photo);
            added = written.id;
            return written.refused;
        },
        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    showEmployee(added);
}

void UsersTab::WijzigenClick()
{
    TableDataset &users = m_dm.TKopieUsers;
    if (users.isEmpty())
        return;
    const int id = users.asInteger(UsersField::Id);
    EmployeeDialog dialog(
        QStringLiteral("Werknemer wijzigen"), users.asString(UsersField::Naam), !users.blob(UsersField::Foto).isEmpty(),
        [&](const QString &name, const PhotoChange &photo) {
            return changeEmployee(m_dm.mySQLDatabase1, id, name, photo).refused;
        },
        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    showEmployee(id);
    // The photo box reads a photo again only when another employee becomes current.
    if (dialog.savedPhoto())
        DBImage1->setImage(QImage::fromData(*dialog.savedPhoto()));
}

void UsersTab::showEmployee(int id)
{
    // The busy pointer lasts for the refresh and the locate.
    BusyPointer busy;
    TableDataset &users = m_dm.TKopieUsers;
    users.refresh();
    // The locate's result is ignored: if the id is not found, the current record stays where the
    // refresh left it.
    users.locate(UsersField::Id, id);
}

void UsersTab::BitBtn4Click()
{
    m_nameCards.BitBtn4Click(this);
}

void UsersTab::BtnVerwijderenClick()
{
    TableDataset &users = m_dm.TKopieUsers;
    if (users.isEmpty())
        return;
    const QString name = users.asString(UsersField::Naam);
    // No is the default button, so Enter in the question keeps the employee.
    if (QMessageBox::question(this, window()->windowTitle(), QStringLiteral("Werknemer %1 verwijderen?").arg(name),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // A refusal text means nothing was deleted. The refresh runs only after a deletion.
    if (const std::optional<QString> refused = deleteEmployee(m_dm.mySQLDatabase1, users.asInteger(UsersField::Id))) {
        QMessageBox::information(this, window()->windowTitle(), *refused);
        return;
    }
    users.refresh();
}

void UsersTab::BtnImporterenClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Werknemers importeren"), QString(),
                                                      QStringLiteral("CSV-bestanden (*.csv *.txt)"));
    if (file.isEmpty())
        return;
    ImportPreview preview;
    {
        BusyPointer busy;
        preview = previewImport(m_dm.mySQLDatabase1, file);
    }
    // A refused preview ends here, so the import dialog only ever sees a preview without a refusal
    // text.
    if (!preview.refused.isEmpty()) {
        QMessageBox::information(this, window()->windowTitle(), preview.refused);
        return;
    }
    ImportDialog dialog(m_dm.mySQLDatabase1, preview, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BusyPointer busy;
    TableDataset &users = m_dm.TKopieUsers;
    users.refresh();
    // The photo box reads a photo again only when another employee becomes current,
    // and the import may have changed the current one's.
    if (!users.isEmpty())
        DBImage1->setImage(QImage::fromData(users.blob(UsersField::Foto)));
}

void UsersTab::BtnPrintKaartjeClick()
{
    if (m_dm.TKopieUsers.isEmpty())
        return;
    // An employee without a card gets an explanation instead of a print.
    if (!m_nameCards.currentHasCard()) {
        QMessageBox::information(
            this, window()->windowTitle(),
            QStringLiteral("%1 is uit dienst en krijgt geen naamkaartje.").arg(m_dm.TKopieUsers.asString(UsersField::Naam)));
        return;
    }
    m_nameCards.printCurrent(this);
}

bool UsersTab::currentOutOfService() const
{
    // Out of service means UitDienst holds a valid date-time; an empty dataset counts as in
    // service.
    return !m_dm.TKopieUsers.isEmpty() && m_dm.TKopieUsers.value(UsersField::UitDienst).toDateTime().isValid();
}

void UsersTab::showService()
{
    BtnUitDienst->setText(currentOutOfService() ? QStringLiteral("Terug in dienst") : QStringLiteral("Uit dienst"));
    // With no employees the button is disabled, whatever its text.
    BtnUitDienst->setEnabled(!m_dm.TKopieUsers.isEmpty());
}

void UsersTab::BtnUitDienstClick()
{
    TableDataset &users = m_dm.TKopieUsers;
    if (users.isEmpty())
        return;
    const int id = users.asInteger(UsersField::Id);
    const bool out = currentOutOfService();
    // Only taking someone out of service asks first, with No as the default. Bringing an employee
    // back happens at once.
    if (!out
        && QMessageBox::question(this, window()->windowTitle(),
                                 QStringLiteral("%1 uit dienst nemen? Hij verdwijnt van de terminals; zijn tijdlijnen "
                                                "blijven bewaard.")
                                     .arg(users.asString(UsersField::Naam)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    EmployeeWrite written;
    {
        BusyPointer busy;
        // The current state decides the direction: an employee who is out goes back in, and one
        // who is in goes out.
        written = setService(m_dm.mySQLDatabase1, id, out ? Service::In : Service::Out);
    }
    if (!written.refused.isEmpty())
        QMessageBox::information(this, window()->windowTitle(), written.refused);
    // Runs also after a refusal, so the grid and the button text reflect what is actually stored.
    showEmployee(id);
}

void UsersTab::TSUsersExit()
{
    // Only warns. It neither posts nor cancels the pending edit, and it cannot stop the tab from
    // being left.
    const TableDataset::State state = m_dm.TKopieUsers.state();
    if (state == TableDataset::State::Edit || state == TableDataset::State::Insert)
        QMessageBox::information(this, window()->windowTitle(),
                                 QStringLiteral("Bevestig of annuleer Uw wijzigingen in het tabblad medewerkers."));
}

} // namespace tavisko
