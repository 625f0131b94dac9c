#include "data/Record.h"

#include "db/Database.h"
#include "db/DbError.h"

namespace tavisko {

namespace {
// The names the triggers read (@tavisko_beheerder, @tavisko_reden).
const QString administratorVariable = QStringLiteral("tavisko_beheerder");
const QString reasonVariable = QStringLiteral("tavisko_reden");

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
}

void setAdministrator(Database &db, const QString &name)
{
    db.setSessionVariable(administratorVariable, orNull(name));
}

ChangeReason::ChangeReason(Database &db, const QString &reason) : m_db(db)
{
    m_db.setSessionVariable(reasonVariable, orNull(reason.trimmed()));
}

ChangeReason::~ChangeReason()
{
    // A connection that cannot take the statement is gone, and its variables with it;
    // the next one is made without the reason.
    try {
        m_db.setSessionVariable(reasonVariable, QVariant());
    } catch (const DbError &) {
    }
}

} // namespace tavisko
