/*
 * Builds the defaults tab, with a form bound to the defaults data source and the administrators'
 * list on the left and a column of settings on the right. The constructor builds both halves, then
 * fills the settings from the stored record and reads the administrators. Each setting control
 * writes its own field of TDefault through a PendingEdit as soon as it is used. The administrator
 * buttons run their writes through writeAdministrators, which posts the form's pending change
 * first and refreshes the record afterwards. m_signedIn, set by signIn, enables those buttons and
 * supplies the id of whoever retires someone or changes his own password.
 */
#include "admin/DefaultsTab.h"

#include "admin/DeleteChecks.h"
#include "admin/TabControls.h"
#include "core/Convert.h"
#include "core/Format.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "db/PendingEdit.h"
#include "widgets/AdminPasswordDialog.h"
#include "widgets/BusyPointer.h"
#include "widgets/DbEdit.h"
#include "widgets/Guard.h"
#include "widgets/UpDown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace tavisko {

namespace {
// The two texts stored in ProjectKlaar. showStoredSettings ticks Administrator only for an exact
// "admin", so any other stored text, an empty one included, shows as Gebruiker.
const QString projectReadyByAdmin = QStringLiteral("admin");
const QString projectReadyByUser = QStringLiteral("user");

// Belgian social documents, time records among them, are kept five years: less is
// never stored. A period reaching back before the year 0 gives the server's retention
// triggers no date to compare with, and they would then let every delete through: a
// century is the most stored.
constexpr int fewestRetentionYears = 5;
constexpr int mostRetentionYears = 100;

// Every number box is 70 pixels wide and 14 pixels taller than its font. Edit7 and EdBewaarjaren
// at 14 pixels are therefore 28 high, and Edit4 at 24 pixels is 38 high.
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
    // The arrows take the height numberBox already fixed on the box, so the two line up; the
    // trailing stretch keeps both at the left.
    arrows->setFixedSize(22, box->height());
    line->addWidget(box);
    line->addWidget(arrows);
    line->addStretch(1);
    return line;
}
}

// The order matters: showStoredSettings writes into the boxes and radio buttons that buildSettings
// creates. No one is signed in yet, so the administrators' buttons start disabled.
DefaultsTab::DefaultsTab(TDm1 &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    auto *row = new QHBoxLayout(this);
    // The stretch factors 3 and 2 give the form three fifths of the spare width and the settings
    // two fifths.
    row->addLayout(buildForm(), 3);
    row->addLayout(buildSettings(), 2);
    showStoredSettings();
    showAdministrators();
}

// The administrators are not read again. The list already read is redrawn with the signed-in
// administrator chosen and the buttons enabled.
void DefaultsTab::signIn(const Administrator &who)
{
    m_signedIn = who;
    listAdministrators(who.id);
}

QLayout *DefaultsTab::buildForm()
{
    auto *left = new QVBoxLayout;
    // The check ignores the record's key and always returns the fixed refusal, so the navigator
    // never deletes the defaults record.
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
    left->addLayout(form);
    left->addWidget(buildAdministrators(), 1);
    return left;
}

QWidget *DefaultsTab::buildAdministrators()
{
    auto *group = new QGroupBox(QStringLiteral("Beheerders"), this);
    group->setObjectName(QStringLiteral("GbBeheerders"));
    auto *row = new QHBoxLayout(group);
    LvBeheerders = new QTreeWidget(group);
    LvBeheerders->setObjectName(QStringLiteral("LvBeheerders"));
    LvBeheerders->setAccessibleName(group->title());
    LvBeheerders->setRootIsDecorated(false);
    LvBeheerders->setHeaderLabels({QStringLiteral("Naam"), QStringLiteral("In dienst")});
    // The name column takes the spare width. Turning stretchLastSection off keeps the status
    // column at the width of its contents.
    LvBeheerders->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    LvBeheerders->header()->setStretchLastSection(false);
    LvBeheerders->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    row->addWidget(LvBeheerders, 1);

    auto *buttons = new QVBoxLayout;
    const auto button = [group, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, group);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    BtnNieuweBeheerder = button("BtnNieuweBeheerder", QStringLiteral("Nieuwe beheerder"));
    BtnNaamWijzigen = button("BtnNaamWijzigen", QStringLiteral("Naam wijzigen"));
    BtnBeheerderUitDienst = button("BtnBeheerderUitDienst", QStringLiteral("Uit dienst"));
    BtnPaswoordWijzigen = button("BtnPaswoordWijzigen", QStringLiteral("Paswoord wijzigen"));
    buttons->addStretch(1);
    row->addLayout(buttons);
    connectGuarded(BtnNieuweBeheerder, &QPushButton::clicked, this, &DefaultsTab::BtnNieuweBeheerderClick);
    connectGuarded(BtnNaamWijzigen, &QPushButton::clicked, this, &DefaultsTab::BtnNaamWijzigenClick);
    connectGuarded(BtnBeheerderUitDienst, &QPushButton::clicked, this, &DefaultsTab::BtnBeheerderUitDienstClick);
    connectGuarded(BtnPaswoordWijzigen, &QPushButton::clicked, this, &DefaultsTab::BtnPaswoordWijzigenClick);
    return group;
}

QLayout *DefaultsTab::buildSettings()
{
    auto *settings = new QVBoxLayout;
    Edit7 = numberBox("Edit7", 14, QFont::Normal, this);
    auto *copiesLabel = new QLabel(QStringLiteral("Aantal copies werkfiche"), this);
    copiesLabel->setBuddy(Edit7);
    auto *UpDown1 = new UpDown(QStringLiteral("UpDown1"), this);
    // Each click of the copies arrows stores at once. The password-check arrows only change the
    // box, and Button5 stores that value.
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
    // At index 2 the Opslaan button sits after the box and its arrows and before the row's
    // stretch.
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
    settings->addSpacing(16);

    EdBewaarjaren = numberBox("EdBewaarjaren", 14, QFont::Normal, this);
    // The placeholder shows five in an empty box, because an empty box is stored as no value,
    // which counts as the legal minimum.
    EdBewaarjaren->setPlaceholderText(QString::number(fewestRetentionYears));
    auto *retentionLabel = new QLabel(QStringLiteral("Bewaartermijn (jaren)"), this);
    retentionLabel->setBuddy(EdBewaarjaren);
    auto *BtnBewaarjaren = new QPushButton(QStringLiteral("Termijn opslaan"), this);
    BtnBewaarjaren->setObjectName(QStringLiteral("BtnBewaarjaren"));
    connectGuarded(BtnBewaarjaren, &QPushButton::clicked, this, &DefaultsTab::BtnBewaarjarenClick);
    auto *retentionRow = new QHBoxLayout;
    retentionRow->addWidget(EdBewaarjaren);
    retentionRow->addWidget(BtnBewaarjaren);
    retentionRow->addStretch(1);
    settings->addWidget(retentionLabel);
    settings->addLayout(retentionRow);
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
    // A null Bewaarjaren shows as an empty box, so pressing Termijn opslaan untouched stores null
    // again rather than a number.
    const QVariant years = defaults.value(DefaultField::Bewaarjaren);
    EdBewaarjaren->setText(years.isNull() ? QString() : QString::number(years.toInt()));
}

void DefaultsTab::showAdministrators(int current)
{
    {
        // The busy pointer covers only the database read; the list is drawn after the pointer is
        // restored.
        const BusyPointer busy;
        m_administrators = administrators(m_dm.mySQLDatabase1);
    }
    listAdministrators(current);
}

void DefaultsTab::listAdministrators(int current)
{
    // Rows are added in the order of m_administrators, so a row's index is also its index in that
    // list, which chosenAdministrator relies on. When no id equals `current`, the first row is
    // chosen; an empty list chooses none.
    LvBeheerders->clear();
    for (const Administrator &administrator : std::as_const(m_administrators)) {
        auto *item = new QTreeWidgetItem(
            LvBeheerders,
            {administrator.name,
             administrator.inService() ? QStringLiteral("ja")
                                       : QStringLiteral("uit dienst sinds %1").arg(formatDateTime(administrator.outOfService))});
        if (administrator.id == current)
            LvBeheerders->setCurrentItem(item);
    }
    if (!LvBeheerders->currentItem() && LvBeheerders->topLevelItemCount() > 0)
        LvBeheerders->setCurrentItem(LvBeheerders->topLevelItem(0));
    // Only an administrator who signed in changes the administrators.
    for (QPushButton *button : {BtnNieuweBeheerder, BtnNaamWijzigen, BtnBeheerderUitDienst, BtnPaswoordWijzigen})
        button->setEnabled(m_signedIn.has_value());
}

std::optional<Administrator> DefaultsTab::chosenAdministrator() const
{
    // A row outside the list, such as -1 when no item is current, yields nullopt, so each button
    // handler simply does nothing.
    const int row = LvBeheerders->indexOfTopLevelItem(LvBeheerders->currentItem());
    if (row < 0 || row >= m_administrators.size())
        return std::nullopt;
    return m_administrators.at(row);
}

AdministratorWrite DefaultsTab::writeAdministrators(const std::function<AdministratorWrite()> &write)
{
    TableDataset &defaults = m_dm.TDefault;
    // A change still pending in the form is saved first, as any move away from it would.
    defaults.postPending();
    AdministratorWrite written;
    {
        const BusyPointer busy;
        // The refresh stays inside the busy scope so that the form re-reads the record before the
        // pointer returns. If `write` throws, the refresh is skipped and the exception reaches the
        // caller.
        written = write();
        defaults.refresh();
    }
    return written;
}

void DefaultsTab::UpDown1Click(int step)
{
    // A box holding no whole number brings a warning and stores nothing. Otherwise the step is
    // added and the result clamped to 0–100: at 100, a further up-click stores 100 again.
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
    // The id is taken when the dialog opens. The callback returns the write's refusal text to the
    // dialog and ignores the name argument, which a change does not use.
    if (!m_signedIn)
        return;
    const int own = m_signedIn->id;
    AdminPasswordDialog change(
        AdminPasswordDialog::Purpose::Change,
        [this, own](const QString &, const QString &current, const QString &password) {
            return writeAdministrators([&] { return changeOwnPassword(m_dm.mySQLDatabase1, own, current, password); }).refused;
        },
        QString(), this);
    if (change.exec() != QDialog::Accepted)
        return;
    QMessageBox::information(this, window()->windowTitle(), QStringLiteral("Het nieuwe paswoord is bewaard."));
}

void DefaultsTab::BtnNieuweBeheerderClick()
{
    // `added` is overwritten by each attempt the dialog makes. After acceptance the list is read
    // again with the last attempt's id chosen.
    int added = 0;
    AdminPasswordDialog add(
        AdminPasswordDialog::Purpose::Add,
        [this, &added](const QString &name, const QString &, const QString &password) {
            const AdministratorWrite written =
                writeAdministrators([&] { return addAdministrator(m_dm.mySQLDatabase1, name, password); });
            added = written.administrator.id;
            return written.refused;
        },
        QString(), this);
    if (add.exec() == QDialog::Accepted)
        showAdministrators(added);
}

void DefaultsTab::BtnNaamWijzigenClick()
{
    const std::optional<Administrator> chosen = chosenAdministrator();
    if (!chosen)
        return;
    QString name = chosen->name;
    // After a refusal the dialog opens again with the typed name kept, so the user can correct it.
    // Cancelling at any round returns without a further write. The label keeps the old name
    // throughout.
    for (;;) {
        QInputDialog ask(this);
        ask.setWindowTitle(QStringLiteral("Naam wijzigen"));
        ask.setLabelText(QStringLiteral("&Nieuwe naam van %1").arg(chosen->name));
        ask.setTextValue(name);
        if (ask.exec() != QDialog::Accepted)
            return;
        name = ask.textValue();
        const AdministratorWrite renamed =
            writeAdministrators([&] { return renameAdministrator(m_dm.mySQLDatabase1, chosen->id, name); });
        if (!renamed.refused.isEmpty()) {
            QMessageBox::information(this, window()->windowTitle(), renamed.refused);
            continue;
        }
        showAdministrators(chosen->id);
        // The list is redrawn before m_signedIn is replaced. That does no harm, because
        // listAdministrators only asks whether someone is signed in.
        if (m_signedIn && m_signedIn->id == chosen->id) {
            m_signedIn = renamed.administrator;
            emit signedInRenamed(*m_signedIn);
        }
        return;
    }
}

void DefaultsTab::BtnBeheerderUitDienstClick()
{
    const std::optional<Administrator> chosen = chosenAdministrator();
    // Nothing happens for an administrator already out of service or when no one is signed in. The
    // question defaults to No.
    if (!chosen || !chosen->inService() || !m_signedIn)
        return;
    if (QMessageBox::question(this, window()->windowTitle(),
                              QStringLiteral("%1 uit dienst nemen? Zijn paswoord opent de parameters dan niet meer; de "
                                             "historiek van de tijdlijnen blijft hem noemen.")
                                  .arg(chosen->name),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const int signedIn = m_signedIn->id;
    const AdministratorWrite retired =
        writeAdministrators([&] { return retireAdministrator(m_dm.mySQLDatabase1, chosen->id, signedIn); });
    if (!retired.refused.isEmpty())
        QMessageBox::information(this, window()->windowTitle(), retired.refused);
    // The list is read again whether the write was refused or done, with the same administrator
    // still chosen.
    showAdministrators(chosen->id);
}

void DefaultsTab::BtnBewaarjarenClick()
{
    // Surrounding blanks are dropped before checking. An empty box leaves `years` as a null
    // QVariant, which clears the field. With typed text, "3" is refused as below five, "101" as
    // above a hundred, and " 7 " stores 7.
    const QString typed = EdBewaarjaren->text().trimmed();
    QVariant years;
    if (!typed.isEmpty()) {
        const std::optional<int> number = textToInteger(typed);
        QString refusal;
        if (!number)
            refusal = QStringLiteral("De bewaartermijn moet een geheel aantal jaren zijn.");
        else if (*number < fewestRetentionYears)
            refusal = QStringLiteral("De bewaartermijn is minstens %1 jaar: sociale documenten, zoals de registratie van "
                                     "de arbeidstijd, worden in België vijf jaar bewaard.")
                          .arg(fewestRetentionYears);
        else if (*number > mostRetentionYears)
            refusal = QStringLiteral("De bewaartermijn is ten hoogste %1 jaar.").arg(mostRetentionYears);
        if (!refusal.isEmpty()) {
            QMessageBox::information(this, window()->windowTitle(), refusal);
            return;
        }
        years = *number;
    }
    PendingEdit edit(m_dm.TDefault);
    edit.setValue(DefaultField::Bewaarjaren, years);
    edit.post();
}

void DefaultsTab::UpDown2Click(int step)
{
    // A box without a whole number counts as 0, and the result is clamped to 0 or 1. The value is
    // only shown; Button5 stores it.
    Edit4->setText(QString::number(qBound(0, textToInteger(Edit4->text()).value_or(0) + step, 1)));
}

void DefaultsTab::Button5Click()
{
    try {
        const std::optional<int> check = textToInteger(Edit4->text());
        // A box without a whole number returns without storing anything and without a message.
        if (!check)
            return;
        {
            PendingEdit edit(m_dm.TDefault);
            edit.setValue(DefaultField::Paswoordcheck, *check);
            edit.post();
        }
        // The record is re-read after the edit's scope has ended, so the form shows what was just
        // stored.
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
        // Only RbUser's state is read. Whichever of the two buttons was clicked, a ticked
        // Gebruiker stores "user" and anything else stores "admin".
        edit.setValue(DefaultField::ProjectKlaar, RbUser->isChecked() ? projectReadyByUser : projectReadyByAdmin);
        edit.post();
    } catch (const RecordGone &) {
        throw;
    } catch (const DbError &) {
        // Any other failure leaves the setting as stored, in silence.
    }
}

} // namespace tavisko
