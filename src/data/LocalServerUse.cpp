#include "data/LocalServerUse.h"

#include "db/DbError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavisko {

namespace {
int lockFile(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}
}

LocalServerUse::LocalServerUse(const QString &folder) : m_server(folder)
{
    QDir().mkpath(m_server.folder());
    const QString path = m_server.folder() + QStringLiteral("/users.lock");
    // Close-on-exec: the server we start would otherwise inherit the descriptor, and
    // with it our lock, and keep itself alive after this program has gone.
    m_lockFile = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFile < 0)
        throw DbError(QStringLiteral("Kan %1 niet openen: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    try {
        if (lockFile(m_lockFile, LOCK_SH) != 0)
            throw DbError(QStringLiteral("Kan %1 niet vergrendelen: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        m_server.start();
    } catch (...) {
        ::close(m_lockFile);
        throw;
    }
}

LocalServerUse::~LocalServerUse()
{
    // Let go first and then ask for the whole file, rather than converting the shared
    // lock in place: where a failed conversion keeps the shared lock, two users that
    // end at once each see the other's and both leave the server running. This way
    // the later of the two finds itself alone.
    lockFile(m_lockFile, LOCK_UN);
    if (lockFile(m_lockFile, LOCK_EX | LOCK_NB) == 0)
        m_server.stop();
    ::close(m_lockFile);
}

} // namespace tavisko
