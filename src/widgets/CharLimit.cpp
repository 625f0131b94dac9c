/*
 * Trims input beyond m_maxChars code points, counted by countChars, and always accepts what
 * remains.
 */
#include "widgets/CharLimit.h"

#include "core/Text.h"

namespace tavisko {

CharLimit::CharLimit(int maxChars, QObject *parent) : QValidator(parent), m_maxChars(maxChars)
{}

QValidator::State CharLimit::validate(QString &input, int &pos) const
{
    qsizetype excess = countChars(input) - m_maxChars;
    if (excess <= 0)
        return Acceptable;
    // What was just put in ends at the cursor: drop its last characters.
    const qsizetype end = qBound(qsizetype(0), qsizetype(pos), input.size());
    qsizetype start = end;
    // Steps back one code point per excess character, taking a surrogate pair as one. For example,
    // with limit 3, "abcd" and the cursor at 4, "d" is removed.
    for (; excess > 0 && start > 0; --excess) {
        const bool pair = start >= 2 && input.at(start - 1).isLowSurrogate() && input.at(start - 2).isHighSurrogate();
        start -= pair ? 2 : 1;
    }
    input.remove(start, end - start);
    pos = int(start);
    // Excess left once the cursor reaches the start lies after it, so cutToChars trims the end.
    if (excess > 0)
        input = cutToChars(input, m_maxChars);
    return Acceptable;
}

} // namespace tavisko
