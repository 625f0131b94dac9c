// The corrections of time lines as the office sees them: the list "Correcties" of every
// change within a period (who, when, why, old and new values) on screen, printed and
// exported, and the mark of a corrected line in the overviews list, its grid, its
// report and its CSV. Two administrators correct lines on connections of their own,
// and an SQL client changes one without naming anybody; each connection sets its own
// clock, so that the server's triggers write the changes at the times a test names.
#include "admin/Overviews.h"
#include "admin/OverviewsTab.h"
#include "data/Dm.h"
#include "data/Record.h"
#include "data/Tables.h"
#include "reports/Corrections.h"
#include "reports/ReportPages.h"
#include "support/Csv.h"
#include "support/Modal.h"
#include "support/PdfReadBack.h"
#include "support/TestDatabase.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using namespace tavisko;

namespace {

const QDateTime printedAt(QDate(2026, 4, 2), QTime(8, 17, 42));
const QString march = QStringLiteral("2026-03-01");
const QString april = QStringLiteral("2026-04-01");

// Fields of a CSV file's bytes, which begin with the byte-order mark.
QList<QStringList> parseCsvFile(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return tavisko::parseCsv(QString::fromUtf8(bytes.mid(3)));
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
    return file.readAll();
}

// A connection of an office PC: its administrator named, its clock set by the test.
class Office {
public:
    Office(const ConnectionSettings &settings, const QString &administrator) : m_db(settings)
    {
        m_db.open();
        setAdministrator(m_db, administrator);
    }
    // Changes `assignments` of line `id` at `when` for `reason` (none when empty).
    void change(int id, const QString &assignments, const QString &when, const QString &reason = QString())
    {
        at(m_db, when);
        const ChangeReason why(m_db, reason);
        m_db.exec(QStringLiteral("UPDATE Tijdreglijn SET ") + assignments + QStringLiteral(" WHERE id = ?"), {id});
    }
    static void at(Database &db, const QString &when) { db.exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP(?)"), {when}); }

private:
    Database m_db;
};

class CorrectionsTest : public DbTest {
protected:
    void SetUp() override
    {
        dm = std::make_unique<TDm1>(db.settings());
        first = addLine(QStringLiteral("P1"), 1, QStringLiteral("Jan"), QStringLiteral("2026-03-02 08:00:00"),
                        QStringLiteral("2026-03-02 17:00:00"), 32400);
        second = addLine(QStringLiteral("P1"), 2, QStringLiteral("Piet"), QStringLiteral("2026-03-03 08:00:00"),
                         QStringLiteral("2026-03-03 12:00:00"), 14400);
        third = addLine(QStringLiteral("P2"), 1, QStringLiteral("Jan"), QStringLiteral("2026-03-04 08:00:00"),
                        QStringLiteral("2026-03-04 10:00:00"), 7200);
        untouched = addLine(QStringLiteral("P2"), 2, QStringLiteral("Piet"), QStringLiteral("2026-03-05 08:00:00"),
                            QStringLiteral("2026-03-05 09:00:00"), 3600);
        gone = addLine(QStringLiteral("P3"), 2, QStringLiteral("Piet"), QStringLiteral("2026-03-06 08:00:00"),
                       QStringLiteral("2026-03-06 09:30:00"), 5400);
        account = scalar(QStringLiteral("SELECT USER()")).toString();
    }

    int addLine(const QString &order, int userId, const QString &user, const QString &start, const QString &stop, int tijd)
    {
        return db.sql()
            .exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam, Start, Stop, Tijd, Tijd2) "
                                 "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                  {order, userId, user, start, stop, tijd, tijd / 3600.0})
            .lastInsertId.toInt();
    }

    // Anna and Bert correct lines in March; Anna also once in February and once in
    // April, outside the period; an SQL client changes a line and deletes another.
    void correct()
    {
        Office anna(db.settings(), QStringLiteral("Anna"));
        Office bert(db.settings(), QStringLiteral("Bert"));
        anna.change(third, QStringLiteral("Klantnaam = 'februari'"), QStringLiteral("2026-02-27 09:00:00"),
                    QStringLiteral("te vroeg"));
        anna.change(first, QStringLiteral("Stop = '2026-03-02 16:30:00', Tijd = 30600"), QStringLiteral("2026-03-10 09:15:00"),
                    QStringLiteral("vergeten te stoppen"));
        bert.change(second, QStringLiteral("Ordernummer = 'P9'"), QStringLiteral("2026-03-11 14:00:00"),
                    QStringLiteral("verkeerd project"));
        Office::at(db.sql(), QStringLiteral("2026-03-12 07:00:00"));
        db.sql().exec(QStringLiteral("UPDATE Tijdreglijn SET Tijd2 = 8.5, Klantnaam = 'Peeters' WHERE id = ?"), {first});
        Office::at(db.sql(), QStringLiteral("2026-03-13 07:00:00"));
        db.deleteTimeLines(QStringLiteral("id = ?"), {gone});
        anna.change(second, QStringLiteral("Tijd = 14000"), QStringLiteral("2026-04-01 00:00:00"), QStringLiteral("april"));
    }

    // The list kind 1 over March, as the tab makes it.
    void listMarch() { openList(dm->QPrinten, listQuery(1, {march, april})); }

    QString markOf(int line)
    {
        const int id = dm->QPrinten.fieldIndex(TijdreglijnField::id);
        const int mark = dm->QPrinten.fieldIndex(ListField::Correctie);
        for (int row = 0; row < dm->QPrinten.rowCount(); ++row)
            if (dm->QPrinten.rowValue(row, id).toInt() == line)
                return dm->QPrinten.rowValue(row, mark).toString();
        ADD_FAILURE() << "line " << line << " not listed";
        return {};
    }

    std::unique_ptr<TDm1> dm;
    int first = 0, second = 0, third = 0, untouched = 0, gone = 0;
    QString account;
    QTemporaryDir dir;
};

} // namespace

// Each column in the table's order as the list grid names it, dates and numbers as the
// screens show them, an emptied value as "(leeg)"; a delete names every value the line
// had.
TEST(CorrectionWords, ChangedColumnsReadOldToNewInTheTablesOrder)
{
    const struct {
        const char *kind;
        const char *before;
        const char *after;
        QStringList words;
    } cases[] = {
        {"gewijzigd",
         R"({"Tijd": 32400, "Stop": "2026-03-02 17:00:00"})",
         R"({"Tijd": 30600, "Stop": "2026-03-02 16:30:00.000000"})",
         {QStringLiteral("Stop: 2/03/2026 17:00:00 → 2/03/2026 16:30:00"), QStringLiteral("Tijd: 32400 → 30600")}},
        {"gewijzigd",
         R"({"Tijd2": 9, "Chassisnummer": "WVW123", "Klantnaam": null})",
         R"({"Tijd2": 8.5, "Chassisnummer": "", "Klantnaam": "Peeters"})",
         {QStringLiteral("Omschr1: (leeg) → Peeters"), QStringLiteral("Omschr2: WVW123 → (leeg)"),
          QStringLiteral("Tijd2: 9 → 8,5")}},
        {"verwijderd",
         R"({"id": 7, "Ordernummer": "P3", "CatID": 1, "Start": "2026-03-06 08:00:00", "Stop": null, "Tijd": 5400})",
         "",
         {QStringLiteral("verwijderd"), QStringLiteral("Ordernummer: P3"), QStringLiteral("CatID: 1"),
          QStringLiteral("Start: 6/03/2026 08:00:00"), QStringLiteral("Tijd: 5400")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(changeWords(QString::fromLatin1(c.kind), QString::fromUtf8(c.before), QString::fromUtf8(c.after)), c.words)
            << c.before;
}

// The period is that of the changes: the February change of a March line is not in
// March's list, and a change at midnight of the end date is not either; each change
// names its administrator, or the account of a client that named none.
TEST_F(CorrectionsTest, ListOfAPeriodHoldsEachChangeWithWhoWhenWhyAndWhat)
{
    correct();
    const QList<Correction> list = readCorrections(dm->mySQLDatabase1, march, april);
    const struct {
        int line;
        const char *when;
        QString by;
        const char *reason;
        const char *order;
        const char *employee;
        QStringList changes;
    } expected[] = {
        {first,
         "2026-03-10 09:15:00",
         QStringLiteral("Anna"),
         "vergeten te stoppen",
         "P1",
         "Jan",
         {QStringLiteral("Stop: 2/03/2026 17:00:00 → 2/03/2026 16:30:00"), QStringLiteral("Tijd: 32400 → 30600")}},
        {second,
         "2026-03-11 14:00:00",
         QStringLiteral("Bert"),
         "verkeerd project",
         "P9",
         "Piet",
         {QStringLiteral("Ordernummer: P1 → P9")}},
        {first,
         "2026-03-12 07:00:00",
         account,
         "",
         "P1",
         "Jan",
         {QStringLiteral("Omschr1: (leeg) → Peeters"), QStringLiteral("Tijd2: 9 → 8,5")}},
        // A deleted line's project and employee are those it had.
        {gone,
         "2026-03-13 07:00:00",
         account,
         "",
         "P3",
         "Piet",
         {QStringLiteral("verwijderd"), QStringLiteral("Ordernummer: P3"), QStringLiteral("CatID: 1"),
          QStringLiteral("UserID: 2"), QStringLiteral("Usernaam: Piet"), QStringLiteral("Start: 6/03/2026 08:00:00"),
          QStringLiteral("Stop: 6/03/2026 09:30:00"), QStringLiteral("Tijd: 5400"), QStringLiteral("Tijd2: 1,5")}},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Correction &c = list.at(i);
        const auto &e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.lineId, e.line);
        EXPECT_EQ(c.when, QDateTime::fromString(QString::fromLatin1(e.when), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        EXPECT_EQ(c.by, e.by);
        EXPECT_EQ(c.account, account);
        EXPECT_EQ(c.reason, QString::fromUtf8(e.reason));
        EXPECT_EQ(c.order, QString::fromLatin1(e.order));
        EXPECT_EQ(c.employee, QString::fromLatin1(e.employee));
        EXPECT_EQ(c.changes(), e.changes);
    }
}

// A line changed after it was written is marked in the list, whenever the change was
// made; one never changed is not, and neither is one only deleted (it is not listed).
// The grid, the CSV export and the printed list show the mark with the line.
TEST_F(CorrectionsTest, ListGridCsvAndReportMarkTheCorrectedLinesAlone)
{
    correct();
    listMarch();
    ASSERT_EQ(dm->QPrinten.rowCount(), 4);
    const QString corrected = QStringLiteral("gecorrigeerd");
    for (const auto &[line, mark] :
         {std::pair{first, corrected}, {second, corrected}, {third, corrected}, {untouched, QString()}})
        EXPECT_EQ(markOf(line), mark) << "line " << line;

    DatasetTableModel grid(&dm->QPrinten, {TijdreglijnField::Ordernummer, ListField::Correctie});
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList shown;
    for (int row = 0; row < grid.rowCount(); ++row)
        shown << grid.index(row, 0).data().toString() + u' ' + grid.index(row, 1).data().toString();
    // Ordered by employee, then start: Jan's two lines, then Piet's.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("P1 gecorrigeerd"), QStringLiteral("P2 gecorrigeerd"),
                           QStringLiteral("P9 gecorrigeerd"), QStringLiteral("P2 ")}));

    const QString csv = dir.filePath(QStringLiteral("lijst.csv"));
    ASSERT_EQ(exportCsv(dm->QPrinten, csv), std::nullopt);
    const QList<QStringList> rows = parseCsvFile(fileBytes(csv));
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.first().last(), QStringLiteral("Correctie"));
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(rows.at(row).last(), row == 4 ? QString() : corrected) << rows.at(row).join(u';').toStdString();
    EXPECT_EQ(rows.last().size(), rows.first().size()); // the total row keeps the columns

    ReportPages reports(*dm);
    reports.QuickReportPrint.setTitle(QStringLiteral(" OVERZICHT "));
    const QString pdf = dir.filePath(QStringLiteral("lijst.pdf"));
    listMarch();
    reports.QuickReportPrint.saveAsPdf(pdf, printedAt);
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Each mark stands under its line's order number, in the left column.
    QStringList marked;
    for (const Word &w : pages.first()) {
        if (w.text != corrected)
            continue;
        EXPECT_LT(w.rect.left(), 12 + 1.0);
        for (const Word &order : pages.first())
            if (order.text.startsWith(u'P') && order.text.size() == 2 && w.rect.top() - order.rect.top() > 3
                && w.rect.top() - order.rect.top() < 7)
                marked << order.text;
    }
    EXPECT_EQ(marked, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P9")}));
    EXPECT_TRUE(texts(pages.first())
                    .join(u' ')
                    .contains(QStringLiteral("gecorrigeerd: gewijzigd na het schrijven; zie de lijst Correcties")));
}

// The mark costs one look-up per listed line in the history's key on LijnId, never a
// pass over the history.
TEST_F(CorrectionsTest, MarkLooksEachLineUpInTheHistorysLineKey)
{
    correct();
    // Enough history of other lines that the server weighs its key against reading it all.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijnhistoriek (LijnId, Soort, Oud, Nieuw, Tijdstip, Account) "
                                 "SELECT 100000 + seq, 'gewijzigd', '{}', '{}', '2025-01-01', 'elders' FROM seq_1_to_2000"));
    db.sql().exec(QStringLiteral("ANALYZE TABLE Tijdreglijnhistoriek"));
    const ListQuery query = listQuery(1, {march, april});
    const QString statement = query.sql.join(u'\n').replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("?"));
    const SqlResult plan = db.sql().exec(QStringLiteral("EXPLAIN ") + statement, query.params);
    const int table = plan.columns.indexOf(QStringLiteral("table"));
    const int key = plan.columns.indexOf(QStringLiteral("key"));
    const int type = plan.columns.indexOf(QStringLiteral("type"));
    bool looked = false;
    for (const QVariantList &row : plan.rows) {
        if (row.at(table).toString() != QStringLiteral("h"))
            continue;
        looked = true;
        EXPECT_EQ(row.at(key).toString(), QStringLiteral("Tijdreglijnhistoriek_LijnId"));
        EXPECT_EQ(row.at(type).toString(), QStringLiteral("ref"));
    }
    EXPECT_TRUE(looked);
}

// The printed list "Correcties": its period in the title, each change on its own entry
// in the order made, who, why and what, and their number; and the same list as CSV.
TEST_F(CorrectionsTest, CorrectionsReportAndCsvReadBackAsListed)
{
    correct();
    const QList<Correction> list = readCorrections(dm->mySQLDatabase1, march, april);
    const CorrectionsReport report(list, QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QString pdf = dir.filePath(QStringLiteral("correcties.pdf"));
    report.saveAsPdf(pdf, printedAt);
    const PdfPages pages = readWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QList<Word> &words = pages.first();
    const QString all = texts(words).join(u' ');
    EXPECT_TRUE(all.contains(QStringLiteral("CORRECTIES VAN 1/03/2026 TOT 31/03/2026"))) << all.toStdString();
    // The entries top to bottom, each starting with its time and who made it.
    QList<const Word *> entries;
    for (const Word &w : words)
        if (w.rect.left() < 13 && QDate::fromString(w.text, QStringLiteral("d/MM/yyyy")).isValid() && w.rect.top() > 30)
            entries << &w;
    ASSERT_EQ(entries.size(), 4);
    const QString who[] = {QStringLiteral("Anna"), QStringLiteral("Bert"), account, account};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i]->text, list.at(i).when.toString(QStringLiteral("d/MM/yyyy")));
        EXPECT_EQ(wordsRightOf(words, *entries[i]).mid(1, 2), (QStringList{who[i], QString::number(list.at(i).lineId)}));
    }
    for (const char *text :
         {"vergeten te stoppen", "verkeerd project", "Stop: 2/03/2026 17:00:00 → 2/03/2026 16:30:00; Tijd: 32400 → 30600",
          "Ordernummer: P1 → P9", "verwijderd", "Aantal correcties : 4"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text << "\n" << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("te vroeg")));
    EXPECT_FALSE(all.contains(QStringLiteral("april")));

    const QString csv = dir.filePath(QStringLiteral("correcties.csv"));
    ASSERT_EQ(exportCorrectionsCsv(list, csv), std::nullopt);
    const QList<QStringList> rows = parseCsvFile(fileBytes(csv));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0),
              (QStringList{QStringLiteral("Tijdstip"), QStringLiteral("Door"), QStringLiteral("Account"), QStringLiteral("Lijn"),
                           QStringLiteral("Ordernummer"), QStringLiteral("Usernaam"), QStringLiteral("Reden"),
                           QStringLiteral("Wijziging")}));
    EXPECT_EQ(rows.at(1),
              (QStringList{QStringLiteral("2026-03-10 09:15:00"), QStringLiteral("Anna"), account, QString::number(first),
                           QStringLiteral("P1"), QStringLiteral("Jan"), QStringLiteral("vergeten te stoppen"),
                           QStringLiteral("Stop: 2/03/2026 17:00:00 → 2/03/2026 16:30:00; Tijd: 32400 → 30600")}));
    EXPECT_EQ(rows.at(3).mid(1, 2), (QStringList{account, account}));
    EXPECT_TRUE(rows.at(4).last().startsWith(QStringLiteral("verwijderd; Ordernummer: P3; ")));
}

// The overviews tab as the office uses it: no list of corrections before a period is
// chosen; then the grid marks the corrected lines, and "Correcties" shows the period's
// changes in a window of its own, which exports them.
TEST_F(CorrectionsTest, OverviewsTabMarksTheGridAndShowsAndExportsTheCorrections)
{
    correct();
    ReportPages reports(*dm);
    OverviewsTab tab(*dm, reports);
    tab.show();
    auto *button = child<QPushButton>(tab, "BtnCorrecties");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Co&rrecties"));

    QStringList messages;
    QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    button->click();
    delete answer;
    EXPECT_EQ(messages, QStringList{QStringLiteral("Selekteer minstens een begintijd ....")});

    child<QDateEdit>(tab, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
    tab.DateTimePicker1CloseUp();
    child<QDateEdit>(tab, "DateTimePicker2")->setDate(QDate(2026, 4, 1));
    tab.DateTimePicker2CloseUp();
    child<QPushButton>(tab, "BtnSelekteerDag")->click();
    const QAbstractItemModel *grid = child<DbGrid>(tab, "DBGrid5")->model();
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Correctie"));
    QStringList marks;
    for (int row = 0; row < grid->rowCount(); ++row)
        marks << grid->index(row, 8).data().toString();
    EXPECT_EQ(
        marks,
        (QStringList{QStringLiteral("gecorrigeerd"), QStringLiteral("gecorrigeerd"), QStringLiteral("gecorrigeerd"), QString()}));

    const QString csv = dir.filePath(QStringLiteral("correcties"));
    QStringList shown;
    whenModalOpens<QDialog>([&](QDialog *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Correcties"));
        auto *list = window->findChild<QTableView *>(QStringLiteral("GridCorrecties"));
        ASSERT_TRUE(list);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown << list->model()->index(row, 1).data().toString() + u' ' + list->model()->index(row, 6).data().toString();
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(csv);
            QTest::keyClick(name, Qt::Key_Return);
        });
        window->findChild<QPushButton *>(QStringLiteral("BtnExporterenCorrecties"))->click();
        window->findChild<QPushButton *>(QStringLiteral("BtnSluiten"))->click();
    });
    button->click();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(1), QStringLiteral("Bert Ordernummer: P1 → P9"));
    EXPECT_TRUE(shown.at(3).startsWith(account + QStringLiteral(" verwijderd; ")));
    const QList<QStringList> rows = parseCsvFile(fileBytes(csv + QStringLiteral(".csv")));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(2).at(1), QStringLiteral("Bert"));
}
