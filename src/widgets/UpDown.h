#pragma once

#include <QWidget>

class QToolButton;

namespace tavisko {

// Up and down arrows beside a number box, one above the other, repeating while held.
// They only say which way they were clicked: the window beside them decides what
// the number becomes and what is stored. Object names are the given name plus "Up"
// and "Down".
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(const QString &name, QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    // +1 for the up arrow, -1 for the down arrow.
    void clicked(int step);

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace tavisko
