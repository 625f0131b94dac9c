#pragma once

#include "admin/PasswordGenerator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavisko {

class Database;

// Employees taken from a CSV file made elsewhere (a spreadsheet, the payroll's export):
// the file is read and shown as a preview of what each row would do, and the rows that
// can be written are written together. Free functions without state; the caller owns
// the connection.
//
// The file: UTF-8, with or without a byte order mark; cells separated by ";" or ","
// (whichever the first line that holds one has more of outside quotes; ";" on a tie,
// as a Belgian spreadsheet writes it); quoted as spreadsheets quote (a quoted cell may
// hold the separator, a line break and doubled quotes); lines ended by CRLF or LF;
// lines without any text skipped. The columns are the name, then optionally the
// password, then optionally a photo file (relative to the CSV file's folder, or
// absolute). A first line whose first cell is a column heading is a header: its
// headings (naam/name, paswoord/wachtwoord/password, foto/photo, in any letter case)
// say which column is which, in any order; other headings are ignored.

// One row of the file as read, its cells trimmed. An empty password or photo is none.
struct EmployeeCsvRow {
    int line = 0; // the file's line the row starts on, from 1
    QString name;
    QString password;
    QString photoFile; // absolute path
};

// The rows of a file, or why it cannot be read at all (then no rows).
struct EmployeeCsv {
    QList<EmployeeCsvRow> rows;
    QString refused;
};

// The rows of `content`, photo paths taken relative to `folder`.
EmployeeCsv parseEmployeeCsv(const QByteArray &content, const QString &folder);
// The rows of `file`, photo paths taken relative to its folder.
EmployeeCsv readEmployeeCsv(const QString &file);

enum class ImportOutcome {
    New,       // no employee in service has the name: he is added
    Changed,   // the employee in service of that name gets the row's password or photo
    Unchanged, // that employee has both already
    Error,     // nothing is written for the row
};

// Why a password cannot be an employee's, or nothing. The terminal compares what is
// typed on its keyboard or scanned from a name card with the small letters a to z
// turned to capitals, and a name card's symbol holds ASCII only: a stored password
// with a small letter, or with a character outside printable ASCII, would never
// match. The column's size bounds its length.
QString passwordRefusal(const QString &password);

// One row of the file and what importing it does.
struct ImportLine {
    EmployeeCsvRow row;

    // The decision, made against the employees as stored.
    ImportOutcome outcome = ImportOutcome::Error;
    QStringList reasons; // why it is an error, each a sentence; empty otherwise
    int employeeId = 0;  // the employee in service the name finds
    // Whether the write stores the row's password (else a newcomer's is drawn and an
    // employee keeps his) and its photo.
    bool setsPassword = false;
    bool setsPhoto = false;

    // Made once by the preview, so that the write does not do it again: the name as
    // the server compares names (empty for a name that cannot be stored), and the
    // photo as it is stored, or why the file gives none.
    QByteArray nameKey;
    std::optional<QByteArray> photo;
    QString photoRefused;

    bool sameDecision(const ImportLine &other) const;
};

// Every row of a file with its decision, in the file's order, or why the file cannot
// be imported at all (then no lines).
struct ImportPreview {
    QString file;
    QString refused;
    QList<ImportLine> lines;

    int count(ImportOutcome outcome) const;
    // Whether there is any row to write.
    bool writes() const;
    // "12 nieuw, 3 gewijzigd, 40 ongewijzigd, 2 met fouten"
    QString summary() const;
};

// "nieuw", "gewijzigd", "ongewijzigd", "fout"
QString outcomeText(ImportOutcome outcome);

// Reads `file` and decides every row against the employees as stored; writes nothing.
// A name finds an employee in service only (one put out of service keeps his name but
// a row with it is a newcomer), as the server compares names, so that letter case and
// accents do not tell names apart. A password must be free among all employees,
// those out of service too, byte for byte as the terminal compares it.
//
// A row changes an employee when its password differs from his, or when its photo,
// converted as the office stores photos (photoForStorage), differs from his stored
// photo byte for byte: the conversion gives the same bytes for the same file, so a
// file imported again finds its photos unchanged; a photo stored from another file or
// by another version of the program counts as changed and is written again. The
// stored photos are compared by their SHA-256, computed by the server, so that the
// preview does not fetch every photo. The photos are converted on every core at once.
// Throws DbError when the database fails.
ImportPreview previewImport(Database &db, const QString &file);

// What a write did, or why it wrote nothing.
struct ImportWrite {
    int added = 0;
    int changed = 0;
    QString refused;
    // When refused: the preview again, as the employees are stored now.
    ImportPreview fresh;
};

// Writes the new and changed rows of `preview` in one transaction, with every employee
// locked, after deciding every row again under the lock: when any decision differs
// from the preview's (another office computer changed employees since), nothing is
// written and `fresh` holds the decisions as they are now. A newcomer without a
// password gets one drawn as "Genereer paswoord" draws it, one that no employee and no
// row of the file holds. A changed photo raises the employee's photo version, so that
// the terminals read it again; his name keeps its stored spelling. Rows in error are
// skipped. Throws DbError when the database fails; nothing is written then.
ImportWrite writeImport(Database &db, const ImportPreview &preview, const RandomBelow &random = systemRandom());

} // namespace tavisko
