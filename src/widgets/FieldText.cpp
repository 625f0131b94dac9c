/*
 * Converts between field values and screen text. fieldText formats a value by its field's kind
 * through the Format helpers; setFieldText parses typed text into the field's kind with the
 * Convert helpers and either stores the value or marks the field invalid with a message for that
 * kind.
 */
#include "widgets/FieldText.h"

#include "core/Convert.h"
#include "core/Format.h"
#include "db/TableDataset.h"

namespace tavisko {

namespace {
template <typename T>
QVariant variant(const std::optional<T> &value)
{
    // A failed conversion becomes an invalid QVariant, which setFieldText tells apart from a valid
    // value with isValid.
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The typed text as a value of the field's kind; an invalid QVariant when it is none.
QVariant parse(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::AutoInc:
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        return variant(textToInteger(text));
    case FieldKind::Float:
        return variant(textToFloat(text));
    case FieldKind::Date:
        return variant(textToDate(text));
    case FieldKind::DateTime:
        return variant(textToDateTime(text));
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Blob:
        // Text, memo and blob fields take the typed text as it is, so parsing them never fails.
        break;
    }
    return text;
}

QString invalidMessage(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::Float:
        return notAFloatMessage(text);
    case FieldKind::Date:
        return notADateMessage(text);
    case FieldKind::DateTime:
        return notADateTimeMessage(text);
    // Reached for AutoInc, Integer and SmallInt, the only kinds left whose parsing can fail.
    default:
        return notAnIntegerMessage(text);
    }
}
}

QString fieldText(const Field &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (field.kind) {
    case FieldKind::Float:
        return formatNumber(value.toDouble());
    case FieldKind::Date:
        // A date is shown through the date-time format at midnight.
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)));
    case FieldKind::DateTime:
        return formatDateTime(value.toDateTime());
    case FieldKind::Blob:
        return QString();
    default:
        return value.toString();
    }
}

void setFieldText(TableDataset &table, const QString &fieldName, const QString &text)
{
    const FieldKind kind = table.field(fieldName).kind;
    const bool textual = kind == FieldKind::Text || kind == FieldKind::Memo;
    // Whitespace alone in a non-text field stores null: "  " in an Integer field becomes null,
    // while in a Text field it is stored as "  ".
    if (!textual && text.trimmed().isEmpty()) {
        table.setValue(fieldName, QVariant());
        return;
    }
    const QVariant value = parse(kind, text);
    // An invalid text leaves the stored value as it was and only records the message.
    if (value.isValid())
        table.setValue(fieldName, value);
    else
        table.setInvalid(fieldName, invalidMessage(kind, text));
}

} // namespace tavisko
