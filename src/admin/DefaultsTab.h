#pragma once

#include "data/Administrators.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tavisko {

class DbNavigator;
class TDm1;

// The defaults tab ("&default") of the administration window: the company's single
// defaults record TDefault as a form (the password older versions read masked, the
// record never deleted); four settings of that record, each stored by its own control:
// the copies of a work sheet, whether the terminal asks for passwords, who may report a
// project ready, and how many years time lines are kept; and the administrators, whom
// the one signed in adds, renames and puts out of service, and whose own password he
// changes. The settings show what is stored when the window opens, so that saving
// untouched changes nothing. Borrows the data module.
class DefaultsTab : public QWidget {
    Q_OBJECT
public:
    DefaultsTab(TDm1 &dm, QWidget *parent = nullptr);

    // The administrator who works in the window; without one the administrators are
    // only listed.
    void signIn(const Administrator &who);

    // Handlers, by the control and event they serve.
    // The arrows of the copies box: the number shown after the step is stored.
    void UpDown1Click(int step);
    void UpDown2Click(int step);
    void Button5Click();
    void RbClick();
    // Empty: the least the law asks, five years; else a whole number of at least five.
    void BtnBewaarjarenClick();
    // The signed-in administrator's current password, then his new one twice.
    void BtnPaswoordWijzigenClick();
    void BtnNieuweBeheerderClick();
    void BtnNaamWijzigenClick();
    void BtnBeheerderUitDienstClick();

signals:
    // The signed-in administrator renamed himself.
    void signedInRenamed(const Administrator &who);

private:
    QLayout *buildForm();
    QLayout *buildSettings();
    QWidget *buildAdministrators();
    void showStoredSettings();
    // Reads the administrators again and lists them, `current` chosen.
    void showAdministrators(int current = 0);
    // Lists the administrators as last read, `current` chosen; the buttons follow
    // whether an administrator signed in.
    void listAdministrators(int current);
    // The administrator chosen in the list.
    std::optional<Administrator> chosenAdministrator() const;
    // Runs a write of the administrators, which may store a new hash in the defaults
    // record: the form's pending change is saved before and the record read again
    // after.
    AdministratorWrite writeAdministrators(const std::function<AdministratorWrite()> &write);

    TDm1 &m_dm;
    std::optional<Administrator> m_signedIn;
    QList<Administrator> m_administrators;

    DbNavigator *DBNavigator5;
    QLineEdit *Edit7;
    QLineEdit *Edit4;
    QPushButton *Button5;
    QRadioButton *RbAdmin;
    QRadioButton *RbUser;
    QLineEdit *EdBewaarjaren;
    QTreeWidget *LvBeheerders;
    QPushButton *BtnNieuweBeheerder;
    QPushButton *BtnNaamWijzigen;
    QPushButton *BtnBeheerderUitDienst;
    QPushButton *BtnPaswoordWijzigen;
};

} // namespace tavisko
