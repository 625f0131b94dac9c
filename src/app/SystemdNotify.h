#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

namespace tavisko {

// Tells the service manager that runs the program as a service (systemd's notify
// protocol, through libsystemd) how it is doing: READY=1 once the main window is on
// the screen, then WATCHDOG=1 at half the interval the service asks for
// (WATCHDOG_USEC). The pings come from a timer of the screen's own thread, so a
// screen that stops being drawn stops them, and the service manager restarts the
// program as it would a crashed one. Does nothing when no service manager listens
// (NOTIFY_SOCKET unset). Lives on the screen's thread; watches a window it does not
// own.
class SystemdNotify : public QObject {
    Q_OBJECT
public:
    explicit SystemdNotify(QObject *parent = nullptr);

    // Sends READY=1 as soon as `window` is first exposed on the screen, and from then
    // on the watchdog's pings.
    void readyWhenShown(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ready();

    QPointer<QWindow> m_window;
    QTimer m_watchdog;
};

} // namespace tavisko
