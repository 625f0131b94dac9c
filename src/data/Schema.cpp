#include "data/Schema.h"

#include "core/Text.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QFile>
#include <QRegularExpression>

namespace tavisko {

namespace {
// The server's errors for a column or an index that is already there: another
// --init-db that ran at the same moment added it first.
constexpr int duplicateColumn = 1060;
constexpr int duplicateKey = 1061;
constexpr int noSuchTable = 1146;

void createTables(Database &db)
{
    QFile file(QStringLiteral(":/tavisko/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Het schema van de tabellen ontbreekt in het programma."));
    QString sql = QString::fromUtf8(file.readAll());
    sql.remove(QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
    for (const QString &statement : sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (!statement.trimmed().isEmpty())
            db.exec(statement.trimmed());
    }
}

bool columnExists(Database &db, const QString &table, const QString &column)
{
    return !db.exec(QStringLiteral("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                    {table, column})
                .rows.isEmpty();
}

bool indexExists(Database &db, const QString &table, const QString &index)
{
    return !db.exec(QStringLiteral("SELECT 1 FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                    {table, index})
                .rows.isEmpty();
}

// One addition of a later version: a column, an index or a table, and the statement
// that adds it.
struct Addition {
    const char *table;
    const char *column; // or nullptr for an index or a table
    const char *index;  // or nullptr for a column or a table
    const char *sql;    // a table's statement creates it only when it is absent
};

void add(Database &db, const Addition &a)
{
    if (!a.column && !a.index) {
        db.exec(QString::fromLatin1(a.sql));
        return;
    }
    const QString table = QString::fromLatin1(a.table);
    const bool present =
        a.column ? columnExists(db, table, QString::fromLatin1(a.column)) : indexExists(db, table, QString::fromLatin1(a.index));
    if (present)
        return;
    try {
        db.exec(QString::fromLatin1(a.sql));
    } catch (const DbError &error) {
        if (error.code() != duplicateColumn && error.code() != duplicateKey)
            throw;
    }
}

// What each version after the first adds.
struct Version {
    int number;
    QList<Addition> additions;
};

const QList<Version> &laterVersions()
{
    static const QList<Version> versions = {
        // Every stint gets an identity of its own, written by the start into the
        // employee's record and by the stop into the stint's time line: two stints
        // of one employee that begin within the same second are no longer told
        // apart by their start alone, and a booking confirmed after its stint was
        // stopped elsewhere finds that stint's line. One time line per stint is kept
        // by the server itself.
        {2,
         {{"Users", "Werkbeurt", nullptr, "ALTER TABLE `Users` ADD COLUMN `Werkbeurt` VARCHAR(36) NULL"},
          {"Tijdreglijn", "Werkbeurt", nullptr, "ALTER TABLE `Tijdreglijn` ADD COLUMN `Werkbeurt` VARCHAR(36) NULL"},
          {"Tijdreglijn", nullptr, "Tijdreglijn_Werkbeurt",
           "ALTER TABLE `Tijdreglijn` ADD UNIQUE KEY `Tijdreglijn_Werkbeurt` (`UserID`, `Werkbeurt`)"}}},
        // Beside each stored wall-clock start and stop, its offset from UTC in seconds
        // as the clock that read it knew it: which of the autumn night's two 02:30 was
        // meant, and how long a stint over a change of summer time really lasted. Empty
        // where no clock said (older rows, other tools): the time zone's rule decides.
        {3,
         {{"Users", "StartOffset", nullptr, "ALTER TABLE `Users` ADD COLUMN `StartOffset` INT NULL"},
          {"Tijdreglijn", "StartOffset", nullptr, "ALTER TABLE `Tijdreglijn` ADD COLUMN `StartOffset` INT NULL"},
          {"Tijdreglijn", "StopOffset", nullptr, "ALTER TABLE `Tijdreglijn` ADD COLUMN `StopOffset` INT NULL"},
          // The office asks how many time lines a category has before it lets it go.
          {"Tijdreglijn", nullptr, "Tijdreglijn_CatID", "ALTER TABLE `Tijdreglijn` ADD KEY `Tijdreglijn_CatID` (`CatID`)"}}},
        // Every punch of the floor (start, stop, stop all, booking) by its identity,
        // written in the transaction that applies it: a punch sent again after its
        // answer was lost, or replayed from a terminal's journal after a crash, finds
        // itself here and is not applied twice. A punch that no longer made sense when
        // it arrived is kept here as set aside, with the reason, for the office.
        {4,
         {{"Prikken", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Prikken` ("
           "`Id` CHAR(36) NOT NULL, "
           "`Soort` VARCHAR(10) NOT NULL, "
           "`UserID` INT NULL, "
           "`Usernaam` VARCHAR(30) NULL, "
           "`Gedrukt` DATETIME NOT NULL, "
           "`GedruktOffset` INT NULL, "
           "`Projectnummer` VARCHAR(25) NULL, "
           "`Artikelnummer` MEDIUMTEXT NULL, "
           "`Uitkomst` VARCHAR(10) NOT NULL, "
           "`Reden` VARCHAR(250) NULL, "
           "`Verwerkt` DATETIME NOT NULL, "
           "`Terminal` VARCHAR(64) NULL, "
           "PRIMARY KEY (`Id`), "
           "KEY `Prikken_Uitkomst` (`Uitkomst`, `Gedrukt`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"}}},
        // The administrator password as a salted slow hash; A1_15, where older versions
        // look for it in plain text, then holds a random text nobody types.
        {5, {{"Default", "Paswoordhash", nullptr, "ALTER TABLE `Default` ADD COLUMN `Paswoordhash` VARCHAR(255) NULL"}}},
        // An employee who left is put out of service rather than deleted, so that his
        // time lines keep their employee: from that moment (UitDienst) he is off the
        // floor and off the pick lists, and nothing starts or stops him. A photo's
        // version, raised with every change of it, tells the terminals, which read the
        // employees every second but their photos only when these change, to read
        // the photos again.
        {6,
         {{"Users", "UitDienst", nullptr, "ALTER TABLE `Users` ADD COLUMN `UitDienst` DATETIME NULL"},
          {"Users", "Fotoversie", nullptr, "ALTER TABLE `Users` ADD COLUMN `Fotoversie` INT NULL"}}},
        // The time lines as a record of working time that holds up. Every change to a
        // line after it was written, and every delete, leaves a row in its history, written
        // by the server itself in the same transaction whoever makes the change (this
        // program names its administrator and his reason in @tavisko_beheerder and
        // @tavisko_reden; any other client leaves them empty, and its account says who it
        // was). The history is never changed, and neither it nor a line is deleted before
        // the retention period (Default.Bewaarjaren, 5 years when empty) has passed. Every
        // new line, changed line, deleted line and history row is queued in
        // Zegelwachtrij for sealing into the chain of hashes. The office's administrators
        // each have a name and a password of their own.
        {7,
         {{"Tijdreglijnhistoriek", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Tijdreglijnhistoriek` ("
           "`Id` BIGINT NOT NULL AUTO_INCREMENT, "
           "`LijnId` INT NOT NULL, "
           "`Soort` VARCHAR(12) NOT NULL, "
           "`Oud` LONGTEXT NULL, "
           "`Nieuw` LONGTEXT NULL, "
           "`Tijdstip` DATETIME(6) NOT NULL, "
           "`Beheerder` VARCHAR(50) NULL, "
           "`Account` VARCHAR(141) NOT NULL, "
           "`Reden` VARCHAR(250) NULL, "
           "PRIMARY KEY (`Id`), "
           "KEY `Tijdreglijnhistoriek_LijnId` (`LijnId`, `Soort`), "
           "KEY `Tijdreglijnhistoriek_Tijdstip` (`Tijdstip`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
          {"Zegelwachtrij", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Zegelwachtrij` ("
           "`Id` BIGINT NOT NULL AUTO_INCREMENT, "
           "`Tabel` VARCHAR(30) NOT NULL, "
           "`RijId` BIGINT NOT NULL, "
           "PRIMARY KEY (`Id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
          {"Beheerders", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Beheerders` ("
           "`Id` INT NOT NULL AUTO_INCREMENT, "
           "`Naam` VARCHAR(50) NOT NULL, "
           "`Paswoordhash` VARCHAR(255) NOT NULL, "
           "`UitDienst` DATETIME NULL, "
           "`Aangemaakt` DATETIME NULL, "
           "PRIMARY KEY (`Id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
          {"Default", "Bewaarjaren", nullptr, "ALTER TABLE `Default` ADD COLUMN `Bewaarjaren` INT NULL"},
          {"Tijdreglijn", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijn_nieuw` AFTER INSERT ON `Tijdreglijn` FOR EACH ROW "
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) VALUES ('Tijdreglijn', NEW.`id`)"},
          {"Tijdreglijn", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijn_gewijzigd` AFTER UPDATE ON `Tijdreglijn` FOR EACH ROW BEGIN "
           "DECLARE oud LONGTEXT DEFAULT '{}'; "
           "DECLARE nieuw LONGTEXT DEFAULT '{}'; "
           "IF NOT (OLD.`id` <=> NEW.`id`) THEN SET oud = JSON_INSERT(oud, '$.id', OLD.`id`), "
           "nieuw = JSON_INSERT(nieuw, '$.id', NEW.`id`); END IF; "
           "IF NOT (OLD.`Ordernummer` <=> NEW.`Ordernummer`) THEN SET oud = JSON_INSERT(oud, '$.Ordernummer', OLD.`Ordernummer`), "
           "nieuw = JSON_INSERT(nieuw, '$.Ordernummer', NEW.`Ordernummer`); END IF; "
           "IF NOT (OLD.`CatID` <=> NEW.`CatID`) THEN SET oud = JSON_INSERT(oud, '$.CatID', OLD.`CatID`), "
           "nieuw = JSON_INSERT(nieuw, '$.CatID', NEW.`CatID`); END IF; "
           "IF NOT (OLD.`UserID` <=> NEW.`UserID`) THEN SET oud = JSON_INSERT(oud, '$.UserID', OLD.`UserID`), "
           "nieuw = JSON_INSERT(nieuw, '$.UserID', NEW.`UserID`); END IF; "
           "IF NOT (OLD.`Usernaam` <=> NEW.`Usernaam`) THEN SET oud = JSON_INSERT(oud, '$.Usernaam', OLD.`Usernaam`), "
           "nieuw = JSON_INSERT(nieuw, '$.Usernaam', NEW.`Usernaam`); END IF; "
           "IF NOT (OLD.`Klantnaam` <=> NEW.`Klantnaam`) THEN SET oud = JSON_INSERT(oud, '$.Klantnaam', OLD.`Klantnaam`), "
           "nieuw = JSON_INSERT(nieuw, '$.Klantnaam', NEW.`Klantnaam`); END IF; "
           "IF NOT (OLD.`Chassisnummer` <=> NEW.`Chassisnummer`) THEN SET oud = JSON_INSERT(oud, '$.Chassisnummer', OLD.`Chassisnummer`), "
           "nieuw = JSON_INSERT(nieuw, '$.Chassisnummer', NEW.`Chassisnummer`); END IF; "
           "IF NOT (OLD.`Start` <=> NEW.`Start`) THEN SET oud = JSON_INSERT(oud, '$.Start', OLD.`Start`), "
           "nieuw = JSON_INSERT(nieuw, '$.Start', NEW.`Start`); END IF; "
           "IF NOT (OLD.`Stop` <=> NEW.`Stop`) THEN SET oud = JSON_INSERT(oud, '$.Stop', OLD.`Stop`), "
           "nieuw = JSON_INSERT(nieuw, '$.Stop', NEW.`Stop`); END IF; "
           "IF NOT (OLD.`Artikelnummer` <=> NEW.`Artikelnummer`) THEN SET oud = JSON_INSERT(oud, '$.Artikelnummer', OLD.`Artikelnummer`), "
           "nieuw = JSON_INSERT(nieuw, '$.Artikelnummer', NEW.`Artikelnummer`); END IF; "
           "IF NOT (OLD.`Tijd` <=> NEW.`Tijd`) THEN SET oud = JSON_INSERT(oud, '$.Tijd', OLD.`Tijd`), "
           "nieuw = JSON_INSERT(nieuw, '$.Tijd', NEW.`Tijd`); END IF; "
           "IF NOT (OLD.`Tijd2` <=> NEW.`Tijd2`) THEN SET oud = JSON_INSERT(oud, '$.Tijd2', OLD.`Tijd2`), "
           "nieuw = JSON_INSERT(nieuw, '$.Tijd2', NEW.`Tijd2`); END IF; "
           "IF NOT (OLD.`Werkbeurt` <=> NEW.`Werkbeurt`) THEN SET oud = JSON_INSERT(oud, '$.Werkbeurt', OLD.`Werkbeurt`), "
           "nieuw = JSON_INSERT(nieuw, '$.Werkbeurt', NEW.`Werkbeurt`); END IF; "
           "IF NOT (OLD.`StartOffset` <=> NEW.`StartOffset`) THEN SET oud = JSON_INSERT(oud, '$.StartOffset', OLD.`StartOffset`), "
           "nieuw = JSON_INSERT(nieuw, '$.StartOffset', NEW.`StartOffset`); END IF; "
           "IF NOT (OLD.`StopOffset` <=> NEW.`StopOffset`) THEN SET oud = JSON_INSERT(oud, '$.StopOffset', OLD.`StopOffset`), "
           "nieuw = JSON_INSERT(nieuw, '$.StopOffset', NEW.`StopOffset`); END IF; "
           "IF oud <> '{}' THEN "
           "INSERT INTO `Tijdreglijnhistoriek` (`LijnId`, `Soort`, `Oud`, `Nieuw`, `Tijdstip`, `Beheerder`, `Account`, `Reden`) "
           "VALUES (OLD.`id`, 'gewijzigd', oud, nieuw, NOW(6), @tavisko_beheerder, USER(), @tavisko_reden); "
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) VALUES ('Tijdreglijn', OLD.`id`); "
           "IF NEW.`id` <> OLD.`id` THEN INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) VALUES ('Tijdreglijn', NEW.`id`); END IF; "
           "END IF; "
           "END"},
          {"Tijdreglijn", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijn_bewaartermijn` BEFORE DELETE ON `Tijdreglijn` FOR EACH ROW BEGIN "
           "DECLARE jaren INT; "
           "DECLARE reden VARCHAR(128); "
           "SELECT COALESCE(MAX(`Bewaarjaren`), 5) INTO jaren FROM `Default`; "
           "IF COALESCE(OLD.`Stop`, OLD.`Start`, NOW()) > NOW() - INTERVAL jaren YEAR THEN "
           "SET reden = CONCAT('Tijdlijn ', OLD.`id`, ' is jonger dan de bewaartermijn van ', jaren, "
           "' jaar en blijft bewaard.'); "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = reden; "
           "END IF; "
           "END"},
          {"Tijdreglijn", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijn_verwijderd` AFTER DELETE ON `Tijdreglijn` FOR EACH ROW BEGIN "
           "INSERT INTO `Tijdreglijnhistoriek` (`LijnId`, `Soort`, `Oud`, `Nieuw`, `Tijdstip`, `Beheerder`, `Account`, `Reden`) "
           "VALUES (OLD.`id`, 'verwijderd', JSON_OBJECT("
           "'id', OLD.`id`, 'Ordernummer', OLD.`Ordernummer`, 'CatID', OLD.`CatID`, "
           "'UserID', OLD.`UserID`, 'Usernaam', OLD.`Usernaam`, 'Klantnaam', OLD.`Klantnaam`, "
           "'Chassisnummer', OLD.`Chassisnummer`, 'Start', OLD.`Start`, 'Stop', OLD.`Stop`, "
           "'Artikelnummer', OLD.`Artikelnummer`, 'Tijd', OLD.`Tijd`, 'Tijd2', OLD.`Tijd2`, "
           "'Werkbeurt', OLD.`Werkbeurt`, 'StartOffset', OLD.`StartOffset`, "
           "'StopOffset', OLD.`StopOffset`"
           "), NULL, NOW(6), @tavisko_beheerder, USER(), @tavisko_reden); "
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) VALUES ('Tijdreglijn', OLD.`id`); "
           "END"},
          {"Tijdreglijnhistoriek", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijnhistoriek_nieuw` AFTER INSERT ON `Tijdreglijnhistoriek` FOR EACH ROW "
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) VALUES ('Tijdreglijnhistoriek', NEW.`Id`)"},
          {"Tijdreglijnhistoriek", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijnhistoriek_vast` BEFORE UPDATE ON `Tijdreglijnhistoriek` FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'De historiek van de tijdlijnen wordt nooit gewijzigd.'"},
          {"Tijdreglijnhistoriek", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijnhistoriek_bewaartermijn` BEFORE DELETE ON `Tijdreglijnhistoriek` "
           "FOR EACH ROW BEGIN "
           "DECLARE jaren INT; "
           "SELECT COALESCE(MAX(`Bewaarjaren`), 5) INTO jaren FROM `Default`; "
           "IF OLD.`Tijdstip` > NOW() - INTERVAL jaren YEAR THEN "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'De historiek van de tijdlijnen blijft de bewaartermijn lang bewaard.'; "
           "END IF; "
           "END"},
          {"Tijdreglijnhistoriek", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Tijdreglijnhistoriek_verwijderd` AFTER DELETE ON `Tijdreglijnhistoriek` FOR EACH ROW "
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) VALUES ('Tijdreglijnhistoriek', OLD.`Id`)"}}},
        // The chain of seals over the time lines and their history (see data/Seals.h for
        // how each hash is made). Zegels holds the chain, numbered 1, 2, 3, ... without a
        // gap; Zegelrijen every row version a seal took, numbered across the whole chain
        // without a gap, its hash empty for a row that was gone. The one row of Zegelkop
        // is the chain's end: a sealer locks it, so that one sealer at a time extends the
        // chain, and on a cluster two sealers that both changed it meet at certification.
        // Seals are never changed or deleted. Rows already there, which no trigger queued,
        // are queued here for their first seal; the queue is looked up by row as well.
        {8,
         {{"Zegels", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Zegels` ("
           "`Id` BIGINT NOT NULL, "
           "`Tijdstip` DATETIME(6) NOT NULL, "
           "`Vorige` CHAR(64) NOT NULL, "
           "`Hash` CHAR(64) NOT NULL, "
           "`Rijen` INT NOT NULL, "
           "PRIMARY KEY (`Id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
          {"Zegelrijen", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Zegelrijen` ("
           "`Id` BIGINT NOT NULL, "
           "`Zegel` BIGINT NOT NULL, "
           "`Tabel` VARCHAR(30) NOT NULL, "
           "`RijId` BIGINT NOT NULL, "
           "`Rijhash` CHAR(64) NULL, "
           "PRIMARY KEY (`Id`), "
           "KEY `Zegelrijen_Rij` (`Tabel`, `RijId`, `Id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
          {"Zegelkop", nullptr, nullptr,
           "CREATE TABLE IF NOT EXISTS `Zegelkop` ("
           "`Id` INT NOT NULL, "
           "`Zegel` BIGINT NOT NULL, "
           "`Hash` CHAR(64) NOT NULL, "
           "`Rijen` BIGINT NOT NULL, "
           "PRIMARY KEY (`Id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
          {"Zegelkop", nullptr, nullptr,
           "INSERT IGNORE INTO `Zegelkop` (`Id`, `Zegel`, `Hash`, `Rijen`) VALUES (1, 0, REPEAT('0', 64), 0)"},
          {"Zegelwachtrij", nullptr, "Zegelwachtrij_Rij",
           "ALTER TABLE `Zegelwachtrij` ADD KEY `Zegelwachtrij_Rij` (`Tabel`, `RijId`)"},
          {"Zegels", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Zegels_vast` BEFORE UPDATE ON `Zegels` FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Een zegel wordt nooit gewijzigd.'"},
          {"Zegels", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Zegels_blijvend` BEFORE DELETE ON `Zegels` FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Een zegel wordt nooit verwijderd.'"},
          {"Zegelrijen", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Zegelrijen_vast` BEFORE UPDATE ON `Zegelrijen` FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Een zegel wordt nooit gewijzigd.'"},
          {"Zegelrijen", nullptr, nullptr,
           "CREATE TRIGGER IF NOT EXISTS `Zegelrijen_blijvend` BEFORE DELETE ON `Zegelrijen` FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Een zegel wordt nooit verwijderd.'"},
          {"Zegelwachtrij", nullptr, nullptr,
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) SELECT 'Tijdreglijn', l.`id` FROM `Tijdreglijn` l "
           "WHERE NOT EXISTS (SELECT 1 FROM `Zegelwachtrij` q WHERE q.`Tabel` = 'Tijdreglijn' AND q.`RijId` = l.`id`) "
           "AND NOT EXISTS (SELECT 1 FROM `Zegelrijen` z WHERE z.`Tabel` = 'Tijdreglijn' AND z.`RijId` = l.`id`) ORDER BY l.`id`"},
          {"Zegelwachtrij", nullptr, nullptr,
           "INSERT INTO `Zegelwachtrij` (`Tabel`, `RijId`) SELECT 'Tijdreglijnhistoriek', h.`Id` FROM `Tijdreglijnhistoriek` h "
           "WHERE NOT EXISTS (SELECT 1 FROM `Zegelwachtrij` q WHERE q.`Tabel` = 'Tijdreglijnhistoriek' AND q.`RijId` = h.`Id`) "
           "AND NOT EXISTS (SELECT 1 FROM `Zegelrijen` z WHERE z.`Tabel` = 'Tijdreglijnhistoriek' AND z.`RijId` = h.`Id`) "
           "ORDER BY h.`Id`"}}},
    };
    return versions;
}
}

void applySchema(Database &db)
{
    createTables(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS `Schemaversie` (`Versie` INT NOT NULL, `Aangebracht` DATETIME, "
                           "PRIMARY KEY (`Versie`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    db.exec(QStringLiteral("INSERT IGNORE INTO `Schemaversie` (`Versie`, `Aangebracht`) VALUES (1, NOW())"));
    // A version is recorded only once all it adds is there, so a run that stopped
    // halfway does the rest the next time; the local database, brought up to date at
    // every start, asks nothing more of the server once it is current.
    const int stored = storedSchemaVersion(db);
    for (const Version &version : laterVersions()) {
        if (version.number <= stored)
            continue;
        for (const Addition &addition : version.additions)
            add(db, addition);
        db.exec(QStringLiteral("INSERT IGNORE INTO `Schemaversie` (`Versie`, `Aangebracht`) VALUES (?, NOW())"),
                {version.number});
    }
}

bool prepareNewWorkshop(Database &db, const QString &companyName)
{
    const QString name = companyName.trimmed().isEmpty() ? QString::fromUtf8(defaultCompanyName) : companyName.trimmed();
    // Fixed keys and INSERT IGNORE: two runs at the same moment that both found the
    // table empty add one row between them, not two.
    const qint64 company =
        db.exec(QStringLiteral("INSERT IGNORE INTO `Default` (`Id`, `Naam`, `Paswoordcheck`, `AantalWerkfiches`, `ProjectKlaar`) "
                               "SELECT 1, ?, 0, 1, 'admin' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `Default`)"),
                {cutToChars(name, 35)})
            .rowsAffected;
    const qint64 category =
        db.exec(QStringLiteral("INSERT IGNORE INTO `Categorie` (`Id`, `Categorie`, `Kostprijs`, `Verkprijs`) "
                               "SELECT 1, 'Algemeen', 0, 0 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `Categorie`)"))
            .rowsAffected;
    return company > 0 || category > 0;
}

int storedSchemaVersion(Database &db)
{
    try {
        return db.read(QStringLiteral("SELECT COALESCE(MAX(`Versie`), 1) FROM `Schemaversie`")).rows.first().first().toInt();
    } catch (const DbError &error) {
        if (error.code() != noSuchTable)
            throw;
    }
    return db.read(QStringLiteral(
                       "SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Users'"))
               .rows.isEmpty()
        ? 0
        : 1;
}

void requireSchema(Database &db)
{
    const int stored = storedSchemaVersion(db);
    if (stored >= schemaVersion)
        return;
    if (stored == 0)
        throw DbError(QStringLiteral("Deze database heeft de tabellen van Tavisko niet. Maak ze eerst met: tavisko --init-db"));
    throw DbError(
        QStringLiteral("De database is van een oudere versie van Tavisko (versie %1, dit programma heeft versie %2 nodig). "
                       "Breng ze eerst bij met: tavisko --init-db")
            .arg(stored)
            .arg(schemaVersion));
}

} // namespace tavisko
