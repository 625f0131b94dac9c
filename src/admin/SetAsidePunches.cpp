#include "admin/SetAsidePunches.h"

namespace tavisko {

FieldList setAsideFields()
{
    return {{QStringLiteral("Gedrukt"), FieldKind::DateTime},
            {QStringLiteral("Usernaam"), FieldKind::Text, 30},
            {QStringLiteral("Soort"), FieldKind::Text, 10},
            {QStringLiteral("Projectnummer"), FieldKind::Text, 25},
            {QStringLiteral("Artikelnummer"), FieldKind::Memo},
            {QStringLiteral("Reden"), FieldKind::Text, 250},
            {QStringLiteral("Terminal"), FieldKind::Text, 64}};
}

// Descending on the index's second column after an equality on its first: the server
// walks the index backwards from the newest set-aside press and sorts nothing.
QStringList setAsideSql()
{
    return {QStringLiteral("SELECT `Gedrukt`, `Usernaam`, `Soort`, `Projectnummer`, `Artikelnummer`, `Reden`, `Terminal`"),
            QStringLiteral("FROM `Prikken`"),
            QStringLiteral("WHERE `Uitkomst` = 'Opzij'"),
            QStringLiteral("ORDER BY `Gedrukt` DESC")};
}

} // namespace tavisko
