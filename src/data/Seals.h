#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <functional>

namespace tavisko {

class Database;

// The chain of seals that makes any change to the time lines and their history that
// went past the server's triggers visible.
//
// The triggers queue every line and history row that is written, changed or deleted
// (Zegelwachtrij). A sealer takes what is queued, reads each row as it is then, and
// adds one seal to the chain: a row in Zegels and, per row, one in Zegelrijen with the
// hash of the row's canonical form (empty for a row that is gone). The verifier
// recomputes every hash and holds each row against its last seal.
//
// The canonical form of a row, which is what an auditor recomputes, is a string of
// bytes made of fields, one after the other with nothing between them. A field is
//   - a value: the number of bytes of its UTF-8 text in decimal digits, a colon, and
//     the text itself: "3:Jan", "0:" for an empty text;
//   - or NULL: the single byte "-".
// The fields are the table's name, then for each column below, in this order, the
// column's name and its value. A value's text is:
//   - a whole number: decimal digits, "-" before a negative one ("42", "-3600");
//   - a text: as stored, byte for byte;
//   - a DATETIME: yyyy-MM-dd HH:mm:ss, as the server stores it (no time zone);
//     a DATETIME(6): yyyy-MM-dd HH:mm:ss.ffffff, always six digits;
//   - a DOUBLE: the shortest decimal text that reads back as the same double, in
//     plain notation unless the exponent notation is shorter (as C++'s std::to_chars
//     writes it: "6300", "1.75", "0.30000000000000004", "1e+20").
// The columns:
//   Tijdreglijn: id, Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer,
//     Start, Stop, Artikelnummer, Tijd, Tijd2, Werkbeurt, StartOffset, StopOffset
//     (Start, Stop DATETIME; Tijd, Tijd2 DOUBLE; id, CatID, UserID and the offsets
//     whole numbers; the rest text)
//   Tijdreglijnhistoriek: Id, LijnId, Soort, Oud, Nieuw, Tijdstip, Beheerder, Account,
//     Reden (Tijdstip DATETIME(6); Id, LijnId whole numbers; the rest text)
// So the line 7 of project P1 with nothing else filled in begins
//   11:Tijdreglijn2:id1:711:Ordernummer2:P15:CatID-6:UserID-...
// A row's hash is the SHA-256 of its canonical form, written as 64 lower-case
// hexadecimal digits.
//
// A seal's hash is the SHA-256 (64 lower-case hexadecimal digits) of the fields, made
// as above: the previous seal's hash (64 zeros before the first seal), the seal's
// number, its time (yyyy-MM-dd HH:mm:ss.ffffff), how many rows it took, then for each
// of its rows in order: the table's name, the row's key, and the row's hash or NULL
// for a row that was gone. Seals are numbered 1, 2, 3, ..., and their rows across the
// whole chain in the same way, without gaps.
//
// An auditor who keeps the last seal's number and hash somewhere else (the verifier
// prints them) can later prove that the chain up to that seal was not rewritten.

// How many queued rows one seal takes at most: one transaction each.
constexpr int sealBatchRows = 5000;

// Seals what the queue holds, one seal of at most `batchRows` rows per transaction,
// until the queue is empty or `until` has passed (at least one seal when anything is
// queued). A sealer that finds another one at work leaves the queue to it and returns
// at once; on a cluster, two sealers on two nodes meet at certification, and the one
// that gives way seals later. A row queued twice is sealed once, as it is when sealed.
// Returns how many rows were sealed. Throws DbError.
qint64 sealPending(Database &db, QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever), int batchRows = sealBatchRows);

// One thing the verifier found wrong.
struct RecordFinding {
    enum class Kind {
        Changed,  // the row differs from its last seal and no change of it is queued
        Removed,  // the row is gone, and neither its deletion was sealed nor is it queued
        Inserted, // the row is there, was never sealed (or sealed as gone), and is not queued
        Chain,    // a seal, a sealed row or the chain's end does not follow from the rest
    };
    Kind kind;
    // The table of the row; for the chain Zegels, Zegelrijen or Zegelkop.
    QString table;
    // The row's key; for the chain the number of the (first) seal or sealed row.
    qint64 id = 0;
    // What the office reads, in Dutch.
    QString text;
};

// What the verifier counted.
struct RecordSummary {
    qint64 timeLines = 0;
    qint64 historyRows = 0;
    qint64 seals = 0;
    // Lines and history rows queued for sealing: not a fault.
    qint64 unsealed = 0;
    qint64 findings = 0;
    // The last seal's number (0 without seals), its time and hash.
    qint64 lastSeal = 0;
    QString lastSealTime;
    QString lastSealHash;

    // "De registratie is ongeschonden: 3 tijdlijnen, ..." or "... geschonden: ..."
    QString text() const;
    // The last seal's number, time and hash, for an auditor to keep; empty without seals.
    QString lastSealText() const;
};

// Recomputes the chain and every row's hash and hands each finding to `found`: those of
// the rows as they are made, then those of the chain. The chain is walked in one
// consistent view of the database, on a second connection of `db`'s settings, while
// the rows are held against it in another. Only reads; memory does not grow with the
// number of rows (it reads them in ranges of keys). Throws DbError.
RecordSummary verifyRecords(Database &db, const std::function<void(const RecordFinding &)> &found);

} // namespace tavisko
