/*
 * Holds the start-up steps that run before any window. The command-line options are declared here,
 * and needsWindows chooses between a GUI and a console application from the raw arguments before
 * they are parsed. installSettings layers the connection settings, and the two path functions
 * place the local server's folder and, inside it, the floor's journal.
 */
#include "app/StartUp.h"

#include "data/Schema.h"
#include "db/DbError.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>

namespace tavisko {

void addStartOptions(QCommandLineParser &options)
{
    // Entries with a third string take one value under that name; the others (init-db,
    // verify-records, kiosk) are plain flags.
    options.addOptions({
        {QStringLiteral("init-db"),
         QStringLiteral(
             "Create the tables in the configured database where they are absent, or bring an older database up to date, then end.")},
        {QStringLiteral("verify-records"),
         QStringLiteral("Check the chain of seals over the time lines and their history, name every change made past the "
                        "database's record, then end (status 1 when anything was found).")},
        {QStringLiteral("company"),
         QStringLiteral("With --init-db on a database without a company: the company's name (default \"%1\").")
             .arg(QString::fromUtf8(defaultCompanyName)),
         QStringLiteral("name")},
        {QStringLiteral("host"),
         QStringLiteral(
             "Database server host, or the servers of a cluster in the order to try them: host[:port],host[:port],..."),
         QStringLiteral("host")},
        {QStringLiteral("port"), QStringLiteral("Database server port (3306)."), QStringLiteral("port")},
        {QStringLiteral("socket"), QStringLiteral("Database server unix socket."), QStringLiteral("path")},
        {QStringLiteral("database"), QStringLiteral("Database name."), QStringLiteral("name")},
        {QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")},
        {QStringLiteral("password-file"), QStringLiteral("File whose first line is the database password."),
         QStringLiteral("file")},
        {QStringLiteral("kiosk"),
         QStringLiteral("Full screen without a window frame, for a terminal of the floor: Afsluiten asks for the "
                        "administrator password.")},
    });
}

bool needsWindows(const QStringList &arguments)
{
    // Each argument must match one of these strings exactly, because this runs before the parser,
    // which itself needs the application whose kind depends on the answer.
    static const QStringList withoutWindows = {
        QStringLiteral("--init-db"),  QStringLiteral("--verify-records"), QStringLiteral("--help"), QStringLiteral("-h"),
        QStringLiteral("--help-all"), QStringLiteral("--version"),        QStringLiteral("-v")};
    // mid(1) skips the program's own name.
    for (const QString &argument : arguments.mid(1)) {
        if (withoutWindows.contains(argument))
            return false;
    }
    return true;
}

InstallSettings installSettings(const QCommandLineParser &options, const QProcessEnvironment &env)
{
    InstallSettings settings;
    for (const QString &file : InstallSettings::configFiles(env))
        settings.readFile(file);
    settings.readEnvironment(env);
    // Only options actually given override the file and environment values; --database is stored
    // under the settings key "name".
    for (const auto &[option, key] :
         {std::pair{"host", "host"}, {"port", "port"}, {"socket", "socket"}, {"database", "name"}, {"user", "user"}}) {
        if (options.isSet(QString::fromLatin1(option)))
            settings.set(QString::fromLatin1(key), options.value(QString::fromLatin1(option)));
    }
    const QString passwordFile = options.value(QStringLiteral("password-file"));
    // Only tried when the option is set; a file that cannot be read stops start-up with a DbError
    // naming the file as given.
    if (options.isSet(QStringLiteral("password-file")) && !settings.readPasswordFile(passwordFile))
        throw DbError(QStringLiteral("Kan het paswoordbestand %1 niet lezen.").arg(passwordFile));
    return settings;
}

QString localServerFolder(const QProcessEnvironment &env)
{
    QString dataHome = env.value(QStringLiteral("XDG_DATA_HOME"));
    // An empty XDG_DATA_HOME counts as unset.
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/tavisko");
}

QString floorJournalPath(const QProcessEnvironment &env, const ConnectionSettings &settings)
{
    // One file per database: a terminal moved to another database must not apply
    // there the punches it kept for the first.
    const QByteArray where =
        QStringList{settings.host, QString::number(settings.port), settings.socket, settings.database}.join(u'\n').toUtf8();
    // The first 16 hex digits (64 bits) of the SHA-256 hash name the file. The newlines keep the
    // fields apart: host "db1" with database "x" gives "db1\n3306\n\nx", which differs from
    // "db\n3306\n\n1x" for host "db" with database "1x".
    const QString key = QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(16));
    return localServerFolder(env) + QStringLiteral("/prikken-%1.sqlite").arg(key);
}

} // namespace tavisko
