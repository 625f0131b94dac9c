/*
 * A password dialog in three purposes: Choose and Add ask for a name and a new password twice, and
 * Change asks for the current password and the new one twice. OK first runs the local checks in
 * refusal; only if they pass does the caller's save get the name, the current password and the new
 * one, returning a refusal text in which empty means done. Any refusal is shown in a message box,
 * and the dialog stays open with what was typed. OK is connected through connectGuarded.
 */
#include "widgets/AdminPasswordDialog.h"

#include "widgets/BusyPointer.h"
#include "widgets/Guard.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavisko {

namespace {
// Change falls out of the switch to the last return, so any purpose not handled in the switch gets
// the Change text as well.
QString introduction(AdminPasswordDialog::Purpose purpose)
{
    const int minimum = AdminPasswordDialog::minimumLength;
    switch (purpose) {
    case AdminPasswordDialog::Purpose::Choose:
        return QStringLiteral("Er is nog geen beheerder voor de parameters. Geef uw naam en kies een paswoord van minstens "
                              "%1 tekens; het wordt gevraagd telkens de parameters geopend worden.")
            .arg(minimum);
    case AdminPasswordDialog::Purpose::Add:
        return QStringLiteral("Geef de naam van de nieuwe beheerder en tweemaal zijn paswoord, van minstens %1 tekens. "
                              "Met dat paswoord opent hij de parameters.")
            .arg(minimum);
    case AdminPasswordDialog::Purpose::Change:
        break;
    }
    return QStringLiteral("Geef uw huidige paswoord, en dan tweemaal het nieuwe, van minstens %1 tekens.").arg(minimum);
}
}

AdminPasswordDialog::AdminPasswordDialog(Purpose purpose, Save save, const QString &name, QWidget *parent)
    : QDialog(parent), m_save(std::move(save))
{
    setWindowTitle(purpose == Purpose::Add ? QStringLiteral("Nieuwe beheerder") : QStringLiteral("Paswoord administrator"));
    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(introduction(purpose), this);
    intro->setObjectName(QStringLiteral("LblUitleg"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *form = new QFormLayout;
    const auto box = [this, form](const char *objectName, const QString &caption, QLineEdit::EchoMode echo) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setEchoMode(echo);
        edit->setMinimumWidth(220);
        // The form makes the caption the box's label and buddy.
        form->addRow(caption, edit);
        return edit;
    };
    // Only one of m_current and m_name is created, and later code tells the purposes apart by
    // which of the two exists.
    if (purpose == Purpose::Change) {
        m_current = box("EdHuidig", QStringLiteral("&Huidig paswoord"), QLineEdit::Password);
    } else {
        m_name = box("EdNaam", QStringLiteral("N&aam"), QLineEdit::Normal);
        m_name->setText(name);
    }
    m_new = box("EdNieuw", QStringLiteral("&Nieuw paswoord"), QLineEdit::Password);
    m_again = box("EdNogEens", QStringLiteral("Nieuw paswoord &nog eens"), QLineEdit::Password);
    column->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connectGuarded(buttons, &QDialogButtonBox::accepted, this, &AdminPasswordDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The focus goes to the first field to fill in; a name given by the caller skips straight to
    // the new password.
    if (m_current)
        m_current->setFocus();
    else if (m_name->text().isEmpty())
        m_name->setFocus();
    else
        m_new->setFocus();
}

QString AdminPasswordDialog::refusal() const
{
    // A name of only spaces is refused, though save receives the name untrimmed.
    if (m_name && m_name->text().trimmed().isEmpty())
        return QStringLiteral("Geef de naam van de beheerder.");
    // The length is counted in code points, so a character outside the Basic Multilingual Plane
    // counts once, not as its two UTF-16 units.
    if (m_new->text().toUcs4().size() < minimumLength)
        return QStringLiteral("Het nieuwe paswoord moet minstens %1 tekens hebben.").arg(minimumLength);
    // The checks run in order (name, length, match), and only the first failure is reported.
    if (m_new->text() != m_again->text())
        return QStringLiteral("De twee nieuwe paswoorden verschillen. Typ ze opnieuw.");
    return {};
}

void AdminPasswordDialog::confirm()
{
    QString why = refusal();
    if (why.isEmpty()) {
        // Hashing the password and checking it against the others' takes a moment.
        const BusyPointer busy;
        // The field this purpose lacks reaches save as an empty string.
        why = m_save(m_name ? m_name->text() : QString(), m_current ? m_current->text() : QString(), m_new->text());
    }
    if (why.isEmpty()) {
        accept();
        return;
    }
    // The dialog is not closed, so the user can correct the fields and press OK again.
    QMessageBox::information(this, windowTitle(), why);
}

} // namespace tavisko
