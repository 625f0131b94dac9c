/*
 * Implements the shared side of a dataset: finding a field by name, reading the current record's
 * values as typed results, and batching change notifications. Each read goes through fieldIndex,
 * then the subclass's currentValues, then converts the value, so null becomes 0, empty text or day
 * number 0. While controls are disabled, every notification only sets a pending flag.
 */
#include "db/Dataset.h"

#include "core/DayNumber.h"
#include "db/DbError.h"

namespace tavisko {

Dataset::Dataset(FieldList fields, QObject *parent) : QObject(parent), m_fields(std::move(fields))
{}

int Dataset::fieldIndex(const QString &name) const
{
    // Exactly as declared: the program names every column by a constant spelled as the
    // schema has it, so a name in another case is a mistake to be found, not matched.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name == name)
            return i;
    }
    throw DbError(QStringLiteral("Veld '%1' niet gevonden").arg(name));
}

QVariant Dataset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    const QVariantList *values = currentValues();
    // With no current record, every field reads as null.
    return values ? values->at(i) : QVariant();
}

bool Dataset::isNull(const QString &name) const
{
    return value(name).isNull();
}

int Dataset::asInteger(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toInt();
}

double Dataset::asFloat(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString Dataset::asString(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

QDateTime Dataset::asDateTime(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return fromDayNumber(0.0);
    // A date column arrives as a QDate and becomes midnight of that day.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QDateTime dt = v.toDateTime();
    return holdsDateTime(dt) ? dt : fromDayNumber(0.0);
}

void Dataset::disableControls()
{
    ++m_disabled;
}

void Dataset::enableControls()
{
    // Only the call that brings the count from 1 to 0 goes on. After two disables, the first
    // enable returns at 1, and an unmatched enable at 0 does nothing.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    if (m_pendingReset) {
        m_pendingReset = false;
        // The suppressed notifications did not keep which row changed or how, so any of them
        // becomes one reset and one move.
        emit reset();
        emit currentChanged();
    }
}

void Dataset::notifyCurrentChanged()
{
    if (m_disabled > 0)
        m_pendingReset = true;
    else
        emit currentChanged();
}

void Dataset::notifyRowChanged(int row)
{
    if (m_disabled > 0)
        m_pendingReset = true;
    else
        emit rowChanged(row);
}

void Dataset::notifyReset()
{
    if (m_disabled > 0)
        m_pendingReset = true;
    else
        emit reset();
}

} // namespace tavisko
