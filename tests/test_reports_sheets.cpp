// The work order sheet and the employee name cards over a real database, checked by
// reading the PDFs back: pdftotext for texts and their places, pdftoppm and zbarimg
// for the symbols; and a name card's symbol carried through the terminal's password
// window.
#include "data/Dm.h"
#include "print/Preview.h"
#include "print/Renderer.h"
#include "reports/NameCards.h"
#include "reports/PrintWerkopdracht.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "terminal/Main.h"
#include "widgets/TileGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <memory>

#include "support/PdfReadBack.h"

using namespace tavisko;

namespace {

// What the scanner reads on each of the six card places of a page: the strip of the
// page that card k's band covers (10 mm top margin, 41 mm a card), rasterized and
// decoded on its own, so that every symbol is tied to its card.
QStringList scanCards(const QString &pdf, int page, int dpi, const QString &imageBase)
{
    QStringList cards;
    const auto dots = [dpi](double mm) { return int(std::lround(mm / 25.4 * dpi)); };
    for (int k = 0; k < 6; ++k)
        cards.append(decode(rasterize(pdf, page, dpi, imageBase, QRect(0, dots(10 + 41.0 * k), dots(210), dots(41.0)))).join(u'|'));
    return cards;
}

class SheetsTest : public DbTest {
protected:
    void SetUp() override
    {
        db.sql().exec(QStringLiteral("INSERT INTO `Default` (Paswoordcheck, A1_15, AantalWerkfiches) VALUES (1, 'admin', 3)"));
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
    }

    void addProject(const QVariantHash &values)
    {
        QStringList columns;
        QVariantList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns.append(it.key());
            params.append(it.value());
        }
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (%1) VALUES (%2)").arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                      params);
    }
    void addEmployee(const QString &name, const QVariant &password)
    {
        db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status) VALUES (?, ?, 'False')"), {name, password});
    }
    void openData() { dm = std::make_unique<TDm1>(db.settings()); }

    QString pdf(const QString &name) const { return dir.filePath(name + QStringLiteral(".pdf")); }

    QTemporaryDir dir;
    std::unique_ptr<TDm1> dm;
};

} // namespace

TEST_F(SheetsTest, WorkOrderItemsPrintWhereTheSheetPutsThem)
{
    addProject({{QStringLiteral("Nummer"), QStringLiteral("PRJ-2026-000147")},
                {QStringLiteral("Klantnaam"), QStringLiteral("Jansen")},
                {QStringLiteral("Adres"), QStringLiteral("Kerkstraat")},
                {QStringLiteral("Postcode"), QStringLiteral("9000")},
                {QStringLiteral("Woonplaats"), QStringLiteral("Gent")},
                {QStringLiteral("Klantnummer"), 4711},
                {QStringLiteral("Nummerplaat"), QStringLiteral("1ABC234")},
                {QStringLiteral("Chassisnummer"), QStringLiteral("WVWZZZ1JZXW000001")},
                {QStringLiteral("Omschrijving"), QStringLiteral("Remmen\r\nOlie")}});
    openData();
    const Document document = TFrmWerkopdracht(*dm).layout();
    renderToPdf(document, pdf(QStringLiteral("order")));
    const PdfPages pages = readWords(pdf(QStringLiteral("order")));
    ASSERT_EQ(pages.size(), 1);
    // 10 mm margins: every item 10 mm right of and below its place on the band.
    const double second = 69.0 + lineHeight({});
    const struct { const char *word; double left; double top; } cases[] = {
        {"Projectnummer", 14.2, 15.3}, {"PRJ-2026-000147", 41.8, 15.3}, {"Klant", 16.4, 41.6},
        {"Jansen", 26.1, 41.8},        {"Kerkstraat", 62.9, 41.8},      {"9000", 105.2, 41.8},
        {"Gent", 121.9, 41.8},         {"Klantnummer", 16.4, 47.8},     {"4711", 44.0, 47.8},
        {"Nummerplaat", 96.2, 47.8},   {"1ABC234", 118.9, 47.8},        {"Omschrijving", 16.4, 54.2},
        {"WVWZZZ1JZXW000001", 44.0, 54.2}, {"Remmen", 16.0, 69.0},      {"Olie", 16.0, second},
    };
    for (const auto &c : cases) {
        const Word *w = findWord(pages[0], QString::fromLatin1(c.word));
        ASSERT_TRUE(w) << c.word;
        EXPECT_NEAR(w->rect.left(), c.left, 0.3) << c.word;
        EXPECT_NEAR(w->rect.top(), c.top, 0.3) << c.word;
    }
    EXPECT_EQ(pages[0].size(), qsizetype(std::size(cases)) + 1) << "and the 2 of Omschrijving 2; the symbols are bars only";
    // The label "Nummerplaat" ends 1.5 mm before the plate begins, as laid out.
    const auto plate = std::find_if(document.pages.at(0).primitives.begin(), document.pages.at(0).primitives.end(), [](const Primitive &p) {
        const auto *text = std::get_if<TextPrimitive>(&p);
        return text && text->text == QLatin1String("1ABC234");
    });
    ASSERT_NE(plate, document.pages.at(0).primitives.end());
    EXPECT_NEAR(std::get<TextPrimitive>(*plate).rect.left(), 118.9, 1e-9);
    // The block closes with a rule of double width along the bottom of the 6 mm band
    // under the 80.9 mm block, across the 190 mm between the margins.
    std::vector<LinePrimitive> rules;
    for (const Primitive &p : document.pages.at(0).primitives)
        if (const auto *line = std::get_if<LinePrimitive>(&p))
            rules.push_back(*line);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_DOUBLE_EQ(rules[0].line.y1(), 10 + 80.9 + 6.0);
    EXPECT_DOUBLE_EQ(rules[0].line.x1(), 10);
    EXPECT_DOUBLE_EQ(rules[0].line.x2(), 200);
    EXPECT_DOUBLE_EQ(rules[0].lineWidth, 0.4);
}

TEST_F(SheetsTest, WorkOrderSymbolsScanBackToTheStoredTexts)
{
    // Project numbers up to 15 characters, typed capitals unchanged; a 17-character
    // second description at both resolutions, one of 50 characters at 600 dpi only.
    const struct { const char *nummer; const char *chassis; QList<int> dpis; } cases[] = {
        {"PRJ-2026-000147", "WVWZZZ1JZXW000001", {600, 300}},
        {"AB12", "Tweede omschrijving van vijftig tekens, ABC-123/45", {600}},
        {"W7", "", {600, 300}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nummer);
        db.sql().exec(QStringLiteral("DELETE FROM Tijdreg"));
        addProject({{QStringLiteral("Nummer"), QString::fromLatin1(c.nummer)}, {QStringLiteral("Chassisnummer"), QString::fromLatin1(c.chassis)}});
        openData();
        renderToPdf(TFrmWerkopdracht(*dm).layout(), pdf(QStringLiteral("symbols")));
        QStringList expected{QString::fromLatin1(c.nummer)};
        if (*c.chassis)
            expected.append(QString::fromLatin1(c.chassis));
        expected.sort();
        for (int dpi : c.dpis)
            EXPECT_EQ(decode(rasterize(pdf(QStringLiteral("symbols")), 1, dpi, dir.filePath(QStringLiteral("order")))), expected) << dpi << " dpi";
    }
}

TEST_F(SheetsTest, ProjectOfTheNewWorkSheetPrintsItsPlaceholders)
{
    addProject({{QStringLiteral("Nummer"), QStringLiteral("P9")},
                {QStringLiteral("Klantnaam"), QStringLiteral("Geen klant ingegeven")},
                {QStringLiteral("Nummerplaat"), QStringLiteral(" ")},
                {QStringLiteral("Chassisnummer"), QString()}});
    openData();
    renderToPdf(TFrmWerkopdracht(*dm).layout(), pdf(QStringLiteral("empty")));
    const PdfPages pages = readWords(pdf(QStringLiteral("empty")));
    ASSERT_EQ(pages.size(), 1);
    const struct { const char *label; QStringList right; } cases[] = {
        {"Klant", {QStringLiteral("Geen"), QStringLiteral("klant"), QStringLiteral("ingegeven")}},
        {"2", {}},
        {"Nummerplaat", {}},
    };
    for (const auto &c : cases) {
        const Word *label = findWord(pages[0], QString::fromLatin1(c.label));
        ASSERT_TRUE(label) << c.label;
        EXPECT_EQ(wordsRightOf(pages[0], *label), c.right) << c.label;
    }
}

TEST_F(SheetsTest, PrintWerkopdrachtStoresThePendingChangeFirstOrSaysWhyNot)
{
    addProject({{QStringLiteral("Nummer"), QStringLiteral("P1")}, {QStringLiteral("Klantnaam"), QStringLiteral("Oud")}});
    openData();
    TFrmWerkopdracht sheet(*dm);

    // An edited field and a new record that the tab has not stored yet; the printer
    // dialog of the preview starts at one copy, whatever Default.AantalWerkfiches says.
    const struct { bool append; const char *field; const char *value; } cases[] = {
        {false, "Klantnaam", "Nieuw"},
        {true, "Nummer", "P2-NIEUW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString value = QString::fromLatin1(c.value);
        if (c.append)
            dm->TTijdreg.append();
        else
            dm->TTijdreg.edit();
        dm->TTijdreg.setValue(QString::fromLatin1(c.field), value);
        int copies = 0;
        whenModalOpens<ReportPreview>([this, &copies](ReportPreview *preview) {
            copies = preview->printer()->copyCount();
            preview->saveAsPdf(pdf(QStringLiteral("previewed")));
            preview->reject();
        });
        EXPECT_TRUE(sheet.BitBtn2Click(nullptr));
        EXPECT_EQ(copies, 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreg WHERE `%1` = ?").arg(QLatin1String(c.field)), {value}).toInt(), 1);
        EXPECT_EQ(dm->TTijdreg.state(), TableDataset::State::Browse);
        const PdfPages pages = readWords(pdf(QStringLiteral("previewed")));
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(findWord(pages[0], value));
    }

    // The server refuses the change: its message, no preview, the record still in edit.
    dm->TTijdreg.edit();
    dm->TTijdreg.setValue(QStringLiteral("Klantnaam"), QStringLiteral("Kwijt"));
    db.sql().exec(QStringLiteral("DROP TABLE Tijdreg"));
    QStringList messages;
    whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
        messages << box->text();
        box->accept();
    });
    QPointer<QTimer> previewWatch = whenModalOpens<ReportPreview>([](ReportPreview *preview) {
        ADD_FAILURE() << "the preview opened";
        preview->reject();
    });
    EXPECT_FALSE(sheet.BitBtn2Click(nullptr));
    delete previewWatch;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("doesn't exist"))) << messages[0].toStdString();
    EXPECT_EQ(dm->TTijdreg.state(), TableDataset::State::Edit);
    EXPECT_EQ(dm->TTijdreg.asString(QStringLiteral("Klantnaam")), QStringLiteral("Kwijt"));
}

TEST_F(SheetsTest, NameCardsSixToAPageEachWithItsOwnSymbol)
{
    const struct { const char *name; const char *password; } employees[] = {
        {"Jan", "A1B2C3D4"}, {"Piet", "K7M2Q9XA"}, {"Zonder", nullptr}, {"Mia", "ZZ00YY11"},
        {"Els", "Q1W2E3R4"}, {"Bram", "9X8Y7Z6W"}, {"Lotte", "M4N5B6V7"},
    };
    for (const auto &e : employees)
        addEmployee(QString::fromLatin1(e.name), e.password ? QVariant(QString::fromLatin1(e.password)) : QVariant());
    openData();
    const Document document = NameCards(*dm).layout();
    EXPECT_EQ(dm->TKopieUsers.asString(QStringLiteral("Naam")), QStringLiteral("Lotte")) << "the copy stands on the last employee";
    renderToPdf(document, pdf(QStringLiteral("cards")));
    const PdfPages pages = readWords(pdf(QStringLiteral("cards")));
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < int(std::size(employees)); ++i) {
        const QList<Word> &page = pages[i / 6];
        const Word *name = findWord(page, QString::fromLatin1(employees[i].name));
        ASSERT_TRUE(name) << employees[i].name;
        EXPECT_NEAR(name->rect.left(), 12.1, 0.3) << employees[i].name;
        EXPECT_NEAR(name->rect.top(), 10 + 41.0 * (i % 6) + 2.1, 0.3) << employees[i].name;
    }
    EXPECT_EQ(pages[0].size() + pages[1].size(), qsizetype(std::size(employees))) << "the symbols are bars only";

    // Each card's strip holds its own employee's symbol, none on the card without a
    // password; at the saved PDF's resolutions and through a 203-dpi label printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf(QStringLiteral("printer")));
    printer.setFullPage(true);
    printer.setResolution(203);
    renderDocument(document, printer);
    ASSERT_NE(printer.printerState(), QPrinter::Error);
    const struct { const char *file; int dpi; } outputs[] = {{"cards", 600}, {"cards", 300}, {"printer", 203}};
    for (const auto &o : outputs) {
        for (int p = 0; p < 2; ++p) {
            QStringList expected;
            for (int k = 0; k < 6; ++k) {
                const int i = p * 6 + k;
                expected.append(i < int(std::size(employees)) && employees[i].password ? QString::fromLatin1(employees[i].password) : QString());
            }
            EXPECT_EQ(scanCards(pdf(QString::fromLatin1(o.file)), p + 1, o.dpi, dir.filePath(QStringLiteral("card"))), expected) << o.file << " at " << o.dpi << " dpi, page " << p + 1;
        }
    }
}

TEST_F(SheetsTest, NameCardsPreviewRunsThroughTheCopyToItsLastEmployee)
{
    // No employee gives one empty page; otherwise the copy, wherever it stood, ends on
    // the last employee.
    const QList<QStringList> cases = {{}, {QStringLiteral("Jan"), QStringLiteral("Piet"), QStringLiteral("Mia")}};
    for (const QStringList &names : cases) {
        SCOPED_TRACE(names.join(u' ').toStdString());
        db.sql().exec(QStringLiteral("DELETE FROM Users"));
        for (const QString &name : names)
            addEmployee(name, QStringLiteral("A1B2C3D4"));
        openData();
        dm->TKopieUsers.first();
        whenModalOpens<ReportPreview>([this](ReportPreview *preview) {
            preview->saveAsPdf(pdf(QStringLiteral("cards")));
            preview->reject();
        });
        NameCards(*dm).BitBtn4Click(nullptr);
        const PdfPages pages = readWords(pdf(QStringLiteral("cards")));
        ASSERT_EQ(pages.size(), 1);
        QStringList printed;
        for (const Word &w : pages[0])
            printed.append(w.text);
        EXPECT_EQ(printed, names);
        EXPECT_EQ(dm->TKopieUsers.asString(QStringLiteral("Naam")), names.value(names.size() - 1));
    }
}

TEST_F(SheetsTest, AScannedNameCardOpensItsEmployeesProjectGrid)
{
    addEmployee(QStringLiteral("Jan"), QStringLiteral("A1B2C3D4"));
    addEmployee(QStringLiteral("Piet"), QStringLiteral("K7M2Q9XA"));
    addProject({{QStringLiteral("Nummer"), QStringLiteral("P1")}, {QStringLiteral("Naampure"), QStringLiteral("Klant1")}});
    openData();

    // Piet's card, printed on a 203-dpi label printer and read by the scanner.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf(QStringLiteral("label")));
    printer.setFullPage(true);
    printer.setResolution(203);
    renderDocument(NameCards(*dm).layout(), printer);
    const QStringList cards = scanCards(pdf(QStringLiteral("label")), 1, 203, dir.filePath(QStringLiteral("card")));
    const QString scanned = cards.value(1);
    ASSERT_FALSE(scanned.isEmpty());

    TFrmMain main(*dm);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto *users = main.findChild<TileGrid *>(QStringLiteral("GridUsers"));
    auto *orders = main.findChild<TileGrid *>(QStringLiteral("GridOrders"));
    ASSERT_TRUE(users && orders);
    whenModalOpens([&scanned](QWidget *keyboard) {
        auto *entry = keyboard->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        ASSERT_TRUE(entry);
        QTest::keyClicks(entry, scanned);
        QTest::keyClick(entry, Qt::Key_Return); // the scanner ends its code with Enter
    });
    users->ensureVisible(1);
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->tileRect(1).center());
    EXPECT_TRUE(orders->isVisible());
    EXPECT_EQ(main.findChild<QLabel *>(QStringLiteral("lblKop"))->text(), QStringLiteral("Piet"));
}
