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
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolBar>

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
    const struct {
        double value;
        const char *mask;
        const char *text;
    } cases[] = {
        {1.25, "#.##", "1,25"},
        {0.5, "#.##", ",5"},
        {8, "#.##", "8"},
        {0, "#.##", ""},
        {12.345, "#.##", "12,35"}, // ties away from zero on the value's 15 digits
        {0.125, "#.##", ",13"},
        {0.004, "#.##", ""}, // rounds to zero: empty like zero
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
    Band columns{BandKind::ColumnHeader,
                 13.5,
                 {reportItem(ItemKind::Label, 0.8, 4.2, QStringLiteral("Nr."), {QStringLiteral("Arial"), 11, true})}};
    Item hours = reportItem(ItemKind::Field, 84.7, 0.3, QStringLiteral("Dagtotaal"), {QStringLiteral("Arial"), 11, true});
    hours.mask = QStringLiteral("###.##");
    Item rule = reportItem(ItemKind::Rule, 0, 6.3, {});
    Band detail{BandKind::Detail,
                6.3,
                {reportItem(ItemKind::Field, 0, 0.3, QStringLiteral("UserId")),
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

TEST(Fonts, ChineseJapaneseAndKoreanNamesPrintInTheNamedCjkFace)
{
    // Each report face, plain and bold: Latin letters in the face itself, the others in
    // WenQuanYi Zen Hei, never in a face that fontconfig happens to offer.
    const QStringList names = {QStringLiteral("王小明"), QStringLiteral("山田太郎"), QStringLiteral("やまだ"),
                               QStringLiteral("김민수")};
    for (const FontSpec &spec : {FontSpec{QStringLiteral("Arial"), 11, false}, FontSpec{QStringLiteral("Arial"), 12, true},
                                 FontSpec{QStringLiteral("Verdana"), 14, true}}) {
        for (const QString &text : names + QStringList{QStringLiteral("Jan")}) {
            QTextLayout layout(text, printFont(spec));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList families;
            for (const QGlyphRun &run : layout.glyphRuns())
                families.append(run.rawFont().familyName());
            const QString expected = text == u"Jan" ? printFamily(spec.family) : QStringLiteral("WenQuanYi Zen Hei");
            EXPECT_EQ(families, QStringList{expected})
                << text.toStdString() << " in " << spec.family.toStdString() << (spec.bold ? " bold" : "");
        }
    }

    // On paper: the face is embedded in the PDF, and the names read back as printed.
    QList<QVariantHash> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(
            {{QStringLiteral("USERID"), i + 1}, {QStringLiteral("Usernaam"), names[i]}, {QStringLiteral("Dagtotaal"), 7.5}});
    ListRowSource source(rows);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cjk.pdf"));
    renderToPdf(layoutReport(employeeList(), source, printedAt), pdf);
    const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdf}));
    static const QRegularExpression cjkFont(
        QStringLiteral(R"(^\S*WenQuanYiZenHei\S* .* (yes|no) +(yes|no) +(yes|no) +\d+ +\d+$)"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch embedded = cjkFont.match(fonts);
    ASSERT_TRUE(embedded.hasMatch()) << fonts.toStdString();
    EXPECT_EQ(embedded.captured(1), QStringLiteral("yes")) << "embedded";
    EXPECT_EQ(embedded.captured(3), QStringLiteral("yes")) << "with the characters of its glyphs";
    const QStringList words = texts(readWords(pdf).value(0));
    for (const QString &name : names)
        EXPECT_TRUE(words.contains(name)) << name.toStdString() << " in " << words.join(u' ').toStdString();
}

TEST(Layout, BandsFlowOntoPagesThatOpenWithTheirHeaders)
{
    // 277 mm between the margins less 35.5 mm of headers holds 38 details of 6.3 mm;
    // the summary (10.6 mm) follows the last detail, on a new page when it must
    // (after 37 details it no longer fits).
    const struct {
        int rows;
        int pages;
        const char *total;
    } cases[] = {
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
    const struct {
        int page;
        const char *word;
        double left;
        double top;
    } cases[] = {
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
    // than the box inside itself; what does not fit the box's four lines is left out,
    // and the last line says so with "…".
    const double step = lineHeight(memo.font);
    EXPECT_EQ(lineTops.size(), 4);
    EXPECT_TRUE(wordAt(words, QStringLiteral("Remmen"), 20.0, 15.0));
    EXPECT_TRUE(wordAt(words, QStringLiteral("voorzijde"), 20.0, 15.0 + step));
    EXPECT_TRUE(wordAt(words, QStringLiteral("vervangen"), 20.0, 15.0 + 2 * step));
    const auto cut = std::find_if(words.begin(), words.end(), [](const Word &w) { return w.text.startsWith(u"ABCDEF"); });
    ASSERT_NE(cut, words.end());
    EXPECT_NEAR(cut->rect.top(), 15.0 + 3 * step, 0.3);
    EXPECT_LT(cut->text.size(), 36);
    EXPECT_TRUE(cut->text.endsWith(QChar(0x2026))) << cut->text.toStdString();
    EXPECT_FALSE(findWord(words, QStringLiteral("vak")));
}

TEST(Layout, AMemoEndsInAnEllipsisOnlyWhereTextIsLeftOut)
{
    // A box of three lines, 40 mm wide.
    ReportDescription report;
    report.margins = QMarginsF(10, 10, 10, 10);
    Item memo = reportItem(ItemKind::Memo, 0, 0, QStringLiteral("Omschrijving"), {QStringLiteral("Arial"), 10, false});
    memo.size = QSizeF(40, 3 * lineHeight(memo.font) + 0.1);
    report.bands = {Band{BandKind::Detail, 40.0, {memo}}};
    const QString ellipsis(QChar(0x2026));
    const QString een = QStringLiteral("een"), twee = QStringLiteral("twee"), drie = QStringLiteral("drie");
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"een\ntwee\ndrie", {een, twee, drie}},
        {"een\ntwee\ndrie\n\n\n", {een, twee, drie}}, // blank lines at the end lose nothing
        {"een\ntwee\ndrie\nvier", {een, twee, drie + ellipsis}},
        {"een\ntwee\n\nvier", {een, twee, ellipsis}}, // the blank third line, then more
        {"een twee drie vier vijf zes zeven acht negen tien elf twaalf dertien veertien vijftien zestien zeventien achttien negentien twintig",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ListRowSource rows({{{QStringLiteral("Omschrijving"), QString::fromUtf8(c.text)}}});
        const Document document = layoutReport(report, rows, printedAt);
        QStringList lines;
        for (const Primitive &p : document.pages.at(0).primitives) {
            const auto &line = std::get<TextPrimitive>(p);
            EXPECT_LE(textWidth(line.text, memo.font), 40 + 1e-6) << line.text.toStdString();
            lines.append(line.text);
        }
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
        } else {
            // Wrapped between words over more lines than the box holds.
            ASSERT_EQ(lines.size(), 3);
            EXPECT_TRUE(lines[2].endsWith(ellipsis)) << lines[2].toStdString();
            EXPECT_FALSE(lines[1].endsWith(ellipsis));
        }
    }
}

TEST(Layout, ATextWiderThanItsBoxEndsInAnEllipsisInsideIt)
{
    // A4 portrait between margins of 10 mm: the band runs from 10 to 200 mm. One item
    // a line: a field in a column, texts sized to themselves against the band's edges
    // and a centred one against its widest.
    const FontSpec bold{QStringLiteral("Arial"), 11, true};
    const auto item = [&bold](int line, double left, double width, Qt::Alignment alignment, double maxWidth = 0) {
        Item i = reportItem(ItemKind::Field, left, 8.0 * line, QStringLiteral("c%1").arg(line), bold);
        i.size.setWidth(width);
        i.alignment = alignment;
        i.maxWidth = maxWidth;
        return i;
    };
    const QString title = QStringLiteral("Overzicht voor werknemer Maximiliaan Van Wassenhove-Wyngaerde van de werkplaats");
    const struct {
        Item item;
        QString value;
        QRectF box;
        bool whole;
    } cases[] = {
        {item(0, 0, 29.7, Qt::AlignLeft), QStringLiteral("PRJ-2026-000147"), {10, 10, 29.7, 5}, false},
        {item(1, 0, 29.7, Qt::AlignLeft), QStringLiteral("P26100"), {10, 18, 29.7, 5}, true},
        {item(2, 150, 0, Qt::AlignLeft), title, {160, 26, 40, 5}, false},
        {item(3, 95, 0, Qt::AlignHCenter, 60), title, {75, 34, 60, 5}, false},
        {item(4, 20, 0, Qt::AlignRight), title, {10, 42, 20, 5}, false},
        {item(5, 0, 100, Qt::AlignLeft), QStringLiteral("Remmen\r\nOlie"), {10, 50, 100, 5}, true},
    };
    ReportDescription report;
    report.margins = QMarginsF(10, 10, 10, 10);
    Band band{BandKind::Detail, 60, {}};
    QVariantHash row;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        band.items.append(cases[i].item);
        row.insert(QStringLiteral("c%1").arg(i), cases[i].value);
    }
    report.bands = {band};
    ListRowSource rows({row});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("boxes.pdf"));
    renderToPdf(layoutReport(report, rows, printedAt), pdf);
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString ellipsis(QChar(0x2026));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_TRUE(wordsStayInside(pages[0], c.box));
        const QString shown = texts(wordsIn(pages[0], c.box)).join(u' ');
        if (c.whole) {
            EXPECT_EQ(shown, QString(c.value).replace(QLatin1String("\r\n"), QLatin1String(" ")));
        } else {
            ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
            EXPECT_TRUE(c.value.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_GT(shown.size(), 4) << "the box is filled";
        }
    }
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
    EXPECT_EQ(words,
              (QStringList{QStringLiteral("08:17:42"), QStringLiteral("1"), QStringLiteral("2/03/2026"), QStringLiteral("Nr."),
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
    const struct {
        const char *value;
        QSizeF box;
        QList<int> dpis;
    } cases[] = {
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
            EXPECT_EQ(decode(rasterize(pdf, 1, dpi, dir.filePath(QStringLiteral("symbol")))), QStringList{value})
                << c.value << " at " << dpi << " dpi";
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
    // The quiet zone starts on the box's first dot, and a module is the dots nearest
    // to 0.254 mm (2 at 203 dpi, 3 at 300, 6 at 600, 12 at 1200); in a box too narrow
    // for that, the most whole dots with which the symbol and its quiet zones fit:
    // 21.2 mm at 600 dpi are 500.8 dots, 3 dots a module (429 dots).
    const struct {
        double width;
        int dpi;
        int dots;
    } cases[] = {
        {42.5, 203, 2}, {42.5, 300, 3}, {42.5, 600, 6}, {42.5, 1200, 12}, {21.2, 600, 3}, {21.2, 300, 1}, {21.2, 203, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " mm at " << c.dpi << " dpi");
        const QImage image =
            drawnSymbol(symbol, QRectF(0, 0, c.width, 10), c.dpi, QSize(int(std::ceil(c.width / 25.4 * c.dpi)), 10));
        const QList<DarkRun> runs = darkRuns(image, 5);
        ASSERT_EQ(runs.size(), symbol.bars.size());
        EXPECT_EQ(runs.first().start, Code128Symbol::quietZone * c.dots);
        for (qsizetype i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].start, (Code128Symbol::quietZone + symbol.bars[i].start) * c.dots) << "bar " << i;
            EXPECT_EQ(runs[i].length, symbol.bars[i].width * c.dots) << "bar " << i;
        }
        EXPECT_LE(runs.last().start + runs.last().length + Code128Symbol::quietZone * c.dots, image.width());
    }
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

TEST(Code128, AValueThatCannotBeEncodedLeavesANoteInItsBox)
{
    // Code 128 carries Latin-1: a typed €, the ’ and – that a word processor puts in,
    // other scripts. The box then says why it holds no symbol, in its own bounds.
    const QString lead = QStringLiteral("Streepjescode niet mogelijk: ");
    const struct {
        const char *value;
        const char *note;
    } cases[] = {
        {"€ 125", "het teken \"€\" kan er niet in."}, {"Project – fase 2", "het teken \"–\" kan er niet in."},
        {"Jan’s", "het teken \"’\" kan er niet in."}, {"Ωmega", "het teken \"Ω\" kan er niet in."},
        {"漢字", "het teken \"漢\" kan er niet in."},
    };
    QTemporaryDir dir;
    const QRectF box(12.1, 20.6, 42.5, 15.9);
    for (const auto &c : cases) {
        const QString value = QString::fromUtf8(c.value);
        const QString note = lead + QString::fromUtf8(c.note);
        SCOPED_TRACE(c.value);
        try {
            encodeCode128(value);
            ADD_FAILURE() << "encoded";
        } catch (const PrintError &error) {
            EXPECT_EQ(error.message(), note);
        }
        const Document document = symbolPage(value, box.size());
        QString shown;
        for (const Primitive &p : document.pages.at(0).primitives) {
            const auto *text = std::get_if<TextPrimitive>(&p);
            ASSERT_TRUE(text) << "no symbol, only the note";
            EXPECT_TRUE(box.contains(text->rect)) << text->rect.left() << " " << text->rect.top();
            shown += (shown.isEmpty() ? QString() : QStringLiteral(" ")) + text->text;
        }
        EXPECT_EQ(shown, note);
        const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
        renderToPdf(document, pdf);
        const QList<Word> words = readWords(pdf).value(0);
        EXPECT_TRUE(wordsStayInside(words, box));
        EXPECT_EQ(texts(wordsIn(words, box)).join(u' '), note);
    }
    // Too long for libzint: 200 characters.
    try {
        encodeCode128(QString(200, u'A'));
        ADD_FAILURE() << "encoded 200 characters";
    } catch (const PrintError &error) {
        EXPECT_EQ(error.message(), lead + QStringLiteral("de tekst is te lang."));
    }
    EXPECT_THROW(encodeCode128(QString()), PrintError);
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
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("card"))});
    EXPECT_EQ(
        QString::fromUtf8(runTool(QStringLiteral("zbarimg"),
                                  {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("card.png"))}))
            .trimmed(),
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
