#pragma once

#include "print/Layout.h"
#include "print/Report.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace tavisko {

class QueryDataset;

// A report laid out over the rows one of the data module's queries holds, under two
// title lines: the time-line list and the employee totals. Each gives its page; the
// layout, the PDF and the preview are the same for both. Reading the rows moves the
// query to its last row.
class QueryReport {
public:
    virtual ~QueryReport() = default;

    const QString &title() const { return m_title; }
    const QString &title2() const { return m_title2; }

    // The page, its bands and items in millimetres, with the current titles.
    virtual ReportDescription description() const = 0;
    // Lays the report out over the query's current rows.
    Document layout(const QDateTime &printedAt = QDateTime::currentDateTime());
    // Lays the report out and writes it to a PDF file; throws PrintError when the file
    // cannot be written.
    void saveAsPdf(const QString &fileName, const QDateTime &printedAt = QDateTime::currentDateTime());
    // Shows the report in the modal preview, from which the user prints it; returns when
    // the preview is closed.
    void preview(QWidget *parent = nullptr);

protected:
    QueryReport(QueryDataset &rows, QString title, QString title2)
        : m_title(std::move(title)), m_title2(std::move(title2)), m_rows(rows)
    {}
    QueryReport(const QueryReport &) = delete;
    QueryReport &operator=(const QueryReport &) = delete;

    QString m_title;
    QString m_title2;

private:
    QueryDataset &m_rows;
};

} // namespace tavisko
