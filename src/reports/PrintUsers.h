#pragma once

#include "reports/QueryReport.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavisko {

class TDm1;

// The employee totals report: per employee (number and name as stored in his time
// lines) the hours worked over a period, read from the data module's `QOverzichtPerDag`.
// Created once at program start and passed to the overviews tab, whose "&Totalen" runs
// the totals query, sets the titles and opens the preview. Borrows the data module;
// reading the rows moves `QOverzichtPerDag` to its last row.
class TFrmPrintAUsers : public QueryReport {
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

    ReportDescription description() const override;

private:
    TDm1 &m_dm;
};

} // namespace tavisko
