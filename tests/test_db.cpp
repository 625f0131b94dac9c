// The database layer against the real server: datasets, writes, reads, connection loss.
#include "data/Tables.h"
#include "db/ColumnStore.h"
#include "db/DbError.h"
#include "db/QueryDataset.h"
#include "db/TableDataset.h"
#include "support/LoopbackPort.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tavisko;
using Fetch = TableDataset::Fetch;

namespace {
// Tests run on conn, a second connection to the test database. Statements sent through db.sql()
// therefore act like another terminal changing rows behind the dataset's back.
class DatasetTest : public DbTest {
protected:
    DatasetTest() : conn(db.settings()) { conn.open(); }

    void addParts(const QStringList &keys)
    {
        for (const QString &key : keys)
            db.sql().exec(QStringLiteral("INSERT INTO parts (nummer, omschrijving) VALUES (?, ?)"),
                          {key, QStringLiteral("d ") + key});
    }
    // Uses the server's seq_1_to_N sequence table to insert lines P1 up to P<count>, with Tijd
    // equal to the sequence number; for example, addLines(3) gives P1/1, P2/2 and P3/3.
    void addLines(int count)
    {
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Tijd) SELECT CONCAT('P', seq), seq FROM seq_1_to_%1")
                          .arg(count));
    }

    Database conn;
};
}

TEST_F(DatasetTest, WritesCutTextsAndFractionsAndReadsNullsAsZero)
{
    TableDataset users(conn, QStringLiteral("Users"), usersFields(), QStringLiteral("Id"), Fetch::Whole);
    users.open();
    users.append();
    // On post the 30 characters are cut to the column's 25, and the stored name ends at "y".
    users.setValue(QStringLiteral("Naam"), QStringLiteral("Abcdefghijklmnopqrstuvwxyz1234")); // 30 characters into text(25)
    // The 900 milliseconds are dropped on write, so 08:15:42.900 is stored as 08:15:42.
    users.setValue(QStringLiteral("Start"), QDateTime(QDate(2026, 1, 5), QTime(8, 15, 42, 900)));
    users.post();

    // The key is generated by the server and read back into the dataset on post.
    EXPECT_GT(users.asInteger(QStringLiteral("Id")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Naam FROM Users")).toString(), QStringLiteral("Abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start FROM Users")).toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(8, 15, 42)));

    // After the refresh, the row comes from the server, so the unset columns read as nulls: an
    // integer gives 0, text gives an empty string, and a date-time gives 30 December 1899 at
    // midnight, while isNull still reports true.
    users.refresh();
    EXPECT_EQ(users.asInteger(QStringLiteral("CatId")), 0);
    EXPECT_EQ(users.asString(QStringLiteral("Status")), QString());
    EXPECT_EQ(users.asDateTime(QStringLiteral("Stop")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_TRUE(users.isNull(QStringLiteral("Stop")));
}

TEST_F(DatasetTest, EditWritesOnlyChangedColumnsByKey)
{
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord) VALUES ('Jan', 'A1'), ('Piet', 'B2')"));
    const QVariant janId = scalar(QStringLiteral("SELECT Id FROM Users WHERE Naam = 'Jan'"));
    TableDataset users(conn, QStringLiteral("Users"), usersFields(), QStringLiteral("Id"), Fetch::Whole);
    users.open();
    // Another terminal changes the password after our read; our save of the name must not undo it.
    db.sql().exec(QStringLiteral("UPDATE Users SET Paswoord = 'NEW' WHERE Naam = 'Jan'"));
    // Only Naam is changed, so the update must set only that column for Jan's Id and keep the NEW
    // password written in between.
    users.edit();
    users.setValue(QStringLiteral("Naam"), QStringLiteral("Jan V"));
    users.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(Naam, '/', Paswoord) FROM Users WHERE Id = ?"), {janId}).toString(),
              QStringLiteral("Jan V/NEW"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Naam FROM Users WHERE Id <> ?"), {janId}).toString(), QStringLiteral("Piet"));
}

TEST_F(DatasetTest, ConditionalPostFailsWhenTheStoredValueMoved)
{
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Status) VALUES ('Jan', 'True')"));
    TableDataset users(conn, QStringLiteral("Users"), usersFields(), QStringLiteral("Id"), Fetch::Whole);
    users.open();
    // The stored Status moves from True to False after our read.
    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False'"));
    users.edit();
    users.setValue(QStringLiteral("Status"), QStringLiteral("False"));
    users.setValue(QStringLiteral("Naam"), QStringLiteral("X"));
    // post with a condition writes only if Status is still 'True' on the server. Here it has
    // moved, so post returns false and goes back to Browse without writing the name, even though
    // the new Status would match.
    EXPECT_FALSE(users.post({{QStringLiteral("Status"), QStringLiteral("True")}}));
    EXPECT_EQ(users.state(), TableDataset::State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Naam FROM Users")).toString(), QStringLiteral("Jan"));
}

// The server counts changed rows only: a save that changes none either found the record
// gone (another office PC deleted it) or wrote what was stored already.
TEST_F(DatasetTest, SaveOfARecordDeletedMeanwhileSaysSoAndShowsWhatIsStored)
{
    // One table of each kind gets two rows, so that after the first is deleted there is a
    // neighbour left to show.
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage'), (2, 'Onderhoud')"));
    db.sql().exec(
        QStringLiteral("INSERT INTO Tijdreg (Nummer, Klantnaam) VALUES ('P1', 'Garage De Smet'), ('P2', 'Taxi Élise')"));
    db.sql().exec(QStringLiteral("INSERT INTO parts (nummer, omschrijving) VALUES ('A1', 'Bout'), ('A2', 'Moer')"));
    db.sql().exec(QStringLiteral("INSERT INTO `Default` (Naam) VALUES ('Garage Peeters'), ('Tweede')"));
    const struct {
        const char *table;
        FieldList fields;
        const char *key;
        Fetch fetch;
        const char *field;      // the field edited
        const char *shownAfter; // its value in the record shown once the first is gone
    } cases[] = {
        {"Categorie", categorieFields(), "Id", Fetch::Whole, "Categorie", "Onderhoud"},
        {"Tijdreg", tijdregFields(), "id", Fetch::Whole, "Klantnaam", "Taxi Élise"},
        {"parts", partsFields(), "nummer", Fetch::OnDemand, "omschrijving", "Moer"},
        {"Default", defaultFields(), "Id", Fetch::Whole, "Naam", "Tweede"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString field = QString::fromLatin1(c.field);
        TableDataset dataset(conn, table, c.fields, QString::fromLatin1(c.key), c.fetch);
        dataset.open();
        // The key of the first record, which is current after open, is the one that both the
        // same-value write and the delete act on.
        const QVariant key = dataset.currentKey();
        const QString deleteFirst =
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteName(table), quoteName(QString::fromLatin1(c.key)));

        // Written meanwhile as this save writes it: saved, nothing to say.
        db.sql().exec(QStringLiteral("UPDATE %1 SET %2 = 'Zelfde' WHERE %3 = ?")
                          .arg(quoteName(table), quoteName(field), quoteName(QString::fromLatin1(c.key))),
                      {key});
        // The server already holds 'Zelfde', so this save changes no row, yet post must still
        // report success and show the value.
        dataset.edit();
        dataset.setValue(field, QStringLiteral("Zelfde"));
        EXPECT_TRUE(dataset.post());
        EXPECT_EQ(dataset.asString(field), QStringLiteral("Zelfde"));

        // Once the record is deleted, the next save changes no row either; this time it must throw
        // the Dutch "record gone" message.
        db.sql().exec(deleteFirst, {key});
        dataset.edit();
        dataset.setValue(field, QStringLiteral("Nieuw"));
        try {
            dataset.post();
            ADD_FAILURE() << "the save of a deleted record looks saved";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Dit record bestaat niet meer."));
        }
        // After the failed save the dataset is back in Browse on the remaining record, and a
        // whole-table dataset has dropped the deleted row from its count.
        EXPECT_EQ(dataset.state(), TableDataset::State::Browse);
        EXPECT_EQ(dataset.asString(field), QString::fromUtf8(c.shownAfter));
        if (c.fetch == Fetch::Whole) {
            EXPECT_EQ(dataset.rowCount(), 1);
        }
        // Only the second row is left, and 'Nieuw' was never written.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteName(table))).toInt(), 1);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Nieuw'").arg(quoteName(table), quoteName(field))).toInt(),
            0);
    }
}

// The same moves on a whole table and on an on-demand one.
TEST_F(DatasetTest, NavigationIsTheSameWholeAndOnDemand)
{
    // The ids of P2 and P3 are read from the server, since the generated keys are not known in
    // advance.
    addLines(3);
    const int p2 = scalar(QStringLiteral("SELECT id FROM Tijdreglijn WHERE Ordernummer = 'P2'")).toInt();
    const int p3 = scalar(QStringLiteral("SELECT id FROM Tijdreglijn WHERE Ordernummer = 'P3'")).toInt();
    for (const Fetch fetch : {Fetch::Whole, Fetch::OnDemand}) {
        SCOPED_TRACE(fetch == Fetch::Whole ? "whole" : "on demand");
        TableDataset lines(conn, QStringLiteral("Tijdreglijn"), tijdreglijnFields(), QStringLiteral("id"), fetch);
        lines.open();
        // Right after open the first record is current, and bof is already true on it.
        EXPECT_TRUE(lines.bof());
        EXPECT_FALSE(lines.eof());
        EXPECT_EQ(lines.asString(QStringLiteral("Ordernummer")), QStringLiteral("P1"));
        lines.next();
        lines.next();
        EXPECT_EQ(lines.asString(QStringLiteral("Ordernummer")), QStringLiteral("P3"));
        EXPECT_FALSE(lines.eof());
        // Moving past the last record sets eof but leaves P3 current; prior from there goes to P2.
        lines.next();
        EXPECT_TRUE(lines.eof());
        EXPECT_EQ(lines.asString(QStringLiteral("Ordernummer")), QStringLiteral("P3"));
        lines.prior();
        EXPECT_EQ(lines.asString(QStringLiteral("Ordernummer")), QStringLiteral("P2"));
        // prior on the first record only sets bof.
        lines.first();
        lines.prior();
        EXPECT_TRUE(lines.bof());
        lines.last();
        EXPECT_EQ(lines.asFloat(QStringLiteral("Tijd")), 3.0);
        EXPECT_TRUE(lines.locate(QStringLiteral("Ordernummer"), QStringLiteral("P2")));
        EXPECT_EQ(lines.asInteger(QStringLiteral("id")), p2);
        // A failed locate returns false and leaves the current record where the previous locate
        // put it.
        EXPECT_FALSE(lines.locate(QStringLiteral("Ordernummer"), QStringLiteral("P9")));
        EXPECT_EQ(lines.asInteger(QStringLiteral("id")), p2);

        lines.append();
        lines.setValue(QStringLiteral("Ordernummer"), QStringLiteral("P4"));
        lines.post();
        // The appended line gets a server key above P3's and is then found last after the cursor
        // moves.
        EXPECT_GT(lines.asInteger(QStringLiteral("id")), p3);
        lines.first();
        lines.last();
        EXPECT_EQ(lines.asString(QStringLiteral("Ordernummer")), QStringLiteral("P4"));
        // The appended line is deleted so that the second fetch mode starts again with exactly P1
        // to P3.
        db.deleteTimeLines(QStringLiteral("Ordernummer = 'P4'"));
    }
}

// Deleting makes the record after the deleted one current, or the one before the
// last; on a whole table and an on-demand one alike.
TEST_F(DatasetTest, RemoveDeletesByKeyAndMovesToANeighbour)
{
    // Each mode inserts A, B and C again; the first mode's removals leave the table empty, so the
    // second starts clean.
    for (const Fetch fetch : {Fetch::Whole, Fetch::OnDemand}) {
        SCOPED_TRACE(fetch == Fetch::Whole ? "whole" : "on demand");
        addParts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        TableDataset parts(conn, QStringLiteral("parts"), partsFields(), QStringLiteral("nummer"), fetch);
        parts.open();
        // The cursor starts on B, the middle record.
        parts.next();
        QSignalSpy reset(&parts, &Dataset::reset);
        QSignalSpy current(&parts, &Dataset::currentChanged);
        const struct {
            const char *current;
            bool eof;
        } steps[] = {{"C", false}, {"A", true}, {"", true}};
        // Removing B makes C current. Removing C, now the last, moves back to A and reports eof.
        // Removing A leaves no record, so nummer reads empty.
        for (const auto &s : steps) {
            parts.remove();
            EXPECT_EQ(parts.asString(QStringLiteral("nummer")), QString::fromLatin1(s.current));
            EXPECT_EQ(parts.eof(), s.eof) << s.current;
        }
        EXPECT_TRUE(parts.isEmpty());
        // Each of the three removals emits reset once and currentChanged once.
        EXPECT_EQ(reset.count(), 3);
        EXPECT_EQ(current.count(), 3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM parts")).toInt(), 0);
        // With no record left, remove throws instead of sending a delete.
        EXPECT_THROW(parts.remove(), DbError);
    }
}

TEST_F(DatasetTest, EmptyTableHasNoCurrentRecord)
{
    for (const Fetch fetch : {Fetch::Whole, Fetch::OnDemand}) {
        TableDataset parts(conn, QStringLiteral("parts"), partsFields(), QStringLiteral("nummer"), fetch);
        parts.open();
        EXPECT_TRUE(parts.isEmpty());
        // On an empty table, bof and eof are both true, and field reads give empty values.
        EXPECT_TRUE(parts.bof() && parts.eof());
        EXPECT_EQ(parts.asString(QStringLiteral("nummer")), QString());
        // next and findNearest must not throw on an empty table; edit must.
        parts.next();
        parts.findNearest(QStringLiteral("A"));
        EXPECT_TRUE(parts.isEmpty());
        EXPECT_THROW(parts.edit(), DbError);
    }
}

TEST_F(DatasetTest, NearestKeyFollowsTheServerCollation)
{
    addParts(
        {QStringLiteral("AB-100"), QStringLiteral("B1"), QStringLiteral("b2"), QStringLiteral("C"), QStringLiteral("Émail")});
    // findNearest lands on the first key at or after the search text in the server's
    // case-insensitive collation, or on the last key if none follows. For example, "b10" sorts
    // after "B1" and before "b2", so it lands on b2, and "d" lands on Émail because É sorts as E.
    const struct {
        const char *search;
        const char *found;
    } cases[] = {
        {"", "AB-100"},                                                // empty text: the first article
        {"ab", "AB-100"},                                              // case does not count in the table's collation
        {"B", "B1"},      {"B2", "b2"}, {"b10", "b2"}, {"d", "Émail"}, // accented letters sort with their base letter
        {"zz", "Émail"},                                               // beyond every key: the last article
    };
    for (const Fetch fetch : {Fetch::Whole, Fetch::OnDemand}) {
        TableDataset parts(conn, QStringLiteral("parts"), partsFields(), QStringLiteral("nummer"), fetch);
        parts.open();
        for (const auto &c : cases) {
            parts.findNearest(QString::fromUtf8(c.search));
            EXPECT_EQ(parts.asString(QStringLiteral("nummer")), QString::fromUtf8(c.found)) << c.search;
        }
    }
}

TEST_F(DatasetTest, RefreshKeepsTheCurrentRecordAndAnnouncesOnlyChangedRows)
{
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam) VALUES ('A'), ('B'), ('C'), ('D')"));
    TableDataset users(conn, QStringLiteral("Users"), usersFields(), QStringLiteral("Id"), Fetch::Whole);
    users.open();
    // Row 2 is user C.
    users.setCurrentRow(2);
    QSignalSpy changed(&users, &Dataset::rowChanged);
    QSignalSpy reset(&users, &Dataset::reset);

    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'True' WHERE Naam = 'B'"));
    // Only B changed, so the refresh emits one rowChanged for row 1 and no reset; a second refresh
    // with nothing changed emits nothing.
    users.refresh();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 1);
    EXPECT_EQ(reset.count(), 0);
    users.refresh();
    EXPECT_EQ(changed.count(), 1);

    // With A deleted, the rows shift up, but the refresh keeps C current, so it follows the record
    // and not the index.
    db.sql().exec(QStringLiteral("DELETE FROM Users WHERE Naam = 'A'"));
    users.refresh();
    EXPECT_EQ(users.asString(QStringLiteral("Naam")), QStringLiteral("C"));
    // When the current record itself disappears, the refresh moves to the next one, D. Each of the
    // two refreshes that lost a row emitted reset.
    db.sql().exec(QStringLiteral("DELETE FROM Users WHERE Naam = 'C'"));
    users.refresh();
    EXPECT_EQ(users.asString(QStringLiteral("Naam")), QStringLiteral("D"));
    EXPECT_EQ(reset.count(), 2);
}

// Rows a terminal kept on disk under an older version lack the columns added since:
// they read as empty; a row of a newer, wider version is cut to the declared columns.
TEST_F(DatasetTest, LoadedRowsOfAnotherWidthReadTheirMissingColumnsAsEmpty)
{
    // The first loaded row has three values and the second has five, so one row is narrower than
    // the declared fields and the other wider.
    TableDataset categories(conn, QStringLiteral("Categorie"), categorieFields(), QStringLiteral("Id"), Fetch::Whole);
    categories.load(
        {{1, QStringLiteral("Montage"), 38.5}, {2, QStringLiteral("Onderhoud"), 36.0, 52.0, QStringLiteral("later")}});
    EXPECT_TRUE(categories.isNull(QStringLiteral("Verkprijs")));
    EXPECT_EQ(categories.asFloat(QStringLiteral("Kostprijs")), 38.5);
    categories.next();
    EXPECT_EQ(categories.asFloat(QStringLiteral("Verkprijs")), 52.0);
    // The wider row is cut to exactly as many values as categorieFields declares.
    EXPECT_EQ(categories.rowValues(1).size(), categorieFields().size());
}

TEST_F(DatasetTest, SuspendedNotificationsGiveOneSummary)
{
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam) VALUES ('A'), ('B')"));
    TableDataset users(conn, QStringLiteral("Users"), usersFields(), QStringLiteral("Id"), Fetch::Whole);
    users.open();
    QSignalSpy current(&users, &Dataset::currentChanged);
    // While controls are disabled, moves emit no currentChanged; enableControls then sends a
    // single one for the net result.
    users.disableControls();
    users.next();
    users.first();
    users.next();
    EXPECT_EQ(current.count(), 0);
    users.enableControls();
    EXPECT_EQ(current.count(), 1);
}

TEST_F(DatasetTest, BlobsAreReadOnlyWhenAsked)
{
    // 100 KiB is more than the dataset fetches at open; the column reads as null until blob() asks
    // the server for it.
    const QByteArray photo(100 * 1024, 'x');
    db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Foto) VALUES ('A', ?)"), {photo});
    TableDataset users(conn, QStringLiteral("Users"), usersFields(), QStringLiteral("Id"), Fetch::Whole);
    users.open();
    EXPECT_TRUE(users.isNull(QStringLiteral("Foto")));
    EXPECT_EQ(users.blob(QStringLiteral("Foto")), photo);
    // Saving another column must not write back the unfetched photo, so the stored length stays at
    // 100 KiB.
    users.edit();
    users.setValue(QStringLiteral("Naam"), QStringLiteral("B"));
    users.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LENGTH(Foto) FROM Users")).toInt(), photo.size());
}

TEST_F(DatasetTest, DefaultTableWorksOnlyQuoted)
{
    TableDataset settings(conn, QStringLiteral("Default"), defaultFields(), QStringLiteral("Id"), Fetch::Whole);
    settings.open();
    settings.append();
    settings.setValue(QStringLiteral("Paswoordcheck"), 1);
    settings.post();
    settings.refresh();
    EXPECT_EQ(settings.asInteger(QStringLiteral("Paswoordcheck")), 1);
    EXPECT_THROW(conn.exec(QStringLiteral("SELECT * FROM Default")), DbError);
}

TEST_F(DatasetTest, DeclaredFieldsMatchTheSchema)
{
    const struct {
        const char *table;
        FieldList fields;
    } tables[] = {
        {"Users", usersFields()},         {"Tijdreg", tijdregFields()}, {"Tijdreglijn", tijdreglijnFields()},
        {"Categorie", categorieFields()}, {"Default", defaultFields()}, {"parts", partsFields()},
    };
    for (const auto &t : tables) {
        // Reads the columns from information_schema in their declared order, so each declared
        // field must match by position as well as by name.
        const SqlResult columns =
            conn.exec(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE FROM information_schema.COLUMNS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                      {QString::fromLatin1(t.table)});
        ASSERT_EQ(columns.rows.size(), t.fields.size()) << t.table;
        for (int i = 0; i < t.fields.size(); ++i) {
            const Field &f = t.fields.at(i);
            EXPECT_EQ(columns.rows.at(i).at(0).toString(), f.name) << t.table;
            // Only text fields are compared on size, against the maximum character length.
            if (f.kind == FieldKind::Text) {
                EXPECT_EQ(columns.rows.at(i).at(1).toInt(), f.size) << t.table << "." << f.name.toStdString();
            }
        }
    }
}

TEST_F(DatasetTest, QueryBindsNamedParametersByPosition)
{
    addLines(5);
    QueryDataset query(conn, tijdreglijnFields(), {QStringLiteral("select * from Tijdreglijn")});
    // The two lines are joined into one statement. ':Geen' inside quotes is a literal, so only Van
    // and Niet are parameters, numbered in order of appearance.
    query.setSql({QStringLiteral("select * from Tijdreglijn where Tijd >= :Van"),
                  QStringLiteral("and Ordernummer <> :Niet and Ordernummer <> ':Geen' order by id")});
    EXPECT_EQ(query.paramNames(), (QStringList{QStringLiteral("Van"), QStringLiteral("Niet")}));
    // Parameter 0 is Van, set by position, and Niet is set by name. With Tijd >= 2 and not P4, the
    // five lines leave P2, P3 and P5, in id order.
    query.setParam(0, 2);
    query.setParam(QStringLiteral("Niet"), QStringLiteral("P4"));
    query.open();
    ASSERT_EQ(query.rowCount(), 3);
    EXPECT_EQ(query.asString(QStringLiteral("Ordernummer")), QStringLiteral("P2"));
    query.next();
    // The bookmark is taken on P3; after the cursor jumps to P5, going back to the bookmark must
    // restore P3.
    const int mark = query.bookmark();
    query.last();
    EXPECT_EQ(query.asString(QStringLiteral("Ordernummer")), QStringLiteral("P5"));
    query.gotoBookmark(mark);
    EXPECT_EQ(query.asString(QStringLiteral("Ordernummer")), QStringLiteral("P3"));
}

TEST_F(DatasetTest, ColumnStoreGivesBackEachValueAsTheDriverReadIt)
{
    // Whole numbers that need one, four and eight bytes after smaller ones were stored,
    // negative ones, texts repeating the line above, empty texts beside nulls, floating
    // numbers and date-times; and a field the result lacks.
    const QString sql = QStringLiteral(
        "SELECT seq,"
        " CASE seq % 4 WHEN 0 THEN NULL WHEN 1 THEN 7 WHEN 2 THEN -70000 ELSE 5000000000 END AS number,"
        " CAST(seq * 1000 AS UNSIGNED) AS positive,"
        " CASE seq % 5 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE CONCAT('P', seq DIV 10) END AS name,"
        " seq / 8e0 AS fraction,"
        " CASE WHEN seq % 6 = 0 THEN NULL ELSE TIMESTAMP('2026-03-01 08:00:00') + INTERVAL seq MINUTE END AS moment"
        " FROM seq_1_to_300");
    // The store is built inside the first callback, which is called before any row with the
    // result's record and its row count.
    ColumnStore store;
    QList<QVariantList> read;
    int columns = 0;
    conn.select(
        sql, {},
        [&](const QSqlRecord &record, int rows) {
            columns = record.count();
            QList<int> sources;
            for (int c = 0; c < columns; ++c)
                sources << c;
            // Source -1 marks a field with no column in the result, and its value must read as
            // invalid.
            sources << -1; // the field the result lacks
            store = ColumnStore(sources, rows);
        },
        [&](const QSqlQuery &row) {
            QVariantList values;
            for (int c = 0; c < columns; ++c)
                values << row.value(c);
            read << values;
            store.appendRow(row);
        });
    // finish is called once all rows are in, before any value is read back.
    store.finish();

    ASSERT_EQ(store.rowCount(), 300);
    for (int r = 0; r < store.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QVariant expected = read.at(r).at(c);
            const QVariant held = store.value(r, c);
            // Each value must keep the driver's type and null state, not only compare equal. For
            // example, seq 1 to 4 gives 7, -70000, 5000000000 and NULL in the number column.
            EXPECT_EQ(held.metaType(), expected.metaType()) << "row " << r << " column " << c;
            EXPECT_EQ(held.isNull(), expected.isNull()) << "row " << r << " column " << c;
            EXPECT_EQ(held, expected) << "row " << r << " column " << c;
        }
        EXPECT_FALSE(store.value(r, columns).isValid());
        EXPECT_EQ(store.row(r).mid(0, columns), read.at(r));
    }
}

TEST_F(DatasetTest, LostConnectionFailsOnceThenReopens)
{
    // The connection's own id lets the other connection kill it on the server.
    const int id = conn.exec(QStringLiteral("SELECT CONNECTION_ID()")).rows.first().first().toInt();
    db.sql().exec(QStringLiteral("KILL ?"), {id});
    try {
        conn.exec(QStringLiteral("SELECT 1"));
        FAIL() << "a killed connection must fail the operation";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.isConnectionLost()) << error.message().toStdString();
        // userText puts the Dutch "connection lost" sentence, a dash and the driver's message
        // together.
        EXPECT_EQ(error.userText(), QStringLiteral("De verbinding met de databaseserver is verbroken. — ") + error.message());
    }
    // After one failed call the next exec reconnects by itself and runs.
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT 41 + 1")).rows.first().first().toInt(), 42);
}

// A caller that goes on after the loss inside a transaction gets no new connection,
// which would run the rest outside the transaction; there is no server text to show.
TEST_F(DatasetTest, ConnectionLostWithinATransactionIsNotReopenedForIt)
{
    // Inside the transaction, the first error after the kill is swallowed, and the insert that
    // follows must still fail, because a new connection there would run outside the transaction.
    const int id = conn.exec(QStringLiteral("SELECT CONNECTION_ID()")).rows.first().first().toInt();
    try {
        conn.transaction([&](int) {
            db.sql().exec(QStringLiteral("KILL ?"), {id});
            try {
                conn.exec(QStringLiteral("SELECT 1"));
            } catch (const DbError &) {
            }
            conn.exec(QStringLiteral("INSERT INTO Categorie (Id) VALUES (9)"));
        });
        FAIL() << "the insert ran without its transaction";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.isConnectionLost());
        // This loss has no server text, so userText is only the Dutch sentence and message is the
        // same text.
        EXPECT_EQ(error.userText(), QStringLiteral("De verbinding met de databaseserver is verbroken."));
        EXPECT_EQ(error.message(), error.userText());
    }
    // The insert never reached the server.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toInt(), 0);
}

// The refusals a user commonly meets read as a Dutch sentence of ours before the
// server's own text, which names the value or the column; any other refusal reads as
// the server gave it, and the program's own messages as they are.
TEST_F(DatasetTest, ServerRefusalsReadInDutchBeforeTheServersText)
{
    // Category 1 already exists, so the first case hits a duplicate key.
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id) VALUES (1)"));
    const QString duplicate = QStringLiteral("Deze waarde bestaat al (dubbele sleutel).");
    const QString missing = QStringLiteral("Een verplichte waarde ontbreekt.");
    const struct {
        const char *sql;
        QVariantList params;
        int code;
        QString sentence;
        const char *named; // what the server's text names
    } cases[] = {
        {"INSERT INTO Categorie (Id) VALUES (1)", {}, 1062, duplicate, "Duplicate entry '1'"},
        {"SIGNAL SQLSTATE '23000' SET MYSQL_ERRNO = 1586, MESSAGE_TEXT = 'Duplicate entry ''P1'' for key ''nummer'''",
         {},
         1586,
         duplicate,
         "'P1'"},
        {"INSERT INTO parts (nummer) VALUES (NULL)", {}, 1048, missing, "'nummer'"},
        {"INSERT INTO parts (omschrijving) VALUES ('x')", {}, 1364, missing, "'nummer'"},
        {"INSERT INTO Categorie (Id) VALUES (70000)",
         {},
         1264,
         QStringLiteral("Deze waarde is te groot of te klein voor dit veld."),
         "'Id'"},
        {"INSERT INTO parts (nummer) VALUES (?)",
         {QString(21, u'x')},
         1406,
         QStringLiteral("Deze tekst is te lang voor dit veld."),
         "'nummer'"},
        {"INSERT INTO Categorie (Id, Kostprijs) VALUES (2, 'veel')",
         {},
         1366,
         QStringLiteral("Deze waarde is ongeldig voor dit veld."),
         "Kostprijs"},
        {"SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found'",
         {},
         1213,
         QStringLiteral("Deze gegevens werden tegelijk elders gewijzigd. Probeer het opnieuw."),
         "Deadlock"},
        {"SELECT * FROM Onbekend", {}, 1146, QString(), "Onbekend"},
    };
    // For each case the error code must match, the server's message must name the value or column,
    // and userText must be the Dutch sentence, a dash and that message. Code 1146 has no sentence,
    // so userText equals the message alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            conn.exec(QString::fromLatin1(c.sql), c.params);
            ADD_FAILURE() << "the server took it";
        } catch (const DbError &error) {
            EXPECT_EQ(error.code(), c.code) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String(c.named))) << error.message().toStdString();
            EXPECT_EQ(error.userText(),
                      c.sentence.isEmpty() ? error.message() : c.sentence + QStringLiteral(" — ") + error.message());
        }
    }

    // Another connection holds the row for longer than this one waits for it.
    db.sql().exec(QStringLiteral("START TRANSACTION"));
    db.sql().exec(QStringLiteral("SELECT * FROM Categorie WHERE Id = 1 FOR UPDATE"));
    // A one-second lock wait makes the update give up quickly with 1205 instead of waiting for the
    // server default.
    conn.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    try {
        conn.exec(QStringLiteral("UPDATE Categorie SET Categorie = 'x' WHERE Id = 1"));
        ADD_FAILURE() << "the row was not locked";
    } catch (const DbError &error) {
        EXPECT_EQ(error.code(), 1205) << error.message().toStdString();
        EXPECT_EQ(error.userText(),
                  QStringLiteral("Deze gegevens worden elders gewijzigd. Probeer het later opnieuw. — ") + error.message());
    }
    db.sql().exec(QStringLiteral("ROLLBACK"));

    // A DbError built from the program's own text has no server message, so userText is that text
    // unchanged.
    const DbError own(QStringLiteral("Deze lijn bestaat niet meer."));
    EXPECT_EQ(own.userText(), own.message());
}

// A required value cannot be left out, nor a required text left empty or blank,
// whatever the server's SQL mode would take; the change stays pending to be put right.
TEST_F(DatasetTest, RequiredValuesMustBeGiven)
{
    addParts({QStringLiteral("A1")});
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id) VALUES (1)"));
    // An on-demand articles table and a whole categories table cover both fetch modes.
    TableDataset parts(conn, QStringLiteral("parts"), partsFields(), QStringLiteral("nummer"), Fetch::OnDemand);
    TableDataset categories(conn, QStringLiteral("Categorie"), categorieFields(), QStringLiteral("Id"), Fetch::Whole);
    parts.open();
    categories.open();
    const QString noNumber = QStringLiteral("Het veld 'nummer' moet ingevuld zijn.");
    const QString noId = QStringLiteral("Het veld 'Id' moet ingevuld zijn.");
    const struct {
        const char *name;
        TableDataset *table;
        bool append;
        const char *field;
        QVariant value;
        QString message;
    } cases[] = {
        {"new article without a number", &parts, true, "omschrijving", QStringLiteral("Nieuw"), noNumber},
        {"new article with an empty number", &parts, true, "nummer", QStringLiteral(""), noNumber},
        {"new article with a blank number", &parts, true, "nummer", QStringLiteral("   "), noNumber},
        {"article's number wiped", &parts, false, "nummer", QStringLiteral(""), noNumber},
        {"article's number set to null", &parts, false, "nummer", QVariant(), noNumber},
        {"new category without a key", &categories, true, "Categorie", QStringLiteral("Nieuw"), noId},
        {"category's key set to null", &categories, false, "Id", QVariant(), noId},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.append)
            c.table->append();
        else
            c.table->edit();
        c.table->setValue(QLatin1String(c.field), c.value);
        try {
            c.table->post();
            ADD_FAILURE() << "saved";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        // A refused save leaves the dataset in Insert or Edit with the change pending. cancel then
        // returns it to Browse for the next case.
        EXPECT_EQ(c.table->state(), c.append ? TableDataset::State::Insert : TableDataset::State::Edit);
        c.table->cancel();
    }
    // None of the refused saves reached the server.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(nummer) FROM parts")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(Id) FROM Categorie")).toString(), QStringLiteral("1"));

    // Given after all, it saves.
    parts.append();
    // A blank value set first is replaced by the later one, so only "B2" is checked and saved.
    parts.setValue(QStringLiteral("nummer"), QStringLiteral(" "));
    parts.setValue(QStringLiteral("nummer"), QStringLiteral("B2"));
    parts.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(nummer ORDER BY nummer) FROM parts")).toString(),
              QStringLiteral("A1,B2"));
}

TEST_F(DatasetTest, TransactionRetriesADeadlockAndRollsBackOtherFailures)
{
    int attempts = 0;
    // The callback gets the attempt number from 0. The first attempt inserts Id 1 and raises a
    // deadlock, so that attempt is rolled back and retried; the second inserts Id 2 and commits.
    conn.transaction([&](int attempt) {
        ++attempts;
        conn.exec(QStringLiteral("INSERT INTO Categorie (Id) VALUES (?)"), {attempt + 1});
        if (attempt == 0)
            conn.exec(QStringLiteral("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found'"));
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(Id) FROM Categorie")).toString(), QStringLiteral("2"));

    // The duplicate key is not a deadlock, so there is no retry. The whole transaction, including
    // the first insert of 7, is rolled back and the error rethrown.
    EXPECT_THROW(conn.transaction([&](int) {
        conn.exec(QStringLiteral("INSERT INTO Categorie (Id) VALUES (7)"));
        conn.exec(QStringLiteral("INSERT INTO Categorie (Id) VALUES (7)"));
    }),
                 DbError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toInt(), 1);
}

TEST(Connection, ServerThatNeverAnswersFailsWithinTheTimeOut)
{
    // A listening socket that never accepts: the kernel completes the handshake, the
    // server never greets.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The address is zero-initialised, so port 0 lets the kernel pick a free loopback port;
    // getsockname then reads which one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The listener never accepts, so the connection is made but no greeting comes.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);

    ConnectionSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = ntohs(address.sin_port);
    settings.user = QStringLiteral("nobody");
    Database db(settings);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(db.open(), DbError);
    // The open must fail in less than 40 seconds.
    EXPECT_LT(timer.elapsed(), 40000);
    ::close(listener);
}

TEST(Connection, EveryServerOfTheListIsTriedBeforeTheConnectFails)
{
    // Two loopback ports where nothing listens: both refuse at once.
    const QList<int> ports = {closedLoopbackPort(), closedLoopbackPort()};
    // Both servers are given in the host list with their own ports, so the connect must try each
    // one in turn.
    ConnectionSettings settings;
    settings.host = QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(ports.at(0)).arg(ports.at(1));
    settings.user = QStringLiteral("nobody");
    Database db(settings);
    try {
        db.open();
        FAIL() << "no server answers";
    } catch (const DbError &error) {
        // The message names every server tried. Since the open never connected, the error is not a
        // lost server.
        for (const int port : ports)
            EXPECT_TRUE(error.message().contains(QStringLiteral("127.0.0.1:%1").arg(port))) << error.message().toStdString();
        EXPECT_FALSE(error.isServerLost());
        EXPECT_EQ(error.userText(), QStringLiteral("Er antwoordt geen databaseserver. — ") + error.message());
    }
    // No server was reached, so currentServer stays empty.
    EXPECT_TRUE(db.currentServer().isEmpty());

    // A list with one server gives the same Dutch sentence when it does not answer.
    settings.host = QStringLiteral("127.0.0.1:%1").arg(ports.at(0));
    Database one(settings);
    try {
        one.open();
        FAIL() << "no server answers";
    } catch (const DbError &error) {
        EXPECT_EQ(error.userText(), QStringLiteral("Er antwoordt geen databaseserver. — ") + error.message());
    }
}
