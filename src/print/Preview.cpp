#include "print/Preview.h"

#include "print/Renderer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>

#include <algorithm>

namespace tavisko {

namespace {

// The wait pointer while a report is laid out or drawn; print stands below the
// widgets library and so keeps its own.
class LayoutBusy {
public:
    LayoutBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~LayoutBusy() { QApplication::restoreOverrideCursor(); }
    LayoutBusy(const LayoutBusy &) = delete;
    LayoutBusy &operator=(const LayoutBusy &) = delete;
};

// Symbols' bars stand on whole dots of the device drawn on. Qt draws on a printer
// at its own high resolution whether the device has it or not; a printer that
// cannot print at that resolution is drawn on at the finest one it can.
void printOnTheDevicesDots(QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    const QList<int> supported = QPrinterInfo(printer).supportedResolutions();
    if (!supported.isEmpty() && !supported.contains(printer.resolution()))
        printer.setResolution(*std::max_element(supported.begin(), supported.end()));
}

} // namespace

ReportPreview::ReportPreview(Document document, QPrinter &device, QWidget *parent)
    : QPrintPreviewDialog(&device, parent), m_document(std::move(document))
{
    // Whole pages: the report's own margins are in its primitives. The layout is set
    // as one value, since an orientation set after the size is lost on CUPS.
    printer()->setFullPage(true);
    printer()->setPageLayout(
        QPageLayout(QPageSize(m_document.pageSize), m_document.orientation, QMarginsF(), QPageLayout::Millimeter));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        const LayoutBusy busy;
        try {
            printOnTheDevicesDots(*target);
            renderDocument(m_document, *target);
        } catch (const PrintError &error) {
            QMessageBox::warning(this, windowTitle(), error.message());
        }
    });
    m_saveAsPdf = new QAction(tr("Opslaan als PDF"), this);
    connect(m_saveAsPdf, &QAction::triggered, this, &ReportPreview::askAndSave);
    if (QToolBar *toolBar = findChild<QToolBar *>())
        toolBar->addAction(m_saveAsPdf);
    // Qt's preview opens small; a page should be readable without first resizing.
    if (const QScreen *shownOn = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(shownOn->availableGeometry().size() * 0.85);
}

void ReportPreview::saveAsPdf(const QString &fileName) const
{
    const LayoutBusy busy;
    renderToPdf(m_document, fileName, 600);
}

void ReportPreview::askAndSave()
{
    const QString fileName = QFileDialog::getSaveFileName(this, m_saveAsPdf->text(), QString(), tr("PDF-bestanden (*.pdf)"));
    if (fileName.isEmpty())
        return;
    try {
        saveAsPdf(fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? fileName : fileName + QLatin1String(".pdf"));
    } catch (const PrintError &error) {
        QMessageBox::warning(this, m_saveAsPdf->text(), error.message());
    }
}

void previewReport(const ReportDescription &report, RowSource &rows, QWidget *parent)
{
    Document document;
    {
        const LayoutBusy busy;
        document = layoutReport(report, rows, QDateTime::currentDateTime());
    }
    QPrinter printer(QPrinter::HighResolution);
    ReportPreview preview(std::move(document), printer, parent);
    preview.exec();
}

} // namespace tavisko
