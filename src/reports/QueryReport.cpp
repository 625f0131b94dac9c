/*
 * Lays a report out over its query's rows: layout() and preview() wrap the query in DatasetRows
 * together with the subclass's description(), and saveAsPdf() renders the result of layout() to a
 * file.
 */
#include "reports/QueryReport.h"

#include "db/QueryDataset.h"
#include "print/Preview.h"
#include "print/Renderer.h"
#include "reports/DatasetRows.h"

namespace tavisko {

Document QueryReport::layout(const QDateTime &printedAt)
{
    DatasetRows rows(m_rows);
    return layoutReport(description(), rows, printedAt);
}

void QueryReport::saveAsPdf(const QString &fileName, const QDateTime &printedAt)
{
    renderToPdf(layout(printedAt), fileName);
}

void QueryReport::preview(QWidget *parent)
{
    DatasetRows rows(m_rows);
    previewReport(description(), rows, parent);
}

} // namespace tavisko
