/*
 * Reads typed text back into integers, doubles, dates and date-times through the system locale,
 * each function answering nothing when no format fits. textToDateTime builds on textToDate and
 * textToTime, and the message functions give the matching Dutch error texts.
 */
#include "core/Convert.h"

#include "core/Format.h"

#include <QLocale>

#include <cmath>

namespace tavisko {

namespace {
QLocale numberLocale()
{
    QLocale locale = QLocale::system();
    // RejectGroupSeparator makes "1.000" fail in nl_BE, where it would otherwise read as 1000.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

QTime textToTime(const QString &text)
{
    const QLocale locale = QLocale::system();
    // Formats are tried in order, longTimeFormat first and then the locale's short time; ISO 8601
    // is the last resort.
    for (const QString &format : {longTimeFormat(), locale.timeFormat(QLocale::ShortFormat)}) {
        const QTime time = locale.toTime(text, format);
        if (time.isValid())
            return time;
    }
    return QTime::fromString(text, Qt::ISODate);
}
}

std::optional<int> textToInteger(const QString &text)
{
    bool ok = false;
    const int value = numberLocale().toInt(text.trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> textToFloat(const QString &text)
{
    bool ok = false;
    const double value = numberLocale().toDouble(text.trimmed(), &ok);
    // The locale reads "nan" and "inf" too, which no column can store or sum.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<QDate> textToDate(const QString &text)
{
    const QLocale locale = QLocale::system();
    const QString trimmed = text.trimmed();
    // The locale's short format is tried before fullYearDateFormat, and the first valid date wins.
    for (const QString &format : {locale.dateFormat(QLocale::ShortFormat), fullYearDateFormat()}) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QDateTime> textToDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A text that is a date alone becomes midnight of that day.
    if (const std::optional<QDate> date = textToDate(trimmed))
        return QDateTime(*date, QTime(0, 0));
    // The date itself may hold blanks in some locales: try each blank as the border.
    for (qsizetype blank = trimmed.indexOf(u' '); blank >= 0; blank = trimmed.indexOf(u' ', blank + 1)) {
        // Each blank from the left is tried in turn, and the first split whose two halves both
        // read wins, so a date holding one blank is found at its second blank.
        const std::optional<QDate> date = textToDate(trimmed.left(blank));
        const QTime time = textToTime(trimmed.mid(blank + 1).trimmed());
        if (date && time.isValid())
            return QDateTime(*date, time);
    }
    return std::nullopt;
}

QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is geen geldig geheel getal").arg(text);
}

QString notAFloatMessage(const QString &text)
{
    return QStringLiteral("'%1' is geen geldig getal").arg(text);
}

QString notADateMessage(const QString &text)
{
    return QStringLiteral("'%1' is geen geldige datum").arg(text);
}

QString notADateTimeMessage(const QString &text)
{
    return QStringLiteral("'%1' is geen geldige datum en tijd").arg(text);
}

QString skippedTimeMessage(const QString &text)
{
    return QStringLiteral("'%1' bestaat niet: de klok sloeg dat uur over bij de overgang naar de zomertijd.").arg(text);
}

} // namespace tavisko
