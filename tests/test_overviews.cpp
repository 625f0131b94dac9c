// The overviews tab's work without its window: which time lines each list kind holds,
// the guards, the period the pickers set, the report titles, the total of the hours,
// the recomputation of one line and the CSV export, against a real server.
#include "admin/Overviews.h"
#include "data/Dm.h"
#include "data/Record.h"
#include "support/Csv.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace tavisko;

namespace {
// The two calendar days the picker and title tests use: the second is two days after the first, so
// a period from one to the other covers two whole days.
const QDate march1(2026, 3, 1);
const QDate march3(2026, 3, 3);

// A fixture over the test database base class. Each test starts with users 1 and 2 and categories
// 1 and 2 seeded, and a freshly built data module whose QPrinten dataset is the list that the
// title, total, export and guard functions read.
class OverviewTest : public DbTest {
protected:
    // The list exported as a CSV file: the file's bytes.
    QByteArray exportedCsv()
    {
        // The temporary folder, and the file in it, are removed when this helper returns, so the
        // bytes are read and returned before that.
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("lijst.csv"));
        // A nullopt result means the export succeeded. A text would be the message the user sees.
        EXPECT_EQ(exportCsv(dm->QPrinten, fileName), std::nullopt);
        QFile file(fileName);
        // This is EXPECT rather than ASSERT because the helper returns a value. A failed open
        // yields empty bytes, which the caller's checks then fail on.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void SetUp() override
    {
        // These are the only user and category ids that the tests' time lines refer to.
        db.sql().exec(QStringLiteral("INSERT INTO Users (Id, Naam) VALUES (1, 'Jan'), (2, 'Piet')"));
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage'), (2, 'Onderhoud')"));
        dm = std::make_unique<TDm1>(db.settings());
    }

    // Inserts one time line and returns its generated id. The user name is derived from the id,
    // with 1 giving the first seeded user and any other id the second. Tijd2 always starts at 0,
    // Tijd defaults to 0 and Stop to NULL, so a test sets only what it checks.
    int addLine(const QString &order, int catId, int userId, const QVariant &start, const QVariant &stop = QVariant(),
                const QVariant &tijd = 0.0)
    {
        return db.sql()
            .exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam, Start, Stop, Tijd, Tijd2) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                  {order, catId, userId, userId == 1 ? QStringLiteral("Jan") : QStringLiteral("Piet"), start, stop, tijd})
            .lastInsertId.toInt();
    }

    // Builds the statement for a list kind and opens it into QPrinten, replacing whatever list was
    // open before.
    void list(int kind, const ListInputs &in) { openList(dm->QPrinten, listQuery(kind, in)); }

    // Returns the id of every row in dataset order, so for ordered kinds the result shows the
    // statement's Order by.
    QList<int> listedIds()
    {
        QList<int> ids;
        // The column index is looked up once, not once per row.
        const int id = dm->QPrinten.fieldIndex(QStringLiteral("id"));
        for (int row = 0; row < dm->QPrinten.rowCount(); ++row)
            ids << dm->QPrinten.rowValue(row, id).toInt();
        return ids;
    }

    // Recreated in every SetUp, so no test sees another's open list or current row.
    std::unique_ptr<TDm1> dm;
};

}

TEST(ListKinds, StatementsCompareTheBeginBoundInclusivelyAndBindTextsAndIds)
{
    // Fields in order: begin text, end text, user id 7, order "P1" and category id 3. This is the
    // same order the designated initialisers use below.
    const ListInputs in{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"), 7, QStringLiteral("P1"), 3};
    const QString b = in.begin, e = in.end, o = in.order;
    const struct {
        int kind;
        QStringList sql;
        QVariantList params;
    } cases[] = {
        {1, {"Where start >=:Par1", "and start <:Par2", "Order by UserId,start"}, {b, e}},
        {2, {"Where UserId =:Par1", "and start >=:Par2", "and start <:Par3", "Order by start"}, {7, b, e}},
        {3, {"Where Ordernummer =:par1"}, {o}},
        {4, {"Where Ordernummer =:par1", "and UserId =:Par2"}, {o, 7}},
        {5, {"Where Ordernummer =:par1", "and start >=:Par2", "and start <:Par3"}, {o, b, e}},
        {6, {"Where Ordernummer =:par1", "and UserId =:Par2", "and start >=:par3", "and start <:par4"}, {o, 7, b, e}},
        {7, {"Where Ordernummer =:par1", "and CatId =:Par2"}, {o, 3}},
    };
    // Every list selects the line's columns and the mark of a corrected line; the
    // period lists with a capital "Select", the project lists without.
    const QString mark = QStringLiteral(
        "case when exists (select 1 from Tijdreglijnhistoriek h where h.LijnId = Tijdreglijn.id and h.Soort = 'gewijzigd') "
        "then 'gecorrigeerd' end as Correctie");
    // Each statement must be the select head, the correction mark and the table, followed by
    // exactly the kind's own conditions in this order.
    for (const auto &c : cases) {
        const ListQuery query = listQuery(c.kind, in);
        // Kinds 1 and 2 are the period lists, whose head is written with a capital; the other
        // kinds use lower case.
        const QString select = c.kind <= 2 ? QStringLiteral("Select *,") : QStringLiteral("select *,");
        EXPECT_EQ(query.sql, QStringList({select, mark, QStringLiteral("from Tijdreglijn")}) + c.sql) << "kind " << c.kind;
        // ASSERT here, so that a count mismatch stops before indexing past the shorter list.
        ASSERT_EQ(query.params.size(), c.params.size()) << "kind " << c.kind;
        for (int i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(query.params.at(i), c.params.at(i)) << "kind " << c.kind << " parameter " << i;
            // The type is compared as well as the value, because QVariant equality can convert
            // between types and would let a user id bound as text pass.
            EXPECT_EQ(query.params.at(i).typeId(), c.params.at(i).typeId()) << "kind " << c.kind << " parameter " << i;
        }
    }
    // Kind 0 has no statement and is rejected with an exception, not an empty query.
    EXPECT_THROW(listQuery(0, in), std::invalid_argument);
    // An untouched project box is bound as the empty text it shows, which the driver
    // would otherwise send as NULL.
    EXPECT_FALSE(listQuery(3, ListInputs{}).params.first().toString().isNull());
}

// With an empty begin, kinds 1, 2 and 5 get one message and kind 6 another. Kinds 0, 3, 4 and 7
// pass unguarded, as they have no period. Any non-empty begin lets every kind through.
TEST(ListKinds, PeriodListsNeedABeginBound)
{
    const QString atLeastBegin = QStringLiteral("Selekteer minstens een begintijd ....");
    const QString periodFirst = QStringLiteral("Selekteer eerst een periode ....");
    const std::optional<QString> expected[] = {std::nullopt, atLeastBegin, atLeastBegin, std::nullopt,
                                               std::nullopt, atLeastBegin, periodFirst,  std::nullopt};
    // The index into expected is the kind itself, from 0 to 7.
    for (int kind = 0; kind <= 7; ++kind) {
        EXPECT_EQ(listGuard(kind, QString()), expected[kind]) << "kind " << kind;
        EXPECT_EQ(listGuard(kind, QStringLiteral("2026-03-01")), std::nullopt) << "kind " << kind;
    }
}

TEST(PeriodPickers, BoundsChangeOnlyAsTheCalendarsClose)
{
    // The fields are begin text, end text and the end picker's date. Both texts start empty.
    PeriodBounds beginAlone{QString(), QString(), march3};
    // Closing the begin calendar sets begin and forces end to the following day, for example the
    // first day gives an end one day later. It also moves the end picker onto the begin date.
    beginAlone.beginClosed(march1);
    EXPECT_EQ(beginAlone.begin, QStringLiteral("2026-03-01"));
    EXPECT_EQ(beginAlone.end, QStringLiteral("2026-03-02"));
    EXPECT_EQ(beginAlone.endPicker, march1);

    PeriodBounds beginThenEnd = beginAlone;
    // Closing the end calendar afterwards only replaces end and the end picker, and begin is left
    // as chosen.
    beginThenEnd.endClosed(march3);
    EXPECT_EQ(beginThenEnd.begin, QStringLiteral("2026-03-01"));
    EXPECT_EQ(beginThenEnd.end, QStringLiteral("2026-03-03"));
    EXPECT_EQ(beginThenEnd.endPicker, march3);

    PeriodBounds endFirst{QString(), QString(), march1};
    // Closing the end first leaves begin empty, so the period guard would still refuse a period
    // list.
    endFirst.endClosed(QDate(2026, 12, 31));
    EXPECT_EQ(endFirst.begin, QString());
    EXPECT_EQ(endFirst.end, QStringLiteral("2026-12-31"));
    // A later begin overwrites the end chosen earlier with the day after begin and pulls the end
    // picker back to begin.
    endFirst.beginClosed(march1);
    EXPECT_EQ(endFirst.begin, QStringLiteral("2026-03-01"));
    EXPECT_EQ(endFirst.end, QStringLiteral("2026-03-02"));
    EXPECT_EQ(endFirst.endPicker, march1);
}

TEST_F(OverviewTest, EachKindListsItsLinesFromMidnightOfTheBeginUpToMidnightOfTheEnd)
{
    // The lines probe the bounds: begin midnight is included, while end midnight and one second
    // before begin are excluded.
    const int piet0000 = addLine(QStringLiteral("P1"), 1, 2, QStringLiteral("2026-03-01 00:00:00"));
    const int jan1000 = addLine(QStringLiteral("P1"), 2, 1, QStringLiteral("2026-03-01 10:00:00"));
    const int jan0800 = addLine(QStringLiteral("P2"), 1, 1, QStringLiteral("2026-03-01 08:00:00"));
    const int pietNoProject = addLine(QStringLiteral(""), 1, 2, QStringLiteral("2026-03-01 12:00:00"));
    const int jan2nd0000 = addLine(QStringLiteral("P1"), 1, 1, QStringLiteral("2026-03-02 00:00:00"));
    const int piet2nd2359 = addLine(QStringLiteral("P1"), 1, 2, QStringLiteral("2026-03-02 23:59:59"));
    const int jan3rd0000 = addLine(QStringLiteral("P1"), 2, 1, QStringLiteral("2026-03-03 00:00:00"));
    // This is the only line before the period, and it is never expected in any case.
    addLine(QStringLiteral("P2"), 1, 2, QStringLiteral("2026-02-28 23:59:59"));

    const QString mar1 = QStringLiteral("2026-03-01"), mar2 = QStringLiteral("2026-03-02"), mar3 = QStringLiteral("2026-03-03");
    const struct {
        const char *what;
        int kind;
        ListInputs in;
        QList<int> ids; // in list order where the kind orders its rows
    } cases[] = {
        {"one day, by employee then start", 1, {.begin = mar1, .end = mar2}, {jan0800, jan1000, piet0000, pietNoProject}},
        {"two days", 1, {.begin = mar1, .end = mar3}, {jan0800, jan1000, jan2nd0000, piet0000, pietNoProject, piet2nd2359}},
        {"one employee, by start", 2, {.begin = mar1, .end = mar3, .userId = 1}, {jan0800, jan1000, jan2nd0000}},
        {"the other employee", 2, {.begin = mar1, .end = mar3, .userId = 2}, {piet0000, pietNoProject, piet2nd2359}},
        {"a project", 3, {.order = QStringLiteral("P1")}, {piet0000, jan1000, jan2nd0000, piet2nd2359, jan3rd0000}},
        {"no project", 3, {}, {pietNoProject}},
        {"a project and employee", 4, {.userId = 2, .order = QStringLiteral("P1")}, {piet0000, piet2nd2359}},
        {"a project in one day", 5, {.begin = mar1, .end = mar2, .order = QStringLiteral("P1")}, {piet0000, jan1000}},
        {"a project, employee and period",
         6,
         {.begin = mar1, .end = mar3, .userId = 1, .order = QStringLiteral("P1")},
         {jan1000, jan2nd0000}},
        {"a project and category", 7, {.order = QStringLiteral("P1"), .categoryId = 2}, {jan1000, jan3rd0000}},
    };
    for (const auto &c : cases) {
        list(c.kind, c.in);
        QList<int> ids = listedIds();
        QList<int> expected = c.ids;
        if (c.kind >= 3) { // project lists come in the server's order
            // For the unordered kinds both sides are sorted, so only which ids are listed is
            // compared.
            std::sort(ids.begin(), ids.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(ids, expected) << c.what;
    }
}

TEST_F(OverviewTest, TitlesNameThePickersDatesAndTheMarkedRow)
{
    addLine(QStringLiteral("P1"), 2, 1, QStringLiteral("2026-03-01 10:00:00"));
    const int piet = addLine(QStringLiteral("P1"), 1, 2, QStringLiteral("2026-03-02 10:00:00"));
    list(3, {.order = QStringLiteral("P1")});
    dm->QPrinten.setCurrentRow(listedIds().indexOf(piet)); // the row the grid marks
    // The title fields come from QPrinten's current row, here the second user's line in category
    // 1.
    const TitleRow row = titleRow(dm->QPrinten);
    EXPECT_EQ(row.ordernummer, QStringLiteral("P1"));
    EXPECT_EQ(row.usernaam, QStringLiteral("Piet"));
    EXPECT_EQ(row.catId, 1);

    // The period title writes the day without a leading zero and the month with two digits. Kinds
    // 3 and 4 ignore the dates.
    const QString period = QStringLiteral(" OVERZICHT VAN 1/03/2026 TOT 3/03/2026 ");
    const struct {
        int kind;
        QString title;
        QString title2;
    } cases[] = {
        {1, period, " Voor alle werknemers "},
        {2, period, " Voor werknemer Piet "},
        {3, " OVERZICHT ", " Voor Ordernummer P1 "},
        {4, " Overzicht voor werknemer Piet ", " Voor Ordernummr P1 "},
        {5, period, " Voor Ordernummer P1 "},
        {6, period, " Voor Ordernummer P1 voor werknemer  Piet "},
        {7, period, " Voor werktype 1 "},
    };
    for (const auto &c : cases) {
        const std::optional<ReportTitles> titles = reportTitles(c.kind, march1, march3, row);
        ASSERT_TRUE(titles) << "kind " << c.kind;
        EXPECT_EQ(titles->title, c.title) << "kind " << c.kind;
        EXPECT_EQ(titles->title2, c.title2) << "kind " << c.kind;
    }
    // Kinds outside 1 to 7 have no titles.
    EXPECT_EQ(reportTitles(0, march1, march3, row), std::nullopt);
    EXPECT_EQ(reportTitles(8, march1, march3, row), std::nullopt);

    // No line has order P9, so this list is empty and has no current row.
    list(7, {.order = QStringLiteral("P9"), .categoryId = 1});
    // With no row, the title fields come back as empty texts and category 0.
    const TitleRow none = titleRow(dm->QPrinten);
    // The fixed spaces around the empty fields remain, which gives the doubled and tripled spaces.
    EXPECT_EQ(reportTitles(6, march1, march1, none)->title2, QStringLiteral(" Voor Ordernummer  voor werknemer   "));
    EXPECT_EQ(reportTitles(7, march1, march1, none)->title2, QStringLiteral(" Voor werktype 0 "));
}

TEST_F(OverviewTest, TotalAddsTheSecondsAndRoundsOnceToEvenHundredths)
{
    // Total seconds are turned into hours and rounded once. For example, 1800 + 1800 + 900 = 4500
    // s is 1.25 h, written with a decimal comma as "1,25". Trailing zeros are dropped, so 28800 s
    // gives "8".
    const struct {
        QVariantList tijd;
        QString total;
    } cases[] = {
        {{1800.0, 1800.0, 900.0}, QStringLiteral("1,25")},
        {{30.0, 30.0, 30.0}, QStringLiteral("0,02")}, // 2.5 hundredths: the even 2, while Tijd2 adds up to 0.03
        {{28800.0, QVariant()}, QStringLiteral("8")}, // an empty Tijd counts as 0
        {{}, QStringLiteral("0")},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty table, so lines from earlier cases do not add into its
        // total.
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        for (const QVariant &tijd : c.tijd)
            addLine(QStringLiteral("T"), 1, 1, QStringLiteral("2026-03-01 08:00:00"), QVariant(), tijd);
        // The total is read from the opened list, not from the table.
        list(3, {.order = QStringLiteral("T")});
        EXPECT_EQ(listTotal(dm->QPrinten), c.total) << c.total.toStdString();
    }
}

TEST_F(OverviewTest, RecomputingTheTotalNeedsLinesAndRereadsThem)
{
    const QString nothing = QStringLiteral("Geen lijnen om te berekenen. ");
    EXPECT_EQ(recomputeGuard(dm->QPrinten), nothing); // no list made yet
    list(3, {.order = QStringLiteral("T")});
    // An open list without rows gets the same message as no list at all.
    EXPECT_EQ(recomputeGuard(dm->QPrinten), nothing);

    const int line = addLine(QStringLiteral("T"), 1, 1, QStringLiteral("2026-03-01 08:00:00"), QVariant(), 1800.0);
    list(3, {.order = QStringLiteral("T")});
    EXPECT_EQ(recomputeGuard(dm->QPrinten), std::nullopt);

    // A list is read once; only the reread shows a correction made since.
    db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Tijd = 3600 WHERE id = ?"), {line});
    // The list still holds the 1800 seconds it read when opened: 1800 / 3600 = 0.5 h.
    EXPECT_EQ(listTotal(dm->QPrinten), QStringLiteral("0,5"));
    reopenList(dm->QPrinten);
    // After the reread, 3600 s gives 1 h.
    EXPECT_EQ(listTotal(dm->QPrinten), QStringLiteral("1"));
    // Rereading puts the cursor back on the first row.
    EXPECT_EQ(dm->QPrinten.currentRow(), 0);
}

TEST_F(OverviewTest, BerekenTijdRecomputesTheMarkedLineOnly)
{
    // Each case starts at 08:00. Tijd becomes the seconds up to stop and Tijd2 the hours rounded
    // half to even. For example, 54 s / 3600 = 0.015 h becomes 0.02, and 16:30 gives 30600 s = 8.5
    // h.
    const struct {
        QTime stop;
        double tijd;
        double tijd2;
    } cases[] = {
        {QTime(8, 0, 18), 18, 0.0},  // half a hundredth rounds to the even 0
        {QTime(8, 0, 54), 54, 0.02}, // one and a half to 2
        {QTime(16, 30), 30600, 8.5},
    };
    // A line of the other user and another project, whose Tijd of 7 must survive every recompute.
    const int other =
        addLine(QStringLiteral("P0"), 1, 2, QStringLiteral("2026-03-01 07:00:00"), QStringLiteral("2026-03-01 08:00:00"), 7.0);
    // The administrator name set on the connection is what the history row records as Beheerder.
    setAdministrator(dm->mySQLDatabase1, QStringLiteral("Marie"));
    for (const auto &c : cases) {
        // Earlier cases' lines stay in P1, so the new line is found by id rather than by row
        // position.
        const int line = addLine(QStringLiteral("P1"), 1, 1, QDateTime(march1, QTime(8, 0)), QDateTime(march1, c.stop), 7.0);
        list(3, {.order = QStringLiteral("P1")});
        dm->QPrinten.setCurrentRow(listedIds().indexOf(line));

        // The write goes through the TKopieTijdreglijn dataset, with the id taken from QPrinten's
        // marked row. A nullopt result means it was written.
        EXPECT_EQ(recomputeLineTime(dm->TKopieTijdreglijn, selectedLineId(dm->QPrinten)), std::nullopt);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Tijd FROM Tijdreglijn WHERE id = ?"), {line}).toDouble(), c.tijd);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Tijd2 FROM Tijdreglijn WHERE id = ?"), {line}).toDouble(), c.tijd2);
        EXPECT_EQ(dm->QPrinten.asFloat(QStringLiteral("Tijd")), 7.0); // the list is not reread
        // The line's history keeps what "Bereken tijd" changed, and who did it.
        EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT_WS(' ', JSON_VALUE(Oud, '$.Tijd'), JSON_VALUE(Nieuw, '$.Tijd'), "
                                        "Beheerder) FROM Tijdreglijnhistoriek WHERE LijnId = ?"),
                         {line})
                      .toString(),
                  QStringLiteral("7 %1 Marie").arg(c.tijd));
    }
    // Only the marked line was written; the other user's line kept its Tijd.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tijd FROM Tijdreglijn WHERE id = ?"), {other}).toDouble(), 7.0);
}

TEST_F(OverviewTest, BerekenTijdWritesNothingWithoutALineWithStartAndStop)
{
    const int noStop = addLine(QStringLiteral("P1"), 1, 1, QStringLiteral("2026-03-01 08:00:00"), QVariant(), 7.0);
    const int noStart = addLine(QStringLiteral("P1"), 1, 1, QVariant(), QStringLiteral("2026-03-01 09:00:00"), 7.0);
    const int deleted =
        addLine(QStringLiteral("P1"), 1, 1, QStringLiteral("2026-03-01 08:00:00"), QStringLiteral("2026-03-01 09:00:00"), 7.0);
    // Missing start and missing stop share one message.
    const QString noStartOrStop = QStringLiteral("Deze lijn heeft geen start of stop: de tijd kan niet berekend worden.");
    const struct {
        std::optional<int> line;
        QString reason;
    } cases[] = {
        {std::nullopt, QStringLiteral("Selekteer eerst een lijn in de lijst.")},
        {noStop, noStartOrStop},
        {noStart, noStartOrStop},
        {deleted, QStringLiteral("Deze lijn bestaat niet meer.")},
    };
    // The line is removed before the calls, so its id names no row when it is recomputed.
    db.deleteTimeLines(QStringLiteral("id = ?"), {deleted});
    for (const auto &c : cases)
        EXPECT_EQ(recomputeLineTime(dm->TKopieTijdreglijn, c.line), c.reason);
    // One query checks every line at once: none has a Tijd other than 7 or a Tijd2 other than 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE Tijd <> 7 OR Tijd2 <> 0")).toInt(), 0);
    EXPECT_EQ(selectedLineId(dm->QPrinten), std::nullopt); // no list: no line marked
}

TEST_F(OverviewTest, CsvHoldsTheListAndItsTotalForASpreadsheet)
{
    // The first row's text fields hold quotes, semicolons, a CR LF pair and a leading comma, while
    // the second row leaves the category, stop, article and both times NULL.
    db.sql().exec(QStringLiteral(
        "INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer, Start, Stop, Artikelnummer, Tijd, Tijd2) VALUES "
        "('P1', 2, 1, 'Jan', 'Garage \"De Smet\"; Gent', 'WDB\\r\\n123', '2026-03-01 08:00:00', '2026-03-01 08:30:05', ',\"1;X7;Bolt\"', 1805, 0.5), "
        "('P1', NULL, 2, 'Piet', 'Taxi Élise', '', '2026-03-02 00:00:00', NULL, NULL, NULL, NULL)"));
    list(3, {.order = QStringLiteral("P1")});
    const QByteArray bytes = exportedCsv();
    // The file begins with the three UTF-8 byte order mark bytes, which are cut off before
    // parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // Klantnaam is exported under the header Omschr1 and Chassisnummer under Omschr2. NULLs become
    // empty fields and Tijd2 uses a decimal comma. The total row sums the seconds, 1805 s / 3600 ≈
    // 0.501 h, which is written as "0,5", and the NULL Tijd counts as 0.
    const QList<QStringList> expected = {
        {"Ordernummer", "Usernaam", "Start", "Stop", "Tijd", "Tijd2", "Omschr1", "Omschr2", "CatID", "Artikelnummer",
         "Correctie"},
        {"P1", "Jan", "2026-03-01 08:00:00", "2026-03-01 08:30:05", "1805", "0,5", "Garage \"De Smet\"; Gent", "WDB\r\n123", "2",
         ",\"1;X7;Bolt\"", ""},
        {"P1", "Piet", "2026-03-02 00:00:00", "", "", "", "Taxi Élise", "", "", "", ""},
        {"Totaal", "", "", "", "", "0,5", "", "", "", "", ""},
    };
    EXPECT_EQ(rows, expected);
    // Quotes only where a field needs them.
    EXPECT_TRUE(bytes.contains(";\"Garage \"\"De Smet\"\"; Gent\";")) << bytes.toStdString();
    // Rows end in CR LF, and a field with nothing special, such as the order, is written unquoted.
    EXPECT_TRUE(bytes.contains("\r\nP1;Jan;")) << bytes.toStdString();
}

TEST_F(OverviewTest, CsvIntoARefusedFolderSaysSoAndLeavesNoFile)
{
    QTemporaryDir folder;
    // A regular file, later used as if it were a folder.
    QFile notAFolder(folder.filePath(QStringLiteral("bestand")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // A path through a plain file is refused even to root, who may write anywhere else.
    const QString fileName = notAFolder.fileName() + QStringLiteral("/lijst.csv");

    list(3, {.order = QStringLiteral("P1")});
    // The export fails, and the message begins with the file name as typed.
    const std::optional<QString> message = exportCsv(dm->QPrinten, fileName);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Het bestand ") + fileName + QStringLiteral(" kon niet bewaard worden: ")))
        << message->toStdString();
    // The folder still holds only the plain file, so the failed export left nothing behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("bestand")});
}

// A cell that begins as a formula would be run by the spreadsheet that opens the file:
// it is written as text, with a quote before it inside its quoted field.
TEST_F(OverviewTest, CsvWritesCellsASpreadsheetWouldRunAsText)
{
    // A leading =, +, -, @, tab or CR gets a single quote prefix and a quoted field. An = later in
    // the text, or a text that already starts with a quote, is written unchanged and unquoted.
    const struct {
        const char *stored;
        const char *read;  // the field as a CSV reader gets it
        const char *bytes; // the field as written
    } cells[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+32 475 12 34 56", "'+32 475 12 34 56", "\"'+32 475 12 34 56\""},
        {"-2+3", "'-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "'@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTab", "'\tTab", "\"'\tTab\""},
        {"\rCR", "'\rCR", "\"'\rCR\""},
        {"Garage = De Smet", "Garage = De Smet", ";Garage = De Smet;"},
        {"'al tekst", "'al tekst", ";'al tekst;"},
    };
    // Chassisnummer stores the case index, because the project list comes back in the server's
    // order.
    for (int i = 0; i < int(std::size(cells)); ++i) {
        const int id = addLine(QStringLiteral("F"), 1, 1, QStringLiteral("2026-03-01 08:00:00"));
        db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Klantnaam = ?, Chassisnummer = ? WHERE id = ?"),
                      {QString::fromLatin1(cells[i].stored), QString::number(i), id});
    }
    list(3, {.order = QStringLiteral("F")});
    const QByteArray bytes = exportedCsv();
    QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // One header row, one row per cell and the total row.
    ASSERT_EQ(rows.size(), int(std::size(cells)) + 2);
    // mid skips the header and stops before the total row.
    for (const QStringList &row : rows.mid(1, std::size(cells))) {
        // Column 7 is Omschr2, which holds the case index, and column 6 is Omschr1, the stored
        // cell.
        const auto &c = cells[row.at(7).toInt()];
        EXPECT_EQ(row.at(6), QString::fromLatin1(c.read)) << c.stored;
        EXPECT_TRUE(bytes.contains(c.bytes)) << c.stored;
    }
}

TEST_F(OverviewTest, CsvOfNoListSaysSoAndWritesNoFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("lijst.csv"));
    const QString noList = QStringLiteral("Er is nog geen lijst gemaakt om te exporteren.");
    // Before any list is opened, the guard and the export give the same message.
    EXPECT_EQ(exportGuard(dm->QPrinten), noList);
    EXPECT_EQ(exportCsv(dm->QPrinten, fileName), noList);
    // A refused export creates no file.
    EXPECT_FALSE(QFile::exists(fileName));

    // An empty list is a list: its file holds the titles and the total.
    list(3, {.order = QStringLiteral("GEEN")});
    // An empty but opened list passes the guard.
    EXPECT_EQ(exportGuard(dm->QPrinten), std::nullopt);
    EXPECT_EQ(exportCsv(dm->QPrinten, fileName), std::nullopt);
    EXPECT_TRUE(QFile::exists(fileName));
}

// csvFileName appends ".csv" unless the name already ends in it, in any letter case. Any other
// ending, even one containing ".csv" earlier, is kept and gets ".csv" added.
TEST(CsvFileName, ANameWithoutCsvGetsIt)
{
    const struct {
        const char *typed;
        const char *saved;
    } cases[] = {
        {"/tmp/lijst", "/tmp/lijst.csv"},
        {"/tmp/lijst.csv", "/tmp/lijst.csv"},
        {"/tmp/Lijst.CSV", "/tmp/Lijst.CSV"},
        {"/tmp/maart.2026", "/tmp/maart.2026.csv"},
        {"/tmp/lijst.csv.txt", "/tmp/lijst.csv.txt.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvFileName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.saved));
}
