/*
 * Sends READY=1 once the watched window is first exposed, then WATCHDOG=1 pings from a timer.
 * readyWhenShown either sends at once or waits in an event filter for the first Expose event.
 */
#include "app/SystemdNotify.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <systemd/sd-daemon.h>

namespace tavisko {

SystemdNotify::SystemdNotify(QObject *parent) : QObject(parent)
{
    connect(&m_watchdog, &QTimer::timeout, this, [] { sd_notify(0, "WATCHDOG=1"); });
}

void SystemdNotify::readyWhenShown(QWidget &window)
{
    if (!qEnvironmentVariableIsSet("NOTIFY_SOCKET"))
        return;
    // winId() creates the native window so that windowHandle() is not null.
    window.winId();
    m_window = window.windowHandle();
    if (m_window->isExposed())
        ready();
    else
        m_window->installEventFilter(this);
}

bool SystemdNotify::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
        m_window->removeEventFilter(this);
        ready();
    }
    return QObject::eventFilter(watched, event);
}

void SystemdNotify::ready()
{
    sd_notify(0, "READY=1");
    // The watchdog is meant for this process when WATCHDOG_PID names it or is unset.
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0)
        return;
    using namespace std::chrono;
    // Half the interval in milliseconds, at least 1 ms: a watchdog of 3000000 usec gives a ping
    // every 1500 ms.
    m_watchdog.start(std::max(duration_cast<milliseconds>(microseconds(usec) / 2), milliseconds(1)));
}

} // namespace tavisko
