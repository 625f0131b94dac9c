// Printing through a real print system: the list report and the name cards printed
// from their preview, as the user prints them (the print button, the printer and
// copies chosen in the print dialog), on a CUPS-PDF queue of a private CUPS server
// that prints at a label printer's 203 dpi, and the PDF that comes out of the queue
// read back with pdftotext, pdftoppm and zbarimg.
#include "data/Dm.h"
#include "print/Preview.h"
#include "reports/NameCards.h"
#include "reports/Print.h"
#include "support/Modal.h"
#include "support/PdfReadBack.h"
#include "support/PrintSystem.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace tavisko;

namespace {

class PrintSystemTest : public DbTest {
protected:
    // One print server for the whole suite: the CUPS library answers a process from
    // the server it first reached, so a second server would not be seen.
    static void SetUpTestSuite()
    {
        if (!PrintSystem::unavailableReason().isEmpty())
            return;
        cups = new PrintSystem;
        if (!cups->start()) {
            delete cups;
            cups = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete cups;
        cups = nullptr;
    }
    // Skips a test where printing cannot be tried, with the reason.
    static QString skipReason()
    {
        const QString reason = PrintSystem::unavailableReason();
        return !reason.isEmpty() || cups ? reason : QStringLiteral("the print server did not start");
    }

    void SetUp() override
    {
        dm = std::make_unique<TDm1>(db.settings());
        if (cups)
            cups->clearOutput();
    }

    // Lines ORD-001... of 1.5 hours each, one a day from 2 March 2026 on, in the list
    // the overviews tab prints.
    void addLines(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QDate day = QDate(2026, 3, 2).addDays(i - 1);
            db.sql().exec(
                QStringLiteral(
                    "INSERT INTO Tijdreglijn (Ordernummer, Klantnaam, UserID, Usernaam, Start, Stop, Tijd, Tijd2, CatID) "
                    "VALUES (?, ?, 1, 'Jan', ?, ?, 5400, 1.5, 3)"),
                {QStringLiteral("ORD-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Klant%1").arg(i),
                 QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(9, 30))});
        }
        dm->QPrinten.close();
        dm->QPrinten.setSql({QStringLiteral("select * from Tijdreglijn"), QStringLiteral("order by id")});
        dm->QPrinten.open();
    }

    std::unique_ptr<TDm1> dm;
    static inline PrintSystem *cups = nullptr;
};

// Each page's size as pdfinfo names it, e.g. "842 x 595 pts (A4)".
QStringList pageSizes(const QString &pdf, int pages)
{
    const QString info = QString::fromUtf8(
        runTool(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), pdf}));
    static const QRegularExpression size(QStringLiteral(R"(^Page +\d+ size: +(.*)$)"), QRegularExpression::MultilineOption);
    QStringList sizes;
    for (auto it = size.globalMatch(info); it.hasNext();)
        sizes.append(it.next().captured(1).trimmed());
    return sizes;
}

} // namespace

namespace {

// Prints the next report preview that opens as the user does: the preview's print
// button, the queue and `copies` chosen in the print dialog, OK; the preview then
// closes by itself. A window left open (an error box, a dialog nobody answered)
// would hang the test; closed after a while it is a failure instead. Returns
// whether the dialog was answered, once the report's preview has run.
class PrintFromPreview {
public:
    PrintFromPreview(const QString &queueName, int copies)
    {
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            while (QWidget *window = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "left open: " << window->metaObject()->className() << " " << window->windowTitle().toStdString();
                window->close();
            }
        });
        m_watchdog.start(20000);
        whenModalOpens<ReportPreview>([this, queueName, copies](ReportPreview *preview) {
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
            const QPointer<QTimer> dialogWatch = whenModalOpens<QPrintDialog>([this, queueName, copies](QPrintDialog *dialog) {
                auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
                auto *copiesBox = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
                auto *collate = dialog->findChild<QCheckBox *>(QStringLiteral("collate"));
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                if (!printers || !copiesBox || !collate || !buttons) {
                    ADD_FAILURE() << "the print dialog lacks its printer, copies or buttons";
                    dialog->reject();
                    return;
                }
                const int queue = printers->findText(queueName);
                if (queue < 0) {
                    ADD_FAILURE() << "the print dialog does not offer " << queueName.toStdString();
                    dialog->reject();
                    return;
                }
                printers->setCurrentIndex(queue);
                copiesBox->setValue(copies);
                collate->setChecked(true);
                buttons->button(QDialogButtonBox::Ok)->click();
                m_printed = true;
            });
            print->trigger();
            delete dialogWatch;
            if (preview->isVisible()) {
                ADD_FAILURE() << "the preview stays open after printing";
                preview->reject();
            }
        });
    }
    bool printed() const { return m_printed; }

private:
    QTimer m_watchdog;
    bool m_printed = false;
};

} // namespace

TEST_F(PrintSystemTest, PreviewPrintsTheChosenCopiesOfTheListOnACupsQueue)
{
    if (const QString reason = skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    addLines(16);
    TQuickReportPrint report(*dm);
    report.setTitle(QStringLiteral(" OVERZICHT "));
    const int reportPages = int(report.layout().pages.size());
    ASSERT_EQ(reportPages, 2);

    const PrintFromPreview user(PrintSystem::queue(203), 2);
    report.preview();
    ASSERT_TRUE(user.printed());

    const QStringList files = cups->waitForPrintedFiles(1, 20000);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString() << "\n" << cups->serverLog();
    const QString pdf = QDir(cups->outputFolder()).filePath(files.first());
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 2 * reportPages) << cups->serverLog();
    const QStringList sizes = pageSizes(pdf, int(pages.size()));
    ASSERT_EQ(sizes.size(), pages.size());
    for (const QString &size : sizes)
        EXPECT_TRUE(size.endsWith(QLatin1String("(A4)"))) << size.toStdString();

    // Two whole copies one after the other: the report's pages, then the same again.
    const struct {
        int page;
        const char *word;
    } cases[] = {
        {0, "OVERZICHT"}, {0, "Uitgeprint"}, {0, "Pagina"},  {0, "Medewerker"}, {0, "ORD-001"}, {0, "ORD-015"},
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

// Name cards printed from their preview on a label printer of 203 dpi and an office
// printer of 300: each symbol stands inside its box on the printer's dots, with
// modules of about 0.25 mm (2 dots at 203 dpi, 3 at 300) and its quiet zones inside
// the box, and scans back to the password.
TEST_F(PrintSystemTest, NameCardsPrintedOnLabelAndOfficePrintersStayInTheirBoxesAndScanBack)
{
    if (const QString reason = skipReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // Ten characters are the most the column stores.
    const QStringList passwords = {QStringLiteral("K7M2Q9XA"), QStringLiteral("WWAHED"), QStringLiteral("B3"),
                                   QStringLiteral("M4N5B6V7WK")};
    for (const QString &password : passwords)
        db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status) VALUES (?, ?, 'False')"),
                      {QStringLiteral("Naam ") + password, password});
    dm = std::make_unique<TDm1>(db.settings());

    const struct {
        int dpi;
        int moduleDots;
    } printers[] = {{203, 2}, {300, 3}};
    for (const auto &p : printers) {
        SCOPED_TRACE(testing::Message() << p.dpi << " dpi");
        cups->clearOutput();
        const PrintFromPreview user(PrintSystem::queue(p.dpi), 1);
        NameCards(*dm).BitBtn4Click(nullptr);
        ASSERT_TRUE(user.printed());
        const QStringList files = cups->waitForPrintedFiles(1, 20000);
        ASSERT_EQ(files.size(), 1) << cups->serverLog();
        const QString pdf = QDir(cups->outputFolder()).filePath(files.first());
        const QTemporaryDir dir;

        const auto dots = [&p](double mm) { return int(std::lround(mm / 25.4 * p.dpi)); };
        for (int k = 0; k < int(passwords.size()); ++k) {
            // The card's symbol box: 42.5 x 15.9 mm at (12.1, 20.6) on the first card.
            const QRectF box(12.1, 10 + 41.0 * k + 10.6, 42.5, 15.9);
            const QString png = rasterize(pdf, 1, p.dpi, dir.filePath(QStringLiteral("card%1").arg(k)),
                                          QRect(0, dots(box.top()), dots(210), dots(box.height())));
            EXPECT_EQ(decode(png), QStringList{passwords[k]}) << "card " << k + 1;
            const QList<DarkRun> bars = darkRuns(QImage(png), dots(box.height()) / 2);
            ASSERT_FALSE(bars.isEmpty()) << "card " << k + 1;
            int narrowest = bars.first().length;
            for (const DarkRun &bar : bars) {
                narrowest = std::min(narrowest, bar.length);
                EXPECT_EQ(bar.length % p.moduleDots, 0) << "card " << k + 1 << ": a bar of " << bar.length << " dots";
            }
            EXPECT_EQ(narrowest, p.moduleDots) << "card " << k + 1;
            EXPECT_GE(bars.first().start, dots(box.left()) + 10 * p.moduleDots - 1) << "card " << k + 1;
            EXPECT_LE(bars.last().start + bars.last().length, dots(box.right()) - 10 * p.moduleDots + 1) << "card " << k + 1;
        }
    }
}
