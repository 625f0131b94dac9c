#include "widgets/AdminPasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavisko {

AdminPasswordDialog::AdminPasswordDialog(Purpose purpose, std::function<bool(const QString &)> currentMatches, QWidget *parent)
    : QDialog(parent), m_currentMatches(std::move(currentMatches))
{
    setWindowTitle(QStringLiteral("Paswoord administrator"));
    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(purpose == Purpose::Choose
                                 ? QStringLiteral("Er is nog geen paswoord voor de parameters. Kies er een van minstens %1 "
                                                  "tekens; het wordt gevraagd telkens de parameters geopend worden.")
                                       .arg(minimumLength)
                                 : QStringLiteral("Geef het huidige paswoord, en dan tweemaal het nieuwe, van minstens %1 "
                                                  "tekens.")
                                       .arg(minimumLength),
                             this);
    intro->setObjectName(QStringLiteral("LblUitleg"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto *form = new QFormLayout;
    const auto passwordBox = [this, form](const char *name, const QString &caption) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEchoMode(QLineEdit::Password);
        box->setMinimumWidth(220);
        // The form makes the caption the box's label and buddy.
        form->addRow(caption, box);
        return box;
    };
    if (purpose == Purpose::Change)
        m_current = passwordBox("EdHuidig", QStringLiteral("&Huidig paswoord"));
    m_new = passwordBox("EdNieuw", QStringLiteral("&Nieuw paswoord"));
    m_again = passwordBox("EdNogEens", QStringLiteral("Nieuw paswoord &nog eens"));
    column->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &AdminPasswordDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    (m_current ? m_current : m_new)->setFocus();
}

QString AdminPasswordDialog::newPassword() const
{
    return m_new->text();
}

QString AdminPasswordDialog::refusal() const
{
    if (m_current && !m_currentMatches(m_current->text()))
        return QStringLiteral("Het huidige paswoord klopt niet.");
    if (m_new->text().toUcs4().size() < minimumLength)
        return QStringLiteral("Het nieuwe paswoord moet minstens %1 tekens hebben.").arg(minimumLength);
    if (m_new->text() != m_again->text())
        return QStringLiteral("De twee nieuwe paswoorden verschillen. Typ ze opnieuw.");
    return {};
}

void AdminPasswordDialog::confirm()
{
    const QString why = refusal();
    if (why.isEmpty()) {
        accept();
        return;
    }
    QMessageBox::information(this, windowTitle(), why);
}

} // namespace tavisko
