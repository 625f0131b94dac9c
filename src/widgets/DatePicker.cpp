/*
 * Builds a calendar-popup date edit in the system locale's short format, with the calendar's own
 * date typing switched off.
 */
#include "widgets/DatePicker.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>

namespace tavisko {

QDateEdit *newDatePicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    picker->calendarWidget()->setDateEditEnabled(false);
    return picker;
}

} // namespace tavisko
