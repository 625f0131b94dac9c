// Employees imported from a CSV file: how files of every common make are read, what the
// preview says of each row, what the write stores, and that a write after the
// employees changed behind the preview writes nothing.
#include "admin/EmployeeImport.h"
#include "admin/Employees.h"
#include "admin/ImportDialog.h"
#include "admin/UsersTab.h"
#include "data/Dm.h"
#include "data/Tables.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using namespace tavisko;

namespace {

// A source that draws the given passwords in turn, one character per call.
RandomBelow drawing(const QString &passwords)
{
    // The counter is shared, so every copy of the returned RandomBelow advances the same position.
    // Each call ignores its bound and returns the position of the next character in
    // passwordAlphabet. With "TREKAAAATREKBBBB", the first drawn password is TREKAAAA and the
    // second TREKBBBB.
    auto next = std::make_shared<qsizetype>(0);
    return [passwords, next](int) { return int(passwordAlphabet.indexOf(passwords.at((*next)++))); };
}

// Gives the word that decisions() prints for an outcome. Error leaves the switch and falls through
// to "error", as does any value no case matches.
const char *outcomeName(ImportOutcome outcome)
{
    switch (outcome) {
    case ImportOutcome::New:
        return "new";
    case ImportOutcome::Changed:
        return "changed";
    case ImportOutcome::Unchanged:
        return "unchanged";
    case ImportOutcome::Error:
        break;
    }
    return "error";
}

// The workshop every import starts from: Jan with a photo stored from jan.jpg, Els
// without one, two Piets of one name, and Karel, who was put out of service. The folder
// holds the pictures the files name, and a text file that calls itself a JPEG.
class ImportTest : public DbTest {
protected:
    // The "fotos" subfolder lets rows name a picture by a relative path that contains a folder.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("fotos")));
        picture(QStringLiteral("jan.jpg"), Qt::red);
        picture(QStringLiteral("els.png"), Qt::green);
        picture(QStringLiteral("fotos/an.jpg"), Qt::blue);
        // A text file with a .jpg name; the row that names it must be refused as not being a
        // photo.
        write(QStringLiteral("notities.jpg"), "Dit is geen foto.\n");
        // Jan's photo is stored from jan.jpg in the same way the import stores one, so a row
        // naming jan.jpg leaves him unchanged.
        jan = insertEmployee(QStringLiteral("Jan Peeters"), QStringLiteral("JAN12345"), stored(QStringLiteral("jan.jpg")));
        els = insertEmployee(QStringLiteral("Els Wouters"), QStringLiteral("ELS12345"));
        // Two employees that an older version let in under one name.
        insertEmployee(QStringLiteral("Piet Dubbel"), QStringLiteral("PD1"));
        insertEmployee(QStringLiteral("piet dubbel"), QStringLiteral("PD2"));
        karel = insertEmployee(QStringLiteral("Karel Maes"), QStringLiteral("KAREL123"));
        // Karel's UitDienst is set, so he counts as out of service: a row with his name makes a
        // new employee, yet his password still counts as taken.
        db.sql().exec(QStringLiteral("UPDATE Users SET UitDienst = '2026-01-30 17:00:00' WHERE Id = ?"), {karel});
    }

    // Returns the new Id. An empty photo is bound as a typed NULL rather than an empty blob, so
    // Foto is NULL. Every employee starts with Status 'False'.
    int insertEmployee(const QString &name, const QString &password, const QByteArray &photo = QByteArray())
    {
        return db.sql()
            .exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord, Status, Foto) VALUES (?, ?, 'False', ?)"),
                  {name, password, photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(photo)})
            .lastInsertId.toInt();
    }

    // A 640x480 picture of one colour with a white band, saved in the folder.
    void picture(const QString &name, const QColor &colour)
    {
        // Each colour gives different pixels, so the stored bytes differ per file; that is what
        // lets employees() tell the photos apart.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(colour);
        QPainter(&image).fillRect(QRect(200, 0, 100, 480), Qt::white);
        ASSERT_TRUE(image.save(folder.filePath(name)));
    }

    // Returns the full path of the file. The file closes when it goes out of scope, so the content
    // is on disk before the caller reads it.
    QString write(const QString &name, const QByteArray &content)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // A picture of the folder as the office stores photos.
    QByteArray stored(const QString &name)
    {
        // `why` is only filled when photoForStorage refuses the file. An empty array is then
        // returned, so the comparison that uses it fails as well.
        QString why;
        const std::optional<QByteArray> photo = photoForStorage(folder.filePath(name), &why);
        EXPECT_TRUE(photo) << why.toStdString();
        return photo.value_or(QByteArray());
    }

    // The preview as "line name outcome", one a row.
    static QStringList decisions(const ImportPreview &preview)
    {
        // Each entry is the file line the row came from (counting the header and blank lines), the
        // name as read, and the outcome word.
        QStringList lines;
        for (const ImportLine &line : preview.lines)
            lines << QStringLiteral("%1 %2 %3").arg(line.row.line).arg(line.row.name, QLatin1String(outcomeName(line.outcome)));
        return lines;
    }

    // Every employee as "name|password|photo file|photo version", in the order they
    // were added; the photo is named by the file of the folder it was stored from, "?"
    // when it is none of them.
    QStringList employees()
    {
        // Maps each stored form back to its file name. This relies on photoForStorage giving the
        // same bytes for the same file on every call.
        const QStringList files{QStringLiteral("jan.jpg"), QStringLiteral("els.png"), QStringLiteral("fotos/an.jpg")};
        QHash<QByteArray, QString> photos;
        for (const QString &file : files)
            photos.insert(stored(file), file);
        QStringList all;
        for (const QVariantList &row :
             db.sql().exec(QStringLiteral("SELECT Naam, Paswoord, Foto, Fotoversie FROM Users ORDER BY Id")).rows) {
            // Fotoversie is shown empty while it is NULL. After the import sets a photo on Els, it
            // reads 1.
            const QByteArray photo = row.at(2).toByteArray();
            all << QStringList{row.at(0).toString(), row.at(1).toString(),
                               photo.isEmpty() ? QString() : photos.value(photo, QStringLiteral("?")),
                               row.at(3).isNull() ? QString() : row.at(3).toString()}
                       .join(u'|');
        }
        return all;
    }

    // The employees exactly as SetUp leaves them, which is also the state every case of the first
    // test is reset to.
    QStringList before()
    {
        return {QStringLiteral("Jan Peeters|JAN12345|jan.jpg|"), QStringLiteral("Els Wouters|ELS12345||"),
                QStringLiteral("Piet Dubbel|PD1||"), QStringLiteral("piet dubbel|PD2||"),
                QStringLiteral("Karel Maes|KAREL123||")};
    }

    // The folder and its pictures exist for the life of the fixture. The ids are kept so that
    // cases can reset those rows.
    QTemporaryDir folder;
    int jan = 0;
    int els = 0;
    int karel = 0;
};

} // namespace

// Each file is previewed, then written; what is stored must be what the preview said.
TEST_F(ImportTest, FilesOfEveryCommonMakeArePreviewedRowByRowAndTheGoodRowsWritten)
{
    // A case names the file's content, the expected preview lines and one expected reason per
    // line, then the employees the write adds and the first three after it.
    const struct {
        const char *what;
        QByteArray content;  // "{dir}" stands for the folder
        QStringList lines;   // "line name outcome"
        QStringList reasons; // one a line: a part of its only reason, or empty for none
        QStringList added;   // the employees after the first three, as employees() gives them
        QStringList changed; // the first three after the write, or empty when unchanged
    } cases[] = {
        {"a header, a byte order mark, CRLF, blank lines and a photo in a folder of its own",
         "\xEF\xBB\xBFNaam;Paswoord;Foto\r\nAn Claes;AN123456;fotos/an.jpg\r\n\r\n;;\r\nJan Peeters;JAN12345;jan.jpg\r\n",
         {"2 An Claes new", "5 Jan Peeters unchanged"},
         {"", ""},
         {"An Claes|AN123456|fotos/an.jpg|"},
         {}},
        {"no header, commas, quoted names holding the separator and doubled quotes, an absolute photo, no final line end",
         "\"Claes, An\",AN123456\n\"Jan \"\"Bob\"\" Peeters\",,{dir}/els.png",
         {"1 Claes, An new", "2 Jan \"Bob\" Peeters new"},
         {"", ""},
         {"Claes, An|AN123456||", "Jan \"Bob\" Peeters|TREKAAAA|els.png|"},
         {}},
        {"a header in another order and letter case; names found as the server compares them",
         "FOTO,name,Wachtwoord\nels.png,ELS WOUTERS,\njan.jpg,jan peeters,NIEUW123\nfotos/an.jpg,Jan Peeters Junior,\n",
         {"2 ELS WOUTERS changed", "3 jan peeters changed", "4 Jan Peeters Junior new"},
         {"", "", ""},
         {"Jan Peeters Junior|TREKAAAA|fotos/an.jpg|"},
         {"Jan Peeters|NIEUW123|jan.jpg|", "Els Wouters|ELS12345|els.png|1", "Piet Dubbel|PD1||", "piet dubbel|PD2||",
          "Karel Maes|KAREL123||"}},
        {"semicolons, an unquoted comma in a name, a quoted name holding a semicolon; the name of an employee out of "
         "service is a newcomer's",
         "Peeters, Jan;PJ123456\n\"Maes; Karel\";KM123456\nKarel Maes;KM654321;jan.jpg\n",
         {"1 Peeters, Jan new", "2 Maes; Karel new", "3 Karel Maes new"},
         {"", "", ""},
         {"Peeters, Jan|PJ123456||", "Maes; Karel|KM123456||", "Karel Maes|KM654321|jan.jpg|"},
         {}},
        {"every kind of error, with a good row among them",
         "Naam;Paswoord;Foto\n"
         ";AB123456\n"
         "Anna Maria Van den Broecke\n"
         "Ren\xC3\xA9\n"
         "rene\n"
         "Nieuw;ELS12345\n"
         "A;SAME1234\n"
         "B;SAME1234\n"
         "C;abc123\n"
         "D;CAF\xC3\x89\n"
         "E;ABCDEFGHIJK\n"
         "F;;er-niet.jpg\n"
         "G;;notities.jpg\n"
         "Karel Maes;KAREL123\n"
         "Goed;GOED1234\n"
         "Els Wouters;JAN12345\n"
         "PIET DUBBEL;;jan.jpg\n",
         {"2  error", "3 Anna Maria Van den Broecke error", "4 René error", "5 rene error", "6 Nieuw error", "7 A error",
          "8 B error", "9 C error", "10 D error", "11 E error", "12 F error", "13 G error", "14 Karel Maes error", "15 Goed new",
          "16 Els Wouters error", "17 PIET DUBBEL error"},
         {"De naam ontbreekt.", "ten hoogste 25 tekens", "ook op regel 5", "ook op regel 4",
          "Werknemer Els Wouters heeft dit paswoord al", "ook op regel 8", "ook op regel 7", "kleine letters", "'É'",
          "ten hoogste 10 tekens", "niet gevonden", "geen foto", "Werknemer Karel Maes heeft dit paswoord al", "",
          "Werknemer Jan Peeters heeft dit paswoord al", "meer werknemers in dienst met de naam PIET DUBBEL"},
         {"Goed|GOED1234||"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Resets between cases: employees added by an earlier case go, and Jan's name, password
        // and photo and Els's empty photo are restored, because the third case changes both.
        db.sql().exec(QStringLiteral("DELETE FROM Users WHERE Id > ?"), {karel});
        db.sql().exec(QStringLiteral("UPDATE Users SET Naam = 'Jan Peeters', Paswoord = 'JAN12345', Foto = ?, "
                                     "Fotoversie = NULL WHERE Id = ?"),
                      {stored(QStringLiteral("jan.jpg")), jan});
        db.sql().exec(QStringLiteral("UPDATE Users SET Foto = NULL, Fotoversie = NULL WHERE Id = ?"), {els});
        QByteArray content = c.content;
        // Puts the real folder path into the content for the row with an absolute photo path.
        content.replace("{dir}", folder.path().toUtf8());
        const QString file = write(QStringLiteral("werknemers.csv"), content);

        const ImportPreview preview = previewImport(db.sql(), file);
        // A refused file ends the case, since its lines and the write would mean nothing.
        ASSERT_EQ(preview.refused, QString());
        EXPECT_EQ(decisions(preview), c.lines);
        ASSERT_EQ(preview.lines.size(), c.reasons.size());
        for (qsizetype i = 0; i < preview.lines.size(); ++i) {
            const QStringList &reasons = preview.lines.at(i).reasons;
            // An empty expectation means the line has no reasons at all. Otherwise it must have
            // exactly one reason, which contains the expected fragment.
            if (c.reasons.at(i).isEmpty()) {
                EXPECT_EQ(reasons, QStringList()) << "line " << preview.lines.at(i).row.line;
            } else {
                ASSERT_EQ(reasons.size(), 1) << "line " << preview.lines.at(i).row.line;
                EXPECT_TRUE(reasons.first().contains(c.reasons.at(i))) << reasons.first().toStdString();
            }
        }
        EXPECT_EQ(employees(), before()) << "the preview wrote";

        // The added and changed counts must equal the preview's New and Changed counts, so the
        // write stored what the preview promised.
        const ImportWrite written = writeImport(db.sql(), preview, drawing(QStringLiteral("TREKAAAATREKBBBB")));
        EXPECT_EQ(written.refused, QString());
        EXPECT_EQ(written.added, preview.count(ImportOutcome::New));
        EXPECT_EQ(written.changed, preview.count(ImportOutcome::Changed));
        // A case that lists the first three after the write replaces before() with that list. The
        // added employees follow in id order.
        EXPECT_EQ(employees(), (c.changed.isEmpty() ? before() : c.changed) + c.added);
    }
}

TEST_F(ImportTest, AFileThatCannotBeReadWholeIsRefusedWithItsReason)
{
    const struct {
        const char *what;
        QByteArray content;
        QString reason;
    } cases[] = {
        {"not UTF-8 (as a spreadsheet writes Windows-1252)", "Naam\nRen\xE9\n", QStringLiteral("niet in UTF-8")},
        {"a quote that is never closed", "Jan\n\"Piet;P1\nEls\n", QStringLiteral("Op regel 2 wordt een aanhalingsteken")},
        {"a header without names", "Paswoord;Foto\nA1;jan.jpg\n", QStringLiteral("geen kolom Naam")},
        {"no rows", "\xEF\xBB\xBF\r\n;;\r\n", QStringLiteral("geen regels met werknemers")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ImportPreview preview = previewImport(db.sql(), write(QStringLiteral("werknemers.csv"), c.content));
        EXPECT_TRUE(preview.refused.contains(c.reason)) << preview.refused.toStdString();
        EXPECT_TRUE(preview.lines.isEmpty());
    }
    // A file that does not exist is refused with a reason that names it.
    EXPECT_TRUE(previewImport(db.sql(), folder.filePath(QStringLiteral("er-niet.csv"))).refused.contains(u"er-niet.csv"));
}

TEST_F(ImportTest, ADrawnPasswordIsNoneThatARowOfTheFileBrings)
{
    const ImportPreview preview =
        previewImport(db.sql(), write(QStringLiteral("werknemers.csv"), "Nieuw een\nNieuw twee;RACE2345\n"));
    ASSERT_EQ(preview.count(ImportOutcome::New), 2);
    writeImport(db.sql(), preview, drawing(QStringLiteral("RACE2345NEXT6789")));
    // mid(5) skips the five employees that SetUp adds.
    EXPECT_EQ(employees().mid(5), (QStringList{QStringLiteral("Nieuw een|NEXT6789||"), QStringLiteral("Nieuw twee|RACE2345||")}));
}

// A thousand rows: the names are asked of the server in parts, and a name repeated far
// down the file is still found twice.
TEST_F(ImportTest, AThousandRowsAreDecidedAndWrittenAlike)
{
    QByteArray content = "naam;paswoord;foto\n";
    for (int i = 1; i <= 1000; ++i) {
        // Row 1000, "WERKNEMER 0002", repeats row 3 in another letter case, so both rows are
        // errors.
        const QByteArray name = i == 1000 ? "WERKNEMER 0002" : "Werknemer " + QByteArray::number(i).rightJustified(4, '0');
        // Odd rows bring a password such as P0000001. Even rows bring none, so each of those gets
        // a drawn one.
        const QByteArray password = i % 2 ? "P" + QByteArray::number(i).rightJustified(7, '0') : QByteArray();
        // Every tenth row names fotos/an.jpg. That is 100 rows, but row 1000 is an error, so 99
        // photos are stored.
        const QByteArray photo = i % 10 == 0 ? QByteArray("fotos/an.jpg") : QByteArray();
        content += name + ";" + password + ";" + photo + "\n";
    }
    insertEmployee(QStringLiteral("Werknemer 0700"), QStringLiteral("P0000700"));
    insertEmployee(QStringLiteral("Werknemer 0701"), QStringLiteral("P0000701"));

    const ImportPreview preview = previewImport(db.sql(), write(QStringLiteral("werknemers.csv"), content));
    ASSERT_EQ(preview.lines.size(), 1000);
    EXPECT_EQ(preview.summary(), QStringLiteral("996 nieuw, 1 gewijzigd, 1 ongewijzigd, 2 met fouten"));
    const QStringList decided = decisions(preview);
    EXPECT_EQ(decided.at(0), QStringLiteral("2 Werknemer 0001 new"));
    EXPECT_EQ(decided.at(1), QStringLiteral("3 Werknemer 0002 error"));
    EXPECT_EQ(decided.at(699), QStringLiteral("701 Werknemer 0700 changed"));
    EXPECT_EQ(decided.at(700), QStringLiteral("702 Werknemer 0701 unchanged"));
    EXPECT_EQ(decided.at(999), QStringLiteral("1001 WERKNEMER 0002 error"));
    EXPECT_EQ(preview.lines.at(999).reasons, QStringList{QStringLiteral("Dezelfde naam staat ook op regel 3.")});

    // Called without a source, so the drawn passwords come from writeImport's own default.
    const ImportWrite written = writeImport(db.sql(), preview);
    EXPECT_EQ(written.added, 996);
    EXPECT_EQ(written.changed, 1);
    // 5 employees from SetUp plus the 2 added above, plus the 996 new ones.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 7 + 996);
    // Counting distinct passwords as binary, so letter case counts, shows that no drawn password
    // repeats one that is stored or drawn.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CAST(Paswoord AS BINARY)) FROM Users")).toInt(), 7 + 996);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Foto = ?"), {stored(QStringLiteral("fotos/an.jpg"))}).toInt(),
        99);
}

// Another office computer changes employees between the preview and the write: the
// write decides every row again under the lock, and writes nothing when any decision
// differs; the preview it gives back can then be written.
TEST_F(ImportTest, AChangeBetweenPreviewAndWriteMakesTheWriteRefuseAndWriteNothing)
{
    const struct {
        const char *what;
        QString change;
        QVariantList params;
        QStringList lines;
    } cases[] = {
        {"a newcomer of the file was added",
         QStringLiteral("INSERT INTO Users (Naam, Paswoord) VALUES ('an claes', 'X1')"),
         {},
         {"1 An Claes changed", "2 Jan Peeters changed"}},
        {"a password of the file was given to another",
         QStringLiteral("UPDATE Users SET Paswoord = 'AN123456' WHERE Naam = 'Els Wouters'"),
         {},
         {"1 An Claes error", "2 Jan Peeters changed"}},
        {"the employee to change went out of service",
         QStringLiteral("UPDATE Users SET UitDienst = NOW() WHERE Naam = 'Jan Peeters'"),
         {},
         {"1 An Claes new", "2 Jan Peeters new"}},
        {"the employee to change got the file's photo already",
         QStringLiteral("UPDATE Users SET Foto = ? WHERE Naam = 'Jan Peeters'"),
         {stored(QStringLiteral("els.png"))},
         {"1 An Claes new", "2 Jan Peeters unchanged"}},
    };
    const QString file = write(QStringLiteral("werknemers.csv"), "An Claes;AN123456\nJan Peeters;;els.png\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes each case's change: employees added later go, Els gets her password back and Jan
        // his photo, and Jan returns to service.
        db.sql().exec(QStringLiteral("DELETE FROM Users WHERE Id > ?"), {karel});
        db.sql().exec(QStringLiteral("UPDATE Users SET Paswoord = 'ELS12345' WHERE Id = ?"), {els});
        db.sql().exec(QStringLiteral("UPDATE Users SET Foto = ?, UitDienst = NULL WHERE Id = ?"),
                      {stored(QStringLiteral("jan.jpg")), jan});
        const ImportPreview preview = previewImport(db.sql(), file);
        ASSERT_EQ(decisions(preview), (QStringList{QStringLiteral("1 An Claes new"), QStringLiteral("2 Jan Peeters changed")}));

        db.sql().exec(c.change, c.params);
        // The state after the change, which the refused write must leave untouched.
        const QStringList changed = employees();
        const ImportWrite written = writeImport(db.sql(), preview);
        EXPECT_TRUE(written.refused.contains(QStringLiteral("niets geïmporteerd"))) << written.refused.toStdString();
        EXPECT_EQ(written.added + written.changed, 0);
        EXPECT_EQ(employees(), changed);
        // written.fresh holds the rows decided again under the new state, and it must match the
        // case's lines.
        EXPECT_EQ(decisions(written.fresh), c.lines);

        // Writing the fresh preview succeeds, since nothing changed since it was made.
        const ImportWrite again = writeImport(db.sql(), written.fresh);
        EXPECT_EQ(again.refused, QString());
        EXPECT_EQ(again.added, written.fresh.count(ImportOutcome::New));
    }
}

namespace {
class ImportWindowTest : public ImportTest {
protected:
    // The tab must be shown and exposed before the test clicks its buttons.
    void SetUp() override
    {
        ImportTest::SetUp();
        dm = std::make_unique<TDm1>(db.settings());
        tab = std::make_unique<UsersTab>(*dm);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    // Destroys the tab first, before anything else the fixture holds.
    void TearDown() override { tab.reset(); }

    // Clicks "Importeren..." on the tab, chooses `file` in the file dialog and lets
    // `person` use the preview window.
    void import(const QString &file, const std::function<void(ImportDialog *)> &person)
    {
        // The handlers are registered before the click, because a modal dialog does not return to
        // the caller until it closes. The preview handler is registered before Return is pressed
        // in the file dialog, which is what opens the preview.
        whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            whenModalOpens<ImportDialog>([&](ImportDialog *window) {
                person(window);
                // A preview that `person` leaves open is a failure. It is rejected so the modal
                // loop ends and the test does not hang.
                if (window->isVisible()) {
                    ADD_FAILURE() << "the preview window is still open";
                    window->reject();
                }
            });
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(tab->findChild<QPushButton *>(QStringLiteral("BtnImporteren")), Qt::LeftButton);
    }

    static QStringList rows(ImportDialog *window)
    {
        // Each table row becomes its cells joined with '|'.
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("GridRegels"));
        QStringList all;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(r, c)->text();
            all << cells.join(u'|');
        }
        return all;
    }

    std::unique_ptr<TDm1> dm;
    std::unique_ptr<UsersTab> tab;
};
}

TEST_F(ImportWindowTest, ThePreviewWindowImportsByItsButtonAndAnnuleerWritesNothing)
{
    // An Claes is new. C's password abc is lower case, which is an error. Els with no password
    // keeps hers and is unchanged.
    const QString file = write(QStringLiteral("werknemers.csv"), "Naam;Paswoord\nAn Claes;AN123456\nC;abc\nEls Wouters;\n");
    import(file, [&](ImportDialog *window) {
        EXPECT_EQ(rows(window), (QStringList{QStringLiteral("2|An Claes|nieuw|"),
                                             QStringLiteral("3|C|fout|Het paswoord abc heeft kleine letters: de terminal "
                                                            "maakt van elke letter die getypt of gescand wordt een "
                                                            "hoofdletter."),
                                             QStringLiteral("4|Els Wouters|ongewijzigd|")}));
    // One error is "met een fout"; the thousand-row test shows two as "met fouten".
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("LblSamenvatting"))->text(),
              QStringLiteral("1 nieuw, 0 gewijzigd, 1 ongewijzigd, 1 met een fout"));
    // Each control must carry the accessible name given, not only an object name.
    for (const auto &[control, name] :
         {std::pair{"GridRegels", "Regels van het bestand"}, {"BtnOK", "Importeren"}, {"BtnCancel", "Annuleer"}}) {
        auto *widget = window->findChild<QWidget *>(QString::fromLatin1(control));
        ASSERT_TRUE(widget) << control;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), QString::fromLatin1(name));
    }
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BtnCancel")), Qt::LeftButton);
});
// Annuleer closed the window without writing anything.
EXPECT_EQ(employees(), before());

// Another computer takes the password of the file behind the open preview: the
// window says so and shows the rows again; then nothing is left to import.
    import(file, [&](ImportDialog *window) {
        // Another computer gives Els the password of the An Claes row while the preview is open.
        db.sql().exec(QStringLiteral("UPDATE Users SET Paswoord = 'AN123456' WHERE Id = ?"), {els});
    QStringList told;
    // The message box handler is registered before the click that raises the box.
    const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        told << box->text();
        box->accept();
    });
    auto *importButton = window->findChild<QPushButton *>(QStringLiteral("BtnOK"));
    QTest::mouseClick(importButton, Qt::LeftButton);
    // The handler is removed once the click returns, so it cannot answer a later box; through the
    // QPointer this does nothing if it is gone already.
    delete answer;
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("niets geïmporteerd")));
    // The window shows the rows decided again. An Claes is now an error and Els still unchanged,
    // so nothing is left to import and the button is disabled.
    EXPECT_EQ(rows(window).first(), QStringLiteral("2|An Claes|fout|Werknemer Els Wouters heeft dit paswoord al."));
    EXPECT_FALSE(importButton->isEnabled());
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    // The refused write stored nothing, so restoring Els's password brings back exactly the state
    // of before().
    db.sql().exec(QStringLiteral("UPDATE Users SET Paswoord = 'ELS12345' WHERE Id = ?"), {els});
    EXPECT_EQ(employees(), before());

    import(file, [&](ImportDialog *window) {
        // Now nothing has changed since the preview, so Importeren writes An Claes with the
        // password from the file.
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BtnOK")), Qt::LeftButton);
    });
    EXPECT_EQ(employees(), before() << QStringLiteral("An Claes|AN123456||"));
    // The tab shows the employees as they are now.
    EXPECT_TRUE(dm->TKopieUsers.locate(UsersField::Naam, QStringLiteral("An Claes")));
    }
