#pragma once

#include "db/TableDataset.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavisko {

class DbLookupCombo;
class TDm1;

// What the correction window's four boxes hold: the wanted change of one time line.
// An empty text leaves that part of the line as it is.
struct TimeLineChange {
    QString start;  // Edit1: a date-time as shown or picked
    QString stop;   // Edit2
    QString userId; // EditUserId: only marks that the employee changes
    QString catId;  // EditCatId: the category number that is written
    QString reason; // EditReden: why, kept in the line's history; required
};

// The correction window ("Wijziging") of one time line: the line as it is (the
// current row of the data module's list QPrinten, shown and never editable) above
// four boxes for the new employee, category, start and stop, with pick lists over
// the shared copies TKopieUsers and TKopieCategorie (picking moves their current
// records) and the date-and-time dialog for start and stop, and the reason of the
// correction, without which OK does not close. Cancel is the default button, so Enter
// in a box closes without a change. Created per use; writes nothing itself, the
// caller reads change() and shown() after OK. Borrows the data module.
class TFrmWijzigen : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWijzigen(TDm1 &dm, QWidget *parent = nullptr);

    TimeLineChange change() const;
    // The line as the window shows it: each column it shows, by name, with its value.
    const TableDataset::Expectations &shown() const { return m_shown; }

    // Handlers, by the control and event they serve.
    void DBLookupComboBox1CloseUp();
    void DBLookupComboBox2CloseUp();
    void BtnStarttijdClick();
    void BtnGestoptClick();
    // OK: closes once a reason is given.
    void BitBtn1Click();

private:
    QFrame *buildCurrent();
    QFrame *buildNew();
    // Puts the line's stored start or stop in `box` and lets the dialog replace it.
    void pickDateTime(const QString &fieldName, QLineEdit *box, const QString &heading);

    TDm1 &m_dm;
    TableDataset::Expectations m_shown;

    QPushButton *BitBtn2;
    QPushButton *BitBtn1;

    QFrame *Panel2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *DBText1;
    QLabel *DBText2;
    QLabel *Label3;
    QLabel *DBText3;
    QLabel *Label4;
    QLabel *DBText4;
    QLabel *Label5;
    QLabel *DBText5;
    QLabel *DBText6;
    QLabel *DBText7;
    QLabel *Label6;
    QLabel *Label7;

    QFrame *Panel3;
    QLabel *Label8;
    QLabel *Label9;
    QLineEdit *EditUserId;
    DbLookupCombo *DBLookupComboBox1;
    QLabel *Label10;
    QLineEdit *EditCatId;
    DbLookupCombo *DBLookupComboBox2;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *BtnStarttijd;
    QPushButton *BtnGestopt;
    QLabel *Label11;
    QLineEdit *EditReden;
};

enum class CorrectionOutcome { Written, LineGone, LineChanged };

// Writes `change` to the time line `id` through dm.TTijdreglijn: the stop, the start,
// the employee (Id and Naam of the current record of dm.TKopieUsers, whatever number
// the box holds) and the category number, each only when its text is not empty, and
// the worked time (Tijd, Tijd2) from the start and stop the line then has, empty when
// it has no start or no stop, so that the line's hours never contradict its times.
// The reason goes with the change into the line's history, which the server writes.
// Writes only over the line as the window showed it: every column of `asShown` must
// still hold its value there. Every text is read before anything is written and the
// whole change is one transaction, so that the line is either corrected or left
// exactly as it was. Throws DbError for a missing reason, a stop before the start,
// with "'x' is not a valid date and time", "'x' is not a valid integer value" (the
// first bad box in the order stop, start, category) or the server's message;
// returns LineGone when no line has that id, and LineChanged when the line no longer
// holds what was shown (another office PC corrected it meanwhile), having written
// nothing.
CorrectionOutcome correctLine(TDm1 &dm, int id, const TimeLineChange &change, const TableDataset::Expectations &asShown);

// The administration's "&Wijzigen" on the list of time lines: opens the correction
// window for the current row of dm.QPrinten and on OK writes the change with
// correctLine, then runs the list again and returns to the same row. Failures,
// a line that is gone and an empty list end in a message box and change nothing; a
// line changed meanwhile too, after the list is run again to show it as it is now;
// nothing is thrown.
void correctTimeLine(TDm1 &dm, QWidget *parent);

} // namespace tavisko
