#include "support/CuttingProxy.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavisko {

namespace {

using Clock = std::chrono::steady_clock;
// How long a cut connection waits for the server's answer to the marked packet
// before it is closed all the same.
constexpr auto answerWait = std::chrono::seconds(2);

void closeSocket(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A non-blocking connection to the server's socket; -1 when the server is not there.
int connectToSocket(const QString &path)
{
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        closeSocket(fd);
        return -1;
    }
    return fd;
}

// Appends what `from` has ready to `into`; false when that side has closed or failed.
bool receive(int from, QByteArray &into)
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(from, buffer, sizeof buffer, 0);
        if (count > 0) {
            into.append(buffer, qsizetype(count));
            return true;
        }
        if (count == 0)
            return false;
        // EWOULDBLOCK is EAGAIN on Linux.
        if (errno != EINTR)
            return errno == EAGAIN;
    }
}

// Sends as much of `pending` as `to` takes now; false when that side has failed.
bool send(int to, QByteArray &pending)
{
    while (!pending.isEmpty()) {
        const ssize_t count = ::send(to, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0)
            pending.remove(0, qsizetype(count));
        else if (errno != EINTR)
            return errno == EAGAIN;
    }
    return true;
}

// One client's connection and the proxy's own to the server for it.
struct Link {
    int client = -1;
    int server = -1;
    // Bytes read from one side that the other has not taken yet.
    QByteArray toServer;
    QByteArray toClient;
    // The client's latest bytes, for a marker split between two reads.
    QByteArray recent;
    // Set once the marked packet is on its way: the server's answer is to be lost.
    std::optional<Clock::time_point> cutBy;
    bool done = false;

    Link(int clientSocket, int serverSocket) : client(clientSocket), server(serverSocket) {}
    ~Link()
    {
        closeSocket(client);
        closeSocket(server);
    }
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;
};

} // namespace

CuttingProxy::CuttingProxy(const QString &socketPath) : m_socketPath(socketPath)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        const int error = errno;
        closeSocket(m_listener);
        closeSocket(m_wake[0]);
        closeSocket(m_wake[1]);
        throw std::system_error(error, std::generic_category(), "The cutting proxy cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

CuttingProxy::~CuttingProxy()
{
    const char stop = 0;
    while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    closeSocket(m_listener);
    closeSocket(m_wake[0]);
    closeSocket(m_wake[1]);
}

ConnectionSettings CuttingProxy::through(const ConnectionSettings &server) const
{
    ConnectionSettings settings = server;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = m_port;
    settings.socket.clear();
    return settings;
}

void CuttingProxy::cutAfter(const QByteArray &marker)
{
    const std::lock_guard lock(m_mutex);
    m_marker = marker;
    m_cut = false;
}

bool CuttingProxy::takeCut(QByteArray &recent)
{
    const std::lock_guard lock(m_mutex);
    if (!m_marker.isEmpty() && recent.contains(m_marker)) {
        m_marker.clear();
        recent.clear();
        return true;
    }
    recent = recent.right(std::max<qsizetype>(0, m_marker.size() - 1));
    return false;
}

void CuttingProxy::run()
{
    std::vector<std::unique_ptr<Link>> links;
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        polled.push_back({m_wake[0], POLLIN, 0});
        polled.push_back({m_listener, POLLIN, 0});
        std::optional<Clock::time_point> firstCut;
        for (const auto &link : links) {
            // A side is read only when the other has taken everything before, so
            // that one that does not read holds the other back instead of filling
            // the proxy; a client whose packet is being cut is not read at all.
            short client = link->toClient.isEmpty() ? 0 : POLLOUT;
            short server = link->toServer.isEmpty() ? 0 : POLLOUT;
            if (link->toServer.isEmpty() && !link->cutBy)
                client |= POLLIN;
            if (link->toClient.isEmpty())
                server |= POLLIN;
            polled.push_back({link->client, client, 0});
            polled.push_back({link->server, server, 0});
            if (link->cutBy && (!firstCut || *link->cutBy < *firstCut))
                firstCut = link->cutBy;
        }
        int timeout = -1;
        if (firstCut) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*firstCut - Clock::now());
            timeout = int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        if (::poll(polled.data(), polled.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (polled[0].revents != 0)
            return;

        for (size_t i = 0; i < links.size(); ++i) {
            Link &link = *links[i];
            const short client = polled[2 + 2 * i].revents;
            const short server = polled[3 + 2 * i].revents;
            bool open = true;
            if (!link.cutBy && (client & (POLLIN | POLLHUP | POLLERR))) {
                QByteArray bytes;
                open = receive(link.client, bytes);
                link.toServer += bytes;
                link.recent += bytes;
                if (!bytes.isEmpty() && takeCut(link.recent))
                    link.cutBy = Clock::now() + answerWait;
            }
            if (server & (POLLIN | POLLHUP | POLLERR)) {
                QByteArray bytes;
                open = receive(link.server, bytes) && open;
                // Whatever the server says after the marked packet is its answer.
                if (link.cutBy && (!bytes.isEmpty() || !open))
                    link.done = true;
                else
                    link.toClient += bytes;
            }
            if (link.cutBy && Clock::now() >= *link.cutBy)
                link.done = true;
            if (link.cutBy && link.done) {
                // Known as cut before the client can see its connection go.
                m_cut = true;
                continue;
            }
            open = send(link.server, link.toServer) && open;
            open = send(link.client, link.toClient) && open;
            if (!open) {
                // One side has gone: the other gets what was still on its way, as
                // far as it takes it at once, and goes too.
                send(link.server, link.toServer);
                send(link.client, link.toClient);
                link.done = true;
            }
        }
        std::erase_if(links, [](const std::unique_ptr<Link> &link) { return link->done; });

        if (polled[1].revents & POLLIN) {
            for (;;) {
                int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (client < 0)
                    break;
                const int server = connectToSocket(m_socketPath);
                if (server < 0)
                    closeSocket(client);
                else
                    links.push_back(std::make_unique<Link>(client, server));
            }
        }
    }
}

} // namespace tavisko
