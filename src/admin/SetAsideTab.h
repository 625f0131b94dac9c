#pragma once

#include "db/Field.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace tavisko {

class DbGrid;
class QueryDataset;
class TDm1;

// The office's list of the punches the floor set aside (see data/Punches.h): those that
// no longer made sense when they arrived and left the record untouched, so that the
// office can check the employees' time lines they concern. For a query dataset over
// the program's connection.
//
// The list holds only the set-aside punches, newest press first, and reads them through
// the index on (Uitkomst, Gedrukt): the applied punches, one for every key pressed on
// the floor, are never read, however many there are.

// The columns the list reads: Gedrukt, Usernaam, Soort, Projectnummer, Artikelnummer,
// Reden and Terminal.
FieldList setAsideFields();

// The statement of the list; it has no parameters.
QStringList setAsideSql();

// The last tab of the administration window ("Opzij gezette prikken"): the list above
// in a grid, or the sentence that there are none. The floor sets punches aside at any
// time, so the window reads the list again each time the tab is shown, and
// "Vernieuwen" does on demand. Owns the list; borrows the data module's connection.
class SetAsideTab : public QWidget {
    Q_OBJECT
public:
    SetAsideTab(TDm1 &dm, QWidget *parent = nullptr);

    // Reads the list again.
    void BtnVernieuwenClick();

private:
    // Owned by its grid.
    QueryDataset *m_setAside;
    // The grid, or the sentence that there are none.
    QStackedWidget *SwOpzij;
    DbGrid *DBGridOpzij;
    QLabel *LblGeenOpzij;
};

} // namespace tavisko
