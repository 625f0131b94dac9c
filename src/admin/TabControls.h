#pragma once

#include "widgets/DbNavigator.h"

#include <QList>
#include <QString>

class QGridLayout;
class QWidget;

namespace tavisko {

class DbEdit;
class DbGrid;
struct DataSource;

// Small builders that the administration window's tabs share.

// The ten buttons of a record navigator that offers them all.
extern const QList<NavButton> allNavButtons;

// A label and the bound box it names, on one row of a form grid: the box is named
// `name` and shows `field` of `source`.
DbEdit *boundRow(QGridLayout *grid, int row, const QString &caption, const DataSource &source, const QString &field,
                 const char *name, QWidget *parent);

// The width of a grid column that shows a date and time of this locale whole.
int dateTimeWidth(const DbGrid *grid);

} // namespace tavisko
