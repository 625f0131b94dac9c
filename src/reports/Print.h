#pragma once

#include "print/Layout.h"
#include "print/Report.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace tavisko {

class TDm1;

// The time-line list report: the time lines the overviews tab holds in `QPrinten`, one
// two-row entry each, under a page header with two titles, and the total worked hours
// at the end. Created once at program start and passed to the overviews tab, which sets
// the titles before each preview; the titles keep their text between previews. Borrows
// the data module; runs no query and writes nothing; reading the rows moves `QPrinten`
// to its last row.
class TQuickReportPrint {
public:
    explicit TQuickReportPrint(TDm1 &dm);

    // Title 1 (`QRLTitel`, centred over the columns) and title 2 (`QRLTitel2`), printed
    // unchanged, blanks included.
    void setTitel(const QString &text) { m_titel = text; }
    void setTitel2(const QString &text) { m_titel2 = text; }
    const QString &titel() const { return m_titel; }
    const QString &titel2() const { return m_titel2; }

    // The page, its bands and items in millimetres, with the current titles.
    ReportDescription description() const;
    // Lays the report out over the current contents of `QPrinten`.
    Document layout(const QDateTime &printedAt = QDateTime::currentDateTime());
    // Lays the report out and writes it to a PDF file; throws PrintError when the file
    // cannot be written.
    void saveAsPdf(const QString &fileName, const QDateTime &printedAt = QDateTime::currentDateTime());
    // Shows the report in the modal preview, from which the user prints it; returns when
    // the preview is closed.
    void preview(QWidget *parent = nullptr);

private:
    TDm1 &m_dm;
    QString m_titel = QStringLiteral("QRLTitel");
    QString m_titel2 = QStringLiteral("QRLTitel2");
};

} // namespace tavisko
