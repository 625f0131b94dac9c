#pragma once

#include <QWidget>

namespace tavisko {

class DbGrid;
class DbNavigator;
class TDm1;

// The articles tab ("Artikelen") of the administration window: the article list
// TArtikelen in a grid edited in place, with a navigator without hints. Borrows the
// data module.
class ArticlesTab : public QWidget {
    Q_OBJECT
public:
    ArticlesTab(TDm1 &dm, QWidget *parent = nullptr);

private:
    DbNavigator *DBNavigator4;
    DbGrid *DBGrid4;
};

} // namespace tavisko
