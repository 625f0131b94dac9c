#pragma once

class QDateEdit;
class QWidget;

namespace tavisko {

// A date box with a drop-down calendar, showing the locale's short date. The calendar
// takes a date by its days, arrows and Enter only: its own typing of dates misreads what
// is typed (15032026 showed as 29/-2147483648/0 and became 14/09/1752, the earliest
// date a picker takes), so digits typed into it are ignored. Owned by `parent`.
QDateEdit *newDatePicker(QWidget *parent);

} // namespace tavisko
