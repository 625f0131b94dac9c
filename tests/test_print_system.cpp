// Printing through a real print system: the list report printed from its preview, as
// the user prints it (the print button, the printer and copies chosen in the print
// dialog), on a CUPS-PDF queue of a private CUPS server, and the PDF that comes out
// of the queue read back with pdftotext.
#include "data/Dm.h"
#include "print/Preview.h"
#include "reports/Print.h"
#include "support/Modal.h"
#include "support/PrintSystem.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

#include <memory>

#include "support/PdfReadBack.h"

using namespace tavisko;

namespace {

class PrintSystemTest : public DbTest {
protected:
    void SetUp() override { dm = std::make_unique<TDm1>(db.settings()); }

    // Lines ORD-001... of 1.5 hours each, one a day from 2 March 2026 on, in the list
    // the overviews tab prints.
    void addLines(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QDate day = QDate(2026, 3, 2).addDays(i - 1);
            db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Klantnaam, UserID, Usernaam, Start, Stop, Tijd, Tijd2, CatID) "
                                         "VALUES (?, ?, 1, 'Jan', ?, ?, 5400, 1.5, 3)"),
                          {QStringLiteral("ORD-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Klant%1").arg(i),
                           QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(9, 30))});
        }
        dm->QPrinten.close();
        dm->QPrinten.setSql({QStringLiteral("select * from Tijdreglijn"), QStringLiteral("order by id")});
        dm->QPrinten.open();
    }

    std::unique_ptr<TDm1> dm;
};

// Each page's size as pdfinfo names it, e.g. "842 x 595 pts (A4)".
QStringList pageSizes(const QString &pdf, int pages)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                               QString::number(pages), pdf}));
    static const QRegularExpression size(QStringLiteral(R"(^Page +\d+ size: +(.*)$)"), QRegularExpression::MultilineOption);
    QStringList sizes;
    for (auto it = size.globalMatch(info); it.hasNext();)
        sizes.append(it.next().captured(1).trimmed());
    return sizes;
}

} // namespace

TEST_F(PrintSystemTest, PreviewPrintsTheChosenCopiesOfTheListOnACupsQueue)
{
    if (const QString reason = PrintSystem::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    PrintSystem cups;
    ASSERT_TRUE(cups.start());

    addLines(16);
    TQuickReportPrint report(*dm);
    report.setTitel(QStringLiteral(" OVERZICHT "));
    const int reportPages = int(report.layout().pages.size());
    ASSERT_EQ(reportPages, 2);

    // A window left open (an error box, a dialog nobody answered) would hang the test;
    // closed after a while it is a failure instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget *window = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "left open: " << window->metaObject()->className() << " " << window->windowTitle().toStdString();
            window->close();
        }
    });
    watchdog.start(20000);

    // The user presses the preview's print button, chooses the queue and two copies
    // in the print dialog and prints; the preview then closes by itself.
    bool printed = false;
    whenModalOpens<ReportPreview>([&](ReportPreview *preview) {
        QAction *print = nullptr;
        if (const QToolBar *toolBar = preview->findChild<QToolBar *>())
            for (QAction *action : toolBar->actions())
                if (action->text() == QPrintPreviewDialog::tr("Print"))
                    print = action;
        if (!print) {
            ADD_FAILURE() << "the preview has no print button";
            preview->reject();
            return;
        }
        const QPointer<QTimer> dialogWatch = whenModalOpens<QPrintDialog>([&](QPrintDialog *dialog) {
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *copies = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            auto *collate = dialog->findChild<QCheckBox *>(QStringLiteral("collate"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            if (!printers || !copies || !collate || !buttons) {
                ADD_FAILURE() << "the print dialog lacks its printer, copies or buttons";
                dialog->reject();
                return;
            }
            const int queue = printers->findText(cups.queue());
            if (queue < 0) {
                ADD_FAILURE() << "the print dialog does not offer " << cups.queue().toStdString();
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(queue);
            copies->setValue(2);
            collate->setChecked(true);
            buttons->button(QDialogButtonBox::Ok)->click();
            printed = true;
        });
        print->trigger();
        delete dialogWatch;
        if (preview->isVisible()) {
            ADD_FAILURE() << "the preview stays open after printing";
            preview->reject();
        }
    });
    report.preview();
    ASSERT_TRUE(printed);

    const QStringList files = cups.waitForPrintedFiles(1, 20000);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString() << "\n" << cups.serverLog();
    const QString pdf = QDir(cups.outputFolder()).filePath(files.first());
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 2 * reportPages) << cups.serverLog();
    const QStringList sizes = pageSizes(pdf, int(pages.size()));
    ASSERT_EQ(sizes.size(), pages.size());
    for (const QString &size : sizes)
        EXPECT_TRUE(size.endsWith(QLatin1String("(A4)"))) << size.toStdString();

    // Two whole copies one after the other: the report's pages, then the same again.
    const struct { int page; const char *word; } cases[] = {
        {0, "OVERZICHT"}, {0, "Uitgeprint"}, {0, "Pagina"}, {0, "Medewerker"}, {0, "ORD-001"}, {0, "ORD-015"},
        {1, "OVERZICHT"}, {1, "Pagina"},     {1, "ORD-016"}, {1, "Totaaltijd"}, {1, "24"},
    };
    for (const auto &c : cases)
        for (int copy = 0; copy < 2; ++copy)
            EXPECT_TRUE(texts(pages[copy * reportPages + c.page]).contains(QString::fromLatin1(c.word)))
                << c.word << " on page " << c.page + 1 << " of copy " << copy + 1;
    for (int p = 0; p < reportPages; ++p)
        EXPECT_EQ(texts(pages[reportPages + p]), texts(pages[p])) << "page " << p + 1;
    EXPECT_FALSE(texts(pages[0]).contains(QStringLiteral("ORD-016")));
}
