#pragma once

#include <QWidget>

class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavisko {

class DbNavigator;
class TDm1;

// The defaults tab ("&default") of the administration window: the company's single
// defaults record TDefault as a form (its administrator password masked and changed only
// by "Paswoord wijzigen", the record never deleted), and three settings of that record, each stored by its
// own control: the copies of a work sheet, whether the terminal asks for passwords, and
// who may report a project ready. The settings show what is stored when the window
// opens, so that saving untouched changes nothing. Borrows the data module.
class DefaultsTab : public QWidget {
    Q_OBJECT
public:
    DefaultsTab(TDm1 &dm, QWidget *parent = nullptr);

    // Handlers, by the control and event they serve.
    // The arrows of the copies box: the number shown after the step is stored.
    void UpDown1Click(int step);
    void UpDown2Click(int step);
    void Button5Click();
    void RbClick();
    // The current administrator password, then the new one twice; stored as its hash.
    void BtnPaswoordWijzigenClick();

private:
    QLayout *buildForm();
    QLayout *buildSettings();
    void showStoredSettings();

    TDm1 &m_dm;

    DbNavigator *DBNavigator5;
    QLineEdit *Edit7;
    QLineEdit *Edit4;
    QPushButton *Button5;
    QRadioButton *RbAdmin;
    QRadioButton *RbUser;
};

} // namespace tavisko
