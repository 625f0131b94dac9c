// The page layer: number masks, layout into pages, the renderer and Code 128, each
// checked by reading a real PDF back (pdftotext for texts and their places,
// pdftoppm and zbarimg for symbols).
#include "print/Code128.h"
#include "print/Layout.h"
#include "print/NumberMask.h"
#include "print/Preview.h"
#include "print/Renderer.h"
#include "support/QtPrinters.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/PdfReadBack.h"

using namespace tavisko;

namespace {

const QDateTime printedAt(QDate(2026, 3, 2), QTime(8, 17, 42));

} // namespace

TEST(NumberMask, RoundsAndDropsLeadingAndTrailingZeros)
{
    const struct { double value; const char *mask; const char *text; } cases[] = {
        {1.25, "#.##", "1,25"},
        {0.5, "#.##", ",5"},
        {8, "#.##", "8"},
        {0, "#.##", ""},
        {12.345, "#.##", "12,35"}, // ties away from zero on the value's 15 digits
        {0.125, "#.##", ",13"},
        {0.004, "#.##", ""},       // rounds to zero: empty like zero
        {0.005, "#.##", ",01"},
        {9.999, "#.##", "10"},
        {12.5, "#.##", "12,5"},
        {7.5, "###.##", "7,5"},
        {0.25, "###.##", ",25"},
        {12, "###.##", "12"},
        {123456.78, "###.##", "123456,78"}, // all integer digits, however many
        {-1.5, "#.##", "-1,5"},
        {2.4, "#", "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatMask(c.value, QString::fromLatin1(c.mask)), QString::fromUtf8(c.text)) << c.value << " " << c.mask;
}

TEST(Fonts, ReportFacesResolveToNamedInstalledFaces)
{
    EXPECT_EQ(QFontInfo(QFont(printFamily(QStringLiteral("Arial")))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(printFamily(QStringLiteral("Verdana")))).family(), QStringLiteral("DejaVu Sans"));
}

namespace {

// An employee list on A4 portrait: a page header with the print time and the page
// number, a column header, a detail of 6.3 mm with a rule under it and a summary
// with the total hours from the seconds.
ReportDescription employeeList()
{
    ReportDescription report;
    report.margins = QMarginsF(20, 10, 0, 10);
    Band header{BandKind::PageHeader, 22.0, {}};
    header.items = {reportItem(ItemKind::Label, 129.1, 0.3, QStringLiteral("Uitgeprint")),
                    reportItem(ItemKind::PrintTime, 152.4, 0.3, {}),
                    reportItem(ItemKind::Label, 0, 5.0, QStringLiteral("Pagina"), {QStringLiteral("Verdana"), 12, true}),
                    reportItem(ItemKind::PageNumber, 30.0, 5.0, {})};
    header.items[2].frame = true;
    Band columns{BandKind::ColumnHeader, 13.5, {reportItem(ItemKind::Label, 0.8, 4.2, QStringLiteral("Nr."), {QStringLiteral("Arial"), 11, true})}};
    Item hours = reportItem(ItemKind::Field, 84.7, 0.3, QStringLiteral("Dagtotaal"), {QStringLiteral("Arial"), 11, true});
    hours.mask = QStringLiteral("###.##");
    Item rule = reportItem(ItemKind::Rule, 0, 6.3, {});
    Band detail{BandKind::Detail, 6.3, {reportItem(ItemKind::Field, 0, 0.3, QStringLiteral("UserId")),
                                        reportItem(ItemKind::Field, 16.9, 0.3, QStringLiteral("Usernaam")), hours, rule}};
    Item total = reportItem(ItemKind::Sum, 146.1, 2.1, QStringLiteral("Tijd"), {QStringLiteral("Arial"), 12, true});
    total.divisor = 3600;
    total.mask = QStringLiteral("#.##");
    Band summary{BandKind::Summary, 10.6, {reportItem(ItemKind::Label, 120.7, 1.9, QStringLiteral("Totaal")), total}};
    report.bands = {header, columns, detail, summary};
    return report;
}

QList<QVariantHash> employees(int count)
{
    QList<QVariantHash> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({{QStringLiteral("USERID"), i},
                     {QStringLiteral("Usernaam"), QStringLiteral("Werknemer%1").arg(i)},
                     {QStringLiteral("Dagtotaal"), 7.5},
                     {QStringLiteral("Tijd"), 1800}});
    return rows;
}

} // namespace

TEST(Layout, BandsFlowOntoPagesThatOpenWithTheirHeaders)
{
    // 277 mm between the margins less 35.5 mm of headers holds 38 details of 6.3 mm;
    // the summary (10.6 mm) follows the last detail, on a new page when it must
    // (after 37 details it no longer fits).
    const struct { int rows; int pages; const char *total; } cases[] = {
        {1, 1, ",5"}, {36, 1, "18"}, {37, 2, "18,5"}, {60, 2, "30"}, {76, 3, "38"}, {77, 3, "38,5"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        ListRowSource rows(employees(c.rows));
        const QString pdf = dir.filePath(QStringLiteral("list%1.pdf").arg(c.rows));
        renderToPdf(layoutReport(employeeList(), rows, printedAt), pdf);
        const PdfPages pages = readWords(pdf);
        ASSERT_EQ(pages.size(), c.pages);
        int details = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList words = texts(pages[p]);
            EXPECT_TRUE(words.contains(QStringLiteral("Uitgeprint")));
            EXPECT_TRUE(words.contains(QStringLiteral("Nr.")));
            EXPECT_TRUE(words.contains(QString::number(p + 1)));
            EXPECT_EQ(words.contains(QStringLiteral("Totaal")), p == pages.size() - 1);
            details += int(words.filter(QRegularExpression(QStringLiteral("^Werknemer\\d+$"))).size());
        }
        EXPECT_EQ(details, c.rows);
        const Word *label = findWord(pages.last(), QStringLiteral("Totaal"));
        ASSERT_TRUE(label);
        EXPECT_EQ(wordsRightOf(pages.last(), *label), QStringList{QString::fromLatin1(c.total)});
    }
}

TEST(Layout, ItemsPrintWhereTheDescriptionPutsThem)
{
    ListRowSource rows(employees(40));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("places.pdf"));
    renderToPdf(layoutReport(employeeList(), rows, printedAt), pdf);
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 2);
    // Left margin 20, top margin 10; the column header under the 22 mm page header;
    // the details from 45.5 mm down in steps of 6.3 mm, again on page two.
    const struct { int page; const char *word; double left; double top; } cases[] = {
        {0, "Uitgeprint", 149.1, 10.3},
        {0, "2/03/2026", 172.4, 10.3},
        {0, "Pagina", 20.0, 15.0},
        {0, "Nr.", 20.8, 36.2},
        {0, "Werknemer1", 36.9, 45.8},
        {0, "Werknemer2", 36.9, 52.1},
        {0, "Werknemer38", 36.9, 45.8 + 37 * 6.3},
        {1, "Nr.", 20.8, 36.2},
        {1, "Werknemer39", 36.9, 45.8},
        {1, "Totaal", 140.7, 45.5 + 2 * 6.3 + 1.9},
    };
    for (const auto &c : cases) {
        const Word *w = findWord(pages[c.page], QString::fromLatin1(c.word));
        ASSERT_TRUE(w) << c.word;
        EXPECT_NEAR(w->rect.left(), c.left, 0.3) << c.word;
        EXPECT_NEAR(w->rect.top(), c.top, 0.3) << c.word;
    }
    EXPECT_EQ(texts(pages[0]).filter(QStringLiteral("7,5")).size(), 38);
}

TEST(Layout, MemoLinesWrapInsideTheirBoxAndEndAtItsBottom)
{
    // A box of 50 mm by four lines of 10-point Arial, 20 mm from the left edge.
    ReportDescription report;
    report.margins = QMarginsF(20, 10, 0, 10);
    Item memo = reportItem(ItemKind::Memo, 0, 5.0, QStringLiteral("Omschrijving"), {QStringLiteral("Arial"), 10, false});
    memo.size = QSizeF(50, 4 * lineHeight(memo.font) + 0.1);
    report.bands = {Band{BandKind::Detail, 40.0, {memo}}};
    ListRowSource rows({{{QStringLiteral("Omschrijving"),
                          QStringLiteral("Remmen\r\nvoorzijde en achterzijde vervangen\n"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\nniet meer in het vak")}}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("memo.pdf"));
    renderToPdf(layoutReport(report, rows, printedAt), pdf);
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QList<Word> &words = pages[0];
    QList<double> lineTops;
    for (const Word &w : words) {
        EXPECT_GE(w.rect.left(), 20.0 - 0.3) << w.text.toStdString();
        EXPECT_LE(w.rect.right(), 70.0 + 0.3) << w.text.toStdString();
        if (!lineTops.contains(std::round(w.rect.top() * 10) / 10))
            lineTops.append(std::round(w.rect.top() * 10) / 10);
    }
    // The stored lines stay lines; the long one wraps between words, the word wider
    // than the box inside itself; what does not fit the box's four lines is left out.
    const double step = lineHeight(memo.font);
    EXPECT_EQ(lineTops.size(), 4);
    EXPECT_TRUE(wordAt(words, QStringLiteral("Remmen"), 20.0, 15.0));
    EXPECT_TRUE(wordAt(words, QStringLiteral("voorzijde"), 20.0, 15.0 + step));
    EXPECT_TRUE(wordAt(words, QStringLiteral("vervangen"), 20.0, 15.0 + 2 * step));
    const auto cut = std::find_if(words.begin(), words.end(), [](const Word &w) { return w.text.startsWith(u"ABCDEF"); });
    ASSERT_NE(cut, words.end());
    EXPECT_NEAR(cut->rect.top(), 15.0 + 3 * step, 0.3);
    EXPECT_LT(cut->text.size(), 36);
    EXPECT_FALSE(findWord(words, QStringLiteral("vak")));
}

TEST(Layout, NoRowsGiveOnePageWithOneEmptyDetail)
{
    ListRowSource rows;
    const Document document = layoutReport(employeeList(), rows, printedAt);
    ASSERT_EQ(document.pages.size(), 1u);
    int rules = 0;
    for (const Primitive &p : document.pages[0].primitives)
        if (const auto *line = std::get_if<LinePrimitive>(&p)) {
            ++rules;
            EXPECT_DOUBLE_EQ(line->line.y1(), 10 + 22 + 13.5 + 6.3);
            EXPECT_DOUBLE_EQ(line->line.x2(), 210);
        }
    EXPECT_EQ(rules, 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    renderToPdf(document, pdf);
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Headers and the summary's label only: no detail text and an empty total.
    QStringList words = texts(pages[0]);
    words.sort();
    EXPECT_EQ(words, (QStringList{QStringLiteral("08:17:42"), QStringLiteral("1"), QStringLiteral("2/03/2026"), QStringLiteral("Nr."),
                                  QStringLiteral("Pagina"), QStringLiteral("Totaal"), QStringLiteral("Uitgeprint")}));
}

namespace {

// One symbol of the row's "Code" column in a box of the given size, on a page of its own.
Document symbolPage(const QString &value, QSizeF box)
{
    ReportDescription report;
    report.margins = QMarginsF(10, 10, 10, 10);
    Item symbol = reportItem(ItemKind::Code128, 2.1, 10.6, QStringLiteral("Code"));
    symbol.size = box;
    report.bands = {Band{BandKind::Detail, 41.0, {symbol}}};
    ListRowSource rows({{{QStringLiteral("Code"), value}}});
    return layoutReport(report, rows, printedAt);
}

} // namespace

TEST(Code128, SymbolsScanBackToTheirText)
{
    // A password in a name card's box, a project number and a second description in
    // a work order's boxes; the longest description only at 600 dpi (X = 1 dot).
    const struct { const char *value; QSizeF box; QList<int> dpis; } cases[] = {
        {"K7M2Q9XA", {21.2, 15.9}, {600, 300}},
        {"PRJ-2026-000147", {40.4, 15.9}, {600, 300}},
        {"WVWZZZ1JZXW000001", {53.1, 6.2}, {600, 300}},
        {"Tweede omschrijving van vijftig tekens, ABC-123/45", {53.1, 6.2}, {600}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString value = QString::fromLatin1(c.value);
        ASSERT_EQ(value.size(), qsizetype(std::strlen(c.value)));
        const QString pdf = dir.filePath(QStringLiteral("symbol.pdf"));
        renderToPdf(symbolPage(value, c.box), pdf);
        EXPECT_TRUE(readWords(pdf).value(0).isEmpty()) << "bars only, no text: " << c.value;
        for (int dpi : c.dpis)
            EXPECT_EQ(decode(rasterize(pdf, 1, dpi, dir.filePath(QStringLiteral("symbol")))), QStringList{value}) << c.value << " at " << dpi << " dpi";
    }
}

namespace {

// The symbol drawn in `box` (mm) on a white image of that resolution.
QImage drawnSymbol(const Code128Symbol &symbol, const QRectF &box, int dpi, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    Page page;
    page.primitives.push_back(SymbolPrimitive{box, symbol});
    {
        QPainter painter(&image);
        renderPage(page, painter);
    }
    return image;
}

} // namespace

TEST(Code128, ModulesAreWholeDotsWithQuietZonesInsideTheBox)
{
    // 8 characters in code set B: 11 modules each, start, check and stop: 123.
    const Code128Symbol symbol = encodeCode128(QStringLiteral("K7M2Q9XA"));
    EXPECT_EQ(symbol.modules, 123);
    EXPECT_EQ(symbol.modulesWithQuietZones(), 143);
    // 21.2 mm at 600 dpi are 500.8 dots: 3 dots a module (429 dots with the quiet
    // zones), centred from dot 36; the bars start 10 modules further.
    const QImage image = drawnSymbol(symbol, QRectF(0, 0, 21.2, 10), 600, QSize(1000, 1000));
    QList<int> runs; // widths of dark runs along a row through the bars, in dots
    int first = -1;
    for (int x = 0, run = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, 100)) < 128;
        if (dark && first < 0)
            first = x;
        if (dark)
            ++run;
        else if (run) {
            runs.append(run);
            run = 0;
        }
    }
    EXPECT_EQ(first, 36 + 30);
    ASSERT_EQ(runs.size(), symbol.bars.size());
    for (qsizetype i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], symbol.bars[i].width * 3);
}

TEST(Code128, OnADeviceTooCoarseForWholeModulesTheSymbolIsScaledIntoItsBox)
{
    // 21.2 mm at 96 dpi are 80.1 dots, fewer than the 143 modules with quiet zones.
    const Code128Symbol symbol = encodeCode128(QStringLiteral("K7M2Q9XA"));
    const QImage image = drawnSymbol(symbol, QRectF(10, 0, 21.2, 10), 96, QSize(200, 100));
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, 20)) < 250) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    const double dotsPerMm = 96 / 25.4;
    ASSERT_GE(first, 0);
    // The bars stay inside the box, their quiet zones too.
    EXPECT_GE(first, std::floor((10 + 21.2 * 10 / 143) * dotsPerMm));
    EXPECT_LE(last, std::ceil((10 + 21.2 * 133 / 143) * dotsPerMm));
}

TEST(Code128, AValueThatCannotBeEncodedIsTheCallersError)
{
    EXPECT_THROW(encodeCode128(QString::fromUtf8("漢字")), PrintError);
    EXPECT_THROW(encodeCode128(QString()), PrintError);
    EXPECT_THROW(symbolPage(QString::fromUtf8("Ωmega"), {21.2, 15.9}), PrintError);
    // No value is no symbol: the card of an employee without a password.
    EXPECT_TRUE(symbolPage(QString(), {21.2, 15.9}).pages.at(0).primitives.empty());
}

namespace {

// A name card's symbol and, for page ranges, a list of two pages.
Document cardsAndList()
{
    Document document = symbolPage(QStringLiteral("K7M2Q9XA"), {21.2, 15.9});
    ListRowSource rows(employees(40));
    Document list = layoutReport(employeeList(), rows, printedAt);
    document.pages.insert(document.pages.end(), list.pages.begin(), list.pages.end());
    return document;
}

} // namespace

TEST(Printer, PrinterPathDrawsWholeDotsAtALabelPrintersResolutionAndKeepsPageRanges)
{
    // 203 dpi: 21.2 mm are 169 dots, 1 dot (0.125 mm) a module.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFullPage(true);
    printer.setResolution(203);
    printer.setFromTo(1, 2);
    renderDocument(cardsAndList(), printer);
    ASSERT_TRUE(printer.printerState() != QPrinter::Error);
    EXPECT_EQ(readWords(pdf).size(), 2);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("card"))});
    EXPECT_EQ(QString::fromUtf8(runTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("card.png"))})).trimmed(),
              QStringLiteral("K7M2Q9XA"));
}

TEST(Printer, PreviewPrintsThroughItsPrinterAndSavesAsPdf)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportPreview preview(cardsAndList(), printer);
    EXPECT_EQ(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
    const QToolBar *toolBar = preview.findChild<QToolBar *>();
    ASSERT_TRUE(toolBar);
    EXPECT_TRUE(toolBar->actions().contains(preview.saveAsPdfAction()));
    EXPECT_EQ(preview.saveAsPdfAction()->text(), QStringLiteral("Opslaan als PDF"));

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    preview.saveAsPdf(saved);
    const PdfPages pages = readWords(saved);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(texts(pages[2]).contains(QStringLiteral("Werknemer39")));
    EXPECT_EQ(decode(rasterize(saved, 1, 600, dir.filePath(QStringLiteral("saved")))), QStringList{QStringLiteral("K7M2Q9XA")});

    // What the print button runs: the preview's own drawing on its printer, here
    // turned into a PDF printer with pages 2 to 3 chosen.
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setFromTo(2, 3);
    emit preview.paintRequested(preview.printer());
    const PdfPages printedPages = readWords(printed);
    ASSERT_EQ(printedPages.size(), 2);
    EXPECT_TRUE(texts(printedPages[0]).contains(QStringLiteral("Werknemer1")));
    const Word *nr = findWord(printedPages[0], QStringLiteral("Nr."));
    ASSERT_TRUE(nr);
    EXPECT_NEAR(nr->rect.left(), 20.8, 0.3);
    EXPECT_NEAR(nr->rect.top(), 36.2, 0.3);
}
