#pragma once

#include <QWidget>

class QLayout;
class QPushButton;

namespace tavisko {

class DbNavigator;
class TDm1;
struct ReportPages;

// The projects tab ("&Projecten") of the administration window: a form of the current
// project of TTijdreg, the terminal's own project dataset, with a navigator that cannot
// append (new projects come only from "Nieuw project ", which fills them as a work
// sheet) and refuses to delete a project still in use, and the work order's preview.
// Borrows the data module and the report pages.
class ProjectsTab : public QWidget {
    Q_OBJECT
public:
    ProjectsTab(TDm1 &dm, ReportPages &reports, QWidget *parent = nullptr);

    // Handlers, by the control and event they serve.
    void Button1Click();
    void BitBtn2Click();
    // The window calls this when the tab is left: a pending change of the project is
    // saved.
    void TSProjectenExit();

private:
    QLayout *buildTopRow();
    QLayout *buildForm();

    TDm1 &m_dm;
    ReportPages &m_reports;

    DbNavigator *DBNavigator6;
    QPushButton *Button1;
    QPushButton *BitBtn2;
};

} // namespace tavisko
