#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavisko {

// A CUPS print server of the test's own with CUPS-PDF queues of a printer's one
// resolution each, a label printer's 203 dpi and an office printer's 300: what is
// printed on a queue lands as a PDF file in a folder of the test. The server runs as a
// child process on a unix socket in a temporary folder, with its configuration, spool,
// cache, state and logs in that folder; Qt's print support and the CUPS tools of this
// process reach it through CUPS_SERVER while the object lives. The object stops the
// server and removes all it made, the queues' CUPS-PDF configurations in /etc/cups
// included (CUPS-PDF reads them there only), also when the test fails.
//
// Needs root: CUPS runs the CUPS-PDF backend as root only, and only root may write
// the configuration into /etc/cups.
class PrintSystem {
public:
    // Why this process cannot have a print system of its own, or empty.
    static QString unavailableReason()
    {
        if (geteuid() != 0)
            return QStringLiteral("a private CUPS server with a CUPS-PDF queue needs root (CUPS runs the cups-pdf backend "
                                  "as root only, and the queue's configuration lives in /etc/cups)");
        return {};
    }

    // The resolutions of the queues, in dots per inch.
    static constexpr int resolutions[] = {203, 300};

    PrintSystem()
        : m_dir(QDir::temp().filePath(QStringLiteral("tavisko-cups-XXXXXX"))), m_oldServer(qgetenv("CUPS_SERVER")),
          m_hadServer(qEnvironmentVariableIsSet("CUPS_SERVER"))
    {}

    ~PrintSystem()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished(5000);
            }
        }
        for (int dpi : std::as_const(m_wroteQueueConfig))
            QFile::remove(queueConfig(dpi));
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_oldServer);
        else
            qunsetenv("CUPS_SERVER");
    }

    PrintSystem(const PrintSystem &) = delete;
    PrintSystem &operator=(const PrintSystem &) = delete;

    // Starts the server, waits until it takes connections, adds the queues and points
    // this process at the server. A failure says why, with the server's log.
    ::testing::AssertionResult start(int milliseconds = 10000)
    {
        if (!m_dir.isValid())
            return ::testing::AssertionFailure() << "no temporary folder: " << m_dir.errorString().toStdString();
        if (QFile::encodeName(socket()).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
            return ::testing::AssertionFailure() << "the socket's path is too long for a unix socket: " << socket().toStdString();
        // The filters run as the server's user lp and must reach the spool and the
        // queue's driver through this folder; listing it is not needed.
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        for (const char *folder : {"etc", "log", "out"})
            QDir(m_dir.path()).mkdir(QString::fromLatin1(folder));

        const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        QFile driver(ppd);
        if (!driver.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure()
                << "no CUPS-PDF driver: " << ppd.toStdString() << ": " << driver.errorString().toStdString();
        // The CUPS-PDF driver leaves copies to the printer (a copy count in the
        // PostScript), which Ghostscript's PDF writer ignores; like a printer without a
        // copy counter, the queue has the filters repeat the pages instead.
        QByteArray driverText = driver.readAll();
        driverText.replace("*ModelName:", "*cupsManualCopies: True\n*ModelName:");
        // Each queue a printer's one resolution instead of the PDF driver's choice of
        // five: the program has to print on the dots the device has.
        QList<QByteArray> lines = driverText.split('\n');
        lines.removeIf(
            [](const QByteArray &line) { return line.startsWith("*Resolution ") || line.startsWith("*DefaultResolution:"); });
        const qsizetype options = lines.indexOf("*OrderDependency: 100 AnySetup *Resolution");
        if (options < 0)
            return ::testing::AssertionFailure() << "the CUPS-PDF driver has no resolution option";
        for (int dpi : resolutions) {
            QList<QByteArray> own = lines;
            own.insert(options + 1, QStringLiteral("*DefaultResolution: %1dpi").arg(dpi).toLatin1());
            own.insert(options + 2,
                       QStringLiteral("*Resolution %1dpi/%1 DPI: \"<</HWResolution[%1 %1]>>setpagedevice\"").arg(dpi).toLatin1());
            if (!writeFile(driverFile(dpi), own.join('\n')))
                return ::testing::AssertionFailure() << "cannot write " << driverFile(dpi).toStdString();
        }

        const QByteArray cupsd = QStringLiteral("LogLevel info\n"
                                                "Listen %1\n"
                                                "Browsing No\n"
                                                "WebInterface No\n"
                                                // A failing job ends at once instead of stopping the queue.
                                                "ErrorPolicy abort-job\n"
                                                // Local clients only; the administrator is root, known
                                                // by the socket's peer credentials.
                                                "<Location />\n"
                                                "  Order allow,deny\n"
                                                "  Allow localhost\n"
                                                "</Location>\n")
                                     .arg(socket())
                                     .toUtf8();
        const QByteArray files = QStringLiteral("ServerRoot %1\n"
                                                "RequestRoot %2\n"
                                                "CacheDir %3\n"
                                                "StateDir %4\n"
                                                "ErrorLog %5/error_log\n"
                                                "AccessLog %5/access_log\n"
                                                "PageLog %5/page_log\n"
                                                "Printcap %6\n")
                                     .arg(path("etc"), path("spool"), path("cache"), path("state"), path("log"), path("printcap"))
                                     .toUtf8();
        const QByteArray queueSettings = QStringLiteral("Out %1\n"
                                                        "Spool %2/spool\n"
                                                        "GSTmp %2\n"
                                                        "Log %3\n")
                                             .arg(outputFolder(), path("cups-pdf"), path("log"))
                                             .toUtf8();
        if (!writeFile(path("etc/cupsd.conf"), cupsd) || !writeFile(path("etc/cups-files.conf"), files))
            return ::testing::AssertionFailure() << "cannot write the server's configuration in " << path("etc").toStdString();
        if (!QDir().mkpath(path("cups-pdf")))
            return ::testing::AssertionFailure() << "cannot make " << path("cups-pdf").toStdString();
        removeStaleQueueConfigs();
        for (int dpi : resolutions) {
            if (!writeFile(queueConfig(dpi), queueSettings))
                return ::testing::AssertionFailure() << "cannot write " << queueConfig(dpi).toStdString();
            m_wroteQueueConfig.append(dpi);
        }

        // A test that dies takes its server along.
        m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(tool(QStringLiteral("cupsd")),
                      {QStringLiteral("-f"), QStringLiteral("-c"), path("etc/cupsd.conf"), QStringLiteral("-s"),
                       path("etc/cups-files.conf")});
        if (!m_cupsd.waitForStarted())
            return ::testing::AssertionFailure() << "cupsd does not start: " << m_cupsd.errorString().toStdString();

        const QDeadlineTimer deadline(milliseconds);
        while (!answers(socket())) {
            if (m_cupsd.state() == QProcess::NotRunning || deadline.hasExpired())
                return ::testing::AssertionFailure() << "cupsd does not answer on " << socket().toStdString() << "\n"
                                                     << serverLog();
            QThread::msleep(10);
        }

        // Ghostscript, the default renderer to PostScript, turns the fonts Qt embeds
        // into bitmap glyphs without their letters; Cairo keeps the text readable.
        for (int dpi : resolutions) {
            QProcess lpadmin;
            lpadmin.setProcessChannelMode(QProcess::MergedChannels);
            lpadmin.start(tool(QStringLiteral("lpadmin")),
                          {QStringLiteral("-h"), socket(), QStringLiteral("-p"), queue(dpi), QStringLiteral("-E"),
                           QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + queue(dpi), QStringLiteral("-P"), driverFile(dpi),
                           QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")});
            if (!lpadmin.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1000))) || lpadmin.exitCode() != 0)
                return ::testing::AssertionFailure() << "lpadmin cannot add the queue " << queue(dpi).toStdString() << ": "
                                                     << lpadmin.readAll().toStdString() << "\n"
                                                     << serverLog();
        }

        qputenv("CUPS_SERVER", socket().toLocal8Bit());
        return ::testing::AssertionSuccess();
    }

    // The name of the queue of that resolution; CUPS-PDF reads the configuration of
    // the same name. The queues print into the one output folder.
    static QString queue(int dpi)
    {
        return QStringLiteral("tavisko-pdf-%1-%2dpi").arg(QCoreApplication::applicationPid()).arg(dpi);
    }
    QString socket() const { return path("cups.sock"); }
    QString outputFolder() const { return path("out"); }

    // Waits until the server has finished `jobs` jobs and returns the PDF files on
    // the queue's output folder. A job that fails, a server that ends and a job not
    // finished in time are test failures with the server's log.
    // Removes what earlier jobs left in the queue's output, so that the next wait
    // counts only the jobs printed after it.
    void clearOutput()
    {
        for (const QString &file : QDir(outputFolder()).entryList(QDir::Files))
            QFile::remove(QDir(outputFolder()).filePath(file));
        m_completedBefore = int(readFile(path("log/error_log")).count("] Job completed."));
    }

    QStringList waitForPrintedFiles(int jobs, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        for (;;) {
            const QByteArray log = readFile(path("log/error_log"));
            if (log.startsWith("E ") || log.contains("\nE ")) {
                ADD_FAILURE() << "the print server reports an error\n" << serverLog();
                return {};
            }
            if (log.count("] Job completed.") >= m_completedBefore + jobs)
                return QDir(outputFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
            if (m_cupsd.state() == QProcess::NotRunning || deadline.hasExpired()) {
                ADD_FAILURE() << jobs << " print job(s) not finished\n" << serverLog();
                return {};
            }
            QThread::msleep(20);
        }
    }

    // What the server and CUPS-PDF wrote about themselves, for failure messages.
    std::string serverLog()
    {
        QByteArray text = "cupsd: " + m_cupsd.readAll();
        text += "\nerror_log:\n" + readFile(path("log/error_log"));
        const QStringList backendLogs = QDir(path("log")).entryList({QStringLiteral("cups-pdf*")}, QDir::Files);
        for (const QString &log : backendLogs)
            text += "\n" + log.toUtf8() + ":\n" + readFile(path("log/") + log);
        return text.toStdString();
    }

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString driverFile(int dpi) const { return m_dir.filePath(QStringLiteral("etc/CUPS-PDF-%1.ppd").arg(dpi)); }
    static QString queueConfig(int dpi) { return QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue(dpi)); }

    // The configurations that tests killed before their clean-up left in /etc/cups.
    static void removeStaleQueueConfigs()
    {
        static const QRegularExpression name(QStringLiteral(R"(^cups-pdf-tavisko-pdf-(\d+)(-\d+dpi)?\.conf$)"));
        const QDir folder(QStringLiteral("/etc/cups"));
        for (const QString &file : folder.entryList({QStringLiteral("cups-pdf-tavisko-pdf-*.conf")}, QDir::Files)) {
            const QRegularExpressionMatch m = name.match(file);
            if (m.hasMatch() && ::kill(pid_t(m.captured(1).toLongLong()), 0) != 0 && errno == ESRCH)
                QFile::remove(folder.filePath(file));
        }
    }

    // Whether a server takes connections on the unix socket.
    static bool answers(const QString &socketPath)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return connected;
    }

    static QString tool(const QString &name)
    {
        // The administration tools live in sbin, which a test's PATH need not hold.
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                               : found;
    }

    static bool writeFile(const QString &fileName, const QByteArray &contents)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
    }

    static QByteArray readFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QByteArray m_oldServer;
    bool m_hadServer;
    QList<int> m_wroteQueueConfig; // the resolutions whose queue's configuration is written
    QProcess m_cupsd;
    int m_completedBefore = 0; // jobs completed before the output was last cleared
};

} // namespace tavisko
