#pragma once

#include "reports/QueryReport.h"

#include <QString>

namespace tavisko {

class TDm1;

// The time-line list report: the time lines the overviews tab holds in `QPrinten`, one
// two-row entry each, under a page header with two titles, and the total worked hours
// at the end. Created once at program start and passed to the overviews tab, which sets
// the titles before each preview; the titles keep their text between previews. Borrows
// the data module; runs no query and writes nothing; reading the rows moves `QPrinten`
// to its last row.
class TQuickReportPrint : public QueryReport {
public:
    explicit TQuickReportPrint(TDm1 &dm);

    // Title 1 (`QRLTitel`, centred over the columns) and title 2 (`QRLTitel2`), printed
    // unchanged, blanks included.
    void setTitle(const QString &text) { m_title = text; }
    void setTitle2(const QString &text) { m_title2 = text; }

    ReportDescription description() const override;
};

} // namespace tavisko
