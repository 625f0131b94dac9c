#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace tavisko {

// The small date-and-time dialog of the time-line correction: a date picker with a
// drop-down calendar and a time-of-day picker to the second, under a heading that
// the caller also makes the caption. Fixed size, no title-bar buttons: it closes
// only by OK (Enter) or Cancel (Esc). Created per use; writes nothing itself, the
// caller reads the picked date and time after OK.
class TTDForm : public QDialog {
    Q_OBJECT
public:
    explicit TTDForm(QWidget *parent = nullptr);

    // The caption and the heading, which always say the same.
    void setHeading(const QString &text);
    void setDateTime(const QDateTime &dateTime);
    QDate date() const;
    QTime time() const;

private:
    QLabel *Label1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *Label2;
    QDateEdit *DateTimePicker1;
    QLabel *Label3;
    QTimeEdit *DateTimePicker2;
};

// A picked start or stop as its box shows it: the date in fullYearDateFormat, a blank,
// and the time in the locale's long time ("2/03/2026 08:17:42" in nl_BE).
QString pickedDateTimeText(const QDate &date, const QTime &time);

} // namespace tavisko
