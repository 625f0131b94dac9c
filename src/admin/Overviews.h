#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tavisko {

class QueryDataset;
class TableDataset;
struct Correction;

// What the overviews tab (OverviewsTab.h) does with time lines, as plain functions over
// the data module's datasets, so that the tab only gathers its inputs and shows the answers:
// the seven list kinds (`Lijstsoort` 1..7) and their guards, the period bounds the
// pickers set, the two title lines of the list report, the total of the listed hours,
// the recomputation of one line's worked time and the export of the list as CSV.
// Nothing here owns a dataset or keeps state between calls. A function that may
// refuse returns the Dutch sentence the tab shows, or std::nullopt when it did its work.

// The tab's inputs of a list: the period bounds (PeriodBounds: "yyyy-mm-dd" or empty),
// the `Id` of the current `TKopieUsers` and `TKopieCategorie` records, and the project
// box `EditZoekOrder`. Every member has a default, so that a caller names only the
// inputs its kind uses.
struct ListInputs {
    QString begin{};
    QString end{};
    int userId = 0;
    QString order{};
    int categoryId = 0;
};

// A list's statement lines and its parameters by position (texts as strings, ids as
// integers).
struct ListQuery {
    QStringList sql;
    QVariantList params;
};

// The statement of list kind 1..7; throws std::invalid_argument for another kind. Each
// line comes with its mark ListField::Correctie: "gecorrigeerd" when the line was changed
// after it was written, empty otherwise.
ListQuery listQuery(int kind, const ListInputs &in);

// Why list kind `kind` cannot be made with the begin bound `begin`, or nullopt.
std::optional<QString> listGuard(int kind, const QString &begin);

// Closes the list, states it anew, binds the parameters by position and opens it:
// the list is read once, here.
void openList(QueryDataset &list, const ListQuery &query);

// The period bounds and the end picker's date, as the pickers' calendars set them when
// they close; changing a picker's date without closing its calendar sets nothing. The
// tab keeps them, and shows the bounds in its hidden boxes `Edit1` and `Edit2`.
struct PeriodBounds {
    QString begin;   // "yyyy-mm-dd", or empty: no period chosen
    QString end;     // "yyyy-mm-dd" (exclusive)
    QDate endPicker; // the date DateTimePicker2 shows

    // A begin date alone selects that one day: the end picker follows it and the end
    // bound becomes the day after.
    void beginClosed(const QDate &date);
    // The end bound is the date itself, so that day is not in the period.
    void endClosed(const QDate &date);
};

// The two title lines of the list report (`QRLTitel`, `QRLTitel2`).
struct ReportTitles {
    QString title;
    QString title2;
};

// The values of the list's current row that the titles name; empty texts and 0 when
// the list has no row.
struct TitleRow {
    QString ordernummer;
    QString usernaam;
    int catId = 0;
};
TitleRow titleRow(const QueryDataset &list);

// The titles of list kind `kind`, with the begin and end pickers' dates in the system's
// short date format; nullopt for kind 0 or another kind: the report keeps the titles of
// its last preview.
std::optional<ReportTitles> reportTitles(int kind, const QDate &beginPicker, const QDate &endPicker, const TitleRow &row);

// The listed hours as the total box shows them: the sum of `Tijd` (seconds; empty
// counts as 0) over every held row, once rounded to hundredths of an hour, in the
// locale's general number format ("1,25"; "0" for an empty list). Reads the rows the
// list holds; does not move or reread it. The overviews tab shows it in its total box.
QString listTotal(const QueryDataset &list);

// Why "Her&bereken Uren" has nothing to total (a list without rows, or none opened), or nullopt.
std::optional<QString> recomputeGuard(const QueryDataset &list);

// Reads the list again with its unchanged statement and parameters, for "Her&bereken
// Uren": corrections made since the list was made show in the grid and the total.
void reopenList(QueryDataset &list);

// The `id` of the line marked in the list, or nullopt when the list has no row.
std::optional<int> selectedLineId(const QueryDataset &list);

// "Bereken tijd": recomputes `Tijd` (whole seconds from `Start` to `Stop`) and `Tijd2`
// (hours to the hundredth, from `Tijd` as stored) of time line `lineId` through the copy
// cursor, which it moves to that line. Writes nothing and says why when no line is
// given, the line is gone, or it lacks a start or stop. A database error is thrown as
// DbError with the copy cursor back in browse state.
std::optional<QString> recomputeLineTime(TableDataset &kopieTijdreglijn, std::optional<int> lineId);

// Why "E&xporteren" has nothing to write (no list made yet), or nullopt. An empty list
// is a list.
std::optional<QString> exportGuard(const QueryDataset &list);

// The name a typed file name is saved under: with ".csv" added unless it ends so (in
// any letter case).
QString csvFileName(const QString &typed);

// Writes the rows the list holds to `fileName` as CSV for a spreadsheet: UTF-8 with a
// byte-order mark, ';' between fields, a header row, one row per line and a last row
// with the total of listTotal. A text that a spreadsheet would take for a formula (one
// beginning with '=', '+', '-', '@', a tab or a carriage return) is written quoted with
// a single quote before it, so that it shows as text and is never run. The file is
// replaced whole or not at all; on failure, and without a list (exportGuard), the
// answer says why and any earlier file of that name is left as it was.
std::optional<QString> exportCsv(const QueryDataset &list, const QString &fileName);

// Writes the list "Correcties" to `fileName` as exportCsv writes the list: a header row,
// then one row per correction (its time, who, the database account, the line, its
// project and employee, the reason, and its changes joined by "; "), no total.
std::optional<QString> exportCorrectionsCsv(const QList<Correction> &corrections, const QString &fileName);

} // namespace tavisko
