#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <stdexcept>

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

// The whole of a benchmark that drives windows: the offscreen platform and the
// Belgian Dutch locale unless set, its application, a general error box reported as
// a failure instead of waiting offscreen for good, and `work` (given the program's
// arguments) run under reportFailures. Returns the exit status.
int windowBenchMain(int argc, char *argv[], const std::function<int(const QStringList &args)> &work);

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
