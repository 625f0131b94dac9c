#pragma once

#include "db/ConnectionSettings.h"

#include <QDir>
#include <QProcessEnvironment>

namespace tavisko {

// The environment in which the program, started as a process, uses the database the
// settings name (through the installation's TAVISKO_DB_* variables) and keeps its own
// files (settings, the terminal's journal) under `home` instead of the user's.
inline QProcessEnvironment programEnvironment(const ConnectionSettings &settings, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TAVISKO_DB_HOST"), settings.host);
    env.insert(QStringLiteral("TAVISKO_DB_PORT"), QString::number(settings.port));
    env.insert(QStringLiteral("TAVISKO_DB_SOCKET"), settings.socket);
    env.insert(QStringLiteral("TAVISKO_DB_NAME"), settings.database);
    env.insert(QStringLiteral("TAVISKO_DB_USER"), settings.user);
    env.insert(QStringLiteral("TAVISKO_DB_PASSWORD"), settings.password);
    return env;
}

} // namespace tavisko
