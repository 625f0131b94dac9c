#include "db/Field.h"

#include "core/DayNumber.h"
#include "core/Text.h"

#include <QDateTime>

namespace tavisko {

QVariant valueForWrite(const Field &field, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (field.kind) {
    case FieldKind::AutoInc:
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        return value.toInt();
    case FieldKind::Float:
        return value.toDouble();
    case FieldKind::Text:
    case FieldKind::Memo: {
        // The driver sends a null QString as NULL: an empty text read back from the
        // server or set in code must stay the empty text, or a comparison with a
        // stored '' (the optimistic checks of start and stop) never matches.
        const QString text =
            field.kind == FieldKind::Text && field.size > 0 ? cutToChars(value.toString(), field.size) : value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    case FieldKind::Date:
        return value.toDate();
    case FieldKind::DateTime:
        return toWholeSecond(value.toDateTime());
    case FieldKind::Blob:
        return value.toByteArray();
    }
    return value;
}

QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'`', QStringLiteral("``"));
    return u'`' + quoted + u'`';
}

} // namespace tavisko
