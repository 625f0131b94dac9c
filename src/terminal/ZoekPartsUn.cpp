/*
 * The article search window: each change of the search field moves TArtikelen to the nearest key,
 * the arrow keys step through it, and the grid shows where it stands. Adding an article appends a
 * line "quantity;number;description" for the current record to the list in memo1; a scanner's
 * Enter adds it when the field names the found article exactly. OK turns the list into a booking
 * text, hands it to the caller's callback, and accepts only when that took it or there is no
 * callback. Database steps outside the search-as-you-type run inside guarded, whose false return
 * means the step failed.
 */
#include "terminal/ZoekPartsUn.h"

#include "core/BookingText.h"
#include "core/Convert.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "terminal/keyboard.h"
#include "widgets/BusyPointer.h"
#include "widgets/DbGrid.h"
#include "widgets/Fonts.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"
#include "widgets/UpDown.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavisko {

// These flags give a title bar without a close box, so the window ends through Cancel, OK or Esc
// outside the list.
TZkPartsForm::TZkPartsForm(TDm1 &dm, Book book, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm), m_book(std::move(book))
{
    setWindowTitle(QStringLiteral("Tavisko Artikelen Zoeken"));
    setFixedSize(960, 499);

    auto *strip = new QFrame(this);
    strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    strip->setGeometry(0, 0, 960, 105);

    EditZoek = new QLineEdit(strip);
    EditZoek->setObjectName(QStringLiteral("EditZoek"));
    EditZoek->setFont(boldFont(20));
    EditZoek->setStyleSheet(QStringLiteral("QLineEdit { background-color: yellow; }"));
    EditZoek->setGeometry(8, 8, 360, 34);
    connect(EditZoek, &QLineEdit::textChanged, this, &TZkPartsForm::EditZoekChange);
    // The filter sees arrows and Enter before the line edit does, so they can move the table or
    // add an article instead of moving the caret.
    EditZoek->installEventFilter(this);

    // The quantity starts at 1 and is set back to 1 after every added line.
    EditAantal = new QLineEdit(QStringLiteral("1"), strip);
    EditAantal->setObjectName(QStringLiteral("EditAantal"));
    EditAantal->setFont(boldFont(36));
    EditAantal->setGeometry(8, 48, 110, 50);

    UpDown1 = new UpDown(QStringLiteral("UpDown1"), strip);
    UpDown1->setGeometry(118, 48, 24, 50);
    connect(UpDown1, &UpDown::clicked, this, &TZkPartsForm::stepQuantity);

    auto addSpeedButton = [strip](const QString &name, Picture which, int x) {
        auto *button = new QToolButton(strip);
        button->setObjectName(name);
        button->setIcon(picture(which));
        button->setIconSize(QSize(64, 64));
        // Taps must not take the focus from the search field, where the scanner types.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, 8, 90, 89);
        return button;
    };
    SpeedButton2 = addSpeedButton(QStringLiteral("SpeedButton2"), Picture::AddDown, 390);
    connect(SpeedButton2, &QToolButton::clicked, this, &TZkPartsForm::SpeedButton2Click);
    SpeedButton1 = addSpeedButton(QStringLiteral("SpeedButton1"), Picture::Keyboard, 490);
    connect(SpeedButton1, &QToolButton::clicked, this, &TZkPartsForm::SpeedButton1Click);

    BitBtn1 = new QPushButton(picture(Picture::Cancel), QStringLiteral("Cancel"), strip);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIconSize(QSize(24, 24));
    BitBtn1->setGeometry(700, 28, 110, 50);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    BitBtnOK = new QPushButton(picture(Picture::Ok), QString(), strip);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setIconSize(QSize(48, 48));
    BitBtnOK->setGeometry(830, 8, 120, 89);
    // An Enter that the search field lets through reaches the dialog, which clicks this default
    // button.
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &TZkPartsForm::BitBtnOKClick);

    memo1 = new QPlainTextEdit(this);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setFont(boldFont(22));
    memo1->setGeometry(0, 105, 960, 113);
    // One empty line, so that the first added article is the second line and the
    // booking text of added articles starts with the comma that separates it from
    // what the employee's record already holds.
    memo1->setPlainText(QStringLiteral("\n"));

    // The column widths add up to 880 of the window's 960 pixels.
    DBGrid3 = new DbGrid(m_dm.DsArtikelen,
                         {PartsField::nummer, PartsField::omschrijving, PartsField::verkoopprijs, PartsField::lokatie}, this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setGeometry(0, 218, 960, 281);
    DBGrid3->setFieldWidth(PartsField::nummer, 230);
    DBGrid3->setFieldWidth(PartsField::omschrijving, 380);
    DBGrid3->setFieldWidth(PartsField::verkoopprijs, 90);
    DBGrid3->setFieldWidth(PartsField::lokatie, 180);
    DBGrid3->setToolTip(QStringLiteral("Klik op de kolomtitels om op meerdere velden te zoeken"));
    connect(DBGrid3, &DbGrid::doubleClicked, this, &TZkPartsForm::BitBtnOKClick);

    setTabOrder(EditZoek, EditAantal);
    setTabOrder(EditAantal, BitBtn1);
    setTabOrder(BitBtn1, BitBtnOK);
    setTabOrder(BitBtnOK, memo1);
    setTabOrder(memo1, DBGrid3);
    EditZoek->setFocus();

    // FormActivate sets the position again on each activation, keeping x and putting the top 2
    // pixels below the screen's top.
    if (const QScreen *desktop = screen())
        move(desktop->geometry().left() + 239, desktop->geometry().top() + 2);
}

QString TZkPartsForm::bookingText() const
{
    return tavisko::bookingText(memo1->toPlainText());
}

bool TZkPartsForm::event(QEvent *event)
{
    // This also runs when the keyboard window closes, which puts the focus back in the search
    // field.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool TZkPartsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditZoek && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            EditZoekKeyDown(key);
            // Consumed, so the caret stays put and only the table's current record moves.
            return true;
        }
        // EditZoekEnter's result decides whether the Enter stops here or goes on to the OK button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return EditZoekEnter();
    }
    return QDialog::eventFilter(watched, event);
}

void TZkPartsForm::keyPressEvent(QKeyEvent *event)
{
    // Esc in the booked list must not throw the list away.
    if (event->matches(QKeySequence::Cancel) && memo1->hasFocus()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TZkPartsForm::EditZoekChange()
{
    const BusyPointer busy;
    try {
        // Each change searches from scratch, so typing "12" after "1" runs a second search with
        // "12".
        m_dm.TArtikelen.findNearest(EditZoek->text());
    } catch (const std::exception &) {
        // The next character typed or scanned searches again; a message box here
        // would swallow the rest of a scanned code.
    }
}

void TZkPartsForm::EditZoekKeyDown(int key)
{
    guarded(this, [this, key] {
        if (key == Qt::Key_Up)
            m_dm.TArtikelen.prior();
        else
            m_dm.TArtikelen.next();
    });
}

bool TZkPartsForm::EditZoekEnter()
{
    bool found = false;
    // When the check cannot be made the window stays open: closing it would tell the
    // worker he booked what he did not.
    if (!guarded(this, [&] { found = m_dm.TArtikelen.currentKeyEquals(EditZoek->text()); }))
        return true;
    // If the text does not match the current key exactly, for instance a partial code, the Enter
    // goes on and closes the window with OK.
    if (!found)
        return false;
    SpeedButton2Click();
    return true;
}

void TZkPartsForm::SpeedButton2Click()
{
    const TableDataset &articles = m_dm.TArtikelen;
    // The quantity is taken as EditAantal shows it: a quantity of 2 gives "2;" followed by the
    // record's number and description.
    const QString line =
        EditAantal->text() + u';' + articles.asString(PartsField::nummer) + u';' + articles.asString(PartsField::omschrijving);

    // Lines go after the last line as it stands, also when the user typed one
    // without ending it.
    const QString list = memo1->toPlainText();
    QTextCursor end(memo1->document());
    end.movePosition(QTextCursor::End);
    // If the list is "\n2;A;B", with no final newline, a newline goes in first, so the new line
    // never joins the one typed before it.
    end.insertText((list.isEmpty() || list.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + line + u'\n');
    memo1->setTextCursor(end);
    memo1->ensureCursorVisible();

    EditZoek->setFocus();
    // Selecting the whole search text lets the next scan replace it.
    EditZoek->selectAll();
    EditAantal->setText(QStringLiteral("1"));
}

void TZkPartsForm::SpeedButton1Click()
{
    {
        // The keyboard is destroyed at the end of this block, before the window is activated
        // again.
        TFrmKeyboard keyboard(this);
        keyboard.setPrompt(QString());
        keyboard.setSubject(QStringLiteral("Artikelnummer "));
        keyboard.setMasked(false);
        keyboard.setPhotoVisible(false);
        // Setting the text fires textChanged, so the accepted entry is searched at once.
        if (keyboard.exec() == QDialog::Accepted)
            EditZoek->setText(keyboard.text());
    }
    // Not every platform hands the activation back to the window under a closed
    // modal one; the search field must get the focus again either way.
    activateWindow();
}

void TZkPartsForm::BitBtnOKClick()
{
    // With no callback the window simply accepts; when the callback refuses, it stays open with
    // the list intact.
    if (m_book && !m_book(bookingText()))
        return;
    accept();
}

void TZkPartsForm::FormActivate()
{
    if (const QScreen *desktop = screen())
        move(x(), desktop->geometry().top() + 2);
    EditZoek->setFocus();
}

void TZkPartsForm::stepQuantity(int delta)
{
    // Text that parses becomes the base; otherwise the remembered number is used. For example,
    // with text "abc", a remembered 5 and delta +1 the field shows 6, while "100" and +1 stays at
    // 100.
    if (const std::optional<int> shown = textToInteger(EditAantal->text()))
        m_quantity = *shown;
    m_quantity = qBound(0, m_quantity + delta, 100);
    EditAantal->setText(QString::number(m_quantity));
}

} // namespace tavisko
