#pragma once

#include "print/Layout.h"
#include "print/Report.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace tavisko {

class Database;

// The list "Correcties": every change and every delete of a time line that the server
// wrote into the lines' history within a period, one entry per change, with who made
// it, when, why and what it changed, put into words for the office and its auditor.

// One change of one time line. The line's project and employee are those it has now,
// or had when it was deleted. The change is held as the history wrote it and put into
// words when asked: a list of a year holds thousands, of which the grid shows a few.
struct Correction {
    qint64 id = 0;   // the history row
    QDateTime when;  // the server's time of the change
    QString by;      // the administrator named, or else the database account
    QString account; // the database account (user@host) the change came through
    int lineId = 0;
    QString order;    // Ordernummer
    QString employee; // Usernaam
    QString reason;   // empty when none was given
    QString kind;     // "gewijzigd" or "verwijderd"
    QString before;   // the history's JSON of the old values
    QString after;    // and of the new ones

    // changeWords() of this change.
    QStringList changes() const;
    // Its words joined by "; ".
    QString changeText() const;
};

// The words of one history row: for a change ("gewijzigd") each changed column as
// "name: old → new", for a delete ("verwijderd") that word and then each column the line
// held as "name: value". Columns in the table's order; dates and numbers as the screens
// show them; an empty value as "(leeg)". `oldJson` and `newJson` are the history's JSON
// objects.
QStringList changeWords(const QString &kind, const QString &oldJson, const QString &newJson);

// The statement of the list, with the period's begin and end ("yyyy-mm-dd", the end
// excluded) as its two parameters: the history rows written within the period, in the
// order they were written. The period is that of the changes, not of the lines: the
// list answers "what was changed in that month", also of older lines.
QString correctionsStatement();

// The list over the period; throws DbError from the server.
QList<Correction> readCorrections(Database &db, const QString &begin, const QString &end);

// The printed list "Correcties": a landscape A4 page header with the period, one entry
// per correction (its line, who, when and why on top, its changes under them, wrapped
// over up to three lines) and
// their number at the end. Value type; holds its own copy of the list it prints.
class CorrectionsReport {
public:
    // The entries of the period between the pickers' dates, which the title shows in
    // the system's short date format.
    CorrectionsReport(QList<Correction> corrections, const QDate &beginPicker, const QDate &endPicker);

    const QString &title() const { return m_title; }
    ReportDescription description() const;
    Document layout(const QDateTime &printedAt = QDateTime::currentDateTime()) const;
    // Throws PrintError when the file cannot be written.
    void saveAsPdf(const QString &fileName, const QDateTime &printedAt = QDateTime::currentDateTime()) const;
    // The modal preview, from which the user prints; returns when it is closed.
    void preview(QWidget *parent = nullptr) const;

private:
    QList<Correction> m_corrections;
    QString m_title;
};

} // namespace tavisko
