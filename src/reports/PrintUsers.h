#pragma once

#include "print/Layout.h"
#include "print/Report.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

namespace tavisko {

class TDm1;

// The employee totals report: per employee (number and name as stored in his time
// lines) the hours worked over a period, read from the data module's `QOverzichtPerDag`.
// Created once at program start and passed to the overviews tab, whose "&Totalen" runs
// the totals query, sets the titles and opens the preview. Borrows the data module;
// reading the rows moves `QOverzichtPerDag` to its last row.
class TFrmPrintAUsers {
public:
    explicit TFrmPrintAUsers(TDm1 &dm);

    // The totals statement: time lines starting from midnight of the begin date on
    // (a line at 00:00:00 of that day counts, as in the overviews lists, so both
    // reports of one period agree) and before midnight of the exclusive end date.
    static QStringList totalsQuery();
    // Closes `QOverzichtPerDag`, states it as totalsQuery(), binds the bounds
    // ("yyyy-mm-dd") as texts and opens it; throws DbError from the server.
    void openTotals(const QString &begin, const QString &end);

    // Title 1 (`QrLabelTitel`) and title 2 (`QRLabelTitel2`) for the period the begin and
    // end pickers show, their dates in the system's short date format.
    void setPeriodTitles(const QDate &beginPicker, const QDate &endPicker);
    const QString &titel() const { return m_titel; }
    const QString &titel2() const { return m_titel2; }

    // The page, its bands and items in millimetres, with the current titles.
    ReportDescription description() const;
    // Lays the report out over the current contents of `QOverzichtPerDag`.
    Document layout(const QDateTime &printedAt = QDateTime::currentDateTime());
    // Lays the report out and writes it to a PDF file; throws PrintError when the file
    // cannot be written.
    void saveAsPdf(const QString &fileName, const QDateTime &printedAt = QDateTime::currentDateTime());
    // Shows the report in the modal preview, from which the user prints it; returns when
    // the preview is closed.
    void preview(QWidget *parent = nullptr);

private:
    TDm1 &m_dm;
    QString m_titel = QStringLiteral("QrLabelTitel");
    QString m_titel2 = QStringLiteral("QRLabelTitel2");
};

} // namespace tavisko
