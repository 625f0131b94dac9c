#pragma once

#include "data/InstallSettings.h"

#include <QProcessEnvironment>
#include <QString>

class QCommandLineParser;

namespace tavisko {

// The start-up rules of the program that need no window: its options, where the
// installation's connection settings come from, and where the local database lives.

// The name of the database on the local server.
inline const QString localDatabase = QStringLiteral("tavisko");

// --init-db, --verify-records, the connection options (--host, --port, --socket,
// --database, --user, --password-file; never a password itself, which every user could
// read on the command line) and --kiosk.
void addStartOptions(QCommandLineParser &options);

// Options that only print or change tables, and must work without a display (over
// ssh on a server).
bool needsWindows(const QStringList &arguments);

// The installation's connection settings: the files, then the environment, then the
// options, each later source overriding single values. Throws DbError when a
// password file is named but cannot be read.
InstallSettings installSettings(const QCommandLineParser &options, const QProcessEnvironment &env);

// $XDG_DATA_HOME/tavisko, normally ~/.local/share/tavisko.
QString localServerFolder(const QProcessEnvironment &env);

// The terminal's file of punches for the database `settings` name, in that folder.
QString floorJournalPath(const QProcessEnvironment &env, const ConnectionSettings &settings);

} // namespace tavisko
