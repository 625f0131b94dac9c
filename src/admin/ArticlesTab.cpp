/*
 * Builds the articles tab, with a navigator above an in-place editable grid, both bound to the
 * data module's DsArtikelen and stacked in one vertical layout where only the grid stretches.
 */
#include "admin/ArticlesTab.h"

#include "admin/TabControls.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "widgets/DbGrid.h"

#include <QVBoxLayout>

namespace tavisko {

ArticlesTab::ArticlesTab(TDm1 &dm, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    // Unlike the categories tab, no delete check is set on this navigator, and its hints are
    // hidden.
    DBNavigator4 = new DbNavigator(dm.DsArtikelen, allNavButtons, NavHints::Hidden, this);
    DBNavigator4->setObjectName(QStringLiteral("DBNavigator4"));
    column->addWidget(DBNavigator4, 0, Qt::AlignLeft);
    DBGrid4 = new DbGrid(dm.DsArtikelen,
                         {PartsField::nummer, PartsField::omschrijving, PartsField::verkoopprijs, PartsField::aankoopprijs,
                          PartsField::lokatie, PartsField::instock},
                         this);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    // Only the number and description columns get fixed widths; the other four columns are left to
    // the grid.
    DBGrid4->setFieldWidth(PartsField::nummer, 180);
    DBGrid4->setFieldWidth(PartsField::omschrijving, 280);
    DBGrid4->setEditable(true);
    column->addWidget(DBGrid4, 1);
}

} // namespace tavisko
