#pragma once

#include "reports/NameCards.h"

#include <QWidget>

class QPushButton;

namespace tavisko {

class DbGrid;
class DbImage;
class TDm1;

// The employees tab ("werk&nemers") of the administration window: every employee of
// the second cursor TKopieUsers in a grid that takes no input, the current one's photo,
// "Nieuwe werknemer", "Wijzigen" (name and photo), "Genereer paswoord", the name cards
// (all of them, or the current employee's alone), which belong to this tab and so to the
// window, "Uit dienst" / "Terug in dienst", "Verwijderen" for an employee without
// time lines, and "Importeren..." for employees from a CSV file, after a preview.
// Borrows the data module.
class UsersTab : public QWidget {
    Q_OBJECT
public:
    UsersTab(TDm1 &dm, QWidget *parent = nullptr);

    // Handlers, by the control and event they serve.
    void NieuweWerknemerClick();
    void WijzigenClick();
    void GenereerPaswoordClick();
    void BitBtn4Click();
    // The current employee's name card alone.
    void BtnPrintKaartjeClick();
    // The current employee out of service (after a question) or back in service,
    // as the button says; a refusal shown.
    void BtnUitDienstClick();
    // The current employee deleted, after a question, when he has no time lines and
    // does not work; otherwise the reason.
    void BtnVerwijderenClick();
    // Employees from a CSV file the user chooses, shown in a preview first.
    void BtnImporterenClick();
    // The window calls this when the tab is left: a pending change of an employee is
    // warned of, and stays pending.
    void TSUsersExit();

private:
    // Reads the employees again and makes employee `id` the current one.
    void showEmployee(int id);
    bool currentOutOfService() const;
    // "Uit dienst" or "Terug in dienst", for the current employee.
    void showService();

    TDm1 &m_dm;
    // The name cards belong to the window, through this tab; the other report pages to
    // the program.
    NameCards m_nameCards;

    DbGrid *DBGrid1;
    DbImage *DBImage1;
    QPushButton *NieuweWerknemer;
    QPushButton *Wijzigen;
    QPushButton *GenereerPaswoord;
    QPushButton *BitBtn4;
    QPushButton *BtnUitDienst;
};

} // namespace tavisko
