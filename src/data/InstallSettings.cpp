/*
 * Gathers the database connection settings from INI files, environment variables and a password
 * file into one ConnectionSettings. Every source goes through set(), which overwrites the field,
 * so of several sources the one applied last wins. m_set records that at least one known key was
 * applied.
 */
#include "data/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace tavisko {

namespace {
// Shared names: the INI keys in [database] and, upper-cased after TAVISKO_DB_, the environment
// variables, e.g. "socket" becomes TAVISKO_DB_SOCKET.
const char *const keys[] = {"host", "port", "socket", "name", "user", "password"};
}

// Returns the system-wide file first, then the user's; with XDG_CONFIG_HOME unset and HOME=/home/a
// the second is /home/a/.config/tavisko/tavisko.conf.
QStringList InstallSettings::configFiles(const QProcessEnvironment &env)
{
    QString configHome = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (configHome.isEmpty())
        configHome = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.config");
    return {QStringLiteral("/etc/tavisko/tavisko.conf"), configHome + QStringLiteral("/tavisko/tavisko.conf")};
}

void InstallSettings::readFile(const QString &path)
{
    // A missing file leaves the settings as they were.
    if (!QFile::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    for (const char *key : keys) {
        const QString name = QString::fromLatin1(key);
        // An unquoted value with commas (the servers of a cluster) reads as a list.
        if (ini.contains(name))
            set(name, ini.value(name).toStringList().join(u','));
    }
}

void InstallSettings::readEnvironment(const QProcessEnvironment &env)
{
    for (const char *key : keys) {
        const QString variable = QStringLiteral("TAVISKO_DB_") + QString::fromLatin1(key).toUpper();
        // A variable that is present but empty still sets its field, to an empty value.
        if (env.contains(variable))
            set(QString::fromLatin1(key), env.value(variable));
    }
}

void InstallSettings::set(const QString &key, const QString &value)
{
    if (key == u"host")
        m_settings.host = value;
    else if (key == u"port")
        m_settings.port = value.toInt();
    else if (key == u"socket")
        m_settings.socket = value;
    else if (key == u"name")
        m_settings.database = value;
    else if (key == u"user")
        m_settings.user = value;
    else if (key == u"password")
        m_settings.password = value;
    else
        return;
    // Reached only for a known key; an unknown key returns without marking anything set.
    m_set = true;
}

bool InstallSettings::readPasswordFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    set(QStringLiteral("password"), QString::fromUtf8(file.readLine()).remove(u'\n').remove(u'\r'));
    return true;
}

} // namespace tavisko
