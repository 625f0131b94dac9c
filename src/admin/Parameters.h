#pragma once

#include "data/Administrators.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tavisko {

class ArticlesTab;
class CategoriesTab;
class DefaultsTab;
class OverviewsTab;
class ProjectsTab;
class SetAsideTab;
class TDm1;
class UsersTab;
struct ReportPages;

// The administration window, the office side of the program: employees and their
// generated passwords, work categories, projects, the company defaults with three
// settings, and the article list, each tab working directly on the data module's
// datasets (the employee and category tabs on their second cursors, so that the
// terminal's selection never moves); last, the punches the floor set aside, read anew
// each time their tab is shown. Each tab is a widget of its own; the window holds the
// title bar and the tabs, and decides what leaving or showing a tab does. Created per
// use behind the administrator password, shown modally over the main screen and
// destroyed when it closes; the datasets keep their positions for the next opening.
// The administrator signed in is named in its title bar and, while it is open, in the
// history of every time line changed through the data module's connection. Borrows
// the data module. Sizes in pixels.
class TFrmParameters : public QDialog {
    Q_OBJECT
public:
    TFrmParameters(TDm1 &dm, ReportPages &reports, QWidget *parent = nullptr);
    ~TFrmParameters() override;

    // The administrator who opened the window; the window names nobody before.
    void signIn(const Administrator &who);

    // The kind of the last list made in this window (0: none yet).
    int Lijstsoort() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildTitle();
    void FormCreate();
    // Leaving a tab: the employees tab warns of a pending change, the projects tab
    // saves one; showing the set-aside punches reads them again.
    void tabChanged(int index);
    void showSignedIn(const Administrator &who);

    TDm1 &m_dm;
    int m_shownTab = -1;
    bool m_signedIn = false;

    QLabel *LblAangemeld;
    QPushButton *BitBtn1;
    QTabWidget *PageControl1;
    UsersTab *TSUsers;
    CategoriesTab *TSCategorie;
    ProjectsTab *TSProjecten;
    OverviewsTab *TSPrinten;
    DefaultsTab *TabSheet1;
    ArticlesTab *Artikelen;
    SetAsideTab *TSOpzij;
};

} // namespace tavisko
