#pragma once

#include <QDateTime>

namespace tavisko {

// Date-times as day numbers: whole days since 30 December 1899 with the time of day
// as the fraction (a day is 1.0). The stored values and the worked-time arithmetic
// use this form. Stored date-times are the wall clock's: the offset from UTC that
// tells which of the autumn night's two 02:30 was meant, and how long a stint over a
// change of summer time really lasted, is kept beside them (see clockOffset).
double toDayNumber(const QDateTime &dateTime);
QDateTime fromDayNumber(double dayNumber);

// The same instant with its fraction of a second dropped, as the database stores it.
QDateTime toWholeSecond(const QDateTime &dateTime);

// Whether a date-time holds a date and a time of day. A wall-clock time that the
// system's time zone skips (the hour summer time leaves out in spring) holds both,
// though Qt calls it invalid: such a value, stored by another tool or by a terminal
// whose clock runs in UTC, is shown and counted as it stands.
bool holdsDateTime(const QDateTime &dateTime);
// Whether two date-times show the same date and time on the wall clock, whatever
// offset Qt guessed for either (it may guess differently for the autumn night's
// repeated hour from one reading to the next).
bool sameWallClock(const QDateTime &a, const QDateTime &b);
// Whether the system's time zone skips this wall-clock time: no clock on the wall
// ever showed it.
bool skippedByClock(const QDateTime &dateTime);
// Seconds east of UTC of a clock reading (QDateTime::currentDateTime() or any
// date-time made from an instant), which knows which offset its zone had.
int clockOffset(const QDateTime &reading);
// Seconds east of UTC that the system's time zone gives a stored wall-clock time,
// which carries no offset of its own. A time the zone skips counts with the offset
// before the skip, as a clock that had not moved on would show it; of the autumn
// night's hour that comes twice, the second (standard time) is taken.
int wallClockOffset(const QDateTime &wallClock);
// The offset a stored wall-clock time was kept with, or, where none was kept (a
// null `kept`), the zone's by wallClockOffset.
int storedOffset(const QVariant &kept, const QDateTime &wallClock);

} // namespace tavisko
