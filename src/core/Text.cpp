/*
 * Text helpers that work on QString's UTF-16 units: one drops a fixed set of punctuation, two
 * count and cut by code points so that a surrogate pair is one character, and one capitalises only
 * ASCII letters.
 */
#include "core/Text.h"

namespace tavisko {

QString DelTekens(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u' ':
        case u'.':
        case u'-':
        case u',':
        case u'_':
        case u'\'':
            break;
        default:
            result.append(c);
        }
    }
    return result;
}

qsizetype countChars(QStringView text)
{
    qsizetype count = text.size();
    // Each low surrogate right after a high one takes back one unit: "a😀" has three units and
    // counts two.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            --count;
    }
    return count;
}

QString cutToChars(const QString &text, int maxChars)
{
    // A text with no more UTF-16 units than maxChars cannot have more code points either.
    if (text.size() <= maxChars)
        return text;
    qsizetype pos = 0;
    for (int n = 0; n < maxChars && pos < text.size(); ++n)
        pos += (text.at(pos).isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
    return text.left(pos);
}

QString upperCaseAZ(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return result;
}

} // namespace tavisko
