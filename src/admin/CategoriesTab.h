#pragma once

#include <QWidget>

namespace tavisko {

class DbGrid;
class DbNavigator;
class TDm1;

// The work categories tab ("&categorie") of the administration window: the second
// cursor TKopieCategorie in a grid edited in place, with a navigator that refuses to
// delete a category still in use. The row current here is the category of the
// overview "Per categorie". Borrows the data module.
class CategoriesTab : public QWidget {
    Q_OBJECT
public:
    CategoriesTab(TDm1 &dm, QWidget *parent = nullptr);

private:
    DbNavigator *DBNavigator2;
    DbGrid *DBGrid2;
};

} // namespace tavisko
