#include "core/DayNumber.h"

#include <QTimeZone>

#include <cmath>

namespace tavisko {

namespace {
const qint64 epochJulianDay = QDate(1899, 12, 30).toJulianDay();
constexpr double msecsPerDay = 86400000.0;
}

double toDayNumber(const QDateTime &dateTime)
{
    if (!holdsDateTime(dateTime))
        return 0.0;
    const double days = double(dateTime.date().toJulianDay() - epochJulianDay);
    return days + dateTime.time().msecsSinceStartOfDay() / msecsPerDay;
}

QDateTime fromDayNumber(double dayNumber)
{
    double whole = std::floor(dayNumber);
    qint64 msecs = std::llround((dayNumber - whole) * msecsPerDay);
    if (msecs >= qint64(msecsPerDay)) {
        whole += 1.0;
        msecs -= qint64(msecsPerDay);
    }
    return QDateTime(QDate::fromJulianDay(epochJulianDay + qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QDateTime toWholeSecond(const QDateTime &dateTime)
{
    if (!holdsDateTime(dateTime))
        return dateTime;
    const QTime t = dateTime.time();
    return QDateTime(dateTime.date(), QTime(t.hour(), t.minute(), t.second()));
}

bool holdsDateTime(const QDateTime &dateTime)
{
    return dateTime.date().isValid() && dateTime.time().isValid();
}

bool sameWallClock(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date() && a.time() == b.time();
}

bool skippedByClock(const QDateTime &dateTime)
{
    return holdsDateTime(dateTime) && !dateTime.isValid();
}

int clockOffset(const QDateTime &reading)
{
    return reading.isValid() ? reading.offsetFromUtc() : wallClockOffset(reading);
}

int wallClockOffset(const QDateTime &wallClock)
{
    // The offset that maps the wall-clock time onto an instant at which the zone has
    // that very offset; standard time is tried first, then the offsets of the days
    // before and after, which are the two sides of any change that night. Qt's own
    // reading of a local time in the repeated hour depends on what the C library
    // computed before, so it is not asked.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime asUtc(wallClock.date(), wallClock.time(), Qt::UTC);
    const int before = zone.offsetFromUtc(asUtc.addDays(-1));
    for (const int offset : {zone.standardTimeOffset(asUtc), before, zone.offsetFromUtc(asUtc.addDays(1))}) {
        if (zone.offsetFromUtc(asUtc.addSecs(-offset)) == offset)
            return offset;
    }
    return before;
}

int storedOffset(const QVariant &kept, const QDateTime &wallClock)
{
    return kept.isNull() ? wallClockOffset(wallClock) : kept.toInt();
}

} // namespace tavisko
