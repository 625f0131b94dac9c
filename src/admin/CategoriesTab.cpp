/*
 * Builds the categories tab, with a navigator that shows hints above an editable grid, both on the
 * data module's DsKopieCategorie and stacked in one vertical layout.
 */
#include "admin/CategoriesTab.h"

#include "admin/DeleteChecks.h"
#include "admin/TabControls.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "widgets/DbGrid.h"

#include <QVBoxLayout>

namespace tavisko {

CategoriesTab::CategoriesTab(TDm1 &dm, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    DBNavigator2 = new DbNavigator(dm.DsKopieCategorie, allNavButtons, NavHints::Shown, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    // The delete check hands the record's id to categoryInUse on dm.mySQLDatabase1; dm is captured
    // by reference, so the data module must outlive this tab.
    DBNavigator2->setDeleteCheck([&dm](const QVariant &id) { return categoryInUse(dm.mySQLDatabase1, id); });
    column->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    DBGrid2 =
        new DbGrid(dm.DsKopieCategorie,
                   {CategorieField::Id, CategorieField::Categorie, CategorieField::Kostprijs, CategorieField::Verkprijs}, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setFieldWidth(CategorieField::Categorie, 240);
    DBGrid2->setEditable(true);
    column->addWidget(DBGrid2, 1);
}

} // namespace tavisko
