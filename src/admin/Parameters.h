#pragma once

#include "reports/NameCards.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace tavisko {

class DbGrid;
class DbImage;
class DbLookupCombo;
class DbNavigator;
class QueryDataset;
class TDm1;
struct ReportPages;

// The administration window, the office side of the program: employees and their
// generated passwords, work categories, projects, the company defaults with three
// settings, and the article list, each tab working directly on the data module's
// datasets (the employee and category tabs on their second cursors, so that the
// terminal's selection never moves); last, the punches the floor set aside, read anew
// each time their tab is shown. Created per use behind the administrator password,
// shown modally over the main screen and destroyed when it closes; the datasets keep
// their positions for the next opening. Borrows the data module. Sizes in pixels.
class TFrmParameters : public QDialog {
    Q_OBJECT
public:
    TFrmParameters(TDm1 &dm, ReportPages &reports, QWidget *parent = nullptr);

    // Handlers, by the control and event they serve.
    void GenereerPaswoordClick();
    void Button1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    // The arrows of the copies box: the number shown after the step is stored.
    void UpDown1Click(int step);
    void UpDown2Click(int step);
    void Button5Click();
    void RbClick();
    // The overviews tab.
    void DateTimePicker1CloseUp();
    void DateTimePicker2CloseUp();
    void BtnSelekteerDagClick();
    void BtnSelekteerUserClick();
    void BtnZoekProjectClick();
    void BitBtnPrintClick();
    void BtnPrintTotalenClick();
    void BtnBerekenClick();
    void Button4Click();
    void BtnExporterenClick();
    void Bewerken1Click();
    // The set-aside punches tab: reads the list again.
    void BtnVernieuwenClick();

    // The kind of the last list made in this window (0: none yet).
    int Lijstsoort() const { return m_lijstsoort; }
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildTitle();
    QWidget *buildUsersTab();
    QWidget *buildCategoriesTab();
    QWidget *buildProjectsTab();
    QWidget *buildDefaultsTab();
    QWidget *buildArticlesTab();
    QWidget *buildOverviewsTab();
    QWidget *buildSetAsideTab();
    QLayout *buildPeriodRow(QWidget *tab);
    QWidget *buildOrderFrame(QWidget *tab);
    QLayout *buildTotalsRow(QWidget *tab);
    // Clears the total box before a new list.
    void leeg();
    // Makes list kind `kind` when its guard lets it, and shows its total.
    void makeList(int kind);
    void FormCreate();
    // Leaving a tab: the employees tab warns of a pending change, the projects tab
    // saves one.
    void TSUsersExit();
    void TSProjectenExit();
    void tabChanged(int index);

    TDm1 &m_dm;
    int m_shownTab = -1;
    ReportPages &m_reports;
    // The name cards belong to this window, the other report pages to the program.
    NameCards m_nameCards;
    int m_lijstsoort = 0;

    QTabWidget *PageControl1;
    QWidget *TSUsers;
    QWidget *TSCategorie;
    QWidget *TSProjecten;
    QWidget *TSPrinten;
    QWidget *TabSheet1;
    QWidget *Artikelen;
    QWidget *TSOpzij;

    QPushButton *BitBtn1;
    DbGrid *DBGrid1;
    DbImage *DBImage1;
    QPushButton *GenereerPaswoord;
    DbGrid *DBGrid2;
    DbNavigator *DBNavigator2;
    DbNavigator *DBNavigator6;
    QPushButton *Button1;
    DbNavigator *DBNavigator5;
    QLineEdit *Edit7;
    QLineEdit *Edit4;
    QPushButton *Button5;
    QRadioButton *RbAdmin;
    QRadioButton *RbUser;
    DbGrid *DBGrid4;
    DbNavigator *DBNavigator4;
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    DbLookupCombo *DBLookupComboBox1;
    QLineEdit *EditZoekOrder;
    QList<QRadioButton *> m_orderChoices; // RadioButton1..5
    DbGrid *DBGrid5;
    // The set-aside punches, owned by their grid; the grid, or the sentence that
    // there are none.
    QueryDataset *m_setAside;
    DbGrid *DBGridOpzij;
    QLabel *LblGeenOpzij;
    QStackedWidget *SwOpzij;
};

} // namespace tavisko
