#include "admin/DefaultsTab.h"

#include "admin/DeleteChecks.h"
#include "admin/TabControls.h"
#include "core/Convert.h"
#include "data/AdminPassword.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "db/PendingEdit.h"
#include "widgets/AdminPasswordDialog.h"
#include "widgets/DbEdit.h"
#include "widgets/Guard.h"
#include "widgets/UpDown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace tavisko {

namespace {
const QString projectReadyByAdmin = QStringLiteral("admin");
const QString projectReadyByUser = QStringLiteral("user");

QLineEdit *numberBox(const char *name, int pixels, QFont::Weight weight, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    QFont font = box->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    box->setFont(font);
    box->setFixedSize(70, pixels + 14);
    return box;
}

// A number box with its arrows beside it.
QHBoxLayout *settingRow(QLineEdit *box, UpDown *arrows)
{
    auto *line = new QHBoxLayout;
    arrows->setFixedSize(22, box->height());
    line->addWidget(box);
    line->addWidget(arrows);
    line->addStretch(1);
    return line;
}
}

DefaultsTab::DefaultsTab(TDm1 &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    auto *row = new QHBoxLayout(this);
    row->addLayout(buildForm(), 3);
    row->addLayout(buildSettings(), 2);
    showStoredSettings();
}

QLayout *DefaultsTab::buildForm()
{
    auto *left = new QVBoxLayout;
    DBNavigator5 = new DbNavigator(m_dm.DsDefault, allNavButtons, NavHints::Shown, this);
    DBNavigator5->setObjectName(QStringLiteral("DBNavigator5"));
    DBNavigator5->setDeleteCheck([](const QVariant &) { return defaultsInUse(); });
    left->addWidget(DBNavigator5, 0, Qt::AlignLeft);
    auto *form = new QGridLayout;
    const DataSource &source = m_dm.DsDefault;
    boundRow(form, 0, QStringLiteral("Bedrijfsnaam"), source, DefaultField::Naam, "DBEdit6", this);
    boundRow(form, 1, QStringLiteral("Adres"), source, DefaultField::Adres, "DBEdit12", this);
    boundRow(form, 2, QStringLiteral("Postcode "), source, DefaultField::Postcode, "DBEdit13", this);
    boundRow(form, 3, QStringLiteral("Woonplaats"), source, DefaultField::Woonplaats, "DBEdit14", this);
    boundRow(form, 4, QStringLiteral("Database pad"), source, DefaultField::Map, "DBEdit16", this);
    boundRow(form, 5, QStringLiteral("Reserve num"), source, DefaultField::N1, "DBEdit17", this);
    boundRow(form, 6, QStringLiteral("Reserve tekst"), source, DefaultField::A1_50, "DBEdit18", this);
    // The field is never typed in: the password is changed by its own button, and stored
    // as a hash beside it. Masked, as a password is everywhere else.
    DbEdit *password = boundRow(form, 7, QStringLiteral("Paswoord :"), source, DefaultField::A1_15, "DBEdit3", this);
    password->setEnabled(false);
    password->setEchoMode(QLineEdit::Password);
    auto *small = new QLabel(QStringLiteral("Veld A1_15"), this);
    QFont smallFont = small->font();
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.8);
    small->setFont(smallFont);
    form->addWidget(small, 7, 2);
    auto *BtnPaswoordWijzigen = new QPushButton(QStringLiteral("Paswoord wijzigen"), this);
    BtnPaswoordWijzigen->setObjectName(QStringLiteral("BtnPaswoordWijzigen"));
    connectGuarded(BtnPaswoordWijzigen, &QPushButton::clicked, this, &DefaultsTab::BtnPaswoordWijzigenClick);
    form->addWidget(BtnPaswoordWijzigen, 8, 1, Qt::AlignLeft);
    form->setRowStretch(9, 1);
    left->addLayout(form, 1);
    return left;
}

QLayout *DefaultsTab::buildSettings()
{
    auto *settings = new QVBoxLayout;
    Edit7 = numberBox("Edit7", 14, QFont::Normal, this);
    auto *copiesLabel = new QLabel(QStringLiteral("Aantal copies werkfiche"), this);
    copiesLabel->setBuddy(Edit7);
    auto *UpDown1 = new UpDown(QStringLiteral("UpDown1"), this);
    connectGuarded(UpDown1, &UpDown::clicked, this, &DefaultsTab::UpDown1Click);
    settings->addWidget(copiesLabel);
    settings->addLayout(settingRow(Edit7, UpDown1));
    settings->addSpacing(16);

    Edit4 = numberBox("Edit4", 24, QFont::Bold, this);
    auto *checkLabel = new QLabel(QStringLiteral("0 = NIET vragen om paswoord "), this);
    checkLabel->setBuddy(Edit4);
    auto *UpDown2 = new UpDown(QStringLiteral("UpDown2"), this);
    connect(UpDown2, &UpDown::clicked, this, &DefaultsTab::UpDown2Click);
    Button5 = new QPushButton(QStringLiteral("Opslaan"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    connectGuarded(Button5, &QPushButton::clicked, this, &DefaultsTab::Button5Click);
    settings->addWidget(checkLabel);
    QHBoxLayout *checkRow = settingRow(Edit4, UpDown2);
    checkRow->insertWidget(2, Button5);
    settings->addLayout(checkRow);
    settings->addSpacing(16);

    settings->addWidget(new QLabel(QStringLiteral("Wie mag een project klaar melden"), this));
    RbAdmin = new QRadioButton(QStringLiteral("Administrator"), this);
    RbAdmin->setObjectName(QStringLiteral("RbAdmin"));
    RbUser = new QRadioButton(QStringLiteral("Gebruiker"), this);
    RbUser->setObjectName(QStringLiteral("RbUser"));
    for (QRadioButton *button : {RbAdmin, RbUser}) {
        connectGuarded(button, &QRadioButton::clicked, this, &DefaultsTab::RbClick);
        settings->addWidget(button, 0, Qt::AlignLeft);
    }
    settings->addStretch(1);
    return settings;
}

void DefaultsTab::showStoredSettings()
{
    // The settings show what is stored, so that saving untouched changes nothing.
    const TableDataset &defaults = m_dm.TDefault;
    Edit7->setText(QString::number(defaults.asInteger(DefaultField::AantalWerkfiches)));
    Edit4->setText(QString::number(defaults.asInteger(DefaultField::Paswoordcheck)));
    const bool admin = defaults.asString(DefaultField::ProjectKlaar) == projectReadyByAdmin;
    RbAdmin->setChecked(admin);
    RbUser->setChecked(!admin);
}

void DefaultsTab::UpDown1Click(int step)
{
    const std::optional<int> shown = textToInteger(Edit7->text());
    if (!shown) {
        QMessageBox::warning(this, window()->windowTitle(), QStringLiteral("Het aantal copies moet een geheel getal zijn."));
        return;
    }
    const int copies = qBound(0, *shown + step, 100);
    Edit7->setText(QString::number(copies));
    PendingEdit edit(m_dm.TDefault);
    edit.setValue(DefaultField::AantalWerkfiches, copies);
    edit.post();
}

void DefaultsTab::BtnPaswoordWijzigenClick()
{
    TableDataset &defaults = m_dm.TDefault;
    AdminPasswordDialog change(
        AdminPasswordDialog::Purpose::Change, [&defaults](const QString &typed) { return adminPasswordMatches(defaults, typed); },
        this);
    if (change.exec() != QDialog::Accepted)
        return;
    // A change still pending in the form is saved first, as any move away from it would.
    defaults.postPending();
    storeAdminPassword(m_dm.mySQLDatabase1, change.newPassword());
    defaults.refresh();
    QMessageBox::information(this, window()->windowTitle(), QStringLiteral("Het nieuwe paswoord is bewaard."));
}

void DefaultsTab::UpDown2Click(int step)
{
    Edit4->setText(QString::number(qBound(0, textToInteger(Edit4->text()).value_or(0) + step, 1)));
}

void DefaultsTab::Button5Click()
{
    try {
        const std::optional<int> check = textToInteger(Edit4->text());
        if (!check)
            return;
        {
            PendingEdit edit(m_dm.TDefault);
            edit.setValue(DefaultField::Paswoordcheck, *check);
            edit.post();
        }
        m_dm.TDefault.refresh();
    } catch (const RecordGone &) {
        // Not a failure to pass over: the setting was not stored, and the user must know.
        throw;
    } catch (const DbError &) {
        // Any other failure leaves the setting as stored, in silence.
    }
}

void DefaultsTab::RbClick()
{
    try {
        PendingEdit edit(m_dm.TDefault);
        edit.setValue(DefaultField::ProjectKlaar, RbUser->isChecked() ? projectReadyByUser : projectReadyByAdmin);
        edit.post();
    } catch (const RecordGone &) {
        throw;
    } catch (const DbError &) {
        // Any other failure leaves the setting as stored, in silence.
    }
}

} // namespace tavisko
