// The overviews tab's lists on the 2,000,000-line database of bench_foundation
// (seeded alike, on a private server of this program's own):
//   1. each list kind, from the click on its "Lijst" button to the grid and the total
//      box painted, against the bare statement (the same SQL text and parameters)
//      executed and read value by value through the same driver;
//   2. the memory a year's list takes: the peak resident set's growth while it is made
//      and shown, in a fresh process per measurement, against the result's raw size;
//   3. the CSV export of the year's list against a bare loop writing the same text.
// The sides of a comparison alternate run by run. Runs on the offscreen platform
// unless a display is given, in the Belgian Dutch locale unless one is set. Progress
// goes to stderr, the result tables (Markdown) to stdout.
//
// usage: bench_lists [--folder DIR] [--runs N] [--year-runs N] [--memory-runs N] [--keep]
//   --folder       the server's folder (default: listsserver beside this program);
//                  whatever is in it is removed first
//   --runs         repetitions of each list of a month or smaller (default 20)
//   --year-runs    repetitions of each year's list and of the export (default 7)
//   --memory-runs  fresh processes per side for the memory of the year's list (default 5)
//   --keep         leave the server running and its folder in place
// A child for one memory measurement (run by the bench itself):
//   bench_lists --memory list|bare SOCKET USER DATABASE KIND BEGIN END EMPLOYEE ORDER CATEGORY
#include "BenchSupport.h"
#include "WindowSupport.h"

#include "admin/Overviews.h"
#include "admin/OverviewsTab.h"
#include "admin/Parameters.h"
#include "core/Format.h"
#include "core/WorkedTime.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "reports/ReportPages.h"
#include "widgets/DbGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace tavisko;
using namespace tavisko::bench;

namespace {

constexpr int warmUp = 3;
constexpr int yearWarmUp = 2;
constexpr double timeFactor = 1.5;
constexpr double memoryFactor = 2.0;
constexpr double exportFactor = 2.0;

// The periods: a month of 30 days and a year of 365, at 800 lines a day.
const QString monthBegin = QStringLiteral("2023-04-01");
const QString monthEnd = QStringLiteral("2023-05-01");
const QString yearBegin = QStringLiteral("2023-01-01");
const QString yearEnd = QStringLiteral("2024-01-01");
// Each project's lines all belong to one employee and one category (seeding ties the
// three to the line number modulo 5,000); this one's are looked up.
const QString project = QStringLiteral("P00042");
constexpr int employee = 17;

// One list as the tab makes it: its kind and the inputs the tab reads.
struct ListCase {
    QString period; // "month", "year" or "all"
    int kind = 0;
    ListInputs in;
};

QString kindName(int kind)
{
    static const char *const names[] = {"",
                                        "1 period",
                                        "2 employee",
                                        "3 project",
                                        "4 project + employee",
                                        "5 project + period",
                                        "6 project + employee + period",
                                        "7 project + category"};
    return QString::fromLatin1(names[kind]);
}

// The statement as QueryDataset sends it: the lines joined by line breaks, every
// `:Name` a `?`. These statements hold no quotes, so no name stands inside one.
QString positional(const ListQuery &query)
{
    static const QRegularExpression name(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
    return query.sql.join(u'\n').replace(name, QStringLiteral("?"));
}

// The bare side: a connection of its own with the options the program's connections
// use (the compressed protocol among them), the statement prepared, bound by
// position, executed forward-only and every value read.
class BareConnection {
public:
    explicit BareConnection(const ConnectionSettings &settings) : m_name(QStringLiteral("bench-lists-bare"))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(QStringLiteral("localhost"));
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=30;MYSQL_OPT_READ_TIMEOUT=30;MYSQL_OPT_WRITE_TIMEOUT=30;"
                                            "CLIENT_COMPRESS;UNIX_SOCKET=%1")
                                 .arg(settings.socket));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery names(db);
        if (!names.exec(QStringLiteral("SET NAMES utf8mb4")))
            throw std::runtime_error(names.lastError().text().toStdString());
    }
    ~BareConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    // Runs the statement and hands every value to `read`; returns the row count.
    template <typename Read>
    qint64 run(const ListQuery &query, Read read)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        bool ok = q.prepare(positional(query));
        for (const QVariant &p : query.params)
            q.addBindValue(p);
        ok = ok && q.exec();
        if (!ok)
            throw std::runtime_error(q.lastError().text().toStdString());
        const int columns = q.record().count();
        qint64 rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                read(q.value(c));
            ++rows;
        }
        if (q.lastError().isValid())
            throw std::runtime_error(q.lastError().text().toStdString());
        return rows;
    }

    // Reads every value and counts the ones present; the count is checked, so that the
    // compiler keeps the reading.
    qint64 fetch(const ListQuery &query)
    {
        qint64 present = 0;
        const qint64 rows = run(query, [&](const QVariant &v) { present += v.isNull() ? 0 : 1; });
        if (rows > 0 && present == 0)
            throw std::runtime_error("the bare statement read no value");
        return rows;
    }

    // The result's raw size: the bytes of the values as the server sends them,
    // texts in UTF-8, numbers and date-times 8 bytes each, NULL nothing.
    qint64 rawBytes(const ListQuery &query)
    {
        qint64 bytes = 0;
        run(query, [&](const QVariant &v) {
            if (v.isNull())
                return;
            if (v.typeId() == QMetaType::QString)
                bytes += v.toString().toUtf8().size();
            else if (v.typeId() == QMetaType::QByteArray)
                bytes += v.toByteArray().size();
            else
                bytes += 8;
        });
        return bytes;
    }

    // Throws unless the list holds every value of the statement's result as the
    // driver reads it: the same type, null or not, and equal.
    void checkHeld(const ListQuery &query, const QueryDataset &list)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        bool ok = q.prepare(positional(query));
        for (const QVariant &p : query.params)
            q.addBindValue(p);
        if (!ok || !q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        QList<int> fieldOf;
        for (int c = 0; c < q.record().count(); ++c)
            fieldOf << list.fieldIndex(q.record().fieldName(c));
        int row = 0;
        for (; q.next(); ++row) {
            for (int c = 0; c < fieldOf.size(); ++c) {
                const QVariant read = q.value(c);
                const QVariant held = list.rowValue(row, fieldOf.at(c));
                if (read.metaType() != held.metaType() || read.isNull() != held.isNull() || read != held)
                    throw std::runtime_error(QStringLiteral("row %1, %2: the list holds %3, the driver read %4")
                                                 .arg(row)
                                                 .arg(q.record().fieldName(c), held.toString(), read.toString())
                                                 .toStdString());
            }
        }
        if (row != list.rowCount())
            throw std::runtime_error("the list and the bare statement differ in rows");
    }

private:
    QString m_name;
};

// The administration window shown on its overviews tab, and the tab's controls that
// make a list.
class ListTab {
public:
    explicit ListTab(TDm1 &dm) : m_dm(dm), m_reports(dm), m_window(std::make_unique<TFrmParameters>(dm, m_reports))
    {
        auto *tabs = child<QTabWidget>(*m_window, QStringLiteral("PageControl1"));
        m_window->show();
        tabs->setCurrentWidget(child<QWidget>(*m_window, QStringLiteral("TSPrinten")));
        m_grid = child<DbGrid>(*m_window, QStringLiteral("DBGrid5"));
        m_total = child<QLineEdit>(*m_window, QStringLiteral("Edit3"));
        m_gridPaints = std::make_unique<PaintWatch>(m_grid->viewport());
        m_totalPaints = std::make_unique<PaintWatch>(m_total);
        drain();
    }

    // Sets the bounds, the employee, the category, the project box and the project
    // choice for the list, as the administrator would before clicking.
    void prepare(const ListCase &list)
    {
        // The bounds as the calendars leave them: the begin picker closed on the first
        // day, then the end picker on the day after the last. A list without a period
        // leaves the bounds as they are, as the tab does.
        if (!list.in.begin.isEmpty()) {
            auto *tab = child<OverviewsTab>(*m_window, QStringLiteral("TSPrinten"));
            child<QDateEdit>(*m_window, QStringLiteral("DateTimePicker1"))
                ->setDate(QDate::fromString(list.in.begin, Qt::ISODate));
            tab->DateTimePicker1CloseUp();
            child<QDateEdit>(*m_window, QStringLiteral("DateTimePicker2"))->setDate(QDate::fromString(list.in.end, Qt::ISODate));
            tab->DateTimePicker2CloseUp();
        }
        if (list.in.userId && !m_dm.TKopieUsers.locate(QStringLiteral("Id"), list.in.userId))
            throw std::runtime_error("no employee " + std::to_string(list.in.userId));
        if (list.in.categoryId && !m_dm.TKopieCategorie.locate(QStringLiteral("Id"), list.in.categoryId))
            throw std::runtime_error("no category " + std::to_string(list.in.categoryId));
        child<QLineEdit>(*m_window, QStringLiteral("EditZoekOrder"))->setText(list.in.order);
        // The project button's choices in the frame's order make kinds 3, 5, 4, 6, 7.
        static constexpr int choiceOf[] = {0, 0, 0, 1, 3, 2, 4, 5};
        QString button = QStringLiteral("BtnZoekProject");
        if (list.kind == 1)
            button = QStringLiteral("BtnSelekteerDag");
        else if (list.kind == 2)
            button = QStringLiteral("BtnSelekteerUser");
        else
            child<QRadioButton>(*m_window, QStringLiteral("RadioButton%1").arg(choiceOf[list.kind]))->setChecked(true);
        m_button = child<QPushButton>(*m_window, button);
        m_kind = list.kind;
        // Each list is made from an empty grid, as the first of a session is.
        m_dm.QPrinten.close();
        drain();
    }

    // Clicks the button and handles events until the grid and the total box have
    // been painted; returns the milliseconds. Without waiting for events: an update is
    // a posted event, and a sleep would count as the window's.
    double click()
    {
        const int gridBefore = m_gridPaints->count();
        const int totalBefore = m_totalPaints->count();
        const auto start = Stopwatch::now();
        QTest::mouseClick(m_button, Qt::LeftButton);
        const QDeadlineTimer deadline(60000);
        while (m_gridPaints->count() == gridBefore || m_totalPaints->count() == totalBefore) {
            if (deadline.hasExpired())
                throw std::runtime_error("the list was never painted");
            QApplication::processEvents();
        }
        const double ms = msSince(start);
        if (m_window->Lijstsoort() != m_kind || m_total->text().isEmpty())
            throw std::runtime_error("the button made no list of kind " + std::to_string(m_kind));
        return ms;
    }

    int rows() const { return m_dm.QPrinten.rowCount(); }

private:
    TDm1 &m_dm;
    ReportPages m_reports;
    std::unique_ptr<TFrmParameters> m_window;
    DbGrid *m_grid = nullptr;
    QLineEdit *m_total = nullptr;
    QPushButton *m_button = nullptr;
    int m_kind = 0;
    std::unique_ptr<PaintWatch> m_gridPaints;
    std::unique_ptr<PaintWatch> m_totalPaints;
};

// 2. Memory, one child process per measurement -----------------------------------

// Lowers the peak resident set to the present one, so that the next peak is the
// coming work's alone. False where the kernel does not allow it.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

ListCase caseFromArgs(const QStringList &a)
{
    ListCase c;
    c.kind = a.at(6).toInt();
    c.in.begin = a.at(7) == u"-" ? QString() : a.at(7);
    c.in.end = a.at(8) == u"-" ? QString() : a.at(8);
    c.in.userId = a.at(9).toInt();
    c.in.order = a.at(10);
    c.in.categoryId = a.at(11).toInt();
    return c;
}

// Both sides start from the same process: data module, window on the overviews tab,
// the inputs set. Then the peak is lowered to the present size, and the list is made
// by its button (or the bare statement fetched), and the figures printed.
int memoryChild(const QStringList &a)
{
    if (a.size() != 12)
        throw std::invalid_argument(
            "usage: bench_lists --memory list|bare SOCKET USER DATABASE KIND BEGIN END EMPLOYEE ORDER CATEGORY");
    const bool bare = a.at(2) == u"bare";
    ConnectionSettings settings;
    settings.socket = a.at(3);
    settings.user = a.at(4);
    settings.database = a.at(5);
    const ListCase list = caseFromArgs(a);
    const ListQuery query = listQuery(list.kind, list.in);

    TDm1 dm(settings);
    ListTab tab(dm);
    tab.prepare(list);
    BareConnection connection(settings);
    drain();

    const bool reset = resetPeak();
    const long rssBefore = statusKb("VmRSS");
    const long peakBefore = peakRssKb();
    const qint64 heapBefore = heapInUse();
    qint64 rows;
    if (bare) {
        rows = connection.fetch(query);
    } else {
        tab.click();
        drain();
        rows = tab.rows();
    }
    std::printf("rows=%lld peak_reset=%d rss_before_kb=%ld peak_before_kb=%ld peak_after_kb=%ld rss_after_kb=%ld "
                "heap_before=%lld heap_after=%lld\n",
                rows, reset ? 1 : 0, rssBefore, peakBefore, peakRssKb(), statusKb("VmRSS"), heapBefore, heapInUse());
    return 0;
}

struct MemorySamples {
    QList<double> peakGrowthMiB;
    QList<double> heldMiB;
    qint64 rows = 0;
    bool peakReset = true;
};

void memoryOnce(const ConnectionSettings &settings, const ListCase &list, bool bare, MemorySamples &samples, bool record)
{
    static const QRegularExpression line(QStringLiteral(
        "rows=(\\d+) peak_reset=(\\d) rss_before_kb=(\\d+) peak_before_kb=(\\d+) peak_after_kb=(\\d+) rss_after_kb=(\\d+) "
        "heap_before=(\\d+) heap_after=(\\d+)"));
    QProcess process;
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--memory"), bare ? QStringLiteral("bare") : QStringLiteral("list"), settings.socket,
                   settings.user, settings.database, QString::number(list.kind), orDash(list.in.begin), orDash(list.in.end),
                   QString::number(list.in.userId), list.in.order, QString::number(list.in.categoryId)});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("the memory child failed: " + process.readAllStandardError().toStdString());
    const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    if (!m.hasMatch())
        throw std::runtime_error("the memory child printed no figures");
    if (!record)
        return;
    const bool reset = m.captured(2) == u"1";
    // Without the reset the peak before is the process's earlier peak, which the
    // set-up may have left above its present size.
    const double base = reset ? m.captured(3).toDouble() : m.captured(4).toDouble();
    samples.rows = m.captured(1).toLongLong();
    samples.peakReset = samples.peakReset && reset;
    samples.peakGrowthMiB << (m.captured(5).toDouble() - base) / 1024;
    samples.heldMiB << (m.captured(8).toDouble() - m.captured(7).toDouble()) / (1024 * 1024);
}

// 3. The export's bare loop --------------------------------------------------------

// The export's text written the plain way: a text stream over a file, field by field,
// with the same quoting, number and date formats and the total row.
void bareCsv(const QueryDataset &list, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + fileName.toStdString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out.setGenerateByteOrderMark(true);
    out << "Ordernummer;Usernaam;Start;Stop;Tijd;Tijd2;Omschr1;Omschr2;CatID;Artikelnummer\r\n";
    enum Kind { Text, DateTime, Number, Integer };
    const std::array<std::pair<QString, Kind>, 10> columns = {{{QStringLiteral("Ordernummer"), Text},
                                                               {QStringLiteral("Usernaam"), Text},
                                                               {QStringLiteral("Start"), DateTime},
                                                               {QStringLiteral("Stop"), DateTime},
                                                               {QStringLiteral("Tijd"), Number},
                                                               {QStringLiteral("Tijd2"), Number},
                                                               {QStringLiteral("Klantnaam"), Text},
                                                               {QStringLiteral("Chassisnummer"), Text},
                                                               {QStringLiteral("CatID"), Integer},
                                                               {QStringLiteral("Artikelnummer"), Text}}};
    std::array<int, 10> field;
    for (std::size_t c = 0; c < columns.size(); ++c)
        field[c] = list.fieldIndex(columns[c].first);
    const int tijd = list.fieldIndex(QStringLiteral("Tijd"));
    long double seconds = 0.0L;
    for (int row = 0; row < list.rowCount(); ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out << ';';
            const QVariant value = list.rowValue(row, field[c]);
            if (value.isNull())
                continue;
            switch (columns[c].second) {
            case Text: {
                QString text = value.toString();
                if (text.contains(u';') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n'))
                    text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
                out << text;
                break;
            }
            case DateTime:
                out << value.toDateTime().toString(Qt::ISODate).replace(u'T', u' ');
                break;
            case Number:
                out << formatNumber(value.toDouble());
                break;
            case Integer:
                out << value.toLongLong();
                break;
            }
        }
        out << "\r\n";
        seconds += list.rowValue(row, tijd).toDouble();
    }
    out << "Totaal;;;;;" << formatNumber(workedHours(static_cast<double>(seconds))) << ";;;;\r\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !file.flush())
        throw std::runtime_error("writing " + fileName.toStdString() + " failed");
}

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    return file.readAll();
}

// ------------------------------------------------------------------------------

QList<ListCase> listCases(Database &db)
{
    const QList<QVariant> owner =
        db.exec(QStringLiteral("SELECT UserID, CatID FROM Tijdreglijn WHERE Ordernummer = ? LIMIT 1"), {project}).rows.first();
    const int projectUser = owner.at(0).toInt();
    const int projectCategory = owner.at(1).toInt();
    QList<ListCase> cases;
    for (const auto &[period, begin, end] :
         {std::tuple{QStringLiteral("month"), monthBegin, monthEnd}, std::tuple{QStringLiteral("year"), yearBegin, yearEnd}}) {
        cases << ListCase{period, 1, {begin, end}} << ListCase{period, 2, {begin, end, employee}}
              << ListCase{period, 5, {begin, end, 0, project}} << ListCase{period, 6, {begin, end, projectUser, project}};
    }
    cases << ListCase{QStringLiteral("all"), 3, {{}, {}, 0, project}}
          << ListCase{QStringLiteral("all"), 4, {{}, {}, projectUser, project}}
          << ListCase{QStringLiteral("all"), 7, {{}, {}, 0, project, projectCategory}};
    return cases;
}

struct ListFigures {
    ListCase list;
    qint64 rows = 0;
    Summary button, dataset, bare;
};

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const int yearRuns = options.count(QStringLiteral("year-runs"));
    const int memoryRuns = options.count(QStringLiteral("memory-runs"));
    const auto began = Stopwatch::now();
    const BenchServer server(options.folder(), options.keep());
    // bench_lines_2m alone, seeded as bench_foundation seeds it.
    const ConnectionSettings settings =
        createWorkshop(server.server(), QStringLiteral("bench_lines_2m"), timeLinesLarge, articles).settings;
    {
        SeedConnection seed(settings);
        timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(seed); });
    }

    TDm1 dm(settings);
    ListTab tab(dm);
    BareConnection bare(settings);
    // The same statement read into a dataset that no grid shows: how much of the
    // button's time is the reading.
    QueryDataset unshown(dm.mySQLDatabase1, tijdreglijnFields(), {QStringLiteral("select * from Tijdreglijn")});
    const QList<ListCase> cases = listCases(dm.mySQLDatabase1);

    QList<ListFigures> figures;
    for (const ListCase &list : cases) {
        const ListQuery query = listQuery(list.kind, list.in);
        const bool year = list.period == u"year";
        QList<double> button, dataset, plain;
        qint64 rows = -1;
        timed(QStringLiteral("list kind %1, %2").arg(list.kind).arg(list.period), [&] {
            alternate(year ? yearRuns : runs, year ? yearWarmUp : warmUp,
                      {[&](bool record) {
                           tab.prepare(list);
                           const double ms = tab.click();
                           if (record)
                               button << ms;
                           if (rows >= 0 && tab.rows() != rows)
                               throw std::runtime_error("the list and the bare statement differ in rows");
                           drain();
                       },
                       [&](bool record) {
                           unshown.close();
                           const auto start = Stopwatch::now();
                           openList(unshown, query);
                           const double ms = msSince(start);
                           if (record)
                               dataset << ms;
                           unshown.close();
                       },
                       [&](bool record) {
                           const auto start = Stopwatch::now();
                           rows = bare.fetch(query);
                           const double ms = msSince(start);
                           if (record)
                               plain << ms;
                       }});
        });
        bare.checkHeld(query, dm.QPrinten);
        figures << ListFigures{list, rows, summarise(button), summarise(dataset), summarise(plain)};
    }

    // 2. Memory of the year's period list, and its raw size.
    const ListCase yearList = cases.at(4);
    const ListQuery yearQuery = listQuery(yearList.kind, yearList.in);
    const qint64 rawBytes = bare.rawBytes(yearQuery);
    MemorySamples listMemory, bareMemory;
    timed(QStringLiteral("memory of the year's list, fresh processes"), [&] {
        alternate(memoryRuns, 1,
                  {[&](bool record) { memoryOnce(settings, yearList, false, listMemory, record); },
                   [&](bool record) { memoryOnce(settings, yearList, true, bareMemory, record); }});
    });

    // 3. The export of the year's list, against the bare loop.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder");
    const QString exported = folder.filePath(QStringLiteral("lijst.csv"));
    const QString written = folder.filePath(QStringLiteral("bare.csv"));
    tab.prepare(yearList);
    tab.click();
    drain();
    QList<double> exportMs, bareCsvMs;
    qint64 csvBytes = 0;
    timed(QStringLiteral("export of the year's list"), [&] {
        alternate(yearRuns, 1,
                  {[&](bool record) {
                       const auto start = Stopwatch::now();
                       if (const std::optional<QString> failed = exportCsv(dm.QPrinten, exported))
                           throw std::runtime_error(failed->toStdString());
                       if (record)
                           exportMs << msSince(start);
                   },
                   [&](bool record) {
                       const auto start = Stopwatch::now();
                       bareCsv(dm.QPrinten, written);
                       if (record)
                           bareCsvMs << msSince(start);
                   }});
        const QByteArray a = contents(exported);
        if (a != contents(written))
            throw std::runtime_error("the export and the bare loop wrote different text");
        csvBytes = a.size();
    });
    progress(QStringLiteral("whole run: %1 s").arg(msSince(began) / 1000, 0, 'f', 0));

    QStringList out;
    out << QStringLiteral("### 1. Lists: button to the grid and total painted, against the bare statement "
                          "(%1 runs each, %2 for a year's list, alternating)")
               .arg(runs)
               .arg(yearRuns)
        << QString()
        << QStringLiteral("| Period | List kind | Lines | Button to paint ms | Read into a dataset, no grid ms | "
                          "Bare statement ms | Button − bare ms | Button / bare | within %1x |")
               .arg(timeFactor)
        << QStringLiteral("|---|---|---|---|---|---|---|---|---|");
    for (const ListFigures &f : std::as_const(figures)) {
        const double r = f.button.median / f.bare.median;
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
                   .arg(f.list.period, kindName(f.list.kind), number(f.rows), figure(f.button), figure(f.dataset), figure(f.bare),
                        fixed(f.button.median - f.bare.median), ratio(r), met(r <= timeFactor));
    }

    const Summary listPeak = summarise(listMemory.peakGrowthMiB);
    const Summary barePeak = summarise(bareMemory.peakGrowthMiB);
    const Summary listHeld = summarise(listMemory.heldMiB);
    const Summary bareHeld = summarise(bareMemory.heldMiB);
    const double rawMiB = double(rawBytes) / (1024 * 1024);
    out << QString()
        << QStringLiteral("### 2. Memory of the year's period list (%1 lines; %2 fresh processes per side, alternating)")
               .arg(number(listMemory.rows))
               .arg(memoryRuns)
        << QString()
        << QStringLiteral("Raw size: %1 bytes (%2 MiB), the values as the server sends them: texts in UTF-8, numbers "
                          "and date-times 8 bytes, NULL none.%3")
               .arg(number(rawBytes), fixed(rawMiB),
                    listMemory.peakReset && bareMemory.peakReset
                        ? QString()
                        : QStringLiteral(" (peak not resettable: growth over the earlier peak)"))
        << QString() << QStringLiteral("| Side | Peak RSS growth MiB | x raw | Heap held afterwards MiB | x raw |")
        << QStringLiteral("|---|---|---|---|---|")
        << QStringLiteral("| button (list made and shown) | %1 | %2 | %3 | %4 |")
               .arg(figure(listPeak), ratio(listPeak.median / rawMiB), figure(listHeld), ratio(listHeld.median / rawMiB))
        << QStringLiteral("| bare statement (fetched, nothing kept) | %1 | %2 | %3 | %4 |")
               .arg(figure(barePeak), ratio(barePeak.median / rawMiB), figure(bareHeld), ratio(bareHeld.median / rawMiB));

    const Summary exportSummary = summarise(exportMs);
    const Summary bareCsvSummary = summarise(bareCsvMs);
    const double exportRatio = exportSummary.median / bareCsvSummary.median;
    out << QString()
        << QStringLiteral("### 3. CSV export of the year's period list (%1 bytes; %2 runs each, alternating)")
               .arg(number(csvBytes))
               .arg(yearRuns)
        << QString() << QStringLiteral("| exportCsv ms | bare QTextStream loop ms | export / bare |")
        << QStringLiteral("|---|---|---|")
        << QStringLiteral("| %1 | %2 | %3 |").arg(figure(exportSummary), figure(bareCsvSummary), ratio(exportRatio));

    const auto worst = [&](const QString &period) {
        double w = 0;
        for (const ListFigures &f : std::as_const(figures)) {
            if (f.list.period == period)
                w = qMax(w, f.button.median / f.bare.median);
        }
        return w;
    };
    const double peakRatio = listPeak.median / rawMiB;
    out << QString() << QStringLiteral("| Goal | Figure (medians) | |") << QStringLiteral("|---|---|---|")
        << QStringLiteral("| a month's period list (%1 lines) within %2x of bare | %3 | %4 |")
               .arg(number(figures.at(0).rows))
               .arg(timeFactor)
               .arg(ratio(figures.at(0).button.median / figures.at(0).bare.median),
                    met(figures.at(0).button.median / figures.at(0).bare.median <= timeFactor))
        << QStringLiteral("| a year's period list (%1 lines) within %2x of bare | %3 | %4 |")
               .arg(number(figures.at(4).rows))
               .arg(timeFactor)
               .arg(ratio(figures.at(4).button.median / figures.at(4).bare.median),
                    met(figures.at(4).button.median / figures.at(4).bare.median <= timeFactor))
        << QStringLiteral("| every list kind of a month / a year / without period within %1x (the worst; most of "
                          "them hold 5 to 1,460 lines) | %2 / %3 / %4 | %5 |")
               .arg(timeFactor)
               .arg(ratio(worst(QStringLiteral("month"))), ratio(worst(QStringLiteral("year"))),
                    ratio(worst(QStringLiteral("all"))),
                    met(worst(QStringLiteral("month")) <= timeFactor && worst(QStringLiteral("year")) <= timeFactor
                        && worst(QStringLiteral("all")) <= timeFactor))
        << QStringLiteral("| peak memory of the year's list within %1x of raw | %2 MiB / %3 MiB = %4 | %5 |")
               .arg(memoryFactor)
               .arg(fixed(listPeak.median), fixed(rawMiB), ratio(peakRatio), met(peakRatio <= memoryFactor))
        << QStringLiteral("| CSV export of the year's list within %1x of the bare loop | %2 | %3 |")
               .arg(exportFactor)
               .arg(ratio(exportRatio), met(exportRatio <= exportFactor));
    std::printf("%s\n", qPrintable(out.join(u'\n')));
}

} // namespace

int main(int argc, char *argv[])
{
    return windowBenchMain(argc, argv, [](const QStringList &args) {
        if (args.size() > 1 && args.at(1) == u"--memory")
            return memoryChild(args);
        run(BenchOptions(args, QStringLiteral("bench_lists"), QStringLiteral("listsserver"),
                         {{QStringLiteral("runs"), 20}, {QStringLiteral("year-runs"), 7}, {QStringLiteral("memory-runs"), 5}}));
        return 0;
    });
}
