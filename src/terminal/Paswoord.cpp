/*
 * Builds the password dialog by hand at fixed pixel positions: a raised strip with OK and Cancel
 * picture buttons, a bold prompt and a masked entry. Confirming, by OK or by Return or Enter in
 * the entry, hands the typed text to the `accepts` callback; true closes the dialog as Accepted,
 * false shows a message and selects the entry again for another try. Escape in the entry or Cancel
 * rejects without asking the callback. The entry starts prefilled and selected, so the first key
 * replaces it.
 */
#include "terminal/Paswoord.h"

#include "widgets/BusyPointer.h"
#include "widgets/Guard.h"
#include "widgets/OuterSize.h"
#include "widgets/Pictures.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace tavisko {

namespace {
// The entry is prefilled so that the first key typed replaces it; it tells nothing.
const QString prefilled = QStringLiteral("123");
// Used twice: for the first resize and again when the program shows the dialog.
const QSize outerSize(249, 135);
}

TFormPAS::TFormPAS(Accepts accepts, QWidget *parent) : QDialog(parent), m_accepts(std::move(accepts))
{
    setWindowTitle(QStringLiteral("Paswoord"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(outerSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft() + QPoint(360, 240));

    auto *strip = new QFrame(this);
    strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    strip->setGeometry(0, 0, 249, 33);
    auto pictureButton = [strip](Picture which, const char *name, const QString &accessibleName, int x) {
        auto *button = new QPushButton(picture(which), QString(), strip);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(accessibleName);
        button->setToolTip(accessibleName);
        button->setIconSize(QSize(18, 18));
        button->setGeometry(x, 4, 25, 25);
        // Tab focus only: a click on a button leaves the focus in the entry.
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    };
    BitBtn2 = pictureButton(Picture::Ok, "BitBtn2", QStringLiteral("OK"), 188);
    BitBtn1 = pictureButton(Picture::Cancel, "BitBtn1", QStringLiteral("Cancel"), 216);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFormPAS::BitBtn2Click);
    // Cancel rejects directly; the callback is never asked.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    Label1 = new QLabel(QStringLiteral("Geef paswoord"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(16, 44, 200, 20);

    Edit1 = new QLineEdit(prefilled, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    // The style sheet fixes the mask character, which otherwise is the style's.
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Edit1->setGeometry(16, 68, 217, 26);
    Edit1->installEventFilter(this);
    Label1->setBuddy(Edit1);

    setTabOrder(Edit1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    Edit1->setFocus();
    FormCreate();
}

void TFormPAS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore, and leave the
    // size alone.
    if (!event->spontaneous())
        resizeToOuter(*this, outerSize);
}

void TFormPAS::FormCreate()
{
    Edit1->selectAll();
}

bool TFormPAS::eventFilter(QObject *watched, QEvent *event)
{
    // Return, Enter and Escape are taken from the entry and routed through the buttons' clicks, so
    // every confirmation goes through BitBtn2Click. Returning true consumes the key.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn2->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            BitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPAS::BitBtn2Click()
{
    bool accepted = false;
    {
        // The busy scope ends before the dialog closes or the message box opens.
        const BusyPointer busy;
        accepted = m_accepts(Edit1->text());
    }
    if (accepted) {
        accept();
        return;
    }
    QMessageBox::information(this, windowTitle(), QStringLiteral("  ! VERKEERD PASWOORD !\r          Probeer opnieuw"));
    // Focus and selection are restored, so the next typing replaces the wrong entry.
    Edit1->setFocus();
    Edit1->selectAll();
}

} // namespace tavisko
