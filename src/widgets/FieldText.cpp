#include "widgets/FieldText.h"

#include "core/Format.h"
#include "db/TableDataset.h"

#include <QLocale>

namespace tavisko {

namespace {
// The typed text as a value of the field's kind; an invalid QVariant when it is none.
QVariant parse(FieldKind kind, const QString &text)
{
    QLocale locale = QLocale::system();
    // Numbers are shown without thousands separators; a typed one is more likely a
    // decimal point from another locale than a separator, and must not be read as one.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    switch (kind) {
    case FieldKind::AutoInc:
    case FieldKind::Integer:
    case FieldKind::SmallInt: {
        const int value = locale.toInt(text.trimmed(), &ok);
        return ok ? QVariant(value) : QVariant();
    }
    case FieldKind::Float: {
        const double value = locale.toDouble(text.trimmed(), &ok);
        return ok ? QVariant(value) : QVariant();
    }
    case FieldKind::Date: {
        const QDate date = locale.toDate(text.trimmed(), QLocale::ShortFormat);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldKind::DateTime: {
        // As shown: the short date, alone at midnight or with the time after a blank.
        const QString trimmed = text.trimmed();
        const qsizetype blank = trimmed.indexOf(u' ');
        const QDate date = locale.toDate(trimmed.left(blank), QLocale::ShortFormat);
        if (!date.isValid())
            return QVariant();
        if (blank < 0)
            return QDateTime(date, QTime(0, 0));
        const QString timeText = trimmed.mid(blank + 1).trimmed();
        QTime time = QTime::fromString(timeText, Qt::ISODate);
        if (!time.isValid())
            time = locale.toTime(timeText, QLocale::ShortFormat);
        return time.isValid() ? QVariant(QDateTime(date, time)) : QVariant();
    }
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Blob:
        break;
    }
    return text;
}

QString invalidMessage(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::Float:
        return QStringLiteral("'%1' is not a valid floating point value").arg(text);
    case FieldKind::Date:
        return QStringLiteral("'%1' is not a valid date").arg(text);
    case FieldKind::DateTime:
        return QStringLiteral("'%1' is not a valid date and time").arg(text);
    default:
        return QStringLiteral("'%1' is not a valid integer value").arg(text);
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
    if (!textual && text.trimmed().isEmpty()) {
        table.setValue(fieldName, QVariant());
        return;
    }
    const QVariant value = parse(kind, text);
    if (value.isValid())
        table.setValue(fieldName, value);
    else
        table.setInvalid(fieldName, invalidMessage(kind, text));
}

} // namespace tavisko
