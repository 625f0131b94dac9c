// The corrections of time lines in the office: the list "Correcties" of a year holding
// 10,000 corrections, read, against its bare statement read value by value (goal:
// within 1.5 times); every correction put into words, as the report and the export do
// it; the report laid out and the CSV written; and the overviews list of
// that year with the mark of corrected lines against the same list as it was made
// before the mark. A year of time lines (200 employees, four stints a day: 292,000
// lines, 2019) is seeded in bulk, and the history rows straight into their table: nine in
// ten changes of Stop and Tijd, one in ten deletes with every old value, a third of them
// without an administrator's name. Runs on a private server of its own.
//
// usage: bench_corrections [--folder DIR] [--runs N] [--list-runs N]
#include "BenchSupport.h"

#include "admin/Overviews.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "db/QueryDataset.h"
#include "reports/Corrections.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavisko;
using namespace tavisko::bench;

namespace {
constexpr int yearLines = 292000;
constexpr int corrections = 10000;
constexpr double goalRatio = 1.5;
const QString yearBegin = QStringLiteral("2019-01-01");
const QString yearEnd = QStringLiteral("2020-01-01");

void seedCorrections(SeedConnection &seed)
{
    // A line every 29 ids: 10,069 over the year, the first 10,000 taken; each changed
    // the day after it ended.
    seed.exec(QStringLiteral(
                  "INSERT INTO Tijdreglijnhistoriek (LijnId, Soort, Oud, Nieuw, Tijdstip, Beheerder, Account, Reden) "
                  "SELECT id, IF(id % 290 = 0, 'verwijderd', 'gewijzigd'), "
                  "IF(id % 290 = 0, JSON_OBJECT('id', id, 'Ordernummer', Ordernummer, 'CatID', CatID, 'UserID', UserID, "
                  "'Usernaam', Usernaam, 'Klantnaam', Klantnaam, 'Chassisnummer', Chassisnummer, 'Start', Start, 'Stop', Stop, "
                  "'Artikelnummer', Artikelnummer, 'Tijd', Tijd, 'Tijd2', Tijd2), JSON_OBJECT('Stop', Stop, 'Tijd', Tijd)), "
                  "IF(id % 290 = 0, NULL, JSON_OBJECT('Stop', Stop - INTERVAL 30 MINUTE, 'Tijd', Tijd - 1800)), "
                  "Stop + INTERVAL 1 DAY, IF(id % 3 = 0, NULL, 'Anna'), 'kantoor@localhost', "
                  "IF(id % 2 = 0, 'vergeten te stoppen', NULL) "
                  "FROM Tijdreglijn WHERE id % 29 = 0 ORDER BY id LIMIT %1")
                  .arg(corrections));
}

// The list's statement as it was before the mark: the same lines without it.
ListQuery unmarked(ListQuery query)
{
    query.sql = QStringList{QStringLiteral("Select * from Tijdreglijn")} + query.sql.mid(3);
    return query;
}

void run(const BenchOptions &options)
{
    const int runs = options.count(QStringLiteral("runs"));
    const int listRuns = options.count(QStringLiteral("list-runs"));
    const BenchServer server(options.folder(), options.keep());
    const ConnectionSettings settings = createDatabase(server.server().connection(), QStringLiteral("bench_corrections"));
    timed(QStringLiteral("seeding a year of time lines and 10,000 corrections"), [&] {
        SeedConnection seed(settings);
        seedWorkshop(seed, employees, 1024, projects);
        replaceTimeLines(seed, yearLines, employees, projects);
        seedCorrections(seed);
        seed.exec(QStringLiteral("ANALYZE TABLE Tijdreglijn, Tijdreglijnhistoriek"));
        settle(seed);
    });

    TDm1 dm(settings);
    Database &db = dm.mySQLDatabase1;

    // The list "Correcties" of the year against its bare statement.
    QList<double> listed, bare, laidOut;
    qsizetype count = 0, bareRows = 0;
    int pages = 0;
    alternate(runs, 2,
              {[&](bool record) {
                   const auto start = Stopwatch::now();
                   const QList<Correction> list = readCorrections(db, yearBegin, yearEnd);
                   if (record)
                       listed << msSince(start);
                   count = list.size();
               },
               [&](bool record) {
                   const auto start = Stopwatch::now();
                   qsizetype rows = 0;
                   int columns = 0;
                   db.select(
                       correctionsStatement(), {yearBegin, yearEnd},
                       [&](const QSqlRecord &fields, int) { columns = fields.count(); },
                       [&](const QSqlQuery &row) {
                           for (int c = 0; c < columns; ++c)
                               row.value(c);
                           ++rows;
                       });
                   if (record)
                       bare << msSince(start);
                   bareRows = rows;
               }});
    if (count != corrections || bareRows != corrections)
        throw std::runtime_error("the year does not hold the corrections seeded");
    const QList<Correction> year = readCorrections(db, yearBegin, yearEnd);
    const CorrectionsReport report(year, QDate(2019, 1, 1), QDate(2019, 12, 31));
    const QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("correcties.csv"));
    QList<double> worded, exported;
    alternate(5, 1,
              {[&](bool record) {
                   const auto start = Stopwatch::now();
                   qsizetype characters = 0;
                   for (const Correction &c : year)
                       characters += c.changeText().size();
                   if (record)
                       worded << msSince(start);
                   if (characters == 0)
                       throw std::runtime_error("no words");
               },
               [&](bool record) {
                   const auto start = Stopwatch::now();
                   pages = int(report.layout().pages.size());
                   if (record)
                       laidOut << msSince(start);
               },
               [&](bool record) {
                   const auto start = Stopwatch::now();
                   if (const std::optional<QString> failed = exportCorrectionsCsv(year, csv))
                       throw std::runtime_error(failed->toStdString());
                   if (record)
                       exported << msSince(start);
               }});

    // The year's overviews list with its mark against the list without it, each read
    // into a dataset as the tab reads it.
    QueryDataset withMark(db, dm.QPrinten.fields(), {}), without(db, dm.QPrinten.fields(), {});
    const ListQuery marked = listQuery(1, {yearBegin, yearEnd});
    QList<double> markedMs, unmarkedMs;
    int markedRows = 0, correctedRows = 0;
    alternate(listRuns, 2,
              {[&](bool record) {
                   const auto start = Stopwatch::now();
                   openList(withMark, marked);
                   if (record)
                       markedMs << msSince(start);
               },
               [&](bool record) {
                   const auto start = Stopwatch::now();
                   openList(without, unmarked(marked));
                   if (record)
                       unmarkedMs << msSince(start);
               }});
    markedRows = withMark.rowCount();
    const int mark = withMark.fieldIndex(ListField::Correctie);
    for (int row = 0; row < markedRows; ++row)
        correctedRows += withMark.rowValue(row, mark).isNull() ? 0 : 1;
    if (markedRows != without.rowCount())
        throw std::runtime_error("the marked list and the unmarked one differ in rows");

    const Summary a = summarise(listed);
    const Summary b = summarise(bare);
    const Summary c = summarise(laidOut);
    const Summary d = summarise(markedMs);
    const Summary e = summarise(unmarkedMs);
    std::printf("Correcties of %s to %s: %lld corrections\n", qPrintable(yearBegin), qPrintable(yearEnd),
                static_cast<long long>(count));
    std::printf("  list read:                      %s ms (%d runs)\n", qPrintable(figure(a)), a.runs);
    std::printf("  bare statement, every value:    %s ms\n", qPrintable(figure(b)));
    std::printf("  ratio %s, goal within %.1fx: %s\n", qPrintable(ratio(a.median / b.median)), goalRatio,
                qPrintable(met(a.median <= goalRatio * b.median)));
    std::printf("  every correction into words:    %s ms\n", qPrintable(figure(summarise(worded))));
    std::printf("  report laid out:                %s ms, %d pages\n", qPrintable(figure(c)), pages);
    std::printf("  CSV written:                    %s ms\n", qPrintable(figure(summarise(exported))));
    std::printf("Overviews list kind 1 of the year: %d lines, %d marked\n", markedRows, correctedRows);
    std::printf("  with the mark:                  %s ms (%d runs)\n", qPrintable(figure(d)), d.runs);
    std::printf("  without (as before):            %s ms\n", qPrintable(figure(e)));
    std::printf("  ratio %s\n", qPrintable(ratio(d.median / e.median)));
    if (a.median > goalRatio * b.median)
        throw std::runtime_error("the list Correcties missed its goal");
}
}

int main(int argc, char *argv[])
{
    // The report's layout measures its texts in fonts: a GUI application, no window.
    QApplication app(argc, argv);
    return reportFailures([&] {
        run(BenchOptions(QCoreApplication::arguments(), QStringLiteral("bench_corrections"), QStringLiteral("correctionsserver"),
                         {{QStringLiteral("runs"), 20}, {QStringLiteral("list-runs"), 7}}, BenchOptions::Keep::NotOffered));
        return 0;
    });
}
