#pragma once

#include "admin/Overviews.h"

#include <QWidget>

class QDateEdit;
class QLayout;
class QLineEdit;
class QRadioButton;

namespace tavisko {

class DbGrid;
class DbLookupCombo;
class TDm1;
struct Correction;
struct ReportPages;

// The overviews tab ("o&verzichten") of the administration window: the period pickers,
// the employee picker and the project frame that make the seven lists of time lines
// (Overviews.h does the work) into the data module's list QPrinten, the list's grid with
// its correction, its total, preview and export, the employee totals over the
// period, and the list "Correcties" of the changes to time lines within the period, in
// a window of its own with its grid, preview and export. The tab keeps the period bounds, which only the closing of a picker's
// calendar sets, and the kind of the last list made (`Lijstsoort`); the hidden boxes
// `Edit1` and `Edit2` show the bounds and are never read. The employee of a list is the
// one the picker made current in TKopieUsers, its category the one current on the
// categories tab. Borrows the data module and the report pages.
class OverviewsTab : public QWidget {
    Q_OBJECT
public:
    OverviewsTab(TDm1 &dm, ReportPages &reports, QWidget *parent = nullptr);

    // Handlers, by the control and event they serve.
    void DateTimePicker1CloseUp();
    void DateTimePicker2CloseUp();
    void BtnSelekteerDagClick();
    void BtnSelekteerUserClick();
    void BtnZoekProjectClick();
    void BitBtnPrintClick();
    void BtnPrintTotalenClick();
    void BtnCorrectiesClick();
    void BtnBerekenClick();
    void Button4Click();
    void BtnExporterenClick();
    void Bewerken1Click();

    // The kind of the last list made in this window (0: none yet).
    int Lijstsoort() const { return m_lijstsoort; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *buildPeriodRow();
    QWidget *buildEmployeeGroup();
    QWidget *buildOrderFrame();
    QLayout *buildTotalsRow();
    void buildListGrid();
    // Writes the bounds into their hidden boxes.
    void showBounds();
    // Clears the total box before a new list.
    void clearTotal();
    // Shows the total of the list in the total box.
    void showTotal();
    // Makes list kind `kind` when its guard lets it, and shows its total.
    void makeList(int kind);
    // Shows `text` in a message box with the window's caption.
    void tell(const QString &text);
    // Asks for the name of a CSV file to write, with ".csv" added and a name already
    // taken confirmed; empty when the user gave none or would not replace the file.
    QString askCsvFileName(QWidget *parent);
    // The window of the list "Correcties" over the period, modal.
    void showCorrections(const QList<Correction> &corrections);

    TDm1 &m_dm;
    ReportPages &m_reports;
    PeriodBounds m_period;
    int m_lijstsoort = 0;

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    DbLookupCombo *DBLookupComboBox1;
    QLineEdit *EditZoekOrder;
    QList<QRadioButton *> m_orderChoices; // RadioButton1..5
    DbGrid *DBGrid5;
};

} // namespace tavisko
