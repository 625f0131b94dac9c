// The Debian package as a workshop installs it on a terminal: built by CPack from
// this build, checked by lintian, installed with apt-get (its dependencies from the
// archive), the installed program started on an X server against the test's
// database, its kiosk service valid and enabled for a user, then purged, leaving
// nothing of it on the machine. It changes the machine it runs on, so it needs root,
// the package tools and a machine without a tavisko package of its own; otherwise
// it is skipped and says why.
#include "support/Modal.h"
#include "support/NotifySocket.h"
#include "support/ProgramEnvironment.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tavisko;

namespace {
const QString version = QStringLiteral(TAVISKO_VERSION);
const QString unitInstance = QStringLiteral("tavisko-kiosk@terminal.service");
const QString unitLink = QStringLiteral("/etc/systemd/system/graphical.target.wants/") + unitInstance;
const QString machineSettings = QStringLiteral("/etc/tavisko/tavisko.conf");

struct Ran {
    int code = -1;
    QString output; // standard output and error together
};

Ran run(const QString &program, const QStringList &arguments, const QString &folder = QString(), int milliseconds = 120000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("%1 did not end in time: %2").arg(program, QString::fromLocal8Bit(process.readAll()))};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromLocal8Bit(process.readAll())};
}

// apt-get, waiting for another apt on the machine rather than failing at once.
Ran aptGet(const QStringList &arguments, const QString &folder = QString())
{
    return run(QStringLiteral("apt-get"),
               QStringList{QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=300")} + arguments, folder, 600000);
}

bool installed()
{
    return run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), QStringLiteral("tavisko")})
        .output.contains(QLatin1String("install ok installed"));
}

QString skipReason()
{
    QStringList missing;
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps", "apt-get", "lintian", "Xvfb", "xdotool", "xwininfo", "systemctl",
                             "systemd-analyze", "desktop-file-validate", "man", "cage", "Xwayland", "setpriv"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    if (!missing.isEmpty())
        return QStringLiteral("the package tools are absent (scripts/setup installs them): ") + missing.join(u' ');
    if (installed())
        return QStringLiteral("this machine has a tavisko package of its own, which the test would replace and purge");
    if (QFileInfo::exists(machineSettings))
        return QStringLiteral("this machine has connection settings of its own in ") + machineSettings;
    return {};
}

// Purges the package when the test ends, also when it failed halfway.
struct PurgeAtEnd {
    ~PurgeAtEnd()
    {
        if (installed())
            aptGet({QStringLiteral("purge"), QStringLiteral("-y"), QStringLiteral("tavisko")});
    }
};

// An X server of the test's own, on the first display number free.
class XServer {
public:
    XServer()
    {
        // -displayfd writes the display's number once the server takes connections.
        // -noreset: by default the server resets when its last client leaves (here the
        // tool that checks it answers), and refuses whoever connects meanwhile.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForReadyRead(20000))
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
        // Answering its own tools first, before the program comes.
        if (!waitFor([this] { return !ask(QStringLiteral("xwininfo"), {QStringLiteral("-root")}).isEmpty(); }, 10000))
            m_display.clear();
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    const QString &display() const { return m_display; }

    // What a tool of the X server says (xdotool, xwininfo), on this display.
    QString ask(const QString &tool, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(env);
        process.start(tool, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

private:
    QProcess m_server;
    QString m_display;
};

// The geometry xwininfo gives a window: x, y, width, height.
QList<int> geometry(const QString &xwininfo)
{
    QList<int> values;
    for (const char *field : {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"}) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(field))).match(xwininfo);
        values << (match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return values;
}

// The long options `tavisko --help` lists.
QStringList helpOptions(const QString &help)
{
    QStringList options;
    const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[\\w-]+)"), QRegularExpression::MultilineOption);
    for (auto match = option.globalMatch(help); match.hasNext();)
        options << match.next().captured(1);
    return options;
}

// The processes below `pid`, and theirs, read from /proc.
QList<qint64> descendants(qint64 pid)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, never a ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            found << entry.toLongLong() << descendants(entry.toLongLong());
    }
    return found;
}

QString commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).replace(QChar(0), u' ') : QString();
}

// A database user of its own, with a password, for a program that runs as another
// system user than the test; dropped again at the end.
class DatabaseUser {
public:
    explicit DatabaseUser(TestDatabase &db) : m_db(db), m_settings(db.settings())
    {
        m_settings.user = db.name();
        m_settings.password = QStringLiteral("Kiosk-2026");
        m_db.sql().exec(
            QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(m_settings.user, m_settings.password));
        m_db.sql().exec(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%1'@'localhost'").arg(m_settings.user));
    }
    ~DatabaseUser() { m_db.sql().exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_settings.user)); }
    const ConnectionSettings &settings() const { return m_settings; }

private:
    TestDatabase &m_db;
    ConnectionSettings m_settings;
};

// The installed kiosk's launcher as its service runs it, without systemd: as an
// unprivileged user (cage refuses root), with the environment the service gives it,
// on cage's headless output. Until the program is ended by `signal`, it must say it
// is up and ping the watchdog that the service meant for the launcher; the launcher
// must then end with the program's own status, which decides whether the service
// restarts it.
void runKioskUntil(int signal, int expectedStatus, const ConnectionSettings &settings)
{
    SCOPED_TRACE(testing::Message() << "ended by signal " << signal);
    QTemporaryDir home;
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString serviceRuntime = home.filePath(QStringLiteral("service"));
    for (const QString &folder : {runtime, serviceRuntime})
        QDir().mkpath(folder);
    NotifySocket manager;
    const QString notifyFolder = QFileInfo(manager.path()).path();
    QFile::setPermissions(notifyFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    QFile::setPermissions(manager.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther | QFile::ReadOther);
    for (const QString &path : {home.path(), runtime, serviceRuntime})
        ASSERT_EQ(run(QStringLiteral("chown"), {QStringLiteral("nobody:nogroup"), path}).code, 0);
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("RUNTIME_DIRECTORY"), serviceRuntime);
    env.insert(QStringLiteral("NOTIFY_SOCKET"), manager.path());
    env.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("1000000"));
    env.insert(QStringLiteral("WATCHDOG_PID"), QString::number(QCoreApplication::applicationPid()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto &[name, value] :
         {std::pair{"WLR_BACKENDS", "headless"}, {"WLR_RENDERER", "pixman"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}})
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    const QProcessEnvironment database = programEnvironment(settings, home.path());
    for (const QString &name : database.keys()) {
        if (name.startsWith(QLatin1String("TAVISKO_DB_")) || name == u"XDG_CONFIG_HOME" || name == u"XDG_DATA_HOME")
            env.insert(name, database.value(name));
    }

    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.setWorkingDirectory(home.path());
    launcher.start(QStringLiteral("setpriv"),
                   {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                    QStringLiteral("/usr/lib/tavisko/kiosk")});
    ASSERT_TRUE(launcher.waitForStarted());
    const bool ready = waitFor([&] { return !manager.arrivals("READY=1").empty(); }, 60000);
    const bool pinged = ready && waitFor([&] { return manager.arrivals("WATCHDOG=1").size() >= 2; }, 5000);
    qint64 program = 0;
    for (const qint64 pid : descendants(launcher.processId())) {
        if (commandLine(pid).startsWith(QLatin1String("/usr/bin/tavisko --kiosk")))
            program = pid;
    }
    EXPECT_NE(program, 0) << "the program does not run under cage";
    if (program != 0)
        ::kill(pid_t(program), signal);
    if (!launcher.waitForFinished(30000)) {
        for (const qint64 pid : descendants(launcher.processId()))
            ::kill(pid_t(pid), SIGKILL);
        launcher.kill();
        launcher.waitForFinished();
        ADD_FAILURE() << "the launcher does not end with the program";
    }
    const QString said = QString::fromLocal8Bit(launcher.readAll());
    EXPECT_TRUE(ready) << qPrintable(said);
    EXPECT_TRUE(pinged) << qPrintable(said);
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.exitCode(), expectedStatus) << qPrintable(said);
}
}

TEST(Package, BuiltInstalledRunAndPurgedWithoutATrace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installing and purging a package needs root";
    // One package test on the machine at a time: the suites of several build trees
    // would install and purge the one package under each other's feet.
    const int lock = ::open("/run/lock/tavisko-package-test", O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0) << std::strerror(errno);
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    ASSERT_EQ(::flock(lock, LOCK_EX), 0) << std::strerror(errno);
    if (const QString reason = skipReason(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    QTemporaryDir work;
    const Ran packed = run(QStringLiteral(CPACK_COMMAND),
                           {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"), QStringLiteral(CPACK_CONFIG),
                            QStringLiteral("-B"), work.path()},
                           work.path(), 300000);
    ASSERT_EQ(packed.code, 0) << qPrintable(packed.output);
    const QStringList debs = QDir(work.path()).entryList({QStringLiteral("tavisko_*.deb")});
    ASSERT_EQ(debs.size(), 1) << qPrintable(packed.output);
    const QString deb = work.filePath(debs.first());
    EXPECT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version")}).output.trimmed(), version);

    // Warnings and notes may stand (they are in the test's log); errors may not.
    const Ran lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
    EXPECT_EQ(lintian.code, 0) << qPrintable(lintian.output);
    std::printf("lintian:\n%s\n", qPrintable(lintian.output));

    const PurgeAtEnd purge;
    const Ran install =
        aptGet({QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("./") + debs.first()}, work.path());
    ASSERT_EQ(install.code, 0) << qPrintable(install.output);
    const QStringList paths =
        run(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("tavisko")}).output.split(u'\n', Qt::SkipEmptyParts);
    for (const char *path : {"/usr/bin/tavisko", "/usr/lib/tavisko/kiosk", "/lib/systemd/system/tavisko-kiosk@.service",
                             "/usr/share/applications/tavisko.desktop", "/usr/share/icons/hicolor/scalable/apps/tavisko.svg",
                             "/usr/share/man/man1/tavisko.1.gz", "/usr/share/doc/tavisko/copyright",
                             "/usr/share/doc/tavisko/changelog.gz", "/usr/share/doc/tavisko/README.md"})
        EXPECT_TRUE(paths.contains(QString::fromLatin1(path)) && QFileInfo::exists(QString::fromLatin1(path))) << path;

    const Ran versionShown = run(QStringLiteral("/usr/bin/tavisko"), {QStringLiteral("--version")});
    EXPECT_EQ(versionShown.output, QStringLiteral("tavisko %1\n").arg(version));
    const Ran desktop = run(QStringLiteral("desktop-file-validate"), {QStringLiteral("/usr/share/applications/tavisko.desktop")});
    EXPECT_EQ(desktop.code, 0);
    EXPECT_EQ(desktop.output, QString());

    // The manual names every option the program takes, and the settings files.
    const QString help = run(QStringLiteral("/usr/bin/tavisko"), {QStringLiteral("--help")}).output;
    QProcess man;
    QProcessEnvironment manEnv = QProcessEnvironment::systemEnvironment();
    manEnv.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    manEnv.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    man.setProcessEnvironment(manEnv);
    man.start(QStringLiteral("man"), {QStringLiteral("-P"), QStringLiteral("cat"), QStringLiteral("tavisko")});
    ASSERT_TRUE(man.waitForFinished(30000));
    const QString manual = QString::fromUtf8(man.readAllStandardOutput());
    const QStringList options = helpOptions(help);
    EXPECT_GE(options.size(), 12) << qPrintable(help);
    for (const QString &option : options) {
        // An entry of its own: the option at the head of a line, as OPTIES lists them.
        const QRegularExpression entry(QStringLiteral("^\\s+(-\\w, )?%1( |$)").arg(QRegularExpression::escape(option)),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(entry.match(manual).hasMatch()) << qPrintable(option) << " has no entry in the manual";
    }
    for (const QString &file : {machineSettings, QStringLiteral("~/.config/tavisko/tavisko.conf")})
        EXPECT_TRUE(manual.contains(file)) << qPrintable(file) << " is not in the manual";

    // The installed program on an X server, as the kiosk: its main window fills the
    // screen, and it tells a service manager so once it shows.
    {
        TestDatabase db;
        QTemporaryDir home;
        const XServer x;
        ASSERT_FALSE(x.display().isEmpty());
        NotifySocket manager;
        QProcessEnvironment env = programEnvironment(db.settings(), home.path());
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("NOTIFY_SOCKET"), manager.path());
        QProcess tavisko;
        tavisko.setProcessEnvironment(env);
        tavisko.setProcessChannelMode(QProcess::MergedChannels);
        tavisko.start(QStringLiteral("/usr/bin/tavisko"), {QStringLiteral("--kiosk")});
        QString window;
        const bool shown = waitFor(
            [&] {
                window = x.ask(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Tavisko")})
                             .trimmed();
                return !window.isEmpty();
            },
            30000);
        const bool ready = shown && waitFor([&] { return !manager.arrivals("READY=1").empty(); }, 10000);
        const QString info = shown ? x.ask(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}) : QString();
        const QString windows = x.ask(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        const bool ran = tavisko.state() == QProcess::Running;
        tavisko.terminate();
        const bool ended = tavisko.waitForFinished(10000);
        if (ran && !ended) {
            tavisko.kill();
            tavisko.waitForFinished();
        }
        const QString said = QString::fromLocal8Bit(tavisko.readAll());
        EXPECT_TRUE(ran && ended) << "the program does not run, or does not end when the service stops it";
        ASSERT_TRUE(shown) << qPrintable(said) << qPrintable(windows);
        EXPECT_TRUE(ready) << qPrintable(said);
        EXPECT_EQ(geometry(info), (QList<int>{0, 0, 1280, 800})) << qPrintable(info);
        EXPECT_EQ(tavisko.exitCode(), 0) << qPrintable(said);
    }

    // The kiosk under cage, as its service runs it: ended by the service (or by the
    // administrator), its launcher ends well; crashed, it ends failed, and the service
    // starts it again.
    {
        TestDatabase db;
        const DatabaseUser terminal(db);
        runKioskUntil(SIGTERM, 0, terminal.settings());
        runKioskUntil(SIGKILL, 128 + SIGKILL, terminal.settings());
    }

    // The kiosk's service as the README enables it: valid for systemd, switched on
    // for a terminal user, with the machine's connection settings beside it.
    const Ran verify = run(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), unitInstance});
    EXPECT_EQ(verify.code, 0) << qPrintable(verify.output);
    EXPECT_FALSE(verify.output.contains(QLatin1String("tavisko"))) << qPrintable(verify.output);
    const QString wants = QFileInfo(unitLink).path();
    const bool hadWants = QFileInfo::exists(wants);
    const Ran enable = run(QStringLiteral("systemctl"), {QStringLiteral("enable"), unitInstance});
    EXPECT_EQ(enable.code, 0) << qPrintable(enable.output);
    EXPECT_TRUE(QFileInfo(unitLink).isSymLink());
    QDir().mkpath(QFileInfo(machineSettings).path());
    QFile settings(machineSettings);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[database]\nhost=db.werkplaats.lan\n");
    settings.close();

    const Ran purged = aptGet({QStringLiteral("purge"), QStringLiteral("-y"), QStringLiteral("tavisko")});
    ASSERT_EQ(purged.code, 0) << qPrintable(purged.output);
    EXPECT_FALSE(installed());
    // Every file and folder of its own is gone (not the folders it shares with other
    // packages, such as /usr/bin).
    for (const QString &path : paths) {
        if (path.contains(QLatin1String("tavisko"))) {
            EXPECT_FALSE(QFileInfo::exists(path)) << qPrintable(path);
        }
    }
    EXPECT_FALSE(QFileInfo(unitLink).isSymLink()) << "the kiosk stays enabled";
    // The folder that enabling made, shared by every unit wanted by the target, is
    // systemd's to keep; the test leaves the machine as it found it.
    if (!hadWants)
        QDir().rmdir(wants);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(machineSettings).path()));
}
