// The administration window's speed goals, on the databases of bench_foundation
// (seeded alike, on a private server of this program's own):
//   1. opening the window on an open data module, to its first paint, against the
//      number of time lines and of articles, and what the opening reads;
//   2. on the articles tab: showing the tab, going to the last article with
//      Ctrl+End, and changing one article's description, each to the grid's paint.
// The databases to compare alternate run by run, as in bench_foundation. Runs on the
// offscreen platform unless a display is given, in the Belgian Dutch locale unless
// one is set. Progress goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_admin [--folder DIR] [--runs N] [--keep]
//   --folder  the server's folder (default: adminserver beside this program);
//             whatever is in it is removed first
//   --runs    repetitions of each measurement (default 50)
//   --keep    leave the server running and its folder in place
#include "BenchSupport.h"
#include "WindowSupport.h"

#include "admin/Parameters.h"
#include "data/Dm.h"
#include "db/DbError.h"
#include "reports/ReportPages.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr int warmUp = 5;
constexpr double openGoalMs = 300;
constexpr double stepGoalMs = 50;
constexpr double flatFactor = 1.2;

// 1. Opening -------------------------------------------------------------------

// Construct, show, first paint: the window as the main screen opens it once the
// password is right (it shows the window modally; the nested event loop of exec()
// paints the same way).
// The data module and the report pages, as the program holds them before the window
// opens.
struct Office {
    explicit Office(const ConnectionSettings &settings) : dm(settings), reports(dm) {}
    TDm1 dm;
    ReportPages reports;
};

double openOnce(Office &office, std::unique_ptr<TFrmParameters> &window)
{
    const auto start = Stopwatch::now();
    window = std::make_unique<TFrmParameters>(office.dm, office.reports);
    QWidget *page = child<QTabWidget>(*window, "PageControl1")->currentWidget();
    const PaintWatch painted(page);
    window->show();
    untilPainted(painted, "the opening tab");
    const double ms = msSince(start);
    if (page->objectName() != u"TSProjecten")
        throw std::runtime_error("the administration window did not open on the projects tab");
    return ms;
}

void openAndClose(Office &office, QList<double> &samples, bool record)
{
    std::unique_ptr<TFrmParameters> window;
    const double ms = openOnce(office, window);
    if (record)
        samples << ms;
    window.reset();
    drain();
}

struct OpeningReads {
    qint64 rows = 0;         // Handler_read_* together
    qint64 sent = 0;         // bytes from the server
    qint64 received = 0;     // bytes to the server
    qint64 sentUsersTab = 0; // bytes from the server for showing the employees tab
    qint64 photoBytesStored = 0;
};

// Each counter on its own opening, on the data module's one connection.
OpeningReads openingReads(Office &office)
{
    OpeningReads r;
    Database &connection = office.dm.mySQLDatabase1;
    std::unique_ptr<TFrmParameters> window;
    const auto open = [&] {
        openOnce(office, window);
        drain();
    };
    r.rows = counterDuring(connection, QStringLiteral("Handler_read%"), open);
    r.sent = counterDuring(connection, QStringLiteral("Bytes_sent"), open);
    r.received = counterDuring(connection, QStringLiteral("Bytes_received"), open);
    // The counter does see photo bytes: the employees tab shows one photo.
    r.sentUsersTab = counterDuring(connection, QStringLiteral("Bytes_sent"), [&] {
        auto *tabs = child<QTabWidget>(*window, "PageControl1");
        const PaintWatch painted(tabs->widget(0));
        tabs->setCurrentIndex(0);
        untilPainted(painted, "the employees tab");
        drain();
    });
    window.reset();
    drain();
    r.photoBytesStored = connection.exec(QStringLiteral("SELECT SUM(LENGTH(Foto)) FROM Users")).rows.first().first().toLongLong();
    return r;
}

// 2. The articles tab ----------------------------------------------------------

struct ArticleSamples {
    QList<double> tab, last, edit;
};

class ArticlesRig {
public:
    explicit ArticlesRig(Office &office)
        : m_office(office), m_dm(office.dm),
          m_lastKey(m_dm.mySQLDatabase1.exec(QStringLiteral("SELECT nummer FROM parts ORDER BY nummer DESC LIMIT 1"))
                        .rows.first()
                        .first())
    {}

    void once(bool record)
    {
        // Each run starts where the program does: on the first article, the window
        // open on its projects tab.
        m_dm.TArtikelen.first();
        std::unique_ptr<TFrmParameters> window;
        openOnce(m_office, window);
        drain();
        auto *tabs = child<QTabWidget>(*window, "PageControl1");
        auto *page = child<QWidget>(*window, "Artikelen");
        auto *grid = child<DbGrid>(*window, "DBGrid4");
        const PaintWatch painted(grid->viewport());

        auto start = Stopwatch::now();
        tabs->setCurrentWidget(page);
        untilPainted(painted, "the articles grid");
        const double tabMs = msSince(start);
        drain();

        start = Stopwatch::now();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        untilPainted(painted, "the articles grid at the end");
        const double lastMs = msSince(start);
        drain();
        if (!m_dm.TArtikelen.currentKeyEquals(m_lastKey))
            throw std::runtime_error("Ctrl+End did not reach the last article");

        DatasetTableModel *model = grid->datasetModel();
        const QModelIndex cell = model->index(model->currentRow(), 1);
        if (model->headerData(1, Qt::Horizontal).toString() != u"omschrijving")
            throw std::runtime_error("the articles grid has no omschrijving in its second column");
        m_text = QStringLiteral("Artikel bewerkt %1").arg(++m_edits);
        start = Stopwatch::now();
        if (!model->setData(cell, m_text))
            throw std::runtime_error("the grid took no new omschrijving");
        m_dm.TArtikelen.post();
        untilPainted(painted, "the edited row");
        const double editMs = msSince(start);
        drain();
        if (model->data(cell).toString() != m_text)
            throw std::runtime_error("the grid does not show the saved omschrijving");

        window.reset();
        drain();
        if (record) {
            m_samples.tab << tabMs;
            m_samples.last << lastMs;
            m_samples.edit << editMs;
        }
    }

    const ArticleSamples &samples() const { return m_samples; }

    // The last edit is on the server, not only in the grid.
    void checkStored()
    {
        const SqlResult stored =
            m_dm.mySQLDatabase1.exec(QStringLiteral("SELECT omschrijving FROM parts WHERE nummer = ?"), {m_lastKey});
        if (stored.rows.first().first().toString() != m_text)
            throw std::runtime_error("the edited omschrijving did not reach the server");
    }

private:
    Office &m_office;
    TDm1 &m_dm;
    QVariant m_lastKey;
    QString m_text;
    int m_edits = 0;
    ArticleSamples m_samples;
};

// ------------------------------------------------------------------------------

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const auto began = Stopwatch::now();
    const BenchServer server(options.folder(), options.keep());
    const auto &[none, many, parts] = seedWorkshops(server.server());

    Office dmNone(none.settings);
    Office dmMany(many.settings);
    Office dmParts(parts.settings);
    Office *const dms[3] = {&dmNone, &dmMany, &dmParts};

    // The very first opening of the process also loads styles and fonts; in the
    // program the main screen has done that already.
    double firstOpeningMs = 0;
    QList<double> opening[3];
    timed(QStringLiteral("opening the administration window"), [&] {
        {
            std::unique_ptr<TFrmParameters> window;
            firstOpeningMs = openOnce(dmNone, window);
        }
        drain();
        alternate(runs, warmUp,
                  {[&](bool record) { openAndClose(dmNone, opening[0], record); },
                   [&](bool record) { openAndClose(dmMany, opening[1], record); },
                   [&](bool record) { openAndClose(dmParts, opening[2], record); }});
    });
    OpeningReads reads[3];
    timed(QStringLiteral("what an opening reads"), [&] {
        for (int i = 0; i < 3; ++i)
            reads[i] = openingReads(*dms[i]);
    });

    ArticlesRig small(dmNone);
    ArticlesRig large(dmParts);
    timed(QStringLiteral("the articles tab"), [&] {
        alternate(runs, warmUp, {[&](bool record) { small.once(record); }, [&](bool record) { large.once(record); }});
        small.checkStored();
        large.checkStored();
    });
    progress(QStringLiteral("whole run: %1 s").arg(msSince(began) / 1000, 0, 'f', 0));

    const Workshop *const workshops[3] = {&none, &many, &parts};
    Summary open[3];
    QStringList out;
    out << QStringLiteral("### 1. Opening the administration window: construct, show, first paint (%1 runs each, alternating)")
               .arg(runs)
        << QString()
        << QStringLiteral("| Database | Time lines | Articles | ms | rows read (Handler_read_*) | bytes sent by the server | "
                          "bytes received | bytes sent for showing the employees tab | photo bytes stored |")
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|");
    for (int i = 0; i < 3; ++i) {
        open[i] = summarise(opening[i]);
        const OpeningReads &r = reads[i];
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                   .arg(workshops[i]->label, number(workshops[i]->timeLines), number(workshops[i]->articles), figure(open[i]),
                        number(r.rows), number(r.sent), number(r.received), number(r.sentUsersTab), number(r.photoBytesStored));
    }
    const double linesRatio = open[1].median / open[0].median;
    const double articlesRatio = open[2].median / open[0].median;
    // Reads that do not grow with the tables and stay below one photo's bytes.
    bool readsMet = true;
    for (int i = 0; i < 3; ++i) {
        readsMet = readsMet && reads[i].rows <= flatFactor * reads[0].rows && reads[i].sent <= flatFactor * reads[0].sent
            && reads[i].sent < photoBytes;
    }
    out << QString()
        << QStringLiteral("First opening of the process (styles and fonts loaded on the way): %1 ms.").arg(fixed(firstOpeningMs))
        << QString() << QStringLiteral("| Goal | Figure (medians) | |") << QStringLiteral("|---|---|---|")
        << QStringLiteral("| under %1 ms | %2 / %3 / %4 ms | %5 |")
               .arg(openGoalMs)
               .arg(fixed(open[0].median), fixed(open[1].median), fixed(open[2].median),
                    met(open[0].median < openGoalMs && open[1].median < openGoalMs && open[2].median < openGoalMs))
        << QStringLiteral("| flat in time lines: 2,000,000 / 0 within %1x | %2 | %3 |")
               .arg(flatFactor)
               .arg(ratio(linesRatio), met(linesRatio <= flatFactor))
        << QStringLiteral("| flat in articles: 1,000,000 / 100,000 within %1x | %2 | %3 |")
               .arg(flatFactor)
               .arg(ratio(articlesRatio), met(articlesRatio <= flatFactor))
        << QStringLiteral(
               "| reads no photo and no time line: rows and bytes within %1x of the smallest database, "
               "fewer bytes than one photo | %2 / %3 / %4 rows, %5 / %6 / %7 bytes, against %8 photo bytes stored | %9 |")
               .arg(flatFactor)
               .arg(number(reads[0].rows), number(reads[1].rows), number(reads[2].rows), number(reads[0].sent),
                    number(reads[1].sent), number(reads[2].sent), number(reads[0].photoBytesStored), met(readsMet))
        << QString();

    const Summary steps[2][3] = {
        {summarise(small.samples().tab), summarise(small.samples().last), summarise(small.samples().edit)},
        {summarise(large.samples().tab), summarise(large.samples().last), summarise(large.samples().edit)}};
    const QString stepNames[3] = {QStringLiteral("articles tab shown (setCurrentWidget to the grid's paint)"),
                                  QStringLiteral("last article (Ctrl+End in the grid to its paint)"),
                                  QStringLiteral("omschrijving of the last article changed (model setData + TArtikelen.post "
                                                 "to the grid's paint)")};
    out << QStringLiteral("### 2. The articles tab (%1 runs each, alternating between the two databases)").arg(runs) << QString()
        << QStringLiteral("| Step | 100,000 articles ms | 1,000,000 articles ms | 1M / 100k | under %1 ms at 1M and 1M / 100k "
                          "within %2x |")
               .arg(stepGoalMs)
               .arg(flatFactor)
        << QStringLiteral("|---|---|---|---|---|");
    for (int s = 0; s < 3; ++s) {
        const double r = steps[1][s].median / steps[0][s].median;
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                   .arg(stepNames[s], figure(steps[0][s]), figure(steps[1][s]), ratio(r),
                        met(steps[1][s].median < stepGoalMs && r <= flatFactor));
    }
    std::printf("%s\n", qPrintable(out.join(u'\n')));
}

} // namespace

int main(int argc, char *argv[])
{
    return windowBenchMain(argc, argv, [](const QStringList &args) {
        run(BenchOptions(args, QStringLiteral("bench_admin"), QStringLiteral("adminserver"), {{QStringLiteral("runs"), 50}}));
        return 0;
    });
}
