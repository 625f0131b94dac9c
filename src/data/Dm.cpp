/*
 * Builds the data module's connection and its eleven datasets: nine table datasets over six
 * tables, and two query datasets, all on the same connection and all parented to the module.
 * Users, Categorie and Tijdreglijn each have a second table dataset of their own. The public
 * constructor builds everything through the Unopened constructor and then calls open(), which
 * connects, checks the schema and opens the table datasets; the Unopened constructor leaves that
 * step to a later open().
 */
#include "data/Dm.h"

#include "core/Text.h"
#include "data/Schema.h"
#include "data/Tables.h"

namespace tavisko {

namespace {
using Fetch = TableDataset::Fetch;

// The second Users dataset differs from the first only in its first field, which is made an
// Integer that must be filled.
FieldList kopieUsersFields()
{
    FieldList fields = usersFields();
    fields[0].kind = FieldKind::Integer;
    fields[0].required = true;
    return fields;
}

// The time lines with the list's mark of a corrected line.
FieldList printenFields()
{
    FieldList fields = tijdreglijnFields();
    fields.append({ListField::Correctie, FieldKind::Text, 12});
    return fields;
}

// Columns of the per-day overview, matching by name the UserId, Usernaam and Dagtotaal that its
// SELECT returns.
FieldList overzichtFields()
{
    return {{OverzichtField::UserId, FieldKind::Integer},
            {OverzichtField::Usernaam, FieldKind::Text, 30},
            {OverzichtField::Dagtotaal, FieldKind::Float}};
}
}

// Delegates so that building and opening stay one code path; a DbError from open() escapes this
// constructor.
TDm1::TDm1(const ConnectionSettings &settings, QObject *parent) : TDm1(settings, Unopened{}, parent)
{
    open();
}

// mySQLDatabase1 must stay declared before every dataset in the class, since each dataset is
// handed it here and members are built in declaration order.
TDm1::TDm1(const ConnectionSettings &settings, Unopened, QObject *parent)
    : QObject(parent), mySQLDatabase1(settings),
      TTijdreg(mySQLDatabase1, TableName::Tijdreg, tijdregFields(), TijdregField::id, Fetch::Whole, this),
      // Time lines and articles grow without end: only the records looked at are read.
      TTijdreglijn(mySQLDatabase1, TableName::Tijdreglijn, tijdreglijnFields(), TijdreglijnField::id, Fetch::OnDemand, this),
      TKopieTijdreglijn(mySQLDatabase1, TableName::Tijdreglijn, tijdreglijnFields(), TijdreglijnField::id, Fetch::OnDemand, this),
      TArtikelen(mySQLDatabase1, TableName::Parts, partsFields(), PartsField::nummer, Fetch::OnDemand, this),
      TDefault(mySQLDatabase1, TableName::Default, defaultFields(), DefaultField::Id, Fetch::Whole, this),
      TUsers(mySQLDatabase1, TableName::Users, usersFields(), UsersField::Id, Fetch::Whole, this),
      TKopieUsers(mySQLDatabase1, TableName::Users, kopieUsersFields(), UsersField::Id, Fetch::Whole, this),
      TCategorie(mySQLDatabase1, TableName::Categorie, categorieFields(), CategorieField::Id, Fetch::Whole, this),
      TKopieCategorie(mySQLDatabase1, TableName::Categorie, categorieFields(), CategorieField::Id, Fetch::Whole, this),
      QPrinten(mySQLDatabase1, printenFields(), {QStringLiteral("select * from Tijdreglijn")}, this),
      QOverzichtPerDag(mySQLDatabase1, overzichtFields(),
                       {QStringLiteral("Select UserId, Usernaam,Sum(Tijd)  as Dagtotaal from Tijdreglijn"),
                        QStringLiteral("Group by UserId,Usernaam")},
                       this)
{}

// The connection and the schema check happen only when not yet connected, so a second call goes
// straight to the datasets.
void TDm1::open()
{
    if (!mySQLDatabase1.isOpen()) {
        mySQLDatabase1.open();
        requireSchema(mySQLDatabase1);
    }
    // Only the table datasets are opened here; QPrinten and QOverzichtPerDag are not in this list.
    for (TableDataset *dataset : {&TTijdreg, &TTijdreglijn, &TKopieTijdreglijn, &TArtikelen, &TDefault, &TUsers, &TKopieUsers,
                                  &TCategorie, &TKopieCategorie})
        dataset->open();
}

// Forwards to the free function of the same name in core/Text.h.
QString TDm1::DelTekens(const QString &text)
{
    return tavisko::DelTekens(text);
}

} // namespace tavisko
