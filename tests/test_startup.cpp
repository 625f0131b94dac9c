// The start-up rules that need no window and no server: options, where the
// connection settings come from, where the local database lives, what a failed
// start says.
#include "app/StartUp.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "floor/PunchJournal.h"
#include "support/LoopbackPort.h"
#include "support/QtPrinters.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavisko;

namespace {
// Helper that writes a file at a path inside a temporary folder. It makes any missing parent
// folders first, because QFile opens only in a folder that already exists. Its ASSERT_TRUE leaves
// just this helper, so the calling test carries on.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}
}

TEST(StartUp, OptionsOverrideTheEnvironmentWhichOverridesTheUsersFile)
{
    QTemporaryDir dir;
    // The user's file sets host, port and user. The environment overrides host and user, and the
    // options override host again. Traced: host goes file.lan, then env.lan, then option.lan; user
    // goes file, then env; port 3310 comes from the file alone; database "proef" comes from the
    // options alone.
    write(dir.filePath(QStringLiteral("config/tavisko/tavisko.conf")), "[database]\nhost=file.lan\nport=3310\nuser=file\n");
    write(dir.filePath(QStringLiteral("secret")), "geheim\n");
    QProcessEnvironment env;
    // Points the configuration lookup at the temporary config folder, so installSettings reads the
    // tavisko.conf written above.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TAVISKO_DB_HOST"), QStringLiteral("env.lan"));
    env.insert(QStringLiteral("TAVISKO_DB_USER"), QStringLiteral("env"));

    QCommandLineParser options;
    addStartOptions(options);
    ASSERT_TRUE(options.parse({QStringLiteral("tavisko"), QStringLiteral("--host"), QStringLiteral("option.lan"),
                               QStringLiteral("--database"), QStringLiteral("proef"), QStringLiteral("--password-file"),
                               dir.filePath(QStringLiteral("secret"))}));
    const InstallSettings install = installSettings(options, env);
    ASSERT_TRUE(install.isSet());
    const ConnectionSettings settings = install.settings();
    EXPECT_EQ(settings.host, QStringLiteral("option.lan"));
    EXPECT_EQ(settings.user, QStringLiteral("env"));
    EXPECT_EQ(settings.port, 3310);
    EXPECT_EQ(settings.database, QStringLiteral("proef"));
    // The password is the file's text without its trailing newline: "geheim\n" gives "geheim".
    EXPECT_EQ(settings.password, QStringLiteral("geheim"));

    QCommandLineParser unreadable;
    addStartOptions(unreadable);
    ASSERT_TRUE(
        unreadable.parse({QStringLiteral("tavisko"), QStringLiteral("--password-file"), dir.filePath(QStringLiteral("none"))}));
    // A password file that cannot be read ends installSettings with a DbError whose user text
    // names the path, not with an empty password.
    try {
        installSettings(unreadable, env);
        ADD_FAILURE() << "an unreadable password file was taken";
    } catch (const DbError &error) {
        EXPECT_EQ(error.userText(),
                  QStringLiteral("Kan het paswoordbestand %1 niet lezen.").arg(dir.filePath(QStringLiteral("none"))));
    }
}

// A start that cannot reach its server ends the program with the reason, in Dutch
// before the server's own words.
TEST(StartUp, AFailedStartSaysWhyInDutch)
{
    QTemporaryDir dir;
    QProcess tavisko;
    // Starts from the real environment and swaps only the config folder for an empty one, so no
    // user's file adds settings to the options given.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    tavisko.setProcessEnvironment(env);
    // The host option carries its port after a colon, here a loopback port that the test expects
    // to refuse the connection.
    tavisko.start(
        QStringLiteral(TAVISKO_EXECUTABLE),
        {QStringLiteral("--init-db"), QStringLiteral("--host"), QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort())});
    ASSERT_TRUE(tavisko.waitForFinished(60000));
    // Exit code 1 with the Dutch reason first on standard error, then the client library's own
    // text.
    EXPECT_EQ(tavisko.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(tavisko.readAllStandardError());
    EXPECT_TRUE(said.startsWith(QStringLiteral("Er antwoordt geen databaseserver. — Can't connect"))) << qPrintable(said);
}

// A terminal that has seen its employees before starts on what it kept while no
// server answers, and keeps running until one does (here: until it is told to end).
TEST(StartUp, WithoutAServerATerminalStartsOnWhatItKept)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The parser and the started program get the same arguments, so the journal path computed here
    // is the one the program opens.
    const QStringList arguments = {QStringLiteral("--host"), QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort())};

    QCommandLineParser options;
    addStartOptions(options);
    ASSERT_TRUE(options.parse(QStringList{QStringLiteral("tavisko")} + arguments));
    // A Users row as wide as the table's fields, with only its first two fields, id 1 and the
    // name, filled.
    QVariantList jan(usersFields().size());
    jan[0] = 1;
    jan[1] = QStringLiteral("Jan");
    // Stores that row as the floor's kept Users rows, which the terminal starts on while no server
    // answers.
    PunchJournal(floorJournalPath(env, installSettings(options, env).settings()), QStringLiteral("kept"))
        .keep(QStringLiteral("Users"), {jan});

    QProcess tavisko;
    tavisko.setProcessEnvironment(env);
    tavisko.start(QStringLiteral(TAVISKO_EXECUTABLE), arguments);
    ASSERT_TRUE(tavisko.waitForStarted());
    // Still running after five seconds counts as started; if it ended instead, its standard error
    // is printed with the failure.
    EXPECT_FALSE(tavisko.waitForFinished(5000)) << qPrintable(QString::fromLocal8Bit(tavisko.readAllStandardError()));
    // A terminate request must end the program normally, with exit code 0.
    tavisko.terminate();
    ASSERT_TRUE(tavisko.waitForFinished(10000));
    EXPECT_EQ(tavisko.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavisko.exitCode(), 0);
}

TEST(StartUp, NothingSetMeansTheLocalDatabaseInTheUsersDataFolder)
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    QCommandLineParser options;
    addStartOptions(options);
    ASSERT_TRUE(options.parse({QStringLiteral("tavisko")}));
    // With no option, no environment value and no user's file, nothing is set.
    EXPECT_FALSE(installSettings(options, env).isSet());

    // Without XDG_DATA_HOME the folder falls back to .local/share under the home folder. With it
    // set, tavisko is appended to that path.
    EXPECT_EQ(localServerFolder(env), QDir::homePath() + QStringLiteral("/.local/share/tavisko"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/srv/data"));
    EXPECT_EQ(localServerFolder(env), QStringLiteral("/srv/data/tavisko"));
}

TEST(StartUp, OnlyTheWindowlessOptionsRunWithoutADisplay)
{
    const struct {
        QStringList arguments;
        bool windows;
    } cases[] = {
        {{QStringLiteral("tavisko")}, true},
        {{QStringLiteral("tavisko"), QStringLiteral("--host"), QStringLiteral("db")}, true},
        {{QStringLiteral("tavisko"), QStringLiteral("--init-db")}, false},
        {{QStringLiteral("tavisko"), QStringLiteral("--help")}, false},
        {{QStringLiteral("tavisko"), QStringLiteral("--version")}, false},
    };
    // needsWindows judges the raw argument list, program name included, before any parser runs.
    for (const auto &c : cases)
        EXPECT_EQ(needsWindows(c.arguments), c.windows) << qPrintable(c.arguments.join(u' '));
}
