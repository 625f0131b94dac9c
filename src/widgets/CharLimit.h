#pragma once

#include <QValidator>

namespace tavisko {

// Holds a line edit to at most a number of characters (Unicode code points, as the
// server counts a column's size). A line edit's own maximum length counts UTF-16
// units: it takes half as many emoji as the column holds, and at the limit cuts one in
// two, whose lone half the server stores as '?'. What is typed or pasted beyond the
// limit is dropped from the end of what was put in, as that maximum does, never half a
// character; a text set by the program is cut at its end. Owned by its parent.
class CharLimit : public QValidator {
    Q_OBJECT
public:
    CharLimit(int maxChars, QObject *parent);

    State validate(QString &input, int &pos) const override;

private:
    int m_maxChars;
};

} // namespace tavisko
