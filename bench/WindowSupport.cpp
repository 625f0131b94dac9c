#include "WindowSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace tavisko::bench {

PaintWatch::PaintWatch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++m_count;
    return false;
}

void untilPainted(const PaintWatch &watch, const char *what)
{
    const int before = watch.count();
    const QDeadlineTimer deadline(10000);
    while (watch.count() == before) {
        if (deadline.hasExpired())
            throw std::runtime_error(std::string(what) + " was never painted");
        QApplication::processEvents();
    }
}

void drain()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void watchForErrorBoxes(QTimer &timer)
{
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "the window showed a message: %s\n", qPrintable(box->text()));
            std::_Exit(1);
        }
    });
    timer.start(500);
}

} // namespace tavisko::bench
