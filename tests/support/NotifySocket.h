#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavisko {

// A service manager's notify socket of the test's own: a unix datagram socket in a
// temporary folder that keeps every message sent to it with the moment it arrived.
// It receives on a thread of its own, so that it hears the program also while the
// test's own thread is kept busy.
class NotifySocket {
public:
    using Clock = std::chrono::steady_clock;
    struct Message {
        QByteArray text;
        Clock::time_point at;
    };

    NotifySocket() : m_path(m_dir.filePath(QStringLiteral("notify")))
    {
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = m_path.toLocal8Bit();
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << std::strerror(errno);
        // The receiving thread looks at its stop flag at least this often.
        const timeval wake{0, 50000};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
        m_receiver = std::thread([this] { receive(); });
    }
    ~NotifySocket()
    {
        m_stop = true;
        m_receiver.join();
        ::close(m_socket);
    }
    NotifySocket(const NotifySocket &) = delete;
    NotifySocket &operator=(const NotifySocket &) = delete;

    // For NOTIFY_SOCKET.
    const QString &path() const { return m_path; }

    std::vector<Message> messages() const
    {
        const std::lock_guard lock(m_mutex);
        return m_messages;
    }
    // The moments at which `text` arrived as a whole message.
    std::vector<Clock::time_point> arrivals(const QByteArray &text) const
    {
        std::vector<Clock::time_point> at;
        for (const Message &message : messages()) {
            if (message.text == text)
                at.push_back(message.at);
        }
        return at;
    }

private:
    void receive()
    {
        char buffer[4096];
        while (!m_stop) {
            const ssize_t length = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (length < 0)
                continue;
            const std::lock_guard lock(m_mutex);
            m_messages.push_back({QByteArray(buffer, length), Clock::now()});
        }
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_socket = -1;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::thread m_receiver;
};

} // namespace tavisko
