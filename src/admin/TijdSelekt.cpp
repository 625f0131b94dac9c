/*
 * Builds a small modal dialog for picking one date and one time. A bold heading with OK and Cancel
 * sits in a raised strip above the two pickers. Callers set the heading and the starting value,
 * run the dialog, and after it is accepted read date() and time() back separately.
 * pickedDateTimeText then renders such a pair as text in the system locale.
 */
#include "admin/TijdSelekt.h"

#include "core/Format.h"
#include "widgets/DatePicker.h"
#include "widgets/Pictures.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tavisko {

TTDForm::TTDForm(QWidget *parent) : QDialog(parent)
{
    // With CustomizeWindowHint and only a title hint, the caption shows the title but offers no
    // close box, so the buttons are the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *column = new QVBoxLayout(this);
    // The dialog takes the size its contents need and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *top = new QHBoxLayout(strip);
    Label1 = new QLabel(strip);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    top->addWidget(Label1);
    top->addStretch(1);
    BitBtn1 = new QPushButton(picture(Picture::Ok), QStringLiteral("OK"), strip);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(BitBtn1);
    BitBtn2 = new QPushButton(picture(Picture::Cancel), QStringLiteral("Cancel"), strip);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(BitBtn2);
    column->addWidget(strip);

    auto *pickers = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("Datum"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker1 = newDatePicker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    Label2->setBuddy(DateTimePicker1);
    pickers->addWidget(Label2, 0, 0);
    pickers->addWidget(DateTimePicker1, 0, 1);

    Label3 = new QLabel(QStringLiteral("Tijd"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // The picker shows longTimeFormat, the same format pickedDateTimeText uses for the time, so
    // the text matches what the picker showed.
    DateTimePicker2->setDisplayFormat(longTimeFormat());
    Label3->setBuddy(DateTimePicker2);
    pickers->addWidget(Label3, 1, 0);
    pickers->addWidget(DateTimePicker2, 1, 1);
    column->addLayout(pickers);

    // Tab moves from date to time, then to OK and Cancel; focus starts on the date.
    setTabOrder(DateTimePicker1, DateTimePicker2);
    setTabOrder(DateTimePicker2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    DateTimePicker1->setFocus();
}

void TTDForm::setHeading(const QString &text)
{
    // The heading is both the window title and the bold label in the strip.
    setWindowTitle(text);
    Label1->setText(text);
}

void TTDForm::setDateTime(const QDateTime &dateTime)
{
    // The value is split over the two pickers. date() and time() return the pickers' current
    // values, so a caller rebuilds the date and time from both.
    DateTimePicker1->setDate(dateTime.date());
    DateTimePicker2->setTime(dateTime.time());
}

QDate TTDForm::date() const
{
    return DateTimePicker1->date();
}

QTime TTDForm::time() const
{
    return DateTimePicker2->time();
}

QString pickedDateTimeText(const QDate &date, const QTime &time)
{
    const QLocale locale = QLocale::system();
    // The date text and the time text are joined by one space, each formatted in the system locale
    // with the formats from core/Format.
    return locale.toString(date, fullYearDateFormat()) + u' ' + locale.toString(time, longTimeFormat());
}

} // namespace tavisko
