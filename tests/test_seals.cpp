// The chain of seals over the time lines and their history: what the triggers queue is
// sealed as it is, and whatever is done past the triggers (with them dropped, or around
// them) is named by the verifier, row by row.
#include "data/Seals.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace tavisko;

namespace {

// Maps each finding kind to its enum name, so expected findings can be written as plain strings;
// Chain leaves the switch and reaches the final return, which also answers for any value outside
// the four cases.
QString kindName(RecordFinding::Kind kind)
{
    switch (kind) {
    case RecordFinding::Kind::Changed:
        return QStringLiteral("Changed");
    case RecordFinding::Kind::Removed:
        return QStringLiteral("Removed");
    case RecordFinding::Kind::Inserted:
        return QStringLiteral("Inserted");
    case RecordFinding::Kind::Chain:
        break;
    }
    return QStringLiteral("Chain");
}

// What the verifier found, each as "Kind Table id: text".
struct Verified {
    // The counts verifyRecords returns; the tests read timeLines, historyRows, seals, unsealed,
    // findings, lastSealHash and text() from it.
    RecordSummary summary;
    // Kept in the order the callback reports them, and compared as whole lists, so a change in the
    // verifier's order fails the tests.
    QStringList findings;
};

Verified verify(Database &db)
{
    Verified v;
    // The callback runs once per finding and appends to the same Verified whose summary takes the
    // return value. The first arg fills %1 and %2, the next ones %3 and %4. For example, kind
    // Changed, table Tijdreglijn, id 3 gives "Changed Tijdreglijn 3: Tijdlijn 3 is gewijzigd
    // buiten de registratie om.".
    v.summary = verifyRecords(db, [&v](const RecordFinding &f) {
        v.findings << QStringLiteral("%1 %2 %3: %4").arg(kindName(f.kind), f.table).arg(f.id).arg(f.text);
    });
    return v;
}

QVariant value(Database &db, const QString &sql)
{
    // Reads the first column of the first row, for queries that return a single value such as a
    // COUNT(*) or one column of one row.
    return db.exec(sql).rows.value(0).value(0);
}

// Three lines, the second older than the retention period; the first corrected
// through the triggers afterwards.
void writeLines(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, CatID, UserID, Usernaam, Start, Stop, Artikelnummer, "
                           "Tijd, Tijd2, Werkbeurt) VALUES "
                           "(1, 'P1', 1, 1, 'Jan', '2026-03-02 08:00:00', '2026-03-02 09:00:00', '', 3600, 1, 'a'), "
                           "(2, 'P2', 1, 1, 'Jan', '2019-03-04 08:00:00', '2019-03-04 10:00:00', NULL, 7200, 2, 'b'), "
                           "(3, 'P1', 2, 2, 'Els', '2026-03-02 08:00:00', '2026-03-02 12:30:00', ',\"1;BOUT;Bout M8\"', "
                           "16200, 4.5, 'c')"));
    db.exec(QStringLiteral("UPDATE Tijdreglijn SET Stop = '2026-03-02 09:30:00', Tijd = 5400, Tijd2 = 1.5 WHERE id = 1"));
}

} // namespace

// What the triggers let through is the record as it should be: the verifier finds
// nothing, before sealing (all of it queued), after, and with a change since the last
// seal; a line deleted as the retention period allows is sealed as gone.
TEST_F(DbTest, AnUntouchedRecordSealsAndVerifiesClean)
{
    Database &sql = db.sql();
    writeLines(sql);
    db.deleteTimeLines(QStringLiteral("id = 2"));

    // Nothing has been sealed yet, so seals is 0. Queued rows show up as unsealed, not as
    // findings.
    Verified v = verify(sql);
    EXPECT_EQ(v.findings, QStringList());
    EXPECT_EQ(v.summary.timeLines, 2);
    EXPECT_EQ(v.summary.historyRows, 2);
    EXPECT_EQ(v.summary.seals, 0);
    EXPECT_EQ(v.summary.unsealed, 5) << "lines 1, 2, 3 and both history rows";

    // Line 1 was queued twice and is sealed once, as it is now.
    EXPECT_EQ(sealPending(sql), 5);
    // The first call drained the queue, so a second call finds nothing and returns 0 rather than
    // sealing anything again.
    EXPECT_EQ(sealPending(sql), 0);
    EXPECT_EQ(value(sql, QStringLiteral("SELECT COUNT(*) FROM Zegelwachtrij")).toInt(), 0);
    // The deleted line stays among the sealed rows with a NULL row hash; that is how it is sealed
    // as gone.
    EXPECT_TRUE(value(sql, QStringLiteral("SELECT Rijhash FROM Zegelrijen WHERE Tabel = 'Tijdreglijn' AND RijId = 2")).isNull());
    v = verify(sql);
    EXPECT_EQ(v.findings, QStringList());
    // All five rows went into the single seal made by the first call, so there is 1 seal and 0
    // unsealed.
    EXPECT_EQ(v.summary.text(),
              QStringLiteral("De registratie is ongeschonden: 2 tijdlijnen, 2 historiekrijen, 1 zegel (0 nog niet verzegeld)."));

    sql.exec(QStringLiteral("UPDATE Tijdreglijn SET Usernaam = 'Els Peeters' WHERE id = 3"));
    v = verify(sql);
    EXPECT_EQ(v.findings, QStringList());
    EXPECT_EQ(v.summary.unsealed, 2) << "line 3 and its history row";
    // Makes the second seal, so the summary below reads 3 history rows and 2 seals.
    EXPECT_EQ(sealPending(sql), 2);
    v = verify(sql);
    EXPECT_EQ(v.findings, QStringList());
    EXPECT_EQ(v.summary.text(),
              QStringLiteral("De registratie is ongeschonden: 2 tijdlijnen, 3 historiekrijen, 2 zegels (0 nog niet verzegeld)."));
    // lastSealHash is the Hash of the newest seal, here seal 2.
    EXPECT_EQ(v.summary.lastSealHash, value(sql, QStringLiteral("SELECT Hash FROM Zegels WHERE Id = 2")).toString());
}

// The forms an auditor recomputes, written out by hand as the header of data/Seals.h
// describes them: an empty text is not NULL, a double reads back exactly, a text is
// its UTF-8 bytes, a date-time is the stored one.
TEST_F(DbTest, TheHashesAreThoseOfTheDocumentedForms)
{
    // The columns left out (CatID, Chassisnummer, Stop, Artikelnummer, Werkbeurt) are NULL.
    // Klantnaam is '', so the form must show both a NULL and an empty text.
    Database &sql = db.sql();
    // Tijd is computed by the server as a double sum, 0.1 + 0.2, so its stored value is not
    // exactly 0.3.
    sql.exec(QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, UserID, Usernaam, Klantnaam, Start, Tijd, Tijd2, "
                            "StartOffset, StopOffset) VALUES (7, 'P1', 12, 'Café', '', '2026-03-29 02:30:00', "
                            "0.1e0 + 0.2e0, 6300, 3600, -7200)"));
    // Exactly one row is queued, so the first seal's first row is this line, and the queries below
    // can use Id = 1.
    ASSERT_EQ(sealPending(sql), 1);

    // Every value is written as its byte length, a colon and the bytes; NULL is a bare "-". The
    // form starts with the table name, then each column name and value in table order. "Café" is 5
    // UTF-8 bytes, so "5:Café"; Klantnaam '' is "0:"; Tijd prints 17 significant digits,
    // "0.30000000000000004", which is 19 bytes.
    const QByteArray form = QStringLiteral("11:Tijdreglijn2:id1:711:Ordernummer2:P15:CatID-6:UserID2:128:Usernaam5:Café"
                                           "9:Klantnaam0:13:Chassisnummer-5:Start19:2026-03-29 02:30:004:Stop-"
                                           "13:Artikelnummer-4:Tijd19:0.300000000000000045:Tijd24:6300"
                                           "9:Werkbeurt-11:StartOffset4:360010:StopOffset5:-7200")
                                .toUtf8();
    // QByteArray::toHex yields lowercase hex, so the stored Rijhash must be lowercase for the
    // comparison to hold.
    const QByteArray rowHash = QCryptographicHash::hash(form, QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(value(sql, QStringLiteral("SELECT Rijhash FROM Zegelrijen WHERE Id = 1")).toString().toLatin1(), rowHash);

    // %f adds six digits of microseconds, so the text is 19 + 1 + 6 = 26 bytes. The assert checks
    // this before that length is written into the seal form.
    const QByteArray time =
        value(sql, QStringLiteral("SELECT DATE_FORMAT(Tijdstip, '%Y-%m-%d %H:%i:%s.%f') FROM Zegels WHERE Id = 1"))
            .toString()
            .toLatin1();
    ASSERT_EQ(time.size(), 26);
    // The first seal has no predecessor, so 64 zeros stand in as the previous hash. Then come the
    // length-prefixed fields, including this 26-byte time, and then the row: table, id 7 and its
    // row hash.
    const QByteArray seal = "64:" + QByteArray(64, '0') + "1:126:" + time + "1:111:Tijdreglijn1:764:" + rowHash;
    EXPECT_EQ(value(sql, QStringLiteral("SELECT Hash FROM Zegels WHERE Id = 1")).toString().toLatin1(),
              QCryptographicHash::hash(seal, QCryptographicHash::Sha256).toHex());
    // When both hand-built hashes match, the verifier must agree and find nothing.
    EXPECT_EQ(verify(sql).findings, QStringList());
}

// Each way past the record, on a record of three lines and a correction sealed in two
// seals: with a trigger dropped, or around the triggers altogether (TRUNCATE).
TEST(Seals, EveryChangePastTheTriggersIsNamed)
{
    const struct {
        const char *what;
        QStringList tampering;
        QStringList found; // {h}: the history row's id
    } cases[] = {
        {"a line edited",
         {QStringLiteral("DROP TRIGGER Tijdreglijn_gewijzigd"),
          QStringLiteral("UPDATE Tijdreglijn SET Stop = '2026-03-02 11:00:00' WHERE id = 3")},
         {QStringLiteral("Changed Tijdreglijn 3: Tijdlijn 3 is gewijzigd buiten de registratie om.")}},
        {"a line deleted",
         {QStringLiteral("DROP TRIGGER Tijdreglijn_bewaartermijn"), QStringLiteral("DROP TRIGGER Tijdreglijn_verwijderd"),
          QStringLiteral("DELETE FROM Tijdreglijn WHERE id = 1")},
         {QStringLiteral("Removed Tijdreglijn 1: Tijdlijn 1 is verwijderd buiten de registratie om.")}},
        {"a line inserted",
         {QStringLiteral("DROP TRIGGER Tijdreglijn_nieuw"),
          QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, Start, Stop) "
                         "VALUES (10, 'P1', '2026-03-01 08:00:00', '2026-03-01 16:00:00')")},
         {QStringLiteral("Inserted Tijdreglijn 10: Tijdlijn 10 is toegevoegd buiten de registratie om.")}},
        {"the lines emptied",
         {QStringLiteral("TRUNCATE TABLE Tijdreglijn")},
         {QStringLiteral("Removed Tijdreglijn 1: Tijdlijn 1 is verwijderd buiten de registratie om."),
          QStringLiteral("Removed Tijdreglijn 2: Tijdlijn 2 is verwijderd buiten de registratie om."),
          QStringLiteral("Removed Tijdreglijn 3: Tijdlijn 3 is verwijderd buiten de registratie om.")}},
        {"a history row edited",
         {QStringLiteral("DROP TRIGGER Tijdreglijnhistoriek_vast"),
          QStringLiteral("UPDATE Tijdreglijnhistoriek SET Beheerder = 'Marie'")},
         {QStringLiteral("Changed Tijdreglijnhistoriek {h}: Historiekrij {h} is gewijzigd buiten de registratie om.")}},
        {"the history emptied",
         {QStringLiteral("TRUNCATE TABLE Tijdreglijnhistoriek")},
         {QStringLiteral("Removed Tijdreglijnhistoriek {h}: Historiekrij {h} is verwijderd buiten de registratie om.")}},
        {"a seal edited",
         {QStringLiteral("DROP TRIGGER Zegels_vast"),
          QStringLiteral("UPDATE Zegels SET Tijdstip = Tijdstip - INTERVAL 1 DAY WHERE Id = 1")},
         {QStringLiteral("Chain Zegels 1: Zegel 1 klopt niet met zijn rijen.")}},
        {"a sealed row's hash and its seal's hash rewritten",
         {QStringLiteral("DROP TRIGGER Zegelrijen_vast"),
          QStringLiteral("UPDATE Zegelrijen SET Rijhash = REPEAT('a', 64) WHERE Tabel = 'Tijdreglijn' AND RijId = 3"),
          QStringLiteral("DROP TRIGGER Zegels_vast"), QStringLiteral("UPDATE Zegels SET Hash = REPEAT('b', 64) WHERE Id = 1")},
         {QStringLiteral("Changed Tijdreglijn 3: Tijdlijn 3 is gewijzigd buiten de registratie om."),
          QStringLiteral("Chain Zegels 1: Zegel 1 klopt niet met zijn rijen."),
          QStringLiteral("Chain Zegels 2: Zegel 2 volgt niet op het zegel ervoor.")}},
        {"the last seal deleted",
         {QStringLiteral("DROP TRIGGER Zegels_blijvend"), QStringLiteral("DELETE FROM Zegels WHERE Id = 2")},
         {QStringLiteral("Chain Zegels 2: Zegel 2 ontbreekt.")}},
        {"a sealed row deleted",
         {QStringLiteral("DROP TRIGGER Zegelrijen_blijvend"), QStringLiteral("DELETE FROM Zegelrijen WHERE Id = 2")},
         {QStringLiteral("Inserted Tijdreglijn 2: Tijdlijn 2 is toegevoegd buiten de registratie om."),
          QStringLiteral("Chain Zegelrijen 2: Zegelrij 2 ontbreekt."),
          QStringLiteral("Chain Zegels 1: Zegel 1 klopt niet met zijn rijen.")}},
        {"a sealed row slipped in before the chain's first",
         {QStringLiteral("DROP TRIGGER Tijdreglijn_nieuw"),
          QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer) VALUES (10, 'P1')"),
          QStringLiteral("INSERT INTO Zegelrijen (Id, Zegel, Tabel, RijId, Rijhash) "
                         "VALUES (0, 1, 'Tijdreglijn', 10, REPEAT('c', 64))")},
         {QStringLiteral("Changed Tijdreglijn 10: Tijdlijn 10 is gewijzigd buiten de registratie om."),
          QStringLiteral("Chain Zegelrijen 0: Zegelrij 0 staat buiten de keten.")}},
        {"the chain's end moved back",
         {QStringLiteral("UPDATE Zegelkop SET Zegel = 1, Hash = (SELECT Hash FROM Zegels WHERE Id = 1), Rijen = 3")},
         {QStringLiteral("Chain Zegels 2: Zegel 2 staat na het einde van de keten.")}},
    };
    // Each case gets a new TestDatabase, so one case's tampering never carries into the next.
    for (const auto &c : cases) {
        // Labels any failing expectation with the case's description.
        SCOPED_TRACE(c.what);
        TestDatabase db;
        Database &sql = db.sql();
        sql.exec(QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, UserID, Usernaam, Start, Stop, Tijd, Tijd2) VALUES "
                                "(1, 'P1', 1, 'Jan', '2026-03-02 08:00:00', '2026-03-02 09:00:00', 3600, 1), "
                                "(2, 'P2', 1, 'Jan', '2026-03-02 09:00:00', '2026-03-02 10:00:00', 3600, 1), "
                                "(3, 'P1', 2, 'Els', '2026-03-02 08:00:00', '2026-03-02 12:30:00', 16200, 4.5)"));
        ASSERT_EQ(sealPending(sql), 3);
        sql.exec(QStringLiteral("UPDATE Tijdreglijn SET Stop = '2026-03-02 09:30:00' WHERE id = 1"));
        ASSERT_EQ(sealPending(sql), 2);
        // This is the only history row, so its id is what replaces {h} in the expected findings.
        const QString history = value(sql, QStringLiteral("SELECT Id FROM Tijdreglijnhistoriek")).toString();
        // The record has to be clean before tampering, otherwise a finding could not be blamed on
        // the case.
        ASSERT_EQ(verify(sql).findings, QStringList());

        // Runs in the listed order: a trigger is dropped before the statement that it would
        // otherwise handle.
        for (const QString &statement : c.tampering)
            sql.exec(statement);
        QStringList expected;
        for (const QString &finding : c.found)
            expected << QString(finding).replace(QStringLiteral("{h}"), history);
        const Verified v = verify(sql);
        EXPECT_EQ(v.findings, expected);
        // The count in the summary has to match the number of callbacks, not just the list.
        EXPECT_EQ(v.summary.findings, expected.size());
        EXPECT_TRUE(v.summary.text().startsWith(QStringLiteral("De registratie is geschonden: ")))
            << qPrintable(v.summary.text());
    }
}

// Terminals seal at the same time as others write: each sealer gives way to the one at
// work, and between them every line is sealed exactly once, in one unbroken chain.
TEST_F(DbTest, SealersAtWorkTogetherMakeOneChain)
{
    // The 6000 bulk lines are queued before either sealer starts; the 300 written ones arrive
    // while they run.
    constexpr int bulk = 6000;
    constexpr int written = 300;
    // seq_1_to_N is MariaDB's sequence engine; it yields 1 to 6000, so a single statement inserts
    // all the bulk lines.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Tijd) SELECT 'P1', seq FROM seq_1_to_%1").arg(bulk));
    const ConnectionSettings settings = db.settings();
    // Cleared by the writer when it is done, even after an exception, since guarded catches it;
    // the sealers keep going until then.
    std::atomic<bool> writing = true;
    std::atomic<int> sealers = 0;
    QStringList failures;
    std::mutex failed;
    // Each thread opens its own connection from the same settings. Exceptions are collected under
    // the mutex, since QStringList is not thread-safe. An exception escaping a std::thread would
    // end the process, and here it becomes a failure checked after the joins.
    const auto guarded = [&](const std::function<void(Database &)> &work) {
        try {
            Database own(settings);
            own.open();
            work(own);
        } catch (const std::exception &error) {
            const std::lock_guard lock(failed);
            failures << QString::fromUtf8(error.what());
        }
    };
    std::thread writer([&] {
        guarded([&](Database &own) {
            for (int i = 0; i < written; ++i)
                own.exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Tijd) VALUES ('P2', ?)"), {i});
        });
        writing = false;
    });
    const auto sealer = [&] {
        guarded([&](Database &own) {
            qint64 sealed = 0;
            // Once writing is false, the loop goes on until the queue is empty, so rows inserted
            // just before the writer finished are still sealed.
            while (writing || own.exec(QStringLiteral("SELECT COUNT(*) FROM Zegelwachtrij")).rows.first().first().toInt() > 0) {
                // The 250 matches the check on seal counts below: 6300 rows give at least 6300 /
                // 250 = 25 seals.
                const qint64 now = sealPending(own, QDeadlineTimer(QDeadlineTimer::Forever), 250);
                // Given way to the other sealer, or nothing queued yet.
                if (now == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                sealed += now;
            }
            // Counts only the threads that sealed something; one sealer may do all the work, so
            // only at least 1 is required.
            if (sealed > 0)
                ++sealers;
        });
    };
    std::thread first(sealer);
    std::thread second(sealer);
    writer.join();
    first.join();
    second.join();
    ASSERT_EQ(failures, QStringList());

    EXPECT_EQ(value(db.sql(), QStringLiteral("SELECT COUNT(*) FROM Zegelwachtrij")).toInt(), 0);
    // Distinct RijId values and the total row count both equal 6300, so no line was sealed twice
    // and none was missed.
    EXPECT_EQ(value(db.sql(), QStringLiteral("SELECT COUNT(DISTINCT RijId) FROM Zegelrijen")).toInt(), bulk + written);
    EXPECT_EQ(value(db.sql(), QStringLiteral("SELECT COUNT(*) FROM Zegelrijen")).toInt(), bulk + written);
    const Verified v = verify(db.sql());
    EXPECT_EQ(v.findings, QStringList());
    EXPECT_EQ(v.summary.timeLines, bulk + written);
    // (6000 + 300) / 250 = 25, the least number of seals that could hold all the rows.
    EXPECT_GE(v.summary.seals, (bulk + written) / 250);
    EXPECT_GE(sealers.load(), 1);
}

// A seal that hangs half-way (its terminal frozen, its server slow) holds the chain's
// end and the queued rows it took, but never the floor: a stop's line is queued
// meanwhile without waiting, and sealed by the next seal.
TEST_F(DbTest, ASealThatHangsHoldsUpNoStop)
{
    Database &sql = db.sql();
    writeLines(sql);
    // The seal takes the whole small queue, then hangs where it moves the chain's end.
    sql.exec(QStringLiteral("CREATE TRIGGER Zegelkop_traag BEFORE UPDATE ON Zegelkop FOR EACH ROW SET @traag = SLEEP(3)"));
    QString sealFailure;
    qint64 sealed = 0;
    // Runs on its own connection so that this thread's connection stays free for the stop below.
    std::thread sealer([&] {
        try {
            Database own(db.settings());
            own.open();
            sealed = sealPending(own);
        } catch (const std::exception &error) {
            sealFailure = QString::fromUtf8(error.what());
        }
    });
    // The trigger's SLEEP shows in the process list as state 'User sleep'; that is how the test
    // knows the seal has reached the chain's end.
    const auto hanging = [&] {
        return value(sql,
                     QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                    "WHERE STATE = 'User sleep'"))
                   .toInt()
            > 0;
    };
    // Waits up to 200 × 10 ms = 2 s for the sleep to begin, inside the trigger's 3 s.
    for (int i = 0; i < 200 && !hanging(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Saved before the stop, because the sleep may be over by the time the thread is joined.
    const bool sealHung = hanging();

    // A lock the seal held would end this stop's line in a lock time-out.
    sql.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    EXPECT_NO_THROW(sql.transaction([&](int) {
        sql.exec(QStringLiteral("INSERT INTO Tijdreglijn (id, Ordernummer, UserID, Usernaam, Start, Stop, Tijd, Tijd2) "
                                "VALUES (4, 'P1', 3, 'An', '2026-03-02 08:00:00', '2026-03-02 10:00:00', 7200, 2)"));
    }));
    // The stop only proves anything if it finished while the seal was still asleep.
    EXPECT_TRUE(hanging()) << "the seal ended before the stop, so the stop proved nothing";
    // Joined before any ASSERT, since a failing ASSERT returns from the test, and destroying a
    // joinable std::thread ends the process.
    sealer.join();
    ASSERT_TRUE(sealHung);
    ASSERT_EQ(sealFailure, QString());
    EXPECT_EQ(sealed, 4) << "three lines and the correction's history row";

    // Without the trigger, the next seal does not sleep.
    sql.exec(QStringLiteral("DROP TRIGGER Zegelkop_traag"));
    EXPECT_EQ(sealPending(sql), 1);
    const Verified v = verify(sql);
    EXPECT_EQ(v.findings, QStringList());
    EXPECT_EQ(v.summary.timeLines, 3 + 1);
}

// Older years archived as the README shows (mariadb-dump of the lines and of the
// history older than the term, then DELETE): the files restore elsewhere, and what
// stays verifies clean once the deletes are sealed.
TEST_F(DbTest, OlderYearsArchivedAsShownLeaveAWholeRecord)
{
    Database &sql = db.sql();
    writeLines(sql);
    // A correction of the 2019 line, made back in 2019.
    sql.exec(QStringLiteral("INSERT INTO Tijdreglijnhistoriek (LijnId, Soort, Oud, Nieuw, Tijdstip, Account) "
                            "VALUES (2, 'gewijzigd', '{\"Tijd\": 7000}', '{\"Tijd\": 7200}', '2019-03-05 09:00:00', 'x@y')"));
    ASSERT_EQ(sealPending(sql), 5);

    QTemporaryDir folder;
    const ConnectionSettings settings = db.settings();
    const QStringList connection = {QStringLiteral("--socket=") + settings.socket, QStringLiteral("--user=") + settings.user};
    // The socket and user go before each call's own arguments. Input and output can be redirected
    // to files. Each run gets 60 s and must exit with 0, and stderr is shown when it does not.
    const auto run = [&](const QString &program, const QStringList &arguments, const QString &input, const QString &output) {
        QProcess process;
        if (!input.isEmpty())
            process.setStandardInputFile(input);
        if (!output.isEmpty())
            process.setStandardOutputFile(output);
        process.start(program, connection + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(process.readAllStandardError()));
    };
    const QString lines = folder.filePath(QStringLiteral("tijdlijnen-tot-2020.sql"));
    const QString history = folder.filePath(QStringLiteral("historiek-tot-2020.sql"));
    run(QStringLiteral("mariadb-dump"),
        {QStringLiteral("--skip-triggers"), settings.database, QStringLiteral("Tijdreglijn"),
         QStringLiteral("--where=Stop < '2021-01-01'")},
        {}, lines);
    run(QStringLiteral("mariadb-dump"),
        {QStringLiteral("--skip-triggers"), settings.database, QStringLiteral("Tijdreglijnhistoriek"),
         QStringLiteral("--where=Tijdstip < '2021-01-01'")},
        {}, history);
    // The line is deleted first, and its deletion writes a new history row with the current time.
    // So the second DELETE removes only the 2019 row, and the new one stays.
    run(QStringLiteral("mariadb"),
        {settings.database, QStringLiteral("-e"),
         QStringLiteral("DELETE FROM Tijdreglijn WHERE Stop < '2021-01-01'; "
                        "DELETE FROM Tijdreglijnhistoriek WHERE Tijdstip < '2021-01-01'")},
        {}, {});
    EXPECT_EQ(value(sql, QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM Tijdreglijn")).toString(),
              QStringLiteral("1,3"));

    // A second database on the same server, to show the dumps restore outside the record; it is
    // dropped once checked.
    const QString archive = settings.database + QStringLiteral("_archief");
    sql.exec(QStringLiteral("CREATE DATABASE `%1`").arg(archive));
    run(QStringLiteral("mariadb"), {archive}, lines, {});
    run(QStringLiteral("mariadb"), {archive}, history, {});
    EXPECT_EQ(value(sql, QStringLiteral("SELECT GROUP_CONCAT(id) FROM `%1`.Tijdreglijn").arg(archive)).toString(),
              QStringLiteral("2"));
    EXPECT_EQ(value(sql, QStringLiteral("SELECT GROUP_CONCAT(LijnId) FROM `%1`.Tijdreglijnhistoriek").arg(archive)).toString(),
              QStringLiteral("2"));
    sql.exec(QStringLiteral("DROP DATABASE `%1`").arg(archive));

    EXPECT_EQ(sealPending(sql), 3) << "line 2 gone, its history row that says so, the old history row gone";
    const Verified v = verify(sql);
    EXPECT_EQ(v.findings, QStringList());
    EXPECT_EQ(v.summary.timeLines, 2);
    EXPECT_EQ(v.summary.historyRows, 2) << "the correction of line 1, the deletion of line 2";
}

// The program itself, as an auditor runs it from a console: the counts and the last
// seal on an untouched record, status 0; each finding in Dutch and status 1 once a line
// was changed past the record.
TEST_F(DbTest, TheProgramVerifiesTheRecord)
{
    writeLines(db.sql());
    // Three lines and the correction's history row, in one seal.
    ASSERT_EQ(sealPending(db.sql()), 4);

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the configuration home to an empty folder and removes every TAVISKO_DB_ variable, so
    // the command-line arguments are the only source of connection settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    for (const QString &name : env.keys()) {
        if (name.startsWith(QLatin1String("TAVISKO_DB_")))
            env.remove(name);
    }
    const ConnectionSettings settings = db.settings();
    const auto run = [&](int expectedStatus) {
        QProcess tavisko;
        tavisko.setProcessEnvironment(env);
        tavisko.start(QStringLiteral(TAVISKO_EXECUTABLE),
                      {QStringLiteral("--verify-records"), QStringLiteral("--socket"), settings.socket,
                       QStringLiteral("--database"), settings.database, QStringLiteral("--user"), settings.user});
        EXPECT_TRUE(tavisko.waitForFinished(60000));
        EXPECT_EQ(tavisko.exitCode(), expectedStatus) << qPrintable(QString::fromLocal8Bit(tavisko.readAllStandardError()));
        // Splits stdout into lines and skips empty ones, so a trailing newline does not count in
        // the sizes checked below.
        return QString::fromLocal8Bit(tavisko.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };

    const QString hash = value(db.sql(), QStringLiteral("SELECT Hash FROM Zegels WHERE Id = 1")).toString();
    QStringList said = run(0);
    // On an untouched record the program prints the summary and one line about the last seal.
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0],
              QStringLiteral("De registratie is ongeschonden: 3 tijdlijnen, 1 historiekrij, 1 zegel (0 nog niet verzegeld)."));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("Het laatste zegel is zegel 1 van 20"))) << qPrintable(said[1]);
    // The last-seal line must end with the Hash of seal 1, the only seal.
    EXPECT_TRUE(said[1].endsWith(QStringLiteral(", met hash %1.").arg(hash))) << qPrintable(said[1]);

    // With the trigger dropped, the update below queues nothing and writes no history, so it is
    // only visible to the verifier.
    db.sql().exec(QStringLiteral("DROP TRIGGER Tijdreglijn_gewijzigd"));
    db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Tijd = 36000 WHERE id = 3"));
    said = run(1);
    ASSERT_EQ(said.size(), 3);
    // The program prints the finding's text alone, without the kind, table and id that the verify
    // helper adds.
    EXPECT_EQ(said[0], QStringLiteral("Tijdlijn 3 is gewijzigd buiten de registratie om."));
    EXPECT_EQ(said[1],
              QStringLiteral("De registratie is geschonden: 1 afwijking in 3 tijdlijnen, 1 historiekrij, 1 zegel "
                             "(0 nog niet verzegeld)."));
}
