// The time-line list report and the employee totals report over a real server: each
// rendered to PDF and read back with pdftotext -bbox (texts and their places on every
// page), the rules checked in the laid-out pages, the totals query checked on its rows,
// and both previews saved from their own windows.
#include "data/Dm.h"
#include "db/DbError.h"
#include "print/Layout.h"
#include "print/Preview.h"
#include "reports/Print.h"
#include "reports/PrintUsers.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

#include "support/PdfReadBack.h"

using namespace tavisko;

namespace {

// The texts on the page inside the strip of the page between the two heights.
QStringList textsBetween(const QList<Word> &words, double top, double bottom)
{
    // Words are selected by their top edge only, in the range [top, bottom), and kept in the order
    // the page lists them.
    QStringList list;
    for (const Word &w : words)
        if (w.rect.top() >= top && w.rect.top() < bottom)
            list.append(w.text);
    return list;
}

QList<QLineF> rules(const Page &page)
{
    // Only line primitives of a laid-out page are kept, so the count equals the rules drawn under
    // the entries.
    QList<QLineF> lines;
    for (const Primitive &p : page.primitives)
        if (const auto *line = std::get_if<LinePrimitive>(&p))
            lines.append(line->line);
    return lines;
}

// A fixed print time makes the header predictable: "4/03/2026" and "08:17:42".
const QDateTime printedAt(QDate(2026, 3, 4), QTime(8, 17, 42));

class ReportTest : public DbTest {
protected:
    // Each test gets a fresh data module over the test database's settings.
    void SetUp() override { dm = std::make_unique<TDm1>(db.settings()); }

    void addLine(const QString &order, const QString &klant, int userId, const QString &user, const QVariant &start,
                 const QVariant &stop, const QVariant &tijd, const QVariant &tijd2, int catId = 3)
    {
        // Rows go straight into Tijdreglijn with bound values, so NULL Stop, Tijd or Tijd2 can be
        // given as an empty QVariant.
        db.sql().exec(
            QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, Klantnaam, UserID, Usernaam, Start, Stop, Tijd, Tijd2, CatID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {order, klant, userId, user, start, stop, tijd, tijd2, catId});
    }

    // Lines ORD-001... of 1.5 hours each, one a day from 2 March 2026 on.
    void addLines(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QDate day = QDate(2026, 3, 2).addDays(i - 1);
            // Order numbers are padded to three digits, ORD-001 to ORD-031, so the pattern "^ORD-"
            // counts entries.
            addLine(QStringLiteral("ORD-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Klant%1").arg(i), 1,
                    QStringLiteral("Jan"), QDateTime(day, QTime(8, 0)), QDateTime(day, QTime(9, 30)), 5400.0, 1.5);
        }
    }

    void openPrinten()
    {
        // The dataset is closed and reopened over the table in id order so that it reads the rows
        // just inserted, in insertion order.
        dm->QPrinten.close();
        dm->QPrinten.setSql({QStringLiteral("select * from Tijdreglijn"), QStringLiteral("order by id")});
        dm->QPrinten.open();
    }

    PdfPages listPdf(TQuickReportPrint &report)
    {
        // Every call writes the same file, so each report replaces the previous PDF.
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        report.saveAsPdf(pdf, printedAt);
        return readWords(pdf);
    }

    PdfPages totalsPdf(TFrmPrintAUsers &report)
    {
        const QString pdf = dir.filePath(QStringLiteral("totals.pdf"));
        report.saveAsPdf(pdf, printedAt);
        return readWords(pdf);
    }

    std::unique_ptr<TDm1> dm;
    QTemporaryDir dir;
};

// The words of the summary's legend of the mark of a corrected line.
const QStringList correctionLegend =
    QStringLiteral("gecorrigeerd: gewijzigd na het schrijven; zie de lijst Correcties").split(u' ');

// Page A4 landscape, margins left 12 and top 15: the page header from 15, the time lines
// from 15 + 34.7 = 49.7 in steps of 9.8, fifteen to a page.
constexpr double listLeft = 12;
// The entries start at 49.7 mm from the top of the page. Entry n of a page stands at 49.7 + n ×
// 9.8, for example entry 14 at 186.9.
constexpr double listBody = 15 + 34.7;

// The page header of the list report as it stands on every page.
void expectListHeader(const QList<Word> &words, int pageNumber, const QString &title2First)
{
    const struct {
        const char *word;
        double left;
        double top;
    } cases[] = {
        {"Uitgeprint", 213.8, 0.3},  {"4/03/2026", 237.1, 0.3},   {"Pagina", 250.3, 6.3},     {"Ordernr", 0, 28.3},
        {"Gestart", 29.1, 28.0},     {"Gestopt", 71.4, 28.0},     {"Seconden", 116.9, 27.5},  {"Tijd", 146.1, 23.3},
        {"hondersten", 146.8, 28.3}, {"Medewerker", 190.5, 27.5}, {"Categorie", 241.3, 27.5},
    };
    // Each header word is looked up at the left margin plus its offset, and at 15 plus its offset
    // from the top.
    for (const auto &c : cases)
        EXPECT_TRUE(wordAt(words, QString::fromLatin1(c.word), listLeft + c.left, 15 + c.top)) << "page " << pageNumber;
    // The page number stands 266.7 mm right of the margin.
    EXPECT_TRUE(wordAt(words, QString::number(pageNumber), listLeft + 266.7, 15 + 6.3));
    EXPECT_TRUE(wordAt(words, title2First, listLeft, 15 + 15.9)) << "page " << pageNumber;
    // The print time is only required to appear somewhere on the page.
    EXPECT_TRUE(texts(words).contains(QStringLiteral("08:17:42")));
}

} // namespace

TEST_F(ReportTest, ListItemsStandWhereTheyBelongOnTheFirstAndALaterPage)
{
    // Sixteen full lines plus an open one make 17 entries: 15 on the first page and 2 on the
    // second.
    addLines(16);
    addLine(QStringLiteral("ORD-017"), QStringLiteral("Open"), 2, QStringLiteral("Piet"),
            QDateTime(QDate(2026, 3, 20), QTime(7, 0)), QVariant(), 1800.0, 0.5, 12); // stop not filled in: an empty stop field
    openPrinten();
    TQuickReportPrint report(*dm);
    const PdfPages pages = listPdf(report);
    ASSERT_EQ(pages.size(), 2);
    expectListHeader(pages[0], 1, QStringLiteral("QRLTitel2"));
    expectListHeader(pages[1], 2, QStringLiteral("QRLTitel2"));

    // Entry `row` of its page: project on the first text row, times on the second.
    const struct {
        int page;
        int row;
        const char *word;
        double left;
        double top;
    } cases[] = {
        {0, 0, "ORD-001", 0, 0.3},  {0, 0, "Klant1", 30.2, 0},   {0, 0, "2/03/2026", 29.9, 4.5}, {0, 0, "2/03/2026", 72.0, 4.2},
        {0, 0, "5400", 117.2, 4.2}, {0, 0, "1,5", 146.1, 4.0},   {0, 0, "Jan", 190.5, 4.2},      {0, 0, "3", 243.4, 4.0},
        {0, 14, "ORD-015", 0, 0.3}, {0, 14, "Klant15", 30.2, 0}, {1, 0, "ORD-016", 0, 0.3},      {1, 0, "17/03/2026", 29.9, 4.5},
        {1, 1, "ORD-017", 0, 0.3},  {1, 1, "1800", 117.2, 4.2},  {1, 1, "0,5", 146.1, 4.0},      {1, 1, "Piet", 190.5, 4.2},
        {1, 1, "12", 243.4, 4.0},
    };
    // Each word's place is derived from page, row and offset. For example, ORD-017 in row 1 of
    // page 2 stands at 49.7 + 9.8 + 0.3 = 59.8 mm.
    for (const auto &c : cases)
        EXPECT_TRUE(wordAt(pages[c.page], QString::fromLatin1(c.word), listLeft + c.left, listBody + c.row * 9.8 + c.top))
            << "page " << c.page + 1 << " row " << c.row;
    // The second text row of the first entry, left to right, and the open line's.
    EXPECT_EQ(textsBetween(pages[0], listBody + 3.5, listBody + 9.5),
              (QStringList{QStringLiteral("2/03/2026"), QStringLiteral("08:00:00"), QStringLiteral("2/03/2026"),
                           QStringLiteral("09:30:00"), QStringLiteral("5400"), QStringLiteral("1,5"), QStringLiteral("Jan"),
                           QStringLiteral("3")}));
    // The open line has no stop date or time, so its second text row holds six words where a full
    // line has eight.
    EXPECT_EQ(textsBetween(pages[1], listBody + 9.8 + 3.5, listBody + 2 * 9.8),
              (QStringList{QStringLiteral("20/03/2026"), QStringLiteral("07:00:00"), QStringLiteral("1800"),
                           QStringLiteral("0,5"), QStringLiteral("Piet"), QStringLiteral("12")}));

    // The summary under the last entry only: 16 x 5400 + 1800 seconds = 24,5 hours.
    const double summary = listBody + 2 * 9.8;
    EXPECT_TRUE(wordAt(pages[1], QStringLiteral("Totaaltijd"), listLeft + 120.7, summary + 1.9));
    EXPECT_TRUE(wordAt(pages[1], QStringLiteral("24,5"), listLeft + 146.1, summary + 2.1));
    EXPECT_TRUE(wordAt(pages[1], QStringLiteral("Uren"), listLeft + 171.4, summary + 2.1));
    // The summary appears on the last page only.
    EXPECT_FALSE(texts(pages[0]).contains(QStringLiteral("Totaaltijd")));

    // Reading the rows left the list on its last line.
    EXPECT_EQ(dm->QPrinten.currentRow(), dm->QPrinten.rowCount() - 1);
}

TEST_F(ReportTest, ListFlowsOntoPagesEachWithTheFullHeaderAndTheSummaryAfterTheLastLine)
{
    // Fifteen entries fill the 150.3 mm under the page header; the summary then needs a
    // page of its own.
    const struct {
        // The cases grow the table: only the difference from the previous count is added, giving
        // 1, 14, 15, 16 and 31 lines. With exactly 15 lines the summary gets a page of its own,
        // with zero entries.
        int lines;
        QList<int> perPage;
        int summaryPage;
    } cases[] = {
        {1, {1}, 1}, {14, {14}, 1}, {15, {15, 0}, 2}, {16, {15, 1}, 2}, {31, {15, 15, 1}, 3},
    };
    int added = 0;
    for (const auto &c : cases) {
        addLines(c.lines - added);
        added = c.lines;
        openPrinten();
        TQuickReportPrint report(*dm);
        const PdfPages pages = listPdf(report);
        ASSERT_EQ(pages.size(), c.perPage.size()) << c.lines << " lines";
        for (int p = 0; p < pages.size(); ++p) {
            expectListHeader(pages[p], p + 1, QStringLiteral("QRLTitel2"));
            // Entries are counted by their order number on each page.
            EXPECT_EQ(texts(pages[p]).filter(QRegularExpression(QStringLiteral("^ORD-"))).size(), c.perPage[p])
                << c.lines << " lines, page " << p + 1;
            EXPECT_EQ(texts(pages[p]).contains(QStringLiteral("Totaaltijd")), p + 1 == c.summaryPage)
                << c.lines << " lines, page " << p + 1;
        }
        // The layout draws one rule per entry, so a page holding only the summary has no rules.
        const Document document = report.layout(printedAt);
        for (std::size_t p = 0; p < document.pages.size(); ++p)
            EXPECT_EQ(rules(document.pages[p]).size(), c.perPage[p]) << c.lines << " lines, page " << p + 1;
    }
}

TEST_F(ReportTest, ListWithoutLinesIsOnePageWithAnEmptyEntryAndAnEmptyTotal)
{
    openPrinten();
    TQuickReportPrint report(*dm);
    const PdfPages pages = listPdf(report);
    ASSERT_EQ(pages.size(), 1);
    expectListHeader(pages[0], 1, QStringLiteral("QRLTitel2"));
    // Headers and the summary's labels only: no entry texts and no total.
    EXPECT_EQ(textsBetween(pages[0], listBody - 0.5, 210),
              (correctionLegend
               + QStringList{QStringLiteral("Totaaltijd"), QStringLiteral(":"), QStringLiteral("Uren"), QStringLiteral(","),
                             QStringLiteral("honderdsten")}));
    // With no lines the summary still sits one empty entry down, at 59.5 mm.
    EXPECT_TRUE(wordAt(pages[0], QStringLiteral("Totaaltijd"), listLeft + 120.7, listBody + 9.8 + 1.9));
    // The empty entry shows only its rule along the bottom edge, across the 275 mm.
    const QList<QLineF> lines = rules(report.layout(printedAt).pages.at(0));
    ASSERT_EQ(lines.size(), 1);
    // That one rule lies at 59.5 mm and spans 12 to 287 mm.
    EXPECT_DOUBLE_EQ(lines[0].y1(), listBody + 9.8);
    EXPECT_DOUBLE_EQ(lines[0].x1(), 12);
    EXPECT_DOUBLE_EQ(lines[0].x2(), 287);
}

TEST_F(ReportTest, ListTotalIsTheSummedSecondsInHoursThroughTheMask)
{
    // The hours column prints in the general number format, the total through "#.##".
    const struct {
        // Each case lists the seconds and the rounded hours of its lines, the text of the first
        // line's hours, and the printed total. Case 4 totals 3000 s / 3600 = 0,83, where the
        // rounded hours would give 0,84.
        QList<double> seconds;
        QList<double> hours;
        const char *hoursText;
        const char *total;
    } cases[] = {
        {{45000}, {12.5}, "12,5", "12,5"},
        {{1800}, {0.5}, "0,5", ",5"},
        {{3600, 3600}, {1, 1}, "1", "2"},
        {{1000, 2000}, {0.28, 0.56}, "0,28", ",83"}, // from the seconds, not the rounded hours
        {{0}, {0}, "0", ""},
    };
    for (const auto &c : cases) {
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        for (int i = 0; i < c.seconds.size(); ++i)
            addLine(QStringLiteral("M%1").arg(i), QStringLiteral("K"), 1, QStringLiteral("Jan"),
                    QDateTime(QDate(2026, 3, 2), QTime(8, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), c.seconds[i],
                    c.hours[i]);
        openPrinten();
        TQuickReportPrint report(*dm);
        const PdfPages pages = listPdf(report);
        ASSERT_EQ(pages.size(), 1);
        // The summary row follows the last entry, at 49.7 + count × 9.8.
        const double summary = listBody + c.seconds.size() * 9.8;
        const QStringList totalRow = textsBetween(pages[0], summary, summary + 10.6);
        // An empty expected total means a zero total prints nothing. The row then holds only the
        // legend words and the five summary labels.
        if (*c.total)
            EXPECT_TRUE(wordAt(pages[0], QString::fromUtf8(c.total), listLeft + 146.1, summary + 2.1)) << c.total;
        else
            EXPECT_EQ(totalRow.size(), correctionLegend.size() + 5) << totalRow.join(u'|').toStdString();
        // The first entry's hours keep their leading zero, 0,5, while the masked total shows ,5.
        EXPECT_TRUE(wordAt(pages[0], QString::fromUtf8(c.hoursText), listLeft + 146.1, listBody + 4.0)) << c.hoursText;
    }
}

TEST_F(ReportTest, ListTitlesAreTheCallersTextsFramedTheFirstCentred)
{
    addLines(1);
    openPrinten();
    TQuickReportPrint report(*dm);
    // Without set titles the report shows the placeholder texts.
    EXPECT_EQ(report.title(), QStringLiteral("QRLTitel"));
    EXPECT_EQ(report.title2(), QStringLiteral("QRLTitel2"));
    const PdfPages initial = listPdf(report);
    ASSERT_EQ(initial.size(), 1);
    const auto title =
        std::find_if(initial[0].begin(), initial[0].end(), [](const Word &w) { return w.text == QStringLiteral("QRLTitel"); });
    ASSERT_NE(title, initial[0].end());
    // The first title is centred 130 mm right of the margin, at 142 mm, within 0.3 mm.
    EXPECT_NEAR(title->rect.center().x(), listLeft + 130.0, 0.3);
    EXPECT_NEAR(title->rect.top(), 15 + 2.1, 0.3);

    const QString first = QStringLiteral(" OVERZICHT VAN 1/03/2026 TOT 3/03/2026 ");
    const QString second = QStringLiteral(" Voor werknemer Jan ");
    report.setTitle(first);
    report.setTitle2(second);
    const FontSpec verdana{QStringLiteral("Verdana"), 14, true};
    // The width of one blank in Verdana 14 bold gives where the second title's first word begins
    // after its leading blank.
    const double blank = textWidth(QStringLiteral(" "), verdana);
    const PdfPages pages = listPdf(report);
    // The first title's words stand centred on 130 mm, the second's after its blank.
    const QStringList titleWords = textsBetween(pages[0], 15 + 1.8, 15 + 2.4);
    // The title's words, joined with single blanks, equal the title without its outer blanks.
    EXPECT_EQ(titleWords.join(u' '), first.trimmed());
    const auto firstWord =
        std::find_if(pages[0].begin(), pages[0].end(), [](const Word &w) { return w.text == QStringLiteral("OVERZICHT"); });
    const auto lastWord =
        std::find_if(pages[0].begin(), pages[0].end(), [](const Word &w) { return w.text == QStringLiteral("3/03/2026"); });
    ASSERT_NE(firstWord, pages[0].end());
    ASSERT_NE(lastWord, pages[0].end());
    // The middle of the first and last word lies at 142 mm, so the trimmed text is centred too.
    EXPECT_NEAR((firstWord->rect.left() + lastWord->rect.right()) / 2, listLeft + 130.0, 0.3);
    EXPECT_NEAR(firstWord->rect.top(), 15 + 2.1, 0.3);
    EXPECT_TRUE(wordAt(pages[0], QStringLiteral("Voor"), listLeft + blank, 15 + 15.9));
    // The frames hold the texts with their blanks; the first grows to both sides of 130 mm.
    const Document document = report.layout(printedAt);
    QList<QRectF> frames;
    for (const Primitive &p : document.pages.at(0).primitives)
        if (const auto *frame = std::get_if<FramePrimitive>(&p))
            frames.append(frame->rect);
    // Exactly two frames are drawn. The first is centred and as wide as its text with its blanks.
    // The second starts at the margin and is as wide as its own text.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_NEAR(frames[0].center().x(), listLeft + 130.0, 1e-6);
    EXPECT_NEAR(frames[0].width(), textWidth(first, verdana), 1e-6);
    EXPECT_NEAR(frames[1].left(), listLeft, 1e-6);
    EXPECT_NEAR(frames[1].width(), textWidth(second, verdana), 1e-6);
    // The titles stay until they are set again.
    EXPECT_EQ(report.title(), first);
}

namespace {

// Page A4 portrait, margins left 20 and top 10: the column header from 10 + 22, the
// employees from 45.5 in steps of 6.3, thirty-eight to a page.
constexpr double totalsLeft = 20;
// The employees start at 10 + 22 + 13.5 = 45.5 mm from the top, row n at 45.5 + n × 6.3.
constexpr double totalsBody = 10 + 22 + 13.5;

void expectTotalsHeader(const QList<Word> &words, int page)
{
    const struct {
        const char *word;
        double left;
        double top;
    } cases[] = {
        {"Uitgeprint", 129.1, 0.3}, {"4/03/2026", 152.4, 0.3}, {"Nr.", 0.8, 22 + 4.2},
        {"Naam", 16.9, 22 + 4.2},   {"Uren,", 84.7, 22 + 4.2},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(wordAt(words, QString::fromLatin1(c.word), totalsLeft + c.left, 10 + c.top)) << "page " << page;
}

} // namespace

TEST_F(ReportTest, LongValuesStayInsideTheirColumnsOfBothReports)
{
    // Every column at the most it stores: a project number of 15 characters, a customer
    // of 50, an employee of 30; and titles of the longest kind the overviews tab sets.
    const QString order = QStringLiteral("PRJ-2026-000147");
    const QString name = QStringLiteral("MAXIMILIAAN WOUTERS-VANDEWALLE");
    // Both ids and the category are 32767, to check that large numbers also stay in their columns.
    addLine(order, QStringLiteral("Garage en Carrosseriebedrijf Van den Bossche-Wynen"), 32767, name,
            QDateTime(QDate(2026, 3, 2), QTime(8, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 30)), 5400.0, 1.5, 32767);
    openPrinten();
    TQuickReportPrint list(*dm);
    list.setTitle(QStringLiteral(" Overzicht voor werknemer ") + name + QStringLiteral(" "));
    list.setTitle2(QStringLiteral(" Voor Ordernummer ") + order + QStringLiteral(" voor werknemer  ") + name
                   + QStringLiteral(" "));
    TFrmPrintAUsers totals(*dm);
    // The totals cover 1 March up to, but not including, 1 April.
    totals.openTotals(QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01"));
    totals.setPeriodTitles(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // These asserts make sure the number and the name would overflow their columns at Arial 11
    // bold. Otherwise the checks below would prove nothing.
    ASSERT_GT(textWidth(order, {QStringLiteral("Arial"), 11, true}), 30.2) << "the number is wider than its column";
    ASSERT_GT(textWidth(name, {QStringLiteral("Arial"), 11, true}), 84.7 - 16.9) << "the name is wider than its column";

    // A word that begins in a field's box ends in it; boxes as the reports describe
    // them, each on its first detail line.
    const struct {
        const char *report;
        PdfPages pages;
        ReportDescription description;
        double bodyTop;
    } reports[] = {
        {"list", listPdf(list), list.description(), listBody},
        {"totals", totalsPdf(totals), totals.description(), totalsBody},
    };
    // Each field of each report's detail band gets a box from its described place and width, one
    // line of its font high. No word starting in the box may end outside it.
    for (const auto &r : reports) {
        SCOPED_TRACE(r.report);
        ASSERT_EQ(r.pages.size(), 1);
        const Band *detail = r.description.band(BandKind::Detail);
        ASSERT_TRUE(detail);
        for (const Item &item : detail->items) {
            if (item.kind != ItemKind::Field)
                continue;
            ASSERT_GT(item.size.width(), 0) << item.text.toStdString() << " has a column";
            const QRectF box(r.description.margins.left() + item.pos.x(), r.bodyTop + item.pos.y(), item.size.width(),
                             lineHeight(item.font));
            EXPECT_TRUE(wordsStayInside(r.pages[0], box)) << item.text.toStdString();
        }
    }
    const QString ellipsis(QChar(0x2026));
    const QList<Word> &listPage = reports[0].pages[0];
    // The order number's column is 30.2 mm wide, less 0.5 mm. It must hold one word: the start of
    // the number followed by an ellipsis.
    const QList<Word> number = wordsIn(listPage, QRectF(listLeft, listBody, 30.2 - 0.5, 4));
    ASSERT_EQ(number.size(), 1);
    EXPECT_TRUE(number[0].text.endsWith(ellipsis) && order.startsWith(number[0].text.chopped(1))) << number[0].text.toStdString();
    // The customer still begins at its own column despite the long number before it.
    EXPECT_TRUE(wordAt(listPage, QStringLiteral("Garage"), listLeft + 30.2, listBody));
    // The employee name column on the totals report runs from 16.9 to 84.7 mm, less 0.5 mm. Its
    // last word must end in an ellipsis.
    const QStringList employee = texts(wordsIn(reports[1].pages[0], QRectF(totalsLeft + 16.9, totalsBody, 84.7 - 16.9 - 0.5, 5)));
    ASSERT_FALSE(employee.isEmpty());
    EXPECT_TRUE(employee.last().endsWith(ellipsis)) << employee.join(u' ').toStdString();

    // The centred title stays clear of "Uitgeprint op :"; the second within the band.
    const QRectF clearOfThePrintTime(listLeft, 15 + 1.5, 213.8 - 0.5, 4);
    const QStringList firstTitle = texts(wordsIn(listPage, clearOfThePrintTime));
    ASSERT_FALSE(firstTitle.isEmpty());
    EXPECT_TRUE(firstTitle.last().endsWith(ellipsis)) << firstTitle.join(u' ').toStdString();
    EXPECT_TRUE(wordsStayInside(listPage, clearOfThePrintTime));
    // The second title stays within the 275 mm band.
    EXPECT_TRUE(wordsStayInside(listPage, QRectF(listLeft, 15 + 15.5, 275, 4)));
    EXPECT_TRUE(wordAt(listPage, QStringLiteral("Uitgeprint"), listLeft + 213.8, 15 + 0.3));
}

TEST_F(ReportTest, TotalsCountFromMidnightOfTheBeginDateUpToTheEndDate)
{
    // The totals window runs from midnight of the begin date up to, not including, midnight of the
    // end date. Jan counts 3600 + 5400 = 9000 s, which is 2,5 hours.
    const QDate begin(2026, 3, 1);
    const QDate end(2026, 3, 3);
    const struct {
        int userId;
        const char *name;
        QDateTime start;
        QVariant tijd;
    } lines[] = {
        {1, "Jan", QDateTime(begin, QTime(0, 0)), 3600.0},                   // at 00:00:00 of the begin date: counts
        {1, "Jan", QDateTime(begin.addDays(1), QTime(23, 59, 59)), 5400.0},  // last second before the end date
        {1, "Jan", QDateTime(begin.addDays(-1), QTime(23, 59, 59)), 7200.0}, // before the period
        {1, "Jan", QDateTime(end, QTime(0, 0)), 7200.0},                     // on the end date: not counted
        {1, "Jan V.", QDateTime(begin, QTime(9, 0)), 43200.0},               // another name: a row of its own
        {2, "Piet", QDateTime(begin, QTime(10, 0)), 900.0},
        {2, "Piet", QDateTime(begin, QTime(11, 0)), QVariant()}, // empty Tijd adds nothing
        {3, "Joris", QDateTime(begin, QTime(12, 0)), 0.0},       // zero prints empty
    };
    for (const auto &l : lines)
        addLine(QStringLiteral("P"), QStringLiteral("K"), l.userId, QString::fromLatin1(l.name), l.start, QVariant(), l.tijd,
                QVariant());

    TFrmPrintAUsers report(*dm);
    // The dates are passed as "yyyy-MM-dd" text, the end date exclusive.
    report.openTotals(begin.toString(QStringLiteral("yyyy-MM-dd")), end.toString(QStringLiteral("yyyy-MM-dd")));
    // The titles show the last date included, the end date less a day, as "T/M".
    report.setPeriodTitles(begin, end.addDays(-1));
    EXPECT_EQ(report.title(), QStringLiteral(" Overzicht van de werknemers die gewerkt hebben van  "));
    EXPECT_EQ(report.title2(), QStringLiteral(" 1/03/2026 T/M 2/03/2026 "));

    QMap<QString, double> hours;
    // The rows are keyed by id and name, so "Jan" and "Jan V." under id 1 stay separate. Piet's
    // empty Tijd leaves 900 s, which is 0,25 hours.
    for (dm->QOverzichtPerDag.first(); !dm->QOverzichtPerDag.eof(); dm->QOverzichtPerDag.next())
        hours.insert(QStringLiteral("%1 %2")
                         .arg(dm->QOverzichtPerDag.asInteger(QStringLiteral("UserId")))
                         .arg(dm->QOverzichtPerDag.asString(QStringLiteral("Usernaam"))),
                     dm->QOverzichtPerDag.asFloat(QStringLiteral("Dagtotaal")));
    EXPECT_EQ(hours,
              (QMap<QString, double>{{QStringLiteral("1 Jan"), 2.5},
                                     {QStringLiteral("1 Jan V."), 12},
                                     {QStringLiteral("2 Piet"), 0.25},
                                     {QStringLiteral("3 Joris"), 0}}));

    const PdfPages pages = totalsPdf(report);
    ASSERT_EQ(pages.size(), 1);
    expectTotalsHeader(pages[0], 1);
    const FontSpec verdana{QStringLiteral("Verdana"), 12, true};
    const double blank = textWidth(QStringLiteral(" "), verdana);
    EXPECT_TRUE(wordAt(pages[0], QStringLiteral("Overzicht"), totalsLeft + blank, 10 + 5.0));
    EXPECT_TRUE(wordAt(pages[0], QStringLiteral("1/03/2026"), totalsLeft + blank, 10 + 12.7));
    // Each employee's line: number, name and hours through "###.##", in the server's
    // order; the hours as the last word where there are any.
    const QMap<QString, QString> hoursText{{QStringLiteral("1|Jan|2,5"), QStringLiteral("2,5")},
                                           {QStringLiteral("1|Jan|V.|12"), QStringLiteral("12")},
                                           {QStringLiteral("2|Piet|,25"), QStringLiteral(",25")},
                                           {QStringLiteral("3|Joris"), QString()}};
    QStringList listed;
    for (int row = 0; row < 4; ++row) {
        // Each row's words lie between its top and 6.0 mm below it. The number and name must stand
        // at their columns.
        const double top = totalsBody + row * 6.3 + 0.3;
        const QStringList line = textsBetween(pages[0], top - 0.3, top + 6.0);
        ASSERT_GE(line.size(), 2) << "row " << row;
        listed.append(line.join(u'|'));
        EXPECT_TRUE(wordAt(pages[0], line[0], totalsLeft, top));
        EXPECT_TRUE(wordAt(pages[0], line[1], totalsLeft + 16.9, top));
        // The row's joined words pick its expected hours. Joris has none, because zero prints
        // empty.
        const QString hoursWord = hoursText.value(listed.last());
        if (!hoursWord.isEmpty()) {
            EXPECT_TRUE(wordAt(pages[0], hoursWord, totalsLeft + 84.7, top));
        }
    }
    // Sorting before comparing with the map's keys, which are sorted, checks the set of rows
    // whatever order the server returns them in.
    listed.sort();
    EXPECT_EQ(listed, hoursText.keys());
    // Nothing stands below the fourth row.
    EXPECT_TRUE(textsBetween(pages[0], totalsBody + 4 * 6.3, 297).isEmpty());
}

TEST_F(ReportTest, TotalsFlowOntoAFurtherPageUnderTheSameHeaders)
{
    // Forty employees, each with 27000 s, which is 7,5 hours, fill 38 rows on page one and 2 on
    // page two.
    for (int i = 1; i <= 40; ++i)
        addLine(QStringLiteral("P"), QStringLiteral("K"), i, QStringLiteral("Werknemer%1").arg(i, 2, 10, QLatin1Char('0')),
                QDateTime(QDate(2026, 3, 2), QTime(8, 0)), QVariant(), 27000.0, 7.5);
    TFrmPrintAUsers report(*dm);
    report.openTotals(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-03"));
    report.setPeriodTitles(QDate(2026, 3, 2), QDate(2026, 3, 2));
    const PdfPages pages = totalsPdf(report);
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        expectTotalsHeader(pages[p], p + 1);
        EXPECT_TRUE(texts(pages[p]).contains(QStringLiteral("Overzicht")));
        EXPECT_TRUE(texts(pages[p]).contains(QStringLiteral("T/M")));
        // No page number on this report.
        EXPECT_FALSE(texts(pages[p]).contains(QStringLiteral("Pagina")));
    }
    EXPECT_EQ(texts(pages[0]).filter(QStringLiteral("7,5")).size(), 38);
    EXPECT_EQ(texts(pages[1]).filter(QStringLiteral("7,5")).size(), 2);
    // The 39th employee opens page two under the column header.
    const QStringList firstOnTwo = textsBetween(pages[1], totalsBody, totalsBody + 6.3);
    // The first row of page two holds exactly its number, its name and its hours.
    ASSERT_EQ(firstOnTwo.size(), 3);
    EXPECT_TRUE(wordAt(pages[1], firstOnTwo[0], totalsLeft, totalsBody + 0.3));
    EXPECT_TRUE(wordAt(pages[1], firstOnTwo[1], totalsLeft + 16.9, totalsBody + 0.3));
    EXPECT_TRUE(wordAt(pages[1], QStringLiteral("7,5"), totalsLeft + 84.7, totalsBody + 0.3));
}

TEST_F(ReportTest, TotalsOfAnEmptyPeriodAreOnePageWithOneEmptyLine)
{
    TFrmPrintAUsers report(*dm);
    report.openTotals(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-03"));
    report.setPeriodTitles(QDate(2026, 3, 2), QDate(2026, 3, 2));
    const PdfPages pages = totalsPdf(report);
    ASSERT_EQ(pages.size(), 1);
    expectTotalsHeader(pages[0], 1);
    // An empty period prints nothing below the column header.
    EXPECT_TRUE(textsBetween(pages[0], totalsBody, 297).isEmpty());
    const QList<QLineF> lines = rules(report.layout(printedAt).pages.at(0));
    ASSERT_EQ(lines.size(), 1);
    // One rule closes the empty line, at 45.5 + 6.3 = 51.8 mm from 20 to 210 mm.
    EXPECT_DOUBLE_EQ(lines[0].y1(), totalsBody + 6.3);
    EXPECT_DOUBLE_EQ(lines[0].x1(), 20);
    EXPECT_DOUBLE_EQ(lines[0].x2(), 210);
}

TEST_F(ReportTest, AFailingTotalsQueryIsTheCallersErrorAndLeavesTheTitles)
{
    TFrmPrintAUsers report(*dm);
    report.setPeriodTitles(QDate(2026, 3, 1), QDate(2026, 3, 2));
    const QString title2 = report.title2();
    // Dropping the table makes the totals query fail on the server.
    db.sql().exec(QStringLiteral("DROP TABLE Tijdreglijn"));
    // The failure reaches the caller as DbError.
    EXPECT_THROW(report.openTotals(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-03")), DbError);
    // The titles set before stay as they were, and the dataset keeps the totals query.
    EXPECT_EQ(report.title2(), title2);
    EXPECT_EQ(dm->QOverzichtPerDag.sql(), TFrmPrintAUsers::totalsQuery());
}

TEST_F(ReportTest, PreviewsShowTheReportsOverTheirDatasetsAndReturnWhenClosed)
{
    addLines(16);
    openPrinten();
    TFrmPrintAUsers totals(*dm);
    totals.openTotals(QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01"));
    totals.setPeriodTitles(QDate(2026, 3, 1), QDate(2026, 3, 31));
    TQuickReportPrint list(*dm);
    list.setTitle(QStringLiteral(" OVERZICHT "));

    // Each preview, saved from its own window as the user would, then closed.
    const struct {
        const char *file;
        std::function<void()> open;
        const char *word;
        int pages;
    } cases[] = {
        {"list.pdf", [&] { list.preview(); }, "OVERZICHT", 2},
        {"totals.pdf", [&] { totals.preview(); }, "T/M", 1},
    };
    for (const auto &c : cases) {
        const QString pdf = dir.filePath(QString::fromLatin1(c.file));
        bool shown = false;
        QTimer::singleShot(0, [&] {
            // The timer saves the PDF from the active preview window, then rejects the window so
            // the call to preview() returns.
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                shown = true;
                preview->saveAsPdf(pdf);
                preview->reject();
            }
        });
        c.open();
        // shown is only set if the timer found a preview, so this proves the window really
        // appeared.
        ASSERT_TRUE(shown) << c.file;
        const PdfPages pages = readWords(pdf);
        ASSERT_EQ(pages.size(), c.pages) << c.file;
        EXPECT_TRUE(texts(pages[0]).contains(QString::fromLatin1(c.word))) << c.file;
    }
    // Showing the list left its dataset on the last of its 16 rows, row 15.
    EXPECT_EQ(dm->QPrinten.currentRow(), 15);
}
