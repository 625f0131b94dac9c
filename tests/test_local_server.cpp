// The local server's lifetime follows the Taviskos that use it. Each test brings up a
// server of its own in a fresh folder, since these tests stop it; two uses within
// one process stand for two Taviskos, as each opens its own lock file description.
#include "data/LocalServerUse.h"
#include "data/PrivateServer.h"
#include "data/ServerProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tavisko;

namespace {

class LocalServerTest : public ::testing::Test {
protected:
    // A failed check may leave the server running in a folder that is about to go.
    ~LocalServerTest() override { PrivateServer(folder()).kill(); }

    QString folder() const { return dir.path(); }
    bool answers() const { return PrivateServer(folder()).isAnswering(); }

    // Read while the server runs: an orderly shutdown removes the file.
    qint64 serverPid() const
    {
        QFile file(folder() + QStringLiteral("/mysqld.pid"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    static bool alive(qint64 pid) { return processAlive(pid); }

    QTemporaryDir dir;
};

TEST_F(LocalServerTest, RunsUntilTheLastUserEnds)
{
    std::optional<LocalServerUse> first(std::in_place, folder());
    std::optional<LocalServerUse> second(std::in_place, folder());
    ASSERT_TRUE(answers());
    const qint64 pid = serverPid();
    ASSERT_TRUE(alive(pid));

    first.reset();
    EXPECT_TRUE(answers());
    EXPECT_TRUE(alive(pid));

    second.reset();
    EXPECT_FALSE(answers());
    EXPECT_FALSE(alive(pid));
}

TEST_F(LocalServerTest, AKilledUserLeavesTheServerToTheNextUserToStop)
{
    // A plain fork rather than a death test: the server would inherit the pipe through
    // which the test framework waits for its child, and keep it waiting.
    const pid_t user = ::fork();
    if (user == 0) {
        try {
            LocalServerUse use(folder());
            ::kill(::getpid(), SIGKILL);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(user, &status, 0), user);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the user did not get as far as its server";
    ASSERT_TRUE(answers());
    const qint64 pid = serverPid();

    std::optional<LocalServerUse> next(std::in_place, folder());
    next.reset();
    EXPECT_FALSE(answers());
    EXPECT_FALSE(alive(pid));
}

TEST_F(LocalServerTest, ANewUserWaitsForTheLastToFinishStoppingAndStartsTheServerAnew)
{
    std::optional<LocalServerUse> last(std::in_place, folder());
    const qint64 stopped = serverPid();
    std::thread ending([&] { last.reset(); });
    // The server has stopped answering but is still going down.
    while (answers())
        QThread::msleep(5);

    // Without waiting, the newcomer would start a second server on the same data as
    // soon as the old one lets go of its files, before that one has quite gone.
    std::optional<LocalServerUse> newcomer(std::in_place, folder());
    EXPECT_FALSE(alive(stopped));
    ending.join();
    EXPECT_TRUE(answers());
    const qint64 started = serverPid();
    EXPECT_NE(started, stopped);
    EXPECT_TRUE(alive(started));

    newcomer.reset();
    EXPECT_FALSE(answers());
    EXPECT_FALSE(alive(started));
}

} // namespace
