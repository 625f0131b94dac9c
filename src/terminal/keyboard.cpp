/*
 * Builds the on-screen keyboard: a raised panel with three AZERTY letter rows and a space bar, and
 * a 3-by-4 digit pad beside it. Every key is a button paired with the characters it types, and the
 * constructor connects each one to keyClick, which appends those characters to the entry field. OK
 * accepts, the clear button empties the entry, and Esc is swallowed. The first time the program
 * shows the window, it is sized to outerSize and centred on its screen.
 */
#include "terminal/keyboard.h"

#include "widgets/ImageBox.h"

#include "widgets/Fonts.h"
#include "widgets/OuterSize.h"
#include "widgets/Pictures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <limits>

namespace tavisko {

namespace {

// The window size, used both for the first resize and for sizing and centring on show.
const QSize outerSize(886, 355);

// The object name, the text on the key, and the characters a tap appends.
struct Key {
    const char *name;
    const char *caption;
    const char *characters;
};

struct PlacedKey {
    QToolButton *button;
    QString characters;
};

PlacedKey placeKey(QWidget *panel, const Key &key, const QRect &geometry)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(key.name));
    button->setText(QString::fromLatin1(key.caption));
    button->setFont(boldFont(22));
    // Taps must leave the focus in the entry field, where a scanner types.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    // The characters are copied into a QString, so the Key's strings (in letterKeys a buffer local
    // to each loop pass) need not outlive this call.
    return {button, QString::fromLatin1(key.characters)};
}

QList<PlacedKey> letterKeys(QWidget *panel)
{
    QList<PlacedKey> keys;
    const char *const rows[] = {"AZERTYUIOP", "QSDFGHJKLM", "WXCVBN"};
    const int letterPitch = 47;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; rows[row][col]; ++col) {
            const char name[2] = {rows[row][col], 0};
            // x = 8 + row*47/2 + col*47 in integer arithmetic: Q (row 1, column 0) lands at x 31,
            // y 55 and W (row 2) at x 55, y 102, with 45-pixel keys and 2-pixel gaps.
            keys << placeKey(panel, {name, name, name},
                             QRect(8 + row * letterPitch / 2 + col * letterPitch, 8 + row * letterPitch, 45, 45));
        }
    }
    // The space bar has no caption, types " ", and starts under the second key of the first row at
    // x 55, y 149.
    keys << placeKey(panel, {"SpeedButton37", "", " "}, QRect(8 + letterPitch, 8 + 3 * letterPitch, 321, 45));
    return keys;
}

QList<PlacedKey> digitKeys(QWidget *panel)
{
    QList<PlacedKey> keys;
    // The "." key types a comma and "+" types " + " with spaces around it; every other key types
    // its caption.
    const Key digits[4][3] = {
        {{"Btn7", "7", "7"}, {"Btn8", "8", "8"}, {"Btn9", "9", "9"}},
        {{"Btn4", "4", "4"}, {"Btn5", "5", "5"}, {"Btn6", "6", "6"}},
        {{"Btn1", "1", "1"}, {"Btn2", "2", "2"}, {"Btn3", "3", "3"}},
        {{"PUNT", ".", ","}, {"Btn0", "0", "0"}, {"plus", "+", " + "}},
    };
    const int digitPitch = 52;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col)
            keys << placeKey(panel, digits[row][col], QRect(560 + col * digitPitch, 8 + row * digitPitch, 50, 50));
    }
    return keys;
}

} // namespace

TFrmKeyboard::TFrmKeyboard(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("T A V I S K O    S O F T"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(outerSize);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // This raises QLineEdit's default maximum of 32767 characters.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Edit1->setFont(boldFont(20));
    // The style sheet also fixes the mask character, which otherwise is the style's
    // (a bullet on most).
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background-color: yellow; lineedit-password-character: 42; }"));
    Edit1->setGeometry(560, 225, 154, 36);

    // Letters: typewriter rows, each row half a key further right than the one above.
    auto *letters = new QFrame(this);
    letters->setFrameStyle(QFrame::Panel | QFrame::Raised);
    letters->setGeometry(8, 8, 517, 204);
    QList<PlacedKey> keys = letterKeys(letters);
    // The digit pad is placed on the dialog itself, so its coordinates are window coordinates, not
    // panel ones.
    keys += digitKeys(this);
    for (const PlacedKey &key : keys) {
        const QString characters = key.characters;
        connect(key.button, &QToolButton::clicked, this, [this, characters] { keyClick(characters); });
    }

    // The prompt and the subject read as one sentence.
    auto *caption = new QWidget(this);
    caption->setGeometry(8, 230, 330, 40);
    auto *captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(0);
    LblPaswoord = new QLabel(caption);
    LblPaswoord->setObjectName(QStringLiteral("LblPaswoord"));
    LblPaswoord->setStyleSheet(QStringLiteral("color: red;"));
    LblUser = new QLabel(caption);
    LblUser->setObjectName(QStringLiteral("LblUser"));
    LblUser->setStyleSheet(QStringLiteral("color: blue;"));
    for (QLabel *label : {LblPaswoord, LblUser}) {
        label->setFont(boldFont(13));
        captionLayout->addWidget(label);
    }
    // A long name is cut at the photo rather than pushed over the prompt.
    LblUser->setMinimumWidth(1);
    // The stretch keeps both labels together at the left edge.
    captionLayout->addStretch();

    DbFoto = new ImageBox(this);
    DbFoto->setObjectName(QStringLiteral("DbFoto"));
    DbFoto->setGeometry(346, 220, 105, 86);

    BitBtn1 = new QPushButton(picture(Picture::Ok), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIconSize(QSize(24, 24));
    BitBtn1->setGeometry(459, 230, 89, 65);
    // An Enter typed into Edit1, for instance by a scanner, accepts the window.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    BitBtn2 = new QPushButton(QStringLiteral("<-------  Wissen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setFont(boldFont(13));
    BitBtn2->setGeometry(724, 225, 138, 36);
    // Clearing must leave the focus in the entry field too, or a scanner's Enter
    // after a clear would land on this button instead of confirming.
    BitBtn2->setFocusPolicy(Qt::NoFocus);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmKeyboard::BitBtn2Click);

    setTabOrder(Edit1, BitBtn1);
    Edit1->setFocus();
}

void TFrmKeyboard::setPrompt(const QString &text)
{
    LblPaswoord->setText(text);
}

void TFrmKeyboard::setSubject(const QString &text)
{
    LblUser->setText(text);
}

void TFrmKeyboard::setMasked(bool masked)
{
    Edit1->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TFrmKeyboard::setPhotoVisible(bool visible)
{
    DbFoto->setVisible(visible);
}

void TFrmKeyboard::setPhoto(const QImage &photo)
{
    DbFoto->setImage(photo);
}

QString TFrmKeyboard::text() const
{
    return Edit1->text();
}

void TFrmKeyboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, are skipped, so the size and place
    // are set only when the program shows the window.
    if (event->spontaneous())
        return;
    resizeToOuter(*this, outerSize);
    if (const QScreen *desktop = screen())
        move(desktop->geometry().center() - QPoint(outerSize.width() / 2, outerSize.height() / 2));
}

void TFrmKeyboard::keyPressEvent(QKeyEvent *event)
{
    // Only the close box cancels: a stray Esc must not throw away the entry.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmKeyboard::keyClick(const QString &characters)
{
    // setText also moves the caret to the end, ready for the next tap.
    Edit1->setText(Edit1->text() + characters);
}

void TFrmKeyboard::BitBtn2Click()
{
    // Empties the whole entry in one tap.
    Edit1->clear();
}

} // namespace tavisko
