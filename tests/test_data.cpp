// The data module: opening, its second cursors, and what opening costs.
#include "data/DemoData.h"
#include "data/Dm.h"
#include "data/InstallSettings.h"
#include "data/Schema.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tavisko;

namespace {
// Sums every Handler_read counter of the session, taking the value from column 1 of each status
// row, so the total counts the rows that this connection's server session has read so far. The
// measure is per session, so callers must pass the data module's own connection and not the
// test's.
qint64 rowsRead(Database &conn)
{
    // SHOW SESSION STATUS returns one row per matching counter as a name and value pair, with no
    // fixed number of rows, so the loop below adds up whatever the server reports.
    const SqlResult status = conn.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"));
    qint64 total = 0;
    for (const QVariantList &row : status.rows)
        total += row.at(1).toLongLong();
    return total;
}
}

TEST_F(DbTest, DataModuleOpensEveryDatasetOnTheDemoData)
{
    // The demo data is loaded for one fixed moment, so the exact counts below do not depend on the
    // day the test runs.
    loadDemoData(db.sql(), QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    TDm1 dm(db.settings());
    EXPECT_EQ(dm.TUsers.rowCount(), 12);
    EXPECT_EQ(dm.TTijdreg.rowCount(), 40);
    EXPECT_EQ(dm.TCategorie.asInteger(QStringLiteral("Id")), 1);
    EXPECT_EQ(dm.TDefault.asString(QStringLiteral("A1_15")), demoAdminPassword);
    EXPECT_FALSE(dm.TArtikelen.isEmpty());
    EXPECT_FALSE(dm.TTijdreglijn.isEmpty());
    EXPECT_EQ(dm.TKopieUsers.field(QStringLiteral("Id")).kind, FieldKind::Integer);
    EXPECT_TRUE(dm.TKopieUsers.field(QStringLiteral("Id")).required);
    // The print query is declared but left closed; its SQL is kept as a list of text lines, and
    // the daily overview has two of them.
    EXPECT_FALSE(dm.QPrinten.isOpen());
    EXPECT_EQ(dm.QPrinten.sql(), QStringList{QStringLiteral("select * from Tijdreglijn")});
    EXPECT_EQ(dm.QOverzichtPerDag.sql().size(), 2);
    EXPECT_EQ(dm.DsUsers.dataset, &dm.TUsers);
    // DelTekens drops the apostrophe, the spaces, the dash and the dots: "Jan's Garage - N.V."
    // gives "JansGarageNV".
    EXPECT_EQ(TDm1::DelTekens(QStringLiteral("Jan's Garage - N.V.")), QStringLiteral("JansGarageNV"));

    // The overview query opens only when asked. On the demo data it must give 12 day rows with a
    // positive day total.
    dm.QOverzichtPerDag.open();
    EXPECT_EQ(dm.QOverzichtPerDag.rowCount(), 12);
    EXPECT_GT(dm.QOverzichtPerDag.asFloat(QStringLiteral("Dagtotaal")), 0.0);
}

TEST_F(DbTest, SecondCursorsNeverMoveTheTerminalsSelection)
{
    loadDemoData(db.sql(), QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
    TDm1 dm(db.settings());
    // The copy datasets are separate cursors over the same tables. Moving both to their last
    // record must leave the user selection on row 3 and the category table on its first record, Id
    // 1, while the copy lands on Id 3.
    dm.TUsers.setCurrentRow(3);
    dm.TKopieUsers.last();
    dm.TKopieCategorie.last();
    EXPECT_EQ(dm.TUsers.currentRow(), 3);
    EXPECT_EQ(dm.TCategorie.asInteger(QStringLiteral("Id")), 1);
    EXPECT_EQ(dm.TKopieCategorie.asInteger(QStringLiteral("Id")), 3);
}

TEST_F(DbTest, OpeningReadsNeitherTimeLinesNorArticlesWhole)
{
    // 20000 time lines, 20000 articles and a 100000-byte photo make a whole read of any of them
    // show up clearly in the handler counters.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Tijd) SELECT 'P1', seq FROM seq_1_to_20000"));
    db.sql().exec(QStringLiteral("INSERT INTO parts (nummer) SELECT CONCAT('A', seq) FROM seq_1_to_20000"));
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Foto) VALUES ('A', REPEAT('x', 100000))"));
    TDm1 dm(db.settings());
    // Opening the whole data module must cost fewer than 200 row reads, which is far fewer than
    // either large table holds.
    EXPECT_LT(rowsRead(dm.mySQLDatabase1), 200);
    // The counter is taken again so that only the reads of the refresh and the nearest-key search
    // are measured, and together they must stay under 20.
    const qint64 before = rowsRead(dm.mySQLDatabase1);
    dm.TTijdreglijn.refresh();
    dm.TArtikelen.findNearest(QStringLiteral("A19"));
    EXPECT_LT(rowsRead(dm.mySQLDatabase1) - before, 20);
    // The photo column is not fetched at open, so it reads as null even though the row has 100000
    // bytes in it.
    EXPECT_TRUE(dm.TUsers.isNull(QStringLiteral("Foto")));
}

TEST_F(DbTest, SchemaChangesNothingThatExists)
{
    // This row exists before the schema is applied, and applySchema must leave both it and its
    // value untouched.
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
    applySchema(db.sql());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Categorie FROM Categorie")).toString(), QStringLiteral("Montage"));
    // The expected count of 14 covers every table in the test database after the schema is
    // applied, as the comment beside it lists.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")).toInt(),
              14); // the six, Schemaversie, Prikken, the history, its sealing queue, the administrators and the
                   // chain of seals (Zegels, Zegelrijen, Zegelkop)
    EXPECT_EQ(storedSchemaVersion(db.sql()), schemaVersion);
}

// What --init-db leaves in a database for a new workshop: its company and one category,
// no employee; a database that has its own rows keeps them, and a second run adds nothing.
TEST(NewWorkshop, StartsWithItsCompanyAndOneCategoryAndKeepsWhatIsThere)
{
    // Each case gives the name passed in, any row inserted beforehand, and the expected
    // GROUP_CONCAT of company names and of "Id Categorie" pairs. For example, the padded name
    // comes back trimmed, and an empty name becomes "Mijn bedrijf".
    const struct {
        const char *name;
        const char *before; // rows the database has already, or nullptr
        const char *company;
        const char *categories;
    } cases[] = {
        {"  Garage Peeters  ", nullptr, "Garage Peeters", "1 Algemeen"},
        {"", nullptr, "Mijn bedrijf", "1 Algemeen"},
        {"Garage Peeters", "INSERT INTO `Default` (Naam) VALUES ('Carrosserie Vermeulen')", "Carrosserie Vermeulen",
         "1 Algemeen"},
        {"Garage Peeters", "INSERT INTO Categorie (Id, Categorie) VALUES (4, 'Montage')", "Garage Peeters", "4 Montage"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.before ? c.before : "empty");
        TestDatabase db;
        if (c.before)
            db.sql().exec(QString::fromUtf8(c.before));
        // The first run reports that it prepared the database. The second run reports false, and
        // its other company name must not appear, which the company check below confirms.
        EXPECT_TRUE(prepareNewWorkshop(db.sql(), QString::fromUtf8(c.name)));
        EXPECT_FALSE(prepareNewWorkshop(db.sql(), QStringLiteral("Nog een bedrijf")));
        // Reads the first cell of a query as text. On an empty result, value(0) returns an invalid
        // QVariant, which gives an empty string. GROUP_CONCAT would join any extra row with
        // commas, so a single expected name also proves that there is a single row.
        const auto text = [&db](const char *sql) {
            return db.sql().read(QString::fromUtf8(sql)).rows.value(0).value(0).toString();
        };
        EXPECT_EQ(text("SELECT GROUP_CONCAT(Naam) FROM `Default`"), QString::fromUtf8(c.company));
        EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(Id, ' ', Categorie)) FROM Categorie"), QString::fromUtf8(c.categories));
        EXPECT_EQ(text("SELECT COUNT(*) FROM Users"), QStringLiteral("0"));
        // The default settings are checked only when the Default row was written by
        // prepareNewWorkshop rather than inserted beforehand.
        if (!c.before) {
            // Nothing asks for a password on the floor, one copy of a work sheet, and
            // only the administrator reports a project ready.
            EXPECT_EQ(text("SELECT CONCAT(Paswoordcheck, ' ', AantalWerkfiches, ' ', ProjectKlaar) FROM `Default`"),
                      QStringLiteral("0 1 admin"));
            // The data module must open on the new database and show its single category as
            // current.
            TDm1 dm(db.settings());
            EXPECT_EQ(dm.TCategorie.asString(CategorieField::Categorie), QStringLiteral("Algemeen"));
        }
    }
}

// A database as the first version left it: the six tables, no record of a version.
// The program refuses it with the command to run; that command brings it up to date
// without touching its rows, and the program then opens it.
TEST_F(DbTest, AnOlderDatabaseIsRefusedUntilInitDbBringsItUpToDate)
{
    db.sql().exec(QStringLiteral("DROP TABLE Schemaversie"));
    db.sql().exec(QStringLiteral("ALTER TABLE Tijdreglijn DROP KEY Tijdreglijn_Werkbeurt, DROP COLUMN Werkbeurt, "
                                 "DROP COLUMN StartOffset, DROP COLUMN StopOffset, DROP KEY Tijdreglijn_CatID"));
    db.sql().exec(
        QStringLiteral("ALTER TABLE Users DROP COLUMN Werkbeurt, DROP COLUMN StartOffset, DROP COLUMN UitDienst, DROP COLUMN "
                       "Fotoversie"));
    db.sql().exec(QStringLiteral("ALTER TABLE `Default` DROP COLUMN Paswoordhash"));
    db.sql().exec(QStringLiteral("DROP TABLE Prikken"));
    db.sql().exec(QStringLiteral(
        "INSERT INTO Users (Naam, Status, Start, Projectnummer) VALUES ('Jan', 'True', '2026-03-02 08:00:00', 'P1')"));
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (UserID, Ordernummer, Tijd) VALUES (1, 'P1', 60), (1, 'P2', 90)"));
    // With the Schemaversie table gone, the stored version reads as 1.
    ASSERT_EQ(storedSchemaVersion(db.sql()), 1);

    // Constructing the data module must throw, and its message must name both the command to run
    // and the version found.
    try {
        TDm1 dm(db.settings());
        FAIL() << "an older database was opened";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("tavisko --init-db"))) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("versie 1"))) << qPrintable(error.message());
    }

    applySchema(db.sql());
    applySchema(db.sql()); // a second run, as by a second office PC, finds nothing to do
    // After both runs, the employee row keeps its old values and its new columns are null; the
    // time lines are kept with a null Werkbeurt, and the dropped index exists again.
    EXPECT_EQ(storedSchemaVersion(db.sql()), schemaVersion);
    // Every employee of an older database is in service.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(Status, ' ', Start, ' ', Projectnummer, ' ', Werkbeurt IS NULL, ' ', "
                                    "UitDienst IS NULL, ' ', Fotoversie IS NULL) FROM Users"))
                  .toString(),
              QStringLiteral("True 2026-03-02 08:00:00 P1 1 1 1"));
    // The Prikken table is re-created, and it is empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Prikken")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Werkbeurt IS NULL")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                    "AND INDEX_NAME = 'Tijdreglijn_CatID'"))
                  .toInt(),
              1);
    // Once the schema is current, the data module opens and shows the old employee.
    TDm1 dm(db.settings());
    EXPECT_EQ(dm.TUsers.asString(QStringLiteral("Naam")), QStringLiteral("Jan"));

    // A fresh connection drops the seven listed tables; requireSchema must then refuse the
    // database with a DbError.
    Database empty(db.settings());
    empty.open();
    for (const char *table : {"Schemaversie", "Users", "Tijdreg", "Tijdreglijn", "Categorie", "Default", "parts"})
        empty.exec(QStringLiteral("DROP TABLE `%1`").arg(QString::fromLatin1(table)));
    EXPECT_THROW(requireSchema(empty), DbError);
}

// The socket path does not exist, so the constructor itself must throw, rather than leave a data
// module with no connection.
TEST(DataModule, UnreachableServerFailsTheStart)
{
    ConnectionSettings settings;
    settings.socket = QStringLiteral("/nonexistent/mysqld.sock");
    settings.user = QStringLiteral("nobody");
    EXPECT_THROW(TDm1 dm(settings), DbError);
}

TEST(InstallSettings, LaterSourcesOverrideSingleValues)
{
    QTemporaryDir dir;
    const QString system = dir.filePath(QStringLiteral("system.conf"));
    const QString user = dir.filePath(QStringLiteral("user.conf"));
    const QString passwordFile = dir.filePath(QStringLiteral("secret"));
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The system file sets every value; the later sources override single values, which is why the
    // final password and user differ from it.
    write(system, "[database]\nhost=db.werkplaats.lan\nname=tavisko\nuser=terminal\npassword=old\n");
    write(user, "[database]\nuser=kantoor\n");
    // Only the first line of the password file counts, so "second line" never becomes part of the
    // password.
    write(passwordFile, "geheim\nsecond line\n");

    InstallSettings settings;
    EXPECT_FALSE(settings.isSet());
    // A missing config file is skipped without an exception and does not count as a setting.
    settings.readFile(dir.filePath(QStringLiteral("missing.conf")));
    EXPECT_FALSE(settings.isSet());
    settings.readFile(system);
    settings.readFile(user);
    QProcessEnvironment env;
    env.insert(QStringLiteral("TAVISKO_DB_PORT"), QStringLiteral("3307"));
    settings.readEnvironment(env);
    // The call order is system file, user file, environment, explicit set, then password file. The
    // result takes the host from the system file, user from the user file, port 3307 from the
    // environment, name "proef" from set and password "geheim" from the file, which replaces
    // "old".
    settings.set(QStringLiteral("name"), QStringLiteral("proef"));
    ASSERT_TRUE(settings.readPasswordFile(passwordFile));
    // A missing password file returns false and leaves the password read before it in place.
    EXPECT_FALSE(settings.readPasswordFile(dir.filePath(QStringLiteral("nothing"))));

    const ConnectionSettings result = settings.settings();
    EXPECT_TRUE(settings.isSet());
    EXPECT_EQ(result.host, QStringLiteral("db.werkplaats.lan"));
    EXPECT_EQ(result.port, 3307);
    EXPECT_EQ(result.database, QStringLiteral("proef"));
    EXPECT_EQ(result.user, QStringLiteral("kantoor"));
    EXPECT_EQ(result.password, QStringLiteral("geheim"));

    // With XDG_CONFIG_HOME set, the per-user file is looked up under that directory, after the
    // system-wide file.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/home/jan/.config"));
    EXPECT_EQ(
        InstallSettings::configFiles(env),
        (QStringList{QStringLiteral("/etc/tavisko/tavisko.conf"), QStringLiteral("/home/jan/.config/tavisko/tavisko.conf")}));
}

TEST(InstallSettings, ClusterServersAreReadInOrderWithTheirPorts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavisko.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The host list mixes spaces around commas, an explicit port, a bracketed IPv6 address and
    // bare names. Port 3310 applies only to the entries that give no port of their own.
    file.write("[database]\nhost=db1.lan, db2.lan:3307,[fd00::3]:3308 ,10.0.0.4\nport=3310\n");
    file.close();

    InstallSettings settings;
    settings.readFile(path);
    const QList<ServerAddress> servers = serverList(settings.settings());
    // The expected list in order: bare names take 3310, db2.lan keeps 3307, and the IPv6 host is
    // stored without its brackets.
    const QList<ServerAddress> expected = {{QStringLiteral("db1.lan"), 3310},
                                           {QStringLiteral("db2.lan"), 3307},
                                           {QStringLiteral("fd00::3"), 3308},
                                           {QStringLiteral("10.0.0.4"), 3310}};
    EXPECT_EQ(servers, expected);
    // toString puts the brackets back around an IPv6 host, so that the port after the colon stays
    // unambiguous.
    EXPECT_EQ(servers.at(2).toString(), QStringLiteral("[fd00::3]:3308"));

    // One server is the list of one; no server at all is the local one.
    ConnectionSettings one;
    // A single host without a port takes 3306, since this settings object has no port of its own.
    one.host = QStringLiteral("db.werkplaats.lan");
    EXPECT_EQ(serverList(one), (QList<ServerAddress>{{QStringLiteral("db.werkplaats.lan"), 3306}}));
    one.host.clear();
    // An empty host falls back to localhost on 3306.
    EXPECT_EQ(serverList(one), (QList<ServerAddress>{{QStringLiteral("localhost"), 3306}}));
}
