// The work order sheet and the employee name cards over a real database, checked by
// reading the PDFs back: pdftotext for texts and their places, pdftoppm and zbarimg
// for the symbols; and a name card's symbol carried through the terminal's password
// window.
#include "data/Dm.h"
#include "data/Tables.h"
#include "print/Preview.h"
#include "print/Renderer.h"
#include "reports/NameCards.h"
#include "reports/PrintWerkopdracht.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "widgets/TileGrid.h"

#include <QImage>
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
        cards.append(
            decode(rasterize(pdf, page, dpi, imageBase, QRect(0, dots(10 + 41.0 * k), dots(210), dots(41.0)))).join(u'|'));
    return cards;
}

int dotsOf(double mm, int dpi)
{
    return int(std::lround(mm / 25.4 * dpi));
}

// Whether the symbol across the middle of the box (mm on the page) has modules of
// `dots` dots in the page rasterized at `dpi`: every bar a whole number of modules,
// the narrowest one module, and its quiet zones of ten modules inside the box.
::testing::AssertionResult modulesOf(const QString &pdf, int page, int dpi, int dots, const QRectF &box, const QString &imageBase)
{
    const int row = dotsOf(box.center().y(), dpi);
    const QImage strip(rasterize(pdf, page, dpi, imageBase, QRect(0, row, dotsOf(210, dpi), 1)));
    const QList<DarkRun> runs = darkRuns(strip, 0);
    if (runs.isEmpty())
        return ::testing::AssertionFailure() << "no bars";
    QString widths;
    int narrowest = runs.first().length;
    bool whole = true;
    for (const DarkRun &run : runs) {
        widths += QStringLiteral(" %1").arg(run.length);
        narrowest = std::min(narrowest, run.length);
        whole = whole && run.length % dots == 0;
    }
    const int before = runs.first().start - dotsOf(box.left(), dpi);
    const int after = dotsOf(box.right(), dpi) - (runs.last().start + runs.last().length);
    if (!whole || narrowest != dots || before < 10 * dots - 1 || after < 10 * dots - 1)
        return ::testing::AssertionFailure() << "bars of" << widths.toStdString() << " dots; quiet zones of " << before << " and "
                                             << after << " dots inside the box; wanted modules of " << dots;
    return ::testing::AssertionSuccess();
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
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (%1) VALUES (%2)")
                          .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                      params);
    }
    void addEmployee(const QString &name, const QVariant &password)
    {
        db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status) VALUES (?, ?, 'False')"), {name, password});
    }
    void openData() { dm = std::make_unique<TDm1>(db.settings()); }

    QString pdf(const QString &name) const { return dir.filePath(name + QStringLiteral(".pdf")); }

    // Prints `document` on a printer of `dpi` dots an inch, whose dots are caught in the
    // PDF "printer<dpi>"; false when the printer failed.
    bool printAt(const Document &document, int dpi)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf(QStringLiteral("printer%1").arg(dpi)));
        printer.setFullPage(true);
        printer.setResolution(dpi);
        renderDocument(document, printer);
        return printer.printerState() != QPrinter::Error;
    }

    // Presses a print button (`press`), saves the preview it opens as the PDF `name`
    // and closes it; whether it opened, and the texts of any message boxes on the way.
    std::pair<bool, QStringList> saveShown(const QString &name, const std::function<void()> &press)
    {
        QStringList messages;
        QPointer<QTimer> messageWatch = whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
            messages << box->text();
            box->accept();
        });
        bool previewed = false;
        QPointer<QTimer> previewWatch = whenModalOpens<ReportPreview>([this, &previewed, &name](ReportPreview *preview) {
            previewed = true;
            preview->saveAsPdf(pdf(name));
            preview->reject();
        });
        press();
        delete messageWatch;
        delete previewWatch;
        return {previewed, messages};
    }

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
    const struct {
        const char *word;
        double left;
        double top;
    } cases[] = {
        {"Projectnummer", 14.2, 15.3},
        {"PRJ-2026-000147", 41.8, 15.3},
        {"Klant", 16.4, 41.6},
        {"Jansen", 26.1, 41.8},
        {"Kerkstraat", 62.9, 41.8},
        {"9000", 105.2, 41.8},
        {"Gent", 121.9, 41.8},
        {"Klantnummer", 16.4, 47.8},
        {"4711", 44.0, 47.8},
        {"Nummerplaat", 96.2, 47.8},
        {"1ABC234", 118.9, 47.8},
        {"Omschrijving", 16.4, 54.2},
        {"WVWZZZ1JZXW000001", 44.0, 54.2},
        {"Remmen", 16.0, 69.0},
        {"Olie", 16.0, second},
    };
    for (const auto &c : cases) {
        const Word *w = findWord(pages[0], QString::fromLatin1(c.word));
        ASSERT_TRUE(w) << c.word;
        EXPECT_NEAR(w->rect.left(), c.left, 0.3) << c.word;
        EXPECT_NEAR(w->rect.top(), c.top, 0.3) << c.word;
    }
    EXPECT_EQ(pages[0].size(), qsizetype(std::size(cases)) + 1) << "and the 2 of Omschrijving 2; the symbols are bars only";
    // The label "Nummerplaat" ends 1.5 mm before the plate begins, as laid out.
    const auto plate =
        std::find_if(document.pages.at(0).primitives.begin(), document.pages.at(0).primitives.end(), [](const Primitive &p) {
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
    // Project numbers up to 15 characters, typed capitals unchanged; second
    // descriptions up to the 50 characters the column stores. Both symbols have modules
    // of 0.254 mm, which a scanner reads from paper: the saved PDF rasterized at 600,
    // 300 and 203 dpi, and the sheet printed straight to a 203- and a 300-dpi printer.
    const struct {
        const char *nummer;
        const char *chassis;
    } cases[] = {
        {"PRJ-2026-000147", "WVWZZZ1JZXW000001"},
        {"AB12", "Tweede omschrijving van vijftig tekens, ABC-123/45"},
        {"W7", ""},
    };
    const QRectF nummerBox(10 + 12.7, 10 + 12.3, 56.5, 15.9);
    const QRectF chassisBox(10 + 6.0, 10 + 51.4, 184.0, 6.2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nummer);
        db.sql().exec(QStringLiteral("DELETE FROM Tijdreg"));
        addProject({{QStringLiteral("Nummer"), QString::fromLatin1(c.nummer)},
                    {QStringLiteral("Chassisnummer"), QString::fromLatin1(c.chassis)}});
        openData();
        const Document document = TFrmWerkopdracht(*dm).layout();
        renderToPdf(document, pdf(QStringLiteral("symbols")));
        for (int dpi : {203, 300})
            ASSERT_TRUE(printAt(document, dpi));
        QStringList expected{QString::fromLatin1(c.nummer)};
        if (*c.chassis)
            expected.append(QString::fromLatin1(c.chassis));
        expected.sort();
        const struct {
            const char *file;
            int dpi;
            int moduleDots;
        } outputs[] = {
            {"symbols", 600, 6}, {"symbols", 300, 3}, {"symbols", 203, 0}, {"printer203", 203, 2}, {"printer300", 300, 3},
        };
        for (const auto &o : outputs) {
            const QString file = pdf(QString::fromLatin1(o.file));
            // The block of the sheet, down to under the second description's symbol.
            const QRect block(0, 0, dotsOf(210, o.dpi), dotsOf(70, o.dpi));
            EXPECT_EQ(decode(rasterize(file, 1, o.dpi, dir.filePath(QStringLiteral("order")), block)), expected)
                << o.file << " at " << o.dpi << " dpi";
            if (!o.moduleDots)
                continue;
            EXPECT_TRUE(modulesOf(file, 1, o.dpi, o.moduleDots, nummerBox, dir.filePath(QStringLiteral("row"))))
                << o.file << " at " << o.dpi << " dpi";
            if (*c.chassis) {
                EXPECT_TRUE(modulesOf(file, 1, o.dpi, o.moduleDots, chassisBox, dir.filePath(QStringLiteral("row"))))
                    << o.file << " at " << o.dpi << " dpi";
            }
        }
    }
}

TEST_F(SheetsTest, WorkOrderTextsStayInsideTheirBoxes)
{
    // Every column at the most it stores, the free description longer than its box.
    QStringList description;
    for (int i = 1; i <= 14; ++i)
        description.append(QStringLiteral("Regel %1 van de omschrijving").arg(i));
    addProject({{QStringLiteral("Nummer"), QStringLiteral("PRJ-2026-000147")},
                {QStringLiteral("Klantnaam"), QStringLiteral("Garage en Carrosseriebedrijf Van den Bossche-Wynen")},
                {QStringLiteral("Adres"), QStringLiteral("Industrieweg Noord 1234 bus 56")},
                {QStringLiteral("Postcode"), QStringLiteral("B-9830AB")},
                {QStringLiteral("Woonplaats"), QStringLiteral("Sint-Martens-Latem-Deurle-West")},
                {QStringLiteral("Klantnummer"), 2147483647},
                {QStringLiteral("Nummerplaat"), QStringLiteral("1-ABC-2345")},
                {QStringLiteral("Chassisnummer"), QStringLiteral("Tweede omschrijving van vijftig tekens, ABC-123/45")},
                {QStringLiteral("Omschrijving"), description.join(QStringLiteral("\r\n"))}});
    openData();
    renderToPdf(TFrmWerkopdracht(*dm).layout(), pdf(QStringLiteral("long")));
    const PdfPages pages = readWords(pdf(QStringLiteral("long")));
    ASSERT_EQ(pages.size(), 1);
    const QList<Word> &page = pages[0];

    // Every text in its box, as the sheet describes them (10 mm margins): a word that
    // begins in a box ends in it.
    const ReportDescription sheet = TFrmWerkopdracht::description();
    const Band *block = sheet.band(BandKind::Detail);
    ASSERT_TRUE(block);
    for (const Item &item : block->items) {
        if (item.kind == ItemKind::Code128 || item.kind == ItemKind::Rule)
            continue;
        const double width = item.size.width() > 0 ? item.size.width() : 190 - item.pos.x();
        const double height = item.size.height() > 0 ? item.size.height() : lineHeight(item.font);
        EXPECT_TRUE(wordsStayInside(page, QRectF(10 + item.pos.x(), 10 + item.pos.y(), width, height)))
            << item.text.toStdString();
    }
    // The customer's name is cut with "…" before the address, which stands whole in
    // its place; the description's last line says that more follows.
    const QString ellipsis(QChar(0x2026));
    const QStringList klant = texts(wordsIn(page, QRectF(26.1, 41.8, 52.9 - 16.1 - 0.5, 4)));
    ASSERT_FALSE(klant.isEmpty());
    EXPECT_TRUE(klant.last().endsWith(ellipsis)) << klant.join(u' ').toStdString();
    EXPECT_TRUE(wordAt(page, QStringLiteral("Industrieweg"), 62.9, 41.8));
    const QRectF memo(16.0, 69.0, 184.0, 27.4);
    const QList<Word> lines = wordsIn(page, memo);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().text.endsWith(ellipsis)) << lines.last().text.toStdString();
    for (const Word &w : page)
        EXPECT_LE(w.rect.top(), memo.bottom()) << w.text.toStdString() << " under the description's box";
}

TEST_F(SheetsTest, WorkOrderPrintsItsTextsAsStoredAndANoteWhereASymbolCannotBe)
{
    // A project number or second description that Code 128 cannot carry: the sheet
    // still opens in the preview, every text prints as stored, the other symbol scans,
    // and the box of the one that cannot be says why.
    const QString lead = QStringLiteral("Streepjescode niet mogelijk: het teken ");
    const QRectF nummerBox(10 + 12.7, 10 + 12.3, 56.5, 15.9);
    const QRectF chassisBox(10 + 6.0, 10 + 51.4, 184.0, 6.2);
    const struct {
        const char *nummer;
        const char *chassis;
        QString note;
        QRectF noteBox;
        const char *scanned;
    } cases[] = {
        {"P–26100", "WVWZZZ1JZXW000001", lead + QStringLiteral("\"–\" kan er niet in."), nummerBox, "WVWZZZ1JZXW000001"},
        {"P26100", "Zeil € 40 – blauw", lead + QStringLiteral("\"€\" kan er niet in."), chassisBox, "P26100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nummer);
        db.sql().exec(QStringLiteral("DELETE FROM Tijdreg"));
        addProject({{QStringLiteral("Nummer"), QString::fromUtf8(c.nummer)},
                    {QStringLiteral("Klantnaam"), QStringLiteral("Garage ’t Hoekske")},
                    {QStringLiteral("Chassisnummer"), QString::fromUtf8(c.chassis)},
                    {QStringLiteral("Omschrijving"), QStringLiteral("Remmen vóór: € 125 – dringend")}});
        openData();
        const auto [previewed, messages] =
            saveShown(QStringLiteral("order"), [this] { EXPECT_TRUE(TFrmWerkopdracht(*dm).BitBtn2Click(nullptr)); });
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(previewed);

        const PdfPages pages = readWords(pdf(QStringLiteral("order")));
        ASSERT_EQ(pages.size(), 1);
        const QString all = texts(pages[0]).join(u' ');
        for (const QString &stored : {QString::fromUtf8(c.nummer), QStringLiteral("Garage ’t Hoekske"),
                                      QString::fromUtf8(c.chassis), QStringLiteral("Remmen vóór: € 125 – dringend")})
            EXPECT_TRUE(all.contains(stored)) << stored.toStdString() << " in " << all.toStdString();
        EXPECT_EQ(texts(wordsIn(pages[0], c.noteBox)).join(u' '), c.note);
        EXPECT_TRUE(wordsStayInside(pages[0], c.noteBox));
        EXPECT_EQ(decode(rasterize(pdf(QStringLiteral("order")), 1, 300, dir.filePath(QStringLiteral("order")))),
                  QStringList{QString::fromLatin1(c.scanned)});
    }
}

TEST_F(SheetsTest, NameCardsPrintEveryCardWhenAPasswordCannotBeASymbol)
{
    // Piet's password holds a €: his card shows his name and, in the symbol's box, why
    // it holds no symbol; the cards of the others print and scan as ever.
    addEmployee(QStringLiteral("Jan"), QStringLiteral("A1B2C3D4"));
    addEmployee(QStringLiteral("Piet"), QStringLiteral("K7€2Q9XA"));
    addEmployee(QStringLiteral("Mia"), QStringLiteral("ZZ00YY11"));
    openData();
    const auto [previewed, messages] = saveShown(QStringLiteral("cards"), [this] { NameCards(*dm).BitBtn4Click(nullptr); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(previewed);

    const PdfPages pages = readWords(pdf(QStringLiteral("cards")));
    ASSERT_EQ(pages.size(), 1);
    for (const char *name : {"Jan", "Piet", "Mia"})
        EXPECT_TRUE(findWord(pages[0], QString::fromLatin1(name))) << name;
    const QRectF pietsBox(12.1, 10 + 41.0 + 10.6, 42.5, 15.9);
    EXPECT_EQ(texts(wordsIn(pages[0], pietsBox)).join(u' '),
              QStringLiteral("Streepjescode niet mogelijk: het teken \"€\" kan er niet in."));
    EXPECT_TRUE(wordsStayInside(pages[0], pietsBox));
    EXPECT_EQ(scanCards(pdf(QStringLiteral("cards")), 1, 300, dir.filePath(QStringLiteral("card"))),
              (QStringList{QStringLiteral("A1B2C3D4"), QString(), QStringLiteral("ZZ00YY11"), QString(), QString(), QString()}));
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
    const struct {
        const char *label;
        QStringList right;
    } cases[] = {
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
    const struct {
        bool append;
        const char *field;
        const char *value;
    } cases[] = {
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
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreg WHERE `%1` = ?").arg(QLatin1String(c.field)), {value}).toInt(),
            1);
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
    const struct {
        const char *name;
        const char *password;
    } employees[] = {
        {"Jan", "A1B2C3D4"}, {"Piet", "K7M2Q9XA"}, {"Zonder", nullptr},     {"Mia", "ZZ00YY11"},
        {"Els", "Q1W2E3R4"}, {"Bram", "9X8Y7Z6W"}, {"Lotte", "M4N5B6V7WK"}, // ten: the most the column stores
    };
    for (const auto &e : employees)
        addEmployee(QString::fromLatin1(e.name), e.password ? QVariant(QString::fromLatin1(e.password)) : QVariant());
    openData();
    const Document document = NameCards(*dm).layout();
    EXPECT_EQ(dm->TKopieUsers.asString(QStringLiteral("Naam")), QStringLiteral("Lotte"))
        << "the copy stands on the last employee";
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
    // password: the saved PDF rasterized at 600, 300 and a label printer's 203 dpi, and
    // the cards printed straight to a 203- and a 300-dpi printer. Modules of 0.254 mm
    // are 6 dots of the saved PDF; a printer's are its own dots, 2 at 203 (0.250 mm)
    // and 3 at 300.
    for (int dpi : {203, 300})
        ASSERT_TRUE(printAt(document, dpi));
    const struct {
        const char *file;
        int dpi;
        int moduleDots;
    } outputs[] = {
        {"cards", 600, 6}, {"cards", 300, 3}, {"cards", 203, 0}, {"printer203", 203, 2}, {"printer300", 300, 3},
    };
    for (const auto &o : outputs) {
        for (int p = 0; p < 2; ++p) {
            QStringList expected;
            for (int k = 0; k < 6; ++k) {
                const int i = p * 6 + k;
                expected.append(i < int(std::size(employees)) && employees[i].password
                                    ? QString::fromLatin1(employees[i].password)
                                    : QString());
            }
            EXPECT_EQ(scanCards(pdf(QString::fromLatin1(o.file)), p + 1, o.dpi, dir.filePath(QStringLiteral("card"))), expected)
                << o.file << " at " << o.dpi << " dpi, page " << p + 1;
        }
        // 0.254 mm at 203 dpi are 2.03 dots: no whole number to check there.
        for (int i = 0; o.moduleDots && i < int(std::size(employees)); ++i) {
            if (employees[i].password) {
                EXPECT_TRUE(modulesOf(pdf(QString::fromLatin1(o.file)), i / 6 + 1, o.dpi, o.moduleDots,
                                      QRectF(12.1, 10 + 41.0 * (i % 6) + 10.6, 42.5, 15.9), dir.filePath(QStringLiteral("row"))))
                    << employees[i].name << ": " << o.file << " at " << o.dpi << " dpi";
            }
        }
    }
}

// A newcomer's card alone: the current employee's, at the sheet's first place, with
// his own symbol; the copy stays on him.
TEST_F(SheetsTest, TheCurrentEmployeesCardPrintsAlone)
{
    addEmployee(QStringLiteral("Jan"), QStringLiteral("A1B2C3D4"));
    addEmployee(QStringLiteral("Piet"), QStringLiteral("K7M2Q9XA"));
    openData();
    ASSERT_TRUE(dm->TKopieUsers.locate(UsersField::Naam, QStringLiteral("Piet")));
    renderToPdf(NameCards(*dm).layoutCurrent(), pdf(QStringLiteral("card")));
    EXPECT_EQ(dm->TKopieUsers.asString(UsersField::Naam), QStringLiteral("Piet"));
    const PdfPages pages = readWords(pdf(QStringLiteral("card")));
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0].size(), 1);
    EXPECT_EQ(pages[0][0].text, QStringLiteral("Piet"));
    EXPECT_NEAR(pages[0][0].rect.top(), 10 + 2.1, 0.3);
    EXPECT_EQ(scanCards(pdf(QStringLiteral("card")), 1, 600, dir.filePath(QStringLiteral("card"))).value(0),
              QStringLiteral("K7M2Q9XA"));
}

TEST_F(SheetsTest, NameCardsPreviewRunsThroughTheCopyToItsLastEmployee)
{
    // No employee gives one empty page; otherwise the copy, wherever it stood, ends on
    // the last employee. Who is out of service (Wim) gets no card.
    const QList<QStringList> cases = {{}, {QStringLiteral("Jan"), QStringLiteral("Piet"), QStringLiteral("Mia")}};
    for (const QStringList &names : cases) {
        SCOPED_TRACE(names.join(u' ').toStdString());
        db.sql().exec(QStringLiteral("DELETE FROM Users"));
        for (const QString &name : names) {
            addEmployee(name, QStringLiteral("A1B2C3D4"));
            if (name == QStringLiteral("Jan"))
                db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, UitDienst) VALUES ('Wim', 'W1', NOW())"));
        }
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

    TestFloor floor(db.settings());
    TFrmMain main(*dm, *floor);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto *users = main.findChild<TileGrid *>(QStringLiteral("GridUsers"));
    auto *orders = main.findChild<TileGrid *>(QStringLiteral("GridOrders"));
    ASSERT_TRUE(users && orders);
    ASSERT_TRUE(waitFor([&] { return users->tileCount() >= 2; }, 5000));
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
