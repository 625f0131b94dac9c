#pragma once

#include "print/Layout.h"

#include <QPrintPreviewDialog>

class QAction;

namespace tavisko {

// The on-screen preview of a laid-out report: Qt's preview (paging, zoom, page setup,
// printing with a chosen printer, copies and page range) with an added "Opslaan als PDF"
// that Qt offers only on Windows and macOS. Owns its copy of the document; borrows
// its printer, which must outlive it and draws whole pages without margins of its
// own. Made with QPrinter::HighResolution, the printer draws on the chosen device's
// own dots, on which the symbols' bars stand; Qt's default printer would draw on
// screen pixels of 0.26 mm.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(Document document, QPrinter &device, QWidget *parent = nullptr);

    QAction *saveAsPdfAction() const { return m_saveAsPdf; }
    // Writes the document through a QPdfWriter at 600 dpi; throws PrintError.
    void saveAsPdf(const QString &fileName) const;

private:
    void askAndSave();

    Document m_document;
    QAction *m_saveAsPdf = nullptr;
};

// Lays the report out over the rows under the busy pointer and shows it in a modal
// preview; returns when the preview is closed.
void previewReport(const ReportDescription &report, RowSource &rows, QWidget *parent);

} // namespace tavisko
