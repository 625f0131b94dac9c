// Pure rules: worked time, day numbers, text rules, formats of the locale and typed
// text read back in them.
#include "core/BookingText.h"
#include "core/Convert.h"
#include "core/DayNumber.h"
#include "core/Format.h"
#include "core/Text.h"
#include "core/WorkedTime.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tavisko;

// Each case is seconds divided by 3600 and rounded to two decimals. 126 s is 3.5 hundredths and
// goes up to the even 4, and 162 s is 4.5 hundredths and goes down to the even 4, so both give
// 0.04. 1063 s is about 29.53 hundredths and gives 0.30.
TEST(WorkedTime, HoursFromSecondsRoundInExtendedPrecisionTiesToEven)
{
    // One row per case: the seconds passed to workedHours and the hours it must return.
    const struct {
        double seconds;
        double hours;
    } cases[] = {
        {18, 0.00},                               // 0.5 hundredth rounds to even 0
        {54, 0.02},                               // 1.5 rounds to 2
        {90, 0.02},                               // 2.5 rounds to 2
        {126, 0.04},  {162, 0.04},  {1062, 0.29}, // just below 29.5 in extended precision (double would give 0.30)
        {1063, 0.30}, {3600, 1.00}, {0, 0.00},    {17, 0.00},
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so 0.29 against 0.30 fails
    // plainly; the seconds are streamed to name the failing row.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(workedHours(c.seconds), c.hours) << c.seconds << " s";
}

// Differences between two day numbers come back as whole seconds, rounded to the nearest one.
TEST(WorkedTime, SecondsBetweenDayNumbersRoundToNearest)
{
    const QDate day(2026, 3, 2);
    // A day number is a fraction of a day, so one second is 1/86400 of it and milliseconds survive
    // only as a fraction of that.
    const double start = toDayNumber(QDateTime(day, QTime(8, 0, 0)));
    // 1062.6 s after the start rounds up to 1063.
    EXPECT_EQ(workedSeconds(start, toDayNumber(QDateTime(day, QTime(8, 17, 42, 600)))), 1063);
    // 1062.2 s rounds down to 1062.
    EXPECT_EQ(workedSeconds(start, toDayNumber(QDateTime(day, QTime(8, 17, 42, 200)))), 1062);
    EXPECT_EQ(workedSeconds(start, start), 0);
    // A stint over midnight counts across the day boundary.
    EXPECT_EQ(workedSeconds(toDayNumber(QDateTime(day, QTime(23, 30))), toDayNumber(QDateTime(day.addDays(1), QTime(0, 30)))),
              3600);
}

// Day 0 is 30 December 1899 at midnight, and the fraction is the time of day.
TEST(DayNumber, CountsDaysFromTheEndOf1899)
{
    EXPECT_DOUBLE_EQ(toDayNumber(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after day 0, and noon adds half a day: 2.5.
    EXPECT_DOUBLE_EQ(toDayNumber(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(fromDayNumber(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    const QDateTime t(QDate(2026, 12, 11), QTime(17, 58, 34, 250));
    // The round trip keeps the 250 milliseconds.
    EXPECT_EQ(fromDayNumber(toDayNumber(t)), t);
    // toWholeSecond drops the 900 ms instead of rounding up to 08:15:43.
    EXPECT_EQ(toWholeSecond(QDateTime(QDate(2026, 1, 5), QTime(8, 15, 42, 900))), QDateTime(QDate(2026, 1, 5), QTime(8, 15, 42)));
}

// Taken together, the cases show space, dot, dash, comma, underscore and apostrophe removed, while
// every other character, such as &, / and accented letters, stays in place.
TEST(Text, DelTekensRemovesTheSixSeparatorsOnly)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Jan's Garage - N.V.", "JansGarageNV"}, {"A_B,C", "ABC"}, {"Ölçü 5/3", "Ölçü5/3"}, {" .-,_'", ""}, {"", ""},
        {"Van Acker & Zonen", "VanAcker&Zonen"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DelTekens(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// cutToChars and countChars count Unicode code points, not QString's UTF-16 units.
TEST(Text, CutToCharsCountsCodePoints)
{
    EXPECT_EQ(cutToChars(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(cutToChars(QStringLiteral("abc"), 4), QStringLiteral("abc"));
    EXPECT_EQ(cutToChars(QStringLiteral("Zoë Dubois"), 3), QStringLiteral("Zoë"));
    // An emoji is one character to the server though two UTF-16 units here.
    const QString emoji = QString::fromUtf8("a\U0001F600b");
    // Cutting at two keeps the emoji's surrogate pair whole instead of splitting it.
    EXPECT_EQ(cutToChars(emoji, 2), QString::fromUtf8("a\U0001F600"));
    EXPECT_EQ(cutToChars(emoji, 1), QStringLiteral("a"));
    EXPECT_EQ(countChars(emoji), 3);
    EXPECT_EQ(countChars(QStringLiteral("Zoë")), 3);
    EXPECT_EQ(countChars(emoji.left(2)), 2); // half a pair is a character of its own
}

// bookingText splits the list at \n, \r\n or \r, drops an empty piece after the last break and
// joins the lines with commas. A line holding a space, comma, tab or quote is put in quotes, with
// each inner quote doubled. A list of one empty line gives "" rather than nothing, which keeps it
// apart from the empty list, while empty lines among others stay bare.
TEST(BookingText, QuotesLinesWithSpacesCommasAndQuotes)
{
    const struct {
        const char *list;
        const char *booking;
    } cases[] = {
        // what the article search holds: one empty line, then the added lines
        {"\n", "\"\""},
        {"\n2;AB-100;Rubber ring\n1;X7;Bolt\n", ",\"2;AB-100;Rubber ring\",1;X7;Bolt"},
        {"\n1;X7;Bolt\n1;X7;Bolt\n", ",1;X7;Bolt,1;X7;Bolt"},
        {"\n1;K1;Kabel,rood\n", ",\"1;K1;Kabel,rood\""},
        {"\n1;K1;Kabel, rood\n", ",\"1;K1;Kabel, rood\""},
        {"\n1;K2;Slang 3/4\" \"extra\"\n", ",\"1;K2;Slang 3/4\"\" \"\"extra\"\"\""},
        {"\n;X7;Bolt\n", ",;X7;Bolt"},
        {"\ntwee;X7;Bolt\n", ",twee;X7;Bolt"},
        {"\n1;X7;Tab\there\n", ",\"1;X7;Tab\there\""},
        // no lines at all
        {"", ""},
        // a last line without a line break still counts, an empty piece after the
        // last break does not
        {"\n1;X7;Bolt", ",1;X7;Bolt"},
        {"1;X7;Bolt", "1;X7;Bolt"},
        {"\n\n", ","},
        {"\n\n1;X7;Bolt\n", ",,1;X7;Bolt"},
        {"a\r\nb\rc\n", "a,b,c"},
        {"\r\n", "\"\""},
        {"\"", "\"\"\"\""},
        {"Ölçü;É", "Ölçü;É"},
    };
    // The list is streamed so a failing row shows its input.
    for (const auto &c : cases)
        EXPECT_EQ(bookingText(QString::fromUtf8(c.list)), QString::fromUtf8(c.booking)) << c.list;
}

// The tests run under nl_BE: d/MM/yyyy, HH:mm:ss, decimal comma.
TEST(Format, DateTimeIsShortDateAndLongTimeWithoutTimeAtMidnight)
{
    // Midnight exactly shows the date alone, and one second later brings the time back. An invalid
    // value or day number 0 shows nothing, while 0.5 is noon of day 0 and shows in full.
    const QDate day(2026, 3, 2);
    const struct {
        QDateTime value;
        const char *text;
    } cases[] = {
        {QDateTime(day, QTime(8, 17, 42)), "2/03/2026 08:17:42"},
        {QDateTime(day, QTime(0, 0)), "2/03/2026"},
        {QDateTime(day, QTime(0, 0, 1)), "2/03/2026 00:00:01"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "31/12/2026 23:59:59"},
        {QDateTime(), ""},
        {fromDayNumber(0.0), ""}, // how an empty date column reads
        {fromDayNumber(0.5), "30/12/1899 12:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDateTime(c.value), QString::fromUtf8(c.text)) << c.text;
    // The long date spells out weekday and month in Dutch and drops the leading zero of the day.
    EXPECT_EQ(formatLongDate(day), QStringLiteral("maandag 2 maart 2026"));
    EXPECT_EQ(formatLongTime(QTime(8, 5, 9)), QStringLiteral("08:05:09"));
    // These are the two formats the locale reports, which the correction dialog's pickers also
    // use.
    EXPECT_EQ(longTimeFormat(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(fullYearDateFormat(), QStringLiteral("d/MM/yyyy"));
}

// Numbers print with at most fifteen significant digits, trailing zeros dropped, a comma for the
// decimal point and E for the exponent. 0.1 + 0.2 is 0.30000000000000004, which fifteen digits
// print as 0,3, and 2/3 ends on a rounded 7.
TEST(Format, NumberIsShortestWithFifteenDigitsAndDecimalComma)
{
    // -0.0 prints without its sign. 123456789012345 has fifteen digits and stays plain, while 1e15
    // needs sixteen and switches to 1E15. 0.0001 stays plain and 0.00001 becomes 1E-5.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1063, "1063"},
        {0.3, "0,3"},
        {0.1 + 0.2, "0,3"},
        {-2.75, "-2,75"},
        {1234567.25, "1234567,25"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1,5E20"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {-1.25e-7, "-1,25E-7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatNumber(c.value), QString::fromUtf8(c.text)) << c.text;
}

namespace {
// Turns an empty optional into an invalid QVariant, the same as none below, and a filled one into
// a QVariant holding its value, so every reader's result compares against one table.
template <typename T>
QVariant variant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
}

TEST(Convert, ReadsTypedTextInTheLocalesFormats)
{
    enum Kind { Integer, Float, Date, DateTime };
    // Sends each case to the reader of its kind.
    const auto read = [](Kind kind, const QString &text) {
        switch (kind) {
        case Integer:
            return variant(textToInteger(text));
        case Float:
            return variant(textToFloat(text));
        case Date:
            return variant(textToDate(text));
        case DateTime:
            return variant(textToDateTime(text));
        }
        // Reached only for a value outside the four kinds; it keeps every path of the lambda
        // returning a QVariant.
        return QVariant();
    };
    const QDate day(2026, 3, 2);
    const QVariant none; // no value of that kind
    // Integers accept surrounding spaces and a plus sign and stop at 2147483647, the largest
    // 32-bit int. Floats need the comma and refuse NaN, the infinities and 1E400, which is beyond
    // a double. Dates refuse 31 February and the year-first order.
    const struct {
        Kind kind;
        const char *text;
        QVariant value;
    } cases[] = {
        {Integer, "205", 205},
        {Integer, " -7 ", -7},
        {Integer, "+5", 5},
        {Integer, "2147483647", 2147483647},
        {Integer, "2147483648", none},
        {Integer, "12x", none},
        {Integer, "2,5", none},
        {Integer, "1.000", none}, // no thousands separator
        {Integer, "drie", none},
        {Integer, " ", none},
        {Integer, "", none},
        {Float, "30,5", 30.5},
        {Float, "-0,25", -0.25},
        {Float, "7", 7.0},
        {Float, "1,5E20", 1.5e20},
        {Float, "30.5", none},    // another locale's decimal point
        {Float, "1.000,5", none}, // no thousands separator
        {Float, "x", none},
        {Float, "", none},
        {Float, " ", none},
        // no column can store these, and a sum or a price with them is no number
        {Float, "nan", none},
        {Float, "NaN", none},
        {Float, "inf", none},
        {Float, "-inf", none},
        {Float, "+Inf", none},
        {Float, "infinity", none},
        {Float, "1E400", none},
        {Date, "2/03/2026", day},
        {Date, " 31/12/2026 ", QDate(2026, 12, 31)},
        {Date, "31/02/2026", none},
        {Date, "2026-03-02", none},
        {Date, "2/03/2026 08:17:42", none},
        {Date, "", none},
        // as the screens show it (formatDateTime) and as the correction's dialog writes it
        {DateTime, "2/03/2026 08:17:42", QDateTime(day, QTime(8, 17, 42))},
        {DateTime, "12/11/2026 07:08:09", QDateTime(QDate(2026, 11, 12), QTime(7, 8, 9))},
        {DateTime, "2/03/2026", QDateTime(day, QTime(0, 0))},
        {DateTime, " 2/03/2026  08:17 ", QDateTime(day, QTime(8, 17))},
        {DateTime, "2/03/2026 08:17:42.250", QDateTime(day, QTime(8, 17, 42, 250))},
        {DateTime, "31/02/2026 10:00:00", none},
        {DateTime, "2/03/2026 25:00:00", none},
        {DateTime, "2/03/2026 x", none},
        {DateTime, "25:00", none},
        {DateTime, "gisteren", none},
        {DateTime, "", none},
    };
    // The kind is streamed as its enumerator's number.
    for (const auto &c : cases)
        EXPECT_EQ(read(c.kind, QString::fromUtf8(c.text)), c.value) << c.kind << " '" << c.text << "'";

    // What is shown reads back as the value shown.
    for (const QDateTime &value : {QDateTime(day, QTime(8, 17, 42)), QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(0, 0, 1))})
        EXPECT_EQ(textToDateTime(formatDateTime(value)), value) << formatDateTime(value).toStdString();
    // formatNumber's fifteen digits are enough for these values to read back equal, 1e-5 through
    // its E form.
    for (const double value : {0.3, -2.75, 1234567.25, 1.5e20, 1e-5})
        EXPECT_EQ(textToFloat(formatNumber(value)), value) << formatNumber(value).toStdString();
}

// Each message quotes the text exactly as typed, leading space included.
TEST(Convert, MessagesQuoteTheTextAsTyped)
{
    const QString typed = QStringLiteral(" 12x");
    EXPECT_EQ(notAnIntegerMessage(typed), QStringLiteral("' 12x' is geen geldig geheel getal"));
    EXPECT_EQ(notAFloatMessage(typed), QStringLiteral("' 12x' is geen geldig getal"));
    EXPECT_EQ(notADateMessage(typed), QStringLiteral("' 12x' is geen geldige datum"));
    EXPECT_EQ(notADateTimeMessage(typed), QStringLiteral("' 12x' is geen geldige datum en tijd"));
}
