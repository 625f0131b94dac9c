/*
 * Holds builders the administration tabs share: a labelled bound edit placed on one row of a form
 * grid, and a column width that fits a formatted date and time.
 */
#include "admin/TabControls.h"

#include "core/Format.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"

#include <QGridLayout>
#include <QLabel>

namespace tavisko {

using enum NavButton;
const QList<NavButton> allNavButtons = {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh};

DbEdit *boundRow(QGridLayout *grid, int row, const QString &caption, const DataSource &source, const QString &field,
                 const char *name, QWidget *parent)
{
    auto *edit = new DbEdit(source, field, parent);
    edit->setObjectName(QString::fromLatin1(name));
    auto *title = new QLabel(caption, parent);
    // The label is the edit's buddy, so it names the edit and passes any mnemonic in the caption
    // on to it.
    title->setBuddy(edit);
    grid->addWidget(title, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

int dateTimeWidth(const DbGrid *grid)
{
    // One fixed sample moment is formatted as dates are shown and measured in the grid's font; 12
    // pixels are added as margin.
    return grid->fontMetrics().horizontalAdvance(formatDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)))) + 12;
}

} // namespace tavisko
