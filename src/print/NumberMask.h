#pragma once

#include <QString>

namespace tavisko {

// A number through a report mask such as "#.##" or "###.##": rounded to as many
// decimals as the mask has after its point, all integer digits but no leading zero
// before the decimal separator, no trailing zeros after it, the system locale's
// decimal separator, and an empty text for a value that rounds to zero
// (1.25 -> "1,25", 0.5 -> ",5", 8 -> "8", 0 -> "" in nl_BE).
// Ties round half away from zero on the value as it reads in 15 significant digits,
// so 12.345 (stored as 12.34499...) prints "12,35" as a person reading it expects.
QString formatMask(double value, const QString &mask);

} // namespace tavisko
