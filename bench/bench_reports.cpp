// The printed reports on a workshop with 2,000,000 time lines and 1,000 employees
// (seeded on a private server of this program's own):
//   1. the time-line list report over 1,000, 3,000 and 10,000 lines of the overviews
//      tab's period list: its layout alone, the preview as the tab's print button opens
//      it (laid out and its first page painted), the preview of a laid-out report alone,
//      the PDF saved from the open preview, and the report laid out and saved as PDF;
//   2. the peak memory of the process that does all of it;
//   3. the name cards of 1,000 employees, each with an 8-character password as a
//      Code 128 symbol: laid out, saved as PDF, and shown in the preview by their button.
// Each size runs in a process of its own (started by the bench), so that its peak
// resident set is its own. In that process the administration window stands on the
// tab the report is printed from, with the list or the employees bound to its
// controls, as in the program. The list itself is made by the tab's button and timed
// apart: the report figures are the report's own. Runs on the offscreen platform
// unless a display is given, in the Belgian Dutch locale unless one is set. Progress
// goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_reports [--folder DIR] [--runs N] [--keep]
//   --folder  the server's folder (default: reportsserver beside this program);
//             whatever is in it is removed first
//   --runs    repetitions of every step in each process, after one warm-up round (default 7)
//   --keep    leave the server running and its folder in place
// A child for one size (run by the bench itself):
//   bench_reports --child list|cards SOCKET USER DATABASE LINES RUNS
#include "BenchSupport.h"
#include "WindowSupport.h"

#include "admin/Overviews.h"
#include "admin/OverviewsTab.h"
#include "admin/Parameters.h"
#include "admin/PasswordGenerator.h"
#include "data/Dm.h"
#include "print/Preview.h"
#include "print/Renderer.h"
#include "reports/NameCards.h"
#include "reports/ReportPages.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr int warmUpRounds = 1;
// Goals in milliseconds and MiB.
constexpr double previewGoalMs = 2000;
constexpr double pdfGoalMs = 3000;
constexpr double memoryGoalMiB = 300;
constexpr double cardsGoalMs = 2000;

// The cards' workshop: every employee has a card. The time lines cycle through the
// first 250 of them, four stints a day each, so that one day holds exactly 1,000 lines
// and the lists of 1, 3 and 10 days hold 1,000, 3,000 and 10,000.
constexpr int cardEmployees = 1000;
constexpr int lineEmployees = 250;
constexpr int linesPerDay = lineEmployees * 4;
const QList<int> listSizes = {1000, 3000, 10000};
const QDate firstListDay(2023, 3, 1);

const QDateTime printedAt(QDate(2026, 3, 4), QTime(8, 17, 42));

// The preview's page view: the viewport of the graphics view inside Qt's preview
// widget, which paints the pages.
QWidget *pageView(const ReportPreview &preview)
{
    const auto *widget = preview.findChild<QPrintPreviewWidget *>();
    auto *view = widget ? widget->findChild<QGraphicsView *>() : nullptr;
    if (!view)
        throw std::runtime_error("the preview has no page view");
    return view->viewport();
}

// Throws unless the preview holds `pages` pages and its view shows text on the first
// page: the page drawn, not an empty page or a grey view. Ink counts on that page's
// paper only, found as the white from the first white row down its left margin, so
// that the shadows of the pages do not count.
void checkShown(const ReportPreview &preview, qsizetype pages)
{
    const auto *widget = preview.findChild<QPrintPreviewWidget *>();
    if (widget->pageCount() != pages)
        throw std::runtime_error("the preview holds " + std::to_string(widget->pageCount()) + " pages, the report "
                                 + std::to_string(pages));
    const QImage shot = pageView(preview)->grab().toImage();
    const auto white = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && qGray(shot.pixel(x, y)) >= 250;
    };
    int top = -1, left = -1;
    for (int y = 0; y < shot.height() && top < 0; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (white(x, y)) {
                top = y;
                left = x;
                break;
            }
        }
    }
    if (top < 0)
        throw std::runtime_error("the preview shows no page");
    int right = left, bottom = top;
    while (white(right + 1, top))
        ++right;
    while (white(left + 5, bottom + 1))
        ++bottom;
    qint64 ink = 0;
    for (int y = top + 3; y < bottom - 3; ++y)
        for (int x = left + 3; x < right - 3; ++x)
            ink += qGray(shot.pixel(x, y)) < 64 ? 1 : 0;
    if (ink < 500)
        throw std::runtime_error("the preview's first page shows no text");
}

// The preview a report's button opens as a modal window of its own: times the button's
// click to the first paint of the preview's pages, then saves the PDF from the open
// preview as the user does with "Opslaan als PDF" and closes it. The clock stops in
// the first turn of the event loop after the paint, so the paint itself is counted.
class ModalPreview : public QObject {
public:
    ModalPreview(qsizetype pages, QString pdf) : m_pages(pages), m_pdf(std::move(pdf)) {}

    // Runs `open` (which returns when the preview is closed).
    void run(const std::function<void()> &open)
    {
        m_shownMs = m_pdfMs = -1;
        m_preview = nullptr;
        m_failure.clear();
        qApp->installEventFilter(this);
        m_start = Stopwatch::now();
        open();
        qApp->removeEventFilter(this);
        if (!m_failure.empty())
            throw std::runtime_error(m_failure);
        if (m_shownMs < 0 || m_pdfMs < 0)
            throw std::runtime_error("the preview never showed its pages");
    }
    double shownMs() const { return m_shownMs; }
    double pdfMs() const { return m_pdfMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_preview)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *view = widget ? qobject_cast<QGraphicsView *>(widget->parentWidget()) : nullptr;
        auto *preview = view ? qobject_cast<ReportPreview *>(widget->window()) : nullptr;
        if (!preview || view->viewport() != widget)
            return false;
        m_preview = preview;
        QTimer::singleShot(0, this, [this] { shown(); });
        return false;
    }

private:
    void shown()
    {
        m_shownMs = msSince(m_start);
        try {
            checkShown(*m_preview, m_pages);
            const auto start = Stopwatch::now();
            m_preview->saveAsPdf(m_pdf);
            m_pdfMs = msSince(start);
        } catch (const std::exception &e) {
            m_failure = e.what();
        }
        m_preview->reject();
    }

    qsizetype m_pages;
    QString m_pdf;
    ReportPreview *m_preview = nullptr;
    Stopwatch::time_point m_start;
    double m_shownMs = -1;
    double m_pdfMs = -1;
    std::string m_failure;
};

// A laid-out report in a preview of its own: constructed, shown and its first page
// painted; returns the milliseconds.
double showLaidOut(Document document)
{
    const qsizetype pages = document.pages.size();
    const auto start = Stopwatch::now();
    QPrinter printer(QPrinter::HighResolution);
    ReportPreview preview(std::move(document), printer);
    const PaintWatch watch(pageView(preview));
    preview.show();
    untilPainted(watch, "the preview");
    const double ms = msSince(start);
    checkShown(preview, pages);
    preview.close();
    return ms;
}

qint64 fileBytes(const QString &fileName)
{
    const qint64 bytes = QFileInfo(fileName).size();
    if (bytes <= 0)
        throw std::runtime_error(fileName.toStdString() + " was not written");
    return bytes;
}

// What a child prints, one line per timing and per fact, for the bench to read back;
// numbers as C writes them, whatever the locale's decimal sign.
void sample(const char *step, double ms)
{
    std::printf("sample %s %s\n", step, QByteArray::number(ms, 'f', 3).constData());
}
void fact(const char *name, qint64 value)
{
    std::printf("fact %s %lld\n", name, value);
}

// The two PDFs a child writes, in a temporary folder of its own: one saved from the
// open preview, one saved without it.
struct ChildPdfs {
    ChildPdfs()
    {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
    }
    // The facts every child ends with; both PDFs have to have been written.
    void finish(qsizetype pages) const
    {
        fact("pages", pages);
        fact("pdf_bytes", fileBytes(saved));
        fileBytes(fromPreview);
        fact("peak_kb", peakRssKb());
    }

    QTemporaryDir folder;
    const QString fromPreview = folder.filePath(QStringLiteral("preview.pdf"));
    const QString saved = folder.filePath(QStringLiteral("saved.pdf"));
};

// The administration window as the program shows it behind the password, on the tab
// a report is printed from.
struct AdminWindow {
    explicit AdminWindow(TDm1 &dm) : reports(dm), window(std::make_unique<TFrmParameters>(dm, reports))
    {
        window->show();
        drain();
    }
    void showTab(const char *name)
    {
        child<QTabWidget>(*window, QStringLiteral("PageControl1"))
            ->setCurrentWidget(child<QWidget>(*window, QString::fromLatin1(name)));
        drain();
    }
    void click(const char *button)
    {
        QTest::mouseClick(child<QPushButton>(*window, QString::fromLatin1(button)), Qt::LeftButton);
    }

    ReportPages reports;
    std::unique_ptr<TFrmParameters> window;
};

// One size of the list report, in this process alone.
int listChild(const ConnectionSettings &settings, int lines, int runs)
{
    const ChildPdfs pdfs;
    TDm1 dm(settings);
    AdminWindow admin(dm);
    admin.showTab("TSPrinten");
    TFrmParameters &w = *admin.window;
    // The period as the calendars leave it: the begin picker closed on its first day,
    // then the end picker on the day after the last, which is the end bound.
    const QDate endDay = firstListDay.addDays(lines / linesPerDay);
    auto *tab = child<OverviewsTab>(w, QStringLiteral("TSPrinten"));
    child<QDateEdit>(w, QStringLiteral("DateTimePicker1"))->setDate(firstListDay);
    tab->DateTimePicker1CloseUp();
    child<QDateEdit>(w, QStringLiteral("DateTimePicker2"))->setDate(endDay);
    tab->DateTimePicker2CloseUp();
    auto *grid = child<DbGrid>(w, QStringLiteral("DBGrid5"));
    const PaintWatch gridPaints(grid->viewport());
    TQuickReportPrint &report = admin.reports.QuickReportPrint;
    drain();
    fact("baseline_kb", peakRssKb());

    qsizetype pages = 0;
    for (int round = -warmUpRounds; round < runs; ++round) {
        const bool record = round >= 0;
        // The list, by the tab's button, from an empty grid.
        dm.QPrinten.close();
        drain();
        auto start = Stopwatch::now();
        admin.click("BtnSelekteerDag");
        untilPainted(gridPaints, "the list");
        const double listMs = msSince(start);
        if (dm.QPrinten.rowCount() != lines)
            throw std::runtime_error("the list holds " + std::to_string(dm.QPrinten.rowCount()) + " lines");
        drain();

        // The peak after each step of the first round says which step raised it.
        const auto peakAfter = [&](const char *step) {
            if (!record)
                fact(step, peakRssKb());
        };
        peakAfter("peak_after_list_kb");

        start = Stopwatch::now();
        Document document = report.layout(printedAt);
        const double layoutMs = msSince(start);
        pages = qsizetype(document.pages.size());
        drain();
        peakAfter("peak_after_layout_kb");

        const double aloneMs = showLaidOut(std::move(document));
        drain();
        peakAfter("peak_after_preview_alone_kb");

        ModalPreview preview(pages, pdfs.fromPreview);
        preview.run([&] { admin.click("BitBtnPrint"); });
        drain();
        peakAfter("peak_after_preview_kb");

        start = Stopwatch::now();
        report.saveAsPdf(pdfs.saved, printedAt);
        const double savedMs = msSince(start);
        drain();
        peakAfter("peak_after_layout_pdf_kb");

        if (record) {
            sample("list", listMs);
            sample("layout", layoutMs);
            sample("preview_alone", aloneMs);
            sample("preview", preview.shownMs());
            sample("pdf_from_preview", preview.pdfMs());
            sample("layout_pdf", savedMs);
        }
    }
    pdfs.finish(pages);
    return 0;
}

// The name cards of every employee, in this process alone.
int cardsChild(const ConnectionSettings &settings, int employees, int runs)
{
    const ChildPdfs pdfs;
    TDm1 dm(settings);
    if (dm.TKopieUsers.rowCount() != employees)
        throw std::runtime_error("the data module holds " + std::to_string(dm.TKopieUsers.rowCount()) + " employees");
    AdminWindow admin(dm);
    admin.showTab("TSUsers");
    NameCards cards(dm);
    fact("baseline_kb", peakRssKb());

    qsizetype pages = 0;
    for (int round = -warmUpRounds; round < runs; ++round) {
        const bool record = round >= 0;
        auto start = Stopwatch::now();
        Document document = cards.layout(printedAt);
        const double layoutMs = msSince(start);
        pages = qsizetype(document.pages.size());
        qsizetype symbols = 0;
        for (const Page &page : document.pages)
            for (const Primitive &p : page.primitives)
                if (const auto *s = std::get_if<SymbolPrimitive>(&p))
                    symbols += s->symbol.modules > 0 ? 1 : 0;
        if (symbols != employees)
            throw std::runtime_error("the cards hold " + std::to_string(symbols) + " symbols");
        drain();

        const double aloneMs = showLaidOut(document);
        drain();

        start = Stopwatch::now();
        renderToPdf(cards.layout(printedAt), pdfs.saved);
        const double savedMs = msSince(start);
        drain();

        ModalPreview preview(pages, pdfs.fromPreview);
        preview.run([&] { admin.click("BitBtn4"); });
        drain();

        if (record) {
            sample("layout", layoutMs);
            sample("preview_alone", aloneMs);
            sample("layout_pdf", savedMs);
            sample("preview", preview.shownMs());
            sample("pdf_from_preview", preview.pdfMs());
        }
    }
    pdfs.finish(pages);
    return 0;
}

int childMain(const QStringList &a)
{
    if (a.size() != 8)
        throw std::invalid_argument("usage: bench_reports --child list|cards SOCKET USER DATABASE LINES RUNS");
    ConnectionSettings settings;
    settings.socket = a.at(3);
    settings.user = a.at(4);
    settings.database = a.at(5);
    const int size = a.at(6).toInt();
    const int runs = a.at(7).toInt();
    return a.at(2) == u"cards" ? cardsChild(settings, size, runs) : listChild(settings, size, runs);
}

// ------------------------------------------------------------------------------

// The benchmark workshop (5,000 projects, employees with 100 KiB photos, 2,000,000
// time lines from 2019-01-01 on) with 1,000 employees whose passwords are 8 characters
// as "Genereer paswoord" gives them, all different, and the time lines over the first
// 250 of them.
ConnectionSettings seedReports(const PrivateServer &server)
{
    const QString label = QStringLiteral("bench_reports");
    const ConnectionSettings settings = createDatabase(server.connection(), label);
    SeedConnection seed(settings);
    timed(QStringLiteral("%1: %2 employees with %3 KiB photos and 8-character passwords, %4 projects")
              .arg(label)
              .arg(number(cardEmployees))
              .arg(photoBytes / 1024)
              .arg(number(projects)),
          [&] {
              seedWorkshop(seed, cardEmployees, photoBytes, projects);
              QRandomGenerator random(20260304);
              const RandomBelow below = [&](int bound) { return int(random.bounded(bound)); };
              QSet<QString> given;
              seed.exec(QStringLiteral("START TRANSACTION"));
              for (int id = 1; id <= cardEmployees; ++id) {
                  QString password;
                  do
                      password = randomPassword(passwordLength, below);
                  while (given.contains(password));
                  given.insert(password);
                  seed.exec(QStringLiteral("UPDATE Users SET Paswoord = ? WHERE Id = ?"), {password, id});
              }
              seed.exec(QStringLiteral("COMMIT"));
          });
    timed(QStringLiteral("%1: %2 time lines").arg(label, number(timeLinesLarge)),
          [&] { replaceTimeLines(seed, timeLinesLarge, lineEmployees, projects); });
    seed.exec(QStringLiteral("ANALYZE TABLE Users, Tijdreg, Tijdreglijn, parts"));
    timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(seed); });
    return settings;
}

// The samples and facts of one child.
struct ChildFigures {
    std::map<QString, QList<double>> samples;
    std::map<QString, qint64> facts;

    Summary of(const QString &step) const
    {
        const auto it = samples.find(step);
        if (it == samples.end())
            throw std::runtime_error("a child timed no " + step.toStdString());
        return summarise(it->second);
    }
    qint64 fact(const QString &name) const
    {
        const auto it = facts.find(name);
        if (it == facts.end())
            throw std::runtime_error("a child printed no " + name.toStdString());
        return it->second;
    }
    double mib(const QString &name) const { return double(fact(name)) / 1024; }
};

ChildFigures runChild(const ConnectionSettings &settings, const QString &kind, int size, int runs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), kind, settings.socket, settings.user, settings.database, QString::number(size),
                   QString::number(runs)});
    if (!process.waitForFinished(1800000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("the %1 child of %2 failed").arg(kind).arg(size).toStdString());
    ChildFigures figures;
    static const QRegularExpression line(QStringLiteral("^(sample|fact) (\\S+) (\\S+)$"), QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromLocal8Bit(process.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == u"sample")
            figures.samples[m.captured(2)] << m.captured(3).toDouble();
        else
            figures.facts[m.captured(2)] = m.captured(3).toLongLong();
    }
    for (const auto &[step, ms] : figures.samples)
        if (ms.size() != runs)
            throw std::runtime_error(QStringLiteral("the %1 child of %2 timed %3 %4 times")
                                         .arg(kind)
                                         .arg(size)
                                         .arg(step)
                                         .arg(ms.size())
                                         .toStdString());
    return figures;
}

QString perThousand(double ms, int lines)
{
    return fixed(ms / lines * 1000);
}

int run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const auto began = Stopwatch::now();
    const BenchServer server(options.folder(), options.keep());
    const ConnectionSettings settings = seedReports(server.server());

    std::map<int, ChildFigures> lists;
    for (int lines : listSizes)
        timed(QStringLiteral("list report over %1 lines, a process of its own").arg(number(lines)),
              [&] { lists[lines] = runChild(settings, QStringLiteral("list"), lines, runs); });
    ChildFigures cards;
    timed(QStringLiteral("name cards of %1 employees, a process of its own").arg(number(cardEmployees)),
          [&] { cards = runChild(settings, QStringLiteral("cards"), cardEmployees, runs); });
    progress(QStringLiteral("whole run: %1 s").arg(msSince(began) / 1000, 0, 'f', 0));

    const int largest = listSizes.last();
    const ChildFigures &big = lists.at(largest);
    const int smallest = listSizes.first();
    QStringList out;
    out << QStringLiteral("### The list report (%1 runs per step after %2 warm-up round, one process per size)")
               .arg(runs)
               .arg(warmUpRounds)
        << QString() << QStringLiteral("| Step | %1 |").arg([&] {
               QStringList heads;
               for (int lines : listSizes)
                   heads << QStringLiteral("%1 lines (%2 pages) ms")
                                .arg(number(lines), number(lists.at(lines).fact(QStringLiteral("pages"))));
               return heads.join(QStringLiteral(" | "));
           }())
        << QStringLiteral("|---|---|---|---|");
    const QList<std::pair<QString, QString>> steps = {
        {QStringLiteral("list"), QStringLiteral("the list by its button to the grid painted (not part of the report)")},
        {QStringLiteral("layout"), QStringLiteral("layout alone (`TQuickReportPrint::layout`)")},
        {QStringLiteral("preview_alone"), QStringLiteral("preview of the laid-out report to its first page painted")},
        {QStringLiteral("preview"), QStringLiteral("print button to the preview's first page painted (layout + preview)")},
        {QStringLiteral("pdf_from_preview"), QStringLiteral("PDF saved from the open preview, 600 dpi (rendering alone)")},
        {QStringLiteral("layout_pdf"), QStringLiteral("laid out and saved as PDF (`TQuickReportPrint::saveAsPdf`)")},
    };
    for (const auto &[step, name] : steps) {
        QStringList cells;
        for (int lines : listSizes)
            cells << figure(lists.at(lines).of(step));
        out << QStringLiteral("| %1 | %2 |").arg(name, cells.join(QStringLiteral(" | ")));
    }
    {
        QStringList cells;
        for (int lines : listSizes)
            cells << number(lists.at(lines).fact(QStringLiteral("pdf_bytes")));
        out << QStringLiteral("| size of the PDF, bytes | %1 |").arg(cells.join(QStringLiteral(" | ")));
    }

    out << QString() << QStringLiteral("### Growth with the lines (medians, ms per 1,000 lines)") << QString()
        << QStringLiteral("| Step | %1 | %2 / %3 lines (lines: %4x) |")
               .arg(
                   [&] {
                       QStringList heads;
                       for (int lines : listSizes)
                           heads << number(lines);
                       return heads.join(QStringLiteral(" | "));
                   }(),
                   number(largest), number(smallest), QString::number(largest / smallest))
        << QStringLiteral("|---|---|---|---|---|");
    for (const auto &[step, name] : steps) {
        if (step == u"list")
            continue;
        QStringList cells;
        for (int lines : listSizes)
            cells << perThousand(lists.at(lines).of(step).median, lines);
        out << QStringLiteral("| %1 | %2 | %3 |")
                   .arg(name, cells.join(QStringLiteral(" | ")), ratio(big.of(step).median / lists.at(smallest).of(step).median));
    }

    out << QString()
        << QStringLiteral(
               "### Peak memory (VmHWM) of each size's process, MiB, after each step of the first round and at the end")
        << QString()
        << QStringLiteral("| Lines | data module and window | the list made | laid out | preview of the laid-out report | "
                          "preview by the button, PDF saved from it | laid out and saved as PDF | at the end |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|");
    for (int lines : listSizes) {
        QStringList cells;
        for (const char *name : {"baseline_kb", "peak_after_list_kb", "peak_after_layout_kb", "peak_after_preview_alone_kb",
                                 "peak_after_preview_kb", "peak_after_layout_pdf_kb", "peak_kb"})
            cells << fixed(lists.at(lines).mib(QString::fromLatin1(name)));
        out << QStringLiteral("| %1 | %2 |").arg(number(lines), cells.join(QStringLiteral(" | ")));
    }

    out << QString()
        << QStringLiteral("### The name cards of %1 employees (%2 pages, %3 runs per step)")
               .arg(number(cardEmployees), number(cards.fact(QStringLiteral("pages"))))
               .arg(runs)
        << QString() << QStringLiteral("| Step | ms |") << QStringLiteral("|---|---|")
        << QStringLiteral("| layout alone (`NameCards::layout`) | %1 |").arg(figure(cards.of(QStringLiteral("layout"))))
        << QStringLiteral("| laid out and saved as PDF, 600 dpi | %1 |").arg(figure(cards.of(QStringLiteral("layout_pdf"))))
        << QStringLiteral("| preview of the laid-out cards to the first page painted | %1 |")
               .arg(figure(cards.of(QStringLiteral("preview_alone"))))
        << QStringLiteral("| \"Print naamkaartjes\" to the preview's first page painted | %1 |")
               .arg(figure(cards.of(QStringLiteral("preview"))))
        << QStringLiteral("| PDF saved from the open preview | %1 |").arg(figure(cards.of(QStringLiteral("pdf_from_preview"))))
        << QString()
        << QStringLiteral("Peak memory of the cards' process: %1 MiB (%2 MiB with the data module and window); PDF %3 bytes.")
               .arg(fixed(cards.mib(QStringLiteral("peak_kb"))), fixed(cards.mib(QStringLiteral("baseline_kb"))),
                    number(cards.fact(QStringLiteral("pdf_bytes"))));

    const double previewMs = big.of(QStringLiteral("preview")).median;
    const double pdfMs = big.of(QStringLiteral("layout_pdf")).median;
    const double peakMiB = big.mib(QStringLiteral("peak_kb"));
    const double cardsPdfMs = cards.of(QStringLiteral("layout_pdf")).median;
    const double cardsPreviewMs = cards.of(QStringLiteral("preview")).median;
    // Linear: the time per line at the largest size at most 1.5 times that at the
    // smallest (fixed costs only make the small sizes dearer per line).
    const auto linear = [&](const QString &step) {
        return big.of(step).median / largest <= 1.5 * lists.at(smallest).of(step).median / smallest;
    };
    const bool grows =
        linear(QStringLiteral("layout")) && linear(QStringLiteral("preview_alone")) && linear(QStringLiteral("pdf_from_preview"));
    const bool allMet = previewMs < previewGoalMs && pdfMs < pdfGoalMs && peakMiB < memoryGoalMiB && cardsPdfMs < cardsGoalMs
        && cardsPreviewMs < cardsGoalMs && grows;
    out << QString() << QStringLiteral("| Goal | Figure (medians) | Met |") << QStringLiteral("|---|---|---|")
        << QStringLiteral("| list report, %1 lines, laid out and shown in the preview under %2 ms | %3 ms | %4 |")
               .arg(number(largest))
               .arg(previewGoalMs)
               .arg(fixed(previewMs), met(previewMs < previewGoalMs))
        << QStringLiteral("| the same laid out and saved as PDF under %1 ms | %2 ms (from the open preview: %3 ms) | %4 |")
               .arg(pdfGoalMs)
               .arg(fixed(pdfMs), fixed(big.of(QStringLiteral("pdf_from_preview")).median), met(pdfMs < pdfGoalMs))
        << QStringLiteral("| peak memory of the process doing both, under %1 MiB | %2 MiB | %3 |")
               .arg(memoryGoalMiB)
               .arg(fixed(peakMiB), met(peakMiB < memoryGoalMiB))
        << QStringLiteral("| name cards of %1 employees laid out and saved as PDF under %2 ms | %3 ms | %4 |")
               .arg(number(cardEmployees))
               .arg(cardsGoalMs)
               .arg(fixed(cardsPdfMs), met(cardsPdfMs < cardsGoalMs))
        << QStringLiteral("| name cards of %1 employees shown in the preview under %2 ms | %3 ms | %4 |")
               .arg(number(cardEmployees))
               .arg(cardsGoalMs)
               .arg(fixed(cardsPreviewMs), met(cardsPreviewMs < cardsGoalMs))
        << QStringLiteral("| layout, preview and PDF grow linearly from %1 to %2 lines (per line at most 1.5x) | "
                          "%3 / %4 / %5 for %6x the lines | %7 |")
               .arg(number(smallest), number(largest),
                    ratio(big.of(QStringLiteral("layout")).median / lists.at(smallest).of(QStringLiteral("layout")).median),
                    ratio(big.of(QStringLiteral("preview_alone")).median
                          / lists.at(smallest).of(QStringLiteral("preview_alone")).median),
                    ratio(big.of(QStringLiteral("pdf_from_preview")).median
                          / lists.at(smallest).of(QStringLiteral("pdf_from_preview")).median),
                    QString::number(largest / smallest), met(grows));
    std::printf("%s\n", qPrintable(out.join(u'\n')));
    if (!allMet)
        throw std::runtime_error("a goal of the printed reports was missed");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return windowBenchMain(argc, argv, [](const QStringList &args) {
        if (args.size() > 1 && args.at(1) == u"--child")
            return childMain(args);
        return run(
            BenchOptions(args, QStringLiteral("bench_reports"), QStringLiteral("reportsserver"), {{QStringLiteral("runs"), 7}}));
    });
}
