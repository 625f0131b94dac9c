#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

class QTimer;
class QWidget;

namespace tavisko::bench {

// Timing windows offscreen: a step ends when what it changed has been painted.

// Counts the paint events of one widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget);
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_count = 0;
};

// Handles events until the watched widget has been painted again. Without waiting
// for events: an update is a posted event, and a sleep would count as the window's.
void untilPainted(const PaintWatch &watch, const char *what);

// What a step left behind (rows fetched after the paint, deferred deletions), so
// that it does not land in the next step's time.
void drain();

// A failure inside a window shows the general error box, which offscreen would stop
// the bench for good: report it and give up instead.
void watchForErrorBoxes(QTimer &timer);

// The named control of a window; a missing one ends the bench.
template <typename T>
T *child(const QObject &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    if (!found)
        throw std::runtime_error("the window has no " + name.toStdString());
    return found;
}

} // namespace tavisko::bench
