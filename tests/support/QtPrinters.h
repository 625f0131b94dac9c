/*
 * Overloads of PrintTo, declared between Qt's namespace markers next to the Qt types, so
 * GoogleTest prints QString, QStringList, QDateTime and QVariant values as readable text in
 * failure messages.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable Qt values in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}
// Items are joined with quote-comma-quote and the whole is then wrapped in quotes, so {a, b}
// prints as {"a", "b"}; an empty list prints as {""}.
inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '{' << value.join(QStringLiteral("\", \"")).prepend(u'"').append(u'"').toStdString() << '}';
}
inline void PrintTo(const QDateTime &value, std::ostream *out)
{
    *out << value.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << '(' << (value.isNull() ? std::string("null") : value.toString().toStdString()) << ')';
}
QT_END_NAMESPACE
