#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tavisko {

// Typed text read back as a value, in the formats of the system's locale in which
// Format.h shows values, so that a shown value can be typed back as it is. Blanks
// before and after do not count. Nothing for a text that is no such value, also for an
// empty one: whether an empty text means "no value" is the caller's rule.

// Decimal digits with an optional sign; no thousands separators (a "." or "," typed
// in a whole number is more likely a decimal sign than a separator).
std::optional<int> textToInteger(const QString &text);

// The locale's decimal separator ("2,5" in nl_BE), an optional exponent ("1,5E20");
// a finite number only (no "nan", no "inf"); no thousands separators: numbers are
// shown without them, so a typed one is more likely the decimal point of another
// locale and must not be read as a separator.
std::optional<double> textToFloat(const QString &text);

// The locale's short date ("2/03/2026" in nl_BE) or fullYearDateFormat.
std::optional<QDate> textToDate(const QString &text);

// A date as textToDate reads it, alone for midnight (as formatDateTime shows
// midnight), or followed by a blank and the time of day in the locale's long time
// without the time zone, its short time, or ISO 8601 ("08:17:42", "08:17").
std::optional<QDateTime> textToDateTime(const QString &text);

// What a failed reading tells the user, the text quoted as it was typed.
QString notAnIntegerMessage(const QString &text); // "'x' is geen geldig geheel getal"
QString notAFloatMessage(const QString &text);    // "'x' is geen geldig getal"
QString notADateMessage(const QString &text);     // "'x' is geen geldige datum"
QString notADateTimeMessage(const QString &text); // "'x' is geen geldige datum en tijd"
// A wall-clock time that the change to summer time skips: no clock ever showed it.
QString skippedTimeMessage(const QString &text);

} // namespace tavisko
