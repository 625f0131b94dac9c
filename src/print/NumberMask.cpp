/*
 * Rounds a double in decimal rather than binary. It writes the value in 15 significant digits,
 * lines the digits up so that the first integerDigits of them are the integer part, cuts them
 * after the mask's decimals (rounding half up, with incrementDigits carrying), then trims zeros
 * and adds the locale's sign and separator.
 */
#include "print/NumberMask.h"

#include <QLocale>

#include <cmath>

namespace tavisko {

namespace {

// Adds one to a text of decimal digits; true when a carry ran off the front.
bool incrementDigits(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = u'0';
    }
    // Every digit was a nine and is now zero, so "99" becomes "100"; the caller then counts one
    // more integer digit.
    digits.prepend(u'1');
    return true;
}

} // namespace

QString formatMask(double value, const QString &mask)
{
    if (!std::isfinite(value) || value == 0.0)
        return {};
    const qsizetype point = mask.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : mask.size() - point - 1;

    // The value in 15 significant digits ("1.23450000000000e+01"), then rounded in
    // decimal: the binary value's own digits would round 12.345 down.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    // Exponent plus one is the count of integer digits: 12.345 gives 2, and 0.004 gives -2, which
    // pads "00" in front.
    qsizetype integerDigits = scientific.mid(e + 1).toInt() + 1;
    if (integerDigits <= 0) {
        digits.prepend(QString(-integerDigits, u'0'));
        integerDigits = 0;
    } else if (integerDigits > digits.size()) {
        digits.append(QString(integerDigits - digits.size(), u'0'));
    }
    const qsizetype keep = integerDigits + decimals;
    if (keep < digits.size()) {
        // Example: 9.996 with "#.##" keeps "999", sees '6', and the carry makes "1000" with 2
        // integer digits, printing "10".
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        if (up && incrementDigits(digits))
            ++integerDigits;
    }
    QString whole = digits.left(integerDigits);
    QString fraction = digits.mid(integerDigits);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty())
        return {};
    QString text = value < 0 ? QString(QLocale::system().negativeSign()) : QString();
    text += whole;
    if (!fraction.isEmpty())
        text += QLocale::system().decimalPoint() + fraction;
    return text;
}

} // namespace tavisko
