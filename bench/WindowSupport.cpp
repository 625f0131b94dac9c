#include "WindowSupport.h"

#include "BenchSupport.h"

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

namespace {

// Before the application object exists: the offscreen platform unless a display is
// given, so that the benchmark runs on a machine without one; and the Belgian Dutch
// locale unless one is set, in which the program's users see its numbers and dates.
void offscreenUnlessDisplayed()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void belgianDutchUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "nl_BE.UTF-8");
}

} // namespace

int windowBenchMain(int argc, char *argv[], const std::function<int(const QStringList &args)> &work)
{
    offscreenUnlessDisplayed();
    belgianDutchUnlessSet();
    QApplication app(argc, argv);
    QTimer errorBoxes;
    QObject::connect(&errorBoxes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "the window showed a message: %s\n", qPrintable(box->text()));
            std::_Exit(1);
        }
    });
    errorBoxes.start(500);
    return reportFailures([&] { return work(app.arguments()); });
}

} // namespace tavisko::bench
