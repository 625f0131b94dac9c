// The program's word to the service manager that runs it as the kiosk, on a notify
// socket the test listens on: READY=1 once the window is on the screen, then
// WATCHDOG=1 from the screen's thread at half the interval the service asks for, and
// none while that thread is kept from drawing.
#include "app/SystemdNotify.h"
#include "support/Modal.h"
#include "support/NotifySocket.h"

#include <QThread>
#include <QWidget>

#include <optional>
#include <unistd.h>

using namespace tavisko;
using namespace std::chrono_literals;

namespace {
// What systemd puts in the environment of a service with WatchdogSec=, for the
// object's lifetime.
class ServiceEnvironment {
public:
    ServiceEnvironment(const NotifySocket &socket, std::optional<QByteArray> watchdogUsec,
                       std::optional<QByteArray> watchdogPid = QByteArray::number(::getpid()))
    {
        qputenv("NOTIFY_SOCKET", socket.path().toLocal8Bit());
        for (const auto &[name, value] : {std::pair{"WATCHDOG_USEC", watchdogUsec}, {"WATCHDOG_PID", watchdogPid}}) {
            if (value)
                qputenv(name, *value);
        }
    }
    ~ServiceEnvironment()
    {
        for (const char *name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"})
            qunsetenv(name);
    }
};

// The moments at which the watchdog was pinged after READY=1, which must have come.
std::vector<NotifySocket::Clock::time_point> pingsAfterReady(const NotifySocket &manager)
{
    const auto ready = manager.arrivals("READY=1");
    EXPECT_EQ(ready.size(), 1u);
    const auto pings = manager.arrivals("WATCHDOG=1");
    for (const auto &ping : pings)
        EXPECT_TRUE(!ready.empty() && ping > ready.front()) << "a ping before READY=1";
    return pings;
}
}

TEST(SystemdNotify, ReadyOnceTheWindowIsOnTheScreenThenPingsAtHalfTheInterval)
{
    NotifySocket manager;
    const ServiceEnvironment service(manager, "600000");
    QWidget window;
    SystemdNotify notify;
    notify.readyWhenShown(window);
    QTest::qWait(400);
    EXPECT_TRUE(manager.messages().empty()) << "a word before the window shows";

    window.show();
    ASSERT_TRUE(waitFor([&] { return !manager.arrivals("READY=1").empty(); }, 5000));
    QTest::qWait(3000);
    const auto pings = pingsAfterReady(manager);
    // A ping each 300 ms: never as late as the 600 ms the service waits for one.
    EXPECT_GE(pings.size(), 8u);
    EXPECT_LE(pings.size(), 11u);
    auto previous = manager.arrivals("READY=1").front();
    for (const auto &ping : pings) {
        EXPECT_GT(ping - previous, 150ms);
        EXPECT_LT(ping - previous, 600ms);
        previous = ping;
    }
}

TEST(SystemdNotify, NoPingWhileTheScreensThreadIsBusy)
{
    NotifySocket manager;
    const ServiceEnvironment service(manager, "400000");
    QWidget window;
    SystemdNotify notify;
    window.show();
    notify.readyWhenShown(window);
    ASSERT_TRUE(waitFor([&] { return manager.arrivals("WATCHDOG=1").size() >= 2; }, 5000));

    // The screen's thread does not come back to its event loop for five intervals,
    // as a screen that hangs in a long computation or a lock.
    const auto busyFrom = NotifySocket::Clock::now();
    QThread::msleep(1000);
    const auto busyUntil = NotifySocket::Clock::now();
    QTest::qWait(600);

    int whileBusy = 0;
    int after = 0;
    for (const auto &ping : pingsAfterReady(manager)) {
        // A ping sent just before the thread went busy may arrive a moment later.
        whileBusy += ping > busyFrom + 20ms && ping < busyUntil;
        after += ping >= busyUntil;
    }
    EXPECT_EQ(whileBusy, 0);
    EXPECT_GE(after, 2) << "the pings come back with the screen";
}

// The kiosk's launcher hands the watchdog to the program by leaving WATCHDOG_PID out;
// a watchdog meant for another process of the service is not the program's to ping.
TEST(SystemdNotify, PingsOnlyAWatchdogMeantForThisProcess)
{
    const struct {
        const char *name;
        std::optional<QByteArray> usec;
        std::optional<QByteArray> pid;
        bool pings;
    } cases[] = {
        {"this process's", "300000", QByteArray::number(::getpid()), true},
        {"no process named", "300000", std::nullopt, true},
        {"another process's", "300000", QByteArray::number(::getppid()), false},
        {"no watchdog", std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        NotifySocket manager;
        const ServiceEnvironment service(manager, c.usec, c.pid);
        QWidget window;
        SystemdNotify notify;
        window.show();
        notify.readyWhenShown(window);
        EXPECT_TRUE(waitFor([&] { return !manager.arrivals("READY=1").empty(); }, 5000)) << c.name;
        QTest::qWait(600);
        EXPECT_EQ(!pingsAfterReady(manager).empty(), c.pings) << c.name;
    }
}
