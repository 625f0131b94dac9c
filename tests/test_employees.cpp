// Employees as the office adds and renames them: the name rules, the password a new
// one gets, his time lines under a new name, and photos taken from files.
#include "admin/Employees.h"
#include "admin/UsersTab.h"
#include "data/Dm.h"
#include "data/Punches.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "widgets/DbImage.h"

#include <QAccessible>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

using namespace tavisko;

namespace {

// A source that draws the given passwords in turn, one character per call.
RandomBelow drawing(const QString &passwords)
{
    // The counter sits behind a shared pointer, so every copy of the returned callable advances
    // one position. Each call ignores its bound, reads the next character of `passwords` and
    // returns that character's index in passwordAlphabet, so the code under test rebuilds exactly
    // these characters.
    auto next = std::make_shared<qsizetype>(0);
    return [passwords, next](int) { return int(passwordAlphabet.indexOf(passwords.at((*next)++))); };
}

// Fixture over the test database. Its helpers read and write Users with plain SQL, so that checks
// do not depend on the functions under test.
class EmployeesTest : public DbTest {
protected:
    // Sets only name and password and leaves every other column at its default, so rows made here
    // never pass through addEmployee's rules. Returns the id the server assigned.
    int insertEmployee(const QString &name, const QString &password)
    {
        return db.sql()
            .exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord) VALUES (?, ?)"), {name, password})
            .lastInsertId.toInt();
    }
    int employees() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(); }
    QStringList names()
    {
        QStringList all;
        // Ordered by Id, so the expected lists follow the order in which the rows were inserted.
        for (const QVariantList &row : db.sql().exec(QStringLiteral("SELECT Naam FROM Users ORDER BY Id")).rows)
            all << row.first().toString();
        return all;
    }
    // A null QVariant means the Foto column holds NULL.
    QVariant photoOf(int id) { return scalar(QStringLiteral("SELECT Foto FROM Users WHERE Id = ?"), {id}); }

    // Looks a control up by object name. A miss records a failure that names the object, but still
    // returns null to the caller.
    template <typename T = QWidget>
    static T *child(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
};

// A picture of `size` whose middle third across is green and the rest red, saved in
// `format` in the folder; returns the file.
QString pictureFile(const QTemporaryDir &folder, const QSize &size, const char *format)
{
    // A red picture whose green stripe runs from x = width/3 for width/3 pixels; for 6000 wide,
    // that is x 2000 to 3999.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(QRect(size.width() / 3, 0, size.width() / 3, size.height()), Qt::green);
    // The extension comes from the lowercased format, so every PNG case writes foto.png and every
    // JPEG case foto.jpeg in the same folder.
    const QString file = folder.filePath(QStringLiteral("foto.") + QString::fromLatin1(format).toLower());
    EXPECT_TRUE(picture.save(file, format));
    return file;
}

} // namespace

TEST_F(EmployeesTest, ANameIsRequiredTrimmedAndUniqueAsTheServerComparesIt)
{
    // Each case's text is tried twice: once as a new employee and once as Piet's new name.
    const struct {
        const char *what;
        QString typed;
        QString stored; // empty: refused
    } cases[] = {
        {"empty", QString(), QString()},
        {"blanks only", QStringLiteral("   "), QString()},
        {"another's name in other letter case", QStringLiteral("jAN"), QString()},
        {"another's name with other accents and blanks", QStringLiteral(" Jän "), QString()},
        {"longer than the column", QStringLiteral("Anna Maria Van den Broecke"), QString()},
        {"trimmed", QStringLiteral("  Karel De Smet "), QStringLiteral("Karel De Smet")},
        {"fine", QStringLiteral("Els"), QStringLiteral("Els")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the table gives every case the same two rows, Jan and Piet, with fresh ids.
        db.sql().exec(QStringLiteral("DELETE FROM Users"));
        insertEmployee(QStringLiteral("Jan"), QStringLiteral("A1"));
        const int piet = insertEmployee(QStringLiteral("Piet"), QStringLiteral("B2"));

        // Names are read right after adding, before the added row is removed, so an accepted
        // newcomer cannot clash with the rename that follows.
        const EmployeeWrite added = addEmployee(db.sql(), c.typed, std::nullopt);
        const QStringList afterAdding = names();
        // Removes any row the add created, so the rename of Piet is checked against Jan alone.
        db.sql().exec(QStringLiteral("DELETE FROM Users WHERE Id > ?"), {piet});
        const EmployeeWrite renamed = changeEmployee(db.sql(), piet, c.typed, std::nullopt);

        if (c.stored.isEmpty()) {
            EXPECT_EQ(added.id, 0);
            EXPECT_FALSE(added.refused.isEmpty());
            // A refused rename must give the same reason as the refused add, so both paths share
            // one name rule.
            EXPECT_EQ(renamed.refused, added.refused);
            EXPECT_EQ(afterAdding, (QStringList{QStringLiteral("Jan"), QStringLiteral("Piet")}));
            EXPECT_EQ(names(), (QStringList{QStringLiteral("Jan"), QStringLiteral("Piet")}));
        } else {
            // Accepted: the new row gets an id above Piet's, and the stored name is the trimmed
            // text; for example, "  Karel De Smet " is kept as "Karel De Smet". After the rename,
            // Piet's row holds that same name.
            EXPECT_GT(added.id, piet);
            EXPECT_EQ(added.refused, QString());
            EXPECT_EQ(renamed.id, piet);
            EXPECT_EQ(renamed.refused, QString());
            EXPECT_EQ(afterAdding, (QStringList{QStringLiteral("Jan"), QStringLiteral("Piet"), c.stored}));
            EXPECT_EQ(names(), (QStringList{QStringLiteral("Jan"), c.stored}));
        }
    }
    // His own name is no other employee's: he may change only its letter case.
    const int jan = scalar(QStringLiteral("SELECT Id FROM Users WHERE Naam = 'Jan'")).toInt();
    // After the loop, the table holds Jan and Els (Piet renamed in the "fine" case), so the
    // uniqueness check must leave out Jan's own row.
    EXPECT_EQ(changeEmployee(db.sql(), jan, QStringLiteral("JAN"), std::nullopt).refused, QString());
    EXPECT_EQ(names().first(), QStringLiteral("JAN"));
}

TEST_F(EmployeesTest, ANewEmployeeIsStoppedWithAPasswordNoOtherHolds)
{
    insertEmployee(QStringLiteral("Jan"), QStringLiteral("RACE2345"));
    // Jan already holds RACE2345, the first password this source yields. The stored NEXT6789 shows
    // that a drawn password held by someone else is thrown away and drawn again.
    const EmployeeWrite drawn =
        addEmployee(db.sql(), QStringLiteral("Karel"), std::nullopt, drawing(QStringLiteral("RACE2345NEXT6789")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Paswoord FROM Users WHERE Id = ?"), {drawn.id}).toString(),
              QStringLiteral("NEXT6789"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Status FROM Users WHERE Id = ?"), {drawn.id}).toString(), statusStopped);
    EXPECT_TRUE(photoOf(drawn.id).isNull());

    // With no source passed, addEmployee draws its own password. Only its length and alphabet can
    // be checked.
    const EmployeeWrite system = addEmployee(db.sql(), QStringLiteral("Els"), std::nullopt);
    const QString password = scalar(QStringLiteral("SELECT Paswoord FROM Users WHERE Id = ?"), {system.id}).toString();
    ASSERT_EQ(password.size(), passwordLength);
    for (const QChar c : password)
        EXPECT_TRUE(passwordAlphabet.contains(c)) << password.toStdString();
    // The cast to BINARY compares byte for byte, so letter case counts. The count of 1 is the new
    // row alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE CAST(Paswoord AS BINARY) = ?"), {password}).toInt(), 1);
}

// The floor shows the office's newcomer within its next reload, and has his photo for
// the password window by then.
TEST_F(EmployeesTest, ANewEmployeeAndHisPhotoReachTheFloorWithinItsNextReload)
{
    insertEmployee(QStringLiteral("Jan"), QStringLiteral("A1"));
    // The floor reads the same database as the office. The two signals below hand each reading's
    // rows and photos to these locals.
    TestFloor floor(db.settings());
    QList<QVariantList> employees;
    QHash<int, QByteArray> photos;
    QObject::connect(&*floor, &Floor::employeesRead, [&employees](const QList<QVariantList> &rows) { employees = rows; });
    QObject::connect(&*floor, &Floor::photosRead, [&photos](const QHash<int, QByteArray> &read) { photos = read; });
    // The first reading may take up to ten seconds and must show only Jan.
    ASSERT_TRUE(waitFor([&] { return employees.size() == 1; }, 10000));

    // addEmployee stores these bytes as given. The test only compares them and never decodes them
    // as an image.
    const QByteArray photo("\xff\xd8 a photo");
    const EmployeeWrite added = addEmployee(db.sql(), QStringLiteral("Karel"), photo);
    // The newcomer and his photo, keyed by his id, must both arrive within five seconds.
    EXPECT_TRUE(waitFor([&] { return employees.size() == 2 && photos.value(added.id) == photo; }, 5000));
}

TEST_F(EmployeesTest, ARenamedEmployeeKeepsHisTimeLinesNamesAndGetsHisPhotoChanged)
{
    const int jan = insertEmployee(QStringLiteral("Jan"), QStringLiteral("A1"));
    // Two time lines carry the name Jan as it was when they were written.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (UserID, Usernaam) VALUES (?, 'Jan'), (?, 'Jan')"), {jan, jan});
    const QByteArray photo("\xff\xd8 a photo");

    EXPECT_EQ(changeEmployee(db.sql(), jan, QStringLiteral("Jan Peeters"), photo).id, jan);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Jan Peeters")});
    EXPECT_EQ(photoOf(jan).toByteArray(), photo);
    // GROUP_CONCAT joins with commas, so "Jan,Jan" shows that both time lines kept the old name
    // after the rename.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(Usernaam) FROM Tijdreglijn WHERE UserID = ?"), {jan}).toString(),
              QStringLiteral("Jan,Jan"));

    // Nothing said of the photo keeps it; an empty one removes it.
    changeEmployee(db.sql(), jan, QStringLiteral("Jan P."), std::nullopt);
    EXPECT_EQ(photoOf(jan).toByteArray(), photo);
    changeEmployee(db.sql(), jan, QStringLiteral("Jan P."), QByteArray());
    EXPECT_TRUE(photoOf(jan).isNull());
}

TEST(Photos, APictureIsStoredAsASmallJpegOfItsMiddleAtTheStoredSize)
{
    // The folder and its files are removed when it goes out of scope.
    const QTemporaryDir folder;
    const struct {
        const char *what;
        QSize size;
        const char *format;
    } cases[] = {
        {"a large PNG, wide", QSize(6000, 1500), "PNG"},
        {"a JPEG, upright", QSize(900, 2400), "JPEG"},
        {"a small PNG, upright", QSize(60, 90), "PNG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        // photoForStorage returns no value when it refuses, with the reason in `why`.
        const std::optional<QByteArray> photo = photoForStorage(pictureFile(folder, c.size, c.format), &why);
        ASSERT_TRUE(photo) << why.toStdString();
        EXPECT_LE(photo->size(), 100 * 1024);
        QBuffer buffer;
        buffer.setData(*photo);
        // The reader detects the format from the bytes, not from a file name.
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage stored = reader.read();
        // Every case comes out at 210 by 172, so the 60 by 90 picture is enlarged.
        EXPECT_EQ(stored.size(), QSize(210, 172));
        // The middle of an upright picture is in the middle third; a wide picture's
        // middle third covers the whole stored width.
        const bool wide = c.size.width() * 172 > c.size.height() * 210;
        // Checks the centre and a point near the top and near the bottom. For a wide picture these
        // points lie near the left and right edges, which must also be green.
        for (const QPoint at : {QPoint(105, 86), QPoint(wide ? 10 : 105, 3), QPoint(wide ? 200 : 105, 168)}) {
            const QColor colour = stored.pixelColor(at);
            // The thresholds leave room for JPEG's blurring of colours near the stripe edges.
            EXPECT_GT(colour.green(), 200) << at.x() << "," << at.y();
            EXPECT_LT(colour.red(), 60) << at.x() << "," << at.y();
        }
    }
}

TEST(Photos, ANoisyPictureStillStaysUnderTheLimit)
{
    // Noise is what a JPEG compresses worst: the quality has to come down for it.
    QImage noise(QSize(210, 172), QImage::Format_RGB32);
    // A fixed seed makes the same noise on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xff000000u);
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ruis.png"));
    ASSERT_TRUE(noise.save(file, "PNG"));
    QString why;
    const std::optional<QByteArray> photo = photoForStorage(file, &why);
    ASSERT_TRUE(photo);
    EXPECT_LE(photo->size(), 100 * 1024);
    // The picture already has the stored size, so only the JPEG quality can bring it under the
    // limit.
    EXPECT_EQ(QImage::fromData(*photo).size(), QSize(210, 172));
}

TEST(Photos, AFileThatIsNoPictureIsRefusedWithItsReason)
{
    const QTemporaryDir folder;
    // The .jpg name is a lie: the file holds text, so the refusal must come from its content.
    const QString file = folder.filePath(QStringLiteral("notities.jpg"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dit is geen foto.\n");
    text.close();
    QString why;
    EXPECT_FALSE(photoForStorage(file, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("geen foto"))) << why.toStdString();
    // A file that does not exist is refused too. Its reason text is not checked.
    EXPECT_FALSE(photoForStorage(folder.filePath(QStringLiteral("er-niet.png")), &why));
}

namespace {
TEST_F(EmployeesTest, OutOfServiceIsRefusedWhileHeWorksAndBackInServiceWhileAnotherBearsHisName)
{
    const int jan = insertEmployee(QStringLiteral("Jan"), QStringLiteral("A1"));
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (UserID, Usernaam) VALUES (?, 'Jan')"), {jan});
    // UitDienst is NULL while he is in service and holds the moment he went out otherwise.
    const auto outSince = [&] { return scalar(QStringLiteral("SELECT UitDienst FROM Users WHERE Id = ?"), {jan}); };

    // The server compares Status without letter case; only "True" works.
    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'True' WHERE Id = ?"), {jan});
    EXPECT_EQ(setService(db.sql(), jan, Service::Out).refused,
              QStringLiteral("Jan is aan het werk. Stop eerst zijn werk; dan kan hij uit dienst."));
    EXPECT_TRUE(outSince().isNull());
    // The same word in lower case does not count as working, so he goes out and UitDienst gets a
    // valid time.
    db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'true' WHERE Id = ?"), {jan});
    EXPECT_EQ(setService(db.sql(), jan, Service::Out).refused, QString());
    const QVariant since = outSince();
    EXPECT_TRUE(since.toDateTime().isValid());
    // Putting an employee out a second time is no refusal: it returns his id and keeps the first
    // moment.
    EXPECT_EQ(setService(db.sql(), jan, Service::Out).id, jan) << "already out: nothing written";
    EXPECT_EQ(outSince(), since);

    // His name is free for a newcomer; back in service he would share it.
    const EmployeeWrite newcomer = addEmployee(db.sql(), QStringLiteral("JAN"), std::nullopt);
    ASSERT_EQ(newcomer.refused, QString());
    // Going back in service is checked against names held by employees in service, here JAN
    // against Jan. The refusal leaves UitDienst as it was.
    EXPECT_EQ(setService(db.sql(), jan, Service::In).refused,
              QStringLiteral("Er is al een werknemer in dienst met de naam Jan. Geef een van beiden eerst een andere naam."));
    EXPECT_EQ(outSince(), since);
    // Renaming the newcomer frees the name, so Jan's return succeeds and clears UitDienst.
    changeEmployee(db.sql(), newcomer.id, QStringLiteral("Jan Peeters"), std::nullopt);
    EXPECT_EQ(setService(db.sql(), jan, Service::In).refused, QString());
    EXPECT_TRUE(outSince().isNull());
    // His time line survived the whole round trip.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn WHERE UserID = ?"), {jan}).toInt(), 1);
    // An id with no row throws DbError instead of giving a refusal text.
    EXPECT_THROW(setService(db.sql(), 999, Service::Out), DbError);
}

// The floor drops an employee put out of service at its next reading and takes him
// back the same way; a start pressed on a terminal that still showed him is set aside.
// A photo the office changes reaches the floor with the same reading.
TEST_F(EmployeesTest, TheFloorFollowsServiceAndPhotosWithinItsNextReload)
{
    const int jan = insertEmployee(QStringLiteral("Jan"), QStringLiteral("A1"));
    const int piet = insertEmployee(QStringLiteral("Piet"), QStringLiteral("B2"));
    const QByteArray pietsPhoto("\xff\xd8 Piet");
    // The photo is set through changeEmployee with an unchanged name, so only the photo changes.
    changeEmployee(db.sql(), piet, QStringLiteral("Piet"), pietsPhoto);
    TestFloor floor(db.settings());
    QList<QVariantList> employees;
    QHash<int, QByteArray> photos;
    QObject::connect(&*floor, &Floor::employeesRead, [&employees](const QList<QVariantList> &rows) { employees = rows; });
    QObject::connect(&*floor, &Floor::photosRead, [&photos](const QHash<int, QByteArray> &read) { photos = read; });
    // Both employees and Piet's photo must be in the first reading before service changes.
    ASSERT_TRUE(waitFor([&] { return employees.size() == 2 && photos.value(piet) == pietsPhoto; }, 10000));

    ASSERT_EQ(setService(db.sql(), piet, Service::Out).refused, QString());
    // Once he is out, the next reading drops both his row and his photo.
    EXPECT_TRUE(waitFor([&] { return employees.size() == 1 && !photos.contains(piet); }, 5000));
    // A start built as a terminal would send it, as if that terminal still listed Piet.
    Punch start;
    start.id = Punch::newId();
    start.pressed = QDateTime::currentDateTime();
    start.userId = piet;
    start.projectnummer = QStringLiteral("P1");
    const PunchResult result = Punches(db.sql(), QStringLiteral("test")).apply(start);
    // The start is set aside with the out-of-service reason and not applied.
    EXPECT_EQ(result.outcome, PunchOutcome::SetAside);
    EXPECT_EQ(result.reason, QStringLiteral("Deze werknemer is uit dienst."));
    // His Status stays NULL or empty, so the set-aside start did not mark him as working.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(Status, '') FROM Users WHERE Id = ?"), {piet}).toString(), QString());

    const QByteArray jansPhoto("\xff\xd8 Jan, new");
    changeEmployee(db.sql(), jan, QStringLiteral("Jan"), jansPhoto);
    // A photo change with an unchanged name still reaches the floor's next reading.
    EXPECT_TRUE(waitFor([&] { return photos.value(jan) == jansPhoto; }, 5000));

    ASSERT_EQ(setService(db.sql(), piet, Service::In).refused, QString());
    // Back in service, he returns with the photo he had before.
    EXPECT_TRUE(waitFor([&] { return employees.size() == 2 && photos.value(piet) == pietsPhoto; }, 5000));
}

class EmployeesTabTest : public EmployeesTest {
protected:
    void SetUp() override
    {
        jan = insertEmployee(QStringLiteral("Jan"), QStringLiteral("A1"));
        insertEmployee(QStringLiteral("Piet"), QStringLiteral("B2"));
        // Bytes that are no picture. They serve only to check that a failed change keeps them.
        db.sql().exec(QStringLiteral("UPDATE Users SET Foto = ? WHERE Id = ?"), {QByteArray("oude foto"), jan});
        dm = std::make_unique<TDm1>(db.settings());
        tab = std::make_unique<UsersTab>(*dm);
        tab->show();
        // The tab must be on screen before simulated clicks can reach its buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    // The tab is released first, before the data module it was built on.
    void TearDown() override { tab.reset(); }

    // Clicks `button` of the tab and fills in the employee window that opens: `name`
    // typed over the name, `file` as the photo; returns the messages it gave, each
    // answered, and cancels the window when it is still open after them.
    QStringList useDialog(const char *button, const QString &name, const QString &file)
    {
        QStringList messages;
        // The handler has to be registered before the click on the tab's button below, because
        // that click opens the window modally and does not return until the window closes.
        whenModalOpens<EmployeeDialog>([&](EmployeeDialog *dialog) {
            auto *box = child<QLineEdit>(dialog, "EdNaam");
            // Selecting everything first makes the typed text replace the existing name rather
            // than extend it.
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, name);
            child<QLineEdit>(dialog, "EdFoto")->setText(file);
            // Every message box shown while OK is handled is recorded and answered. Deleting the
            // returned timer afterwards keeps this handler from answering later boxes.
            const QPointer<QTimer> answer = whenModalOpens<QMessageBox>([&](QMessageBox *message) {
                messages << message->text();
                message->accept();
            });
            QTest::mouseClick(child<QPushButton>(dialog, "BtnOK"), Qt::LeftButton);
            delete answer;
            // A refused save leaves the window open, so it is cancelled to let the modal call
            // return.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(child<QPushButton>(tab.get(), button), Qt::LeftButton);
        return messages;
    }

    int jan = 0;
    std::unique_ptr<TDm1> dm;
    std::unique_ptr<UsersTab> tab;
};
}

TEST_F(EmployeesTabTest, ANewEmployeeTypedInBecomesCurrent)
{
    EXPECT_EQ(useDialog("NieuweWerknemer", QStringLiteral("Karel"), QString()), QStringList());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Jan"), QStringLiteral("Piet"), QStringLiteral("Karel")}));
    // The tab's current record moves to the new employee, who already has a drawn password.
    EXPECT_EQ(dm->TKopieUsers.asString(UsersField::Naam), QStringLiteral("Karel"));
    EXPECT_EQ(dm->TKopieUsers.asString(UsersField::Paswoord).size(), passwordLength);
}

TEST_F(EmployeesTabTest, AFileThatIsNoPictureChangesNothing)
{
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("foto.png"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("geen foto");
    text.close();
    // Makes Jan current, so Wijzigen edits him.
    dm->TKopieUsers.locate(UsersField::Id, jan);

    const QStringList messages = useDialog("Wijzigen", QStringLiteral("Jan Peeters"), file);
    ASSERT_EQ(messages.size(), 1);
    // The photo's refusal is the only message, and neither the new name nor the photo was written.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("geen foto"))) << messages.first().toStdString();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Jan"), QStringLiteral("Piet")}));
    EXPECT_EQ(photoOf(jan).toByteArray(), QByteArray("oude foto"));
}

TEST_F(EmployeesTabTest, ARenamedEmployeeStaysCurrentWithHisNewPhotoShown)
{
    const QTemporaryDir folder;
    dm->TKopieUsers.locate(UsersField::Id, jan);
    EXPECT_EQ(useDialog("Wijzigen", QStringLiteral("Jan Peeters"), pictureFile(folder, QSize(800, 600), "PNG")), QStringList());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Jan Peeters"), QStringLiteral("Piet")}));
    EXPECT_EQ(dm->TKopieUsers.asString(UsersField::Naam), QStringLiteral("Jan Peeters"));
    // The new photo was converted before storage, to the 210 by 172 size.
    EXPECT_EQ(QImage::fromData(photoOf(jan).toByteArray()).size(), QSize(210, 172));
    EXPECT_EQ(child<DbImage>(tab.get(), "DBImage1")->image().size(), QSize(210, 172));

    // Another's name, in other letter case: said, and nothing written.
    const QStringList messages = useDialog("Wijzigen", QStringLiteral("PIET"), QString());
    ASSERT_EQ(messages.size(), 1);
    // The refusal names the employee who already holds the name.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Piet"))) << messages.first().toStdString();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Jan Peeters"), QStringLiteral("Piet")}));
}

// "Uit dienst" asks first and then says "Terug in dienst"; who is out of service gets
// no name card of his own.
TEST_F(EmployeesTabTest, TheServiceButtonSaysWhatItDoesToTheCurrentEmployee)
{
    auto *button = child<QPushButton>(tab.get(), "BtnUitDienst");
    // Each message box is answered with `answer` when the box offers that button, and accepted
    // otherwise. The texts shown are returned.
    const auto click = [this](const char *name, QMessageBox::StandardButton answer) {
        QStringList messages;
        whenModalOpens<QMessageBox>([&](QMessageBox *message) {
            messages << message->text();
            message->button(answer) ? message->button(answer)->click() : message->accept();
        });
        QTest::mouseClick(child<QPushButton>(tab.get(), name), Qt::LeftButton);
        return messages;
    };
    ASSERT_TRUE(dm->TKopieUsers.locate(UsersField::Id, jan));
    EXPECT_EQ(button->text(), QStringLiteral("Uit dienst"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("Uit dienst"));

    // Answering No still shows the one question, but writes nothing.
    EXPECT_EQ(click("BtnUitDienst", QMessageBox::No).size(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT UitDienst FROM Users WHERE Id = ?"), {jan}).isNull());
    EXPECT_EQ(click("BtnUitDienst", QMessageBox::Yes),
              QStringList{QStringLiteral("Jan uit dienst nemen? Hij verdwijnt van de terminals; zijn tijdlijnen blijven "
                                         "bewaard.")});
    EXPECT_FALSE(scalar(QStringLiteral("SELECT UitDienst FROM Users WHERE Id = ?"), {jan}).isNull());
    // After going out of service, Jan stays the current record and the button text turns to its
    // opposite.
    EXPECT_EQ(dm->TKopieUsers.asInteger(UsersField::Id), jan);
    EXPECT_EQ(button->text(), QStringLiteral("Terug in dienst"));
    EXPECT_EQ(click("BtnPrintKaartje", QMessageBox::Ok),
              QStringList{QStringLiteral("Jan is uit dienst en krijgt geen naamkaartje.")});

    // The text follows the current record: Piet is in service, so the button reads Uit dienst
    // again.
    dm->TKopieUsers.next();
    EXPECT_EQ(button->text(), QStringLiteral("Uit dienst"));
    dm->TKopieUsers.prior();
    // Bringing him back asks nothing, so the Ok answer is never used and no message is returned.
    EXPECT_EQ(click("BtnUitDienst", QMessageBox::Ok), QStringList()) << "back in service without a question";
    EXPECT_TRUE(scalar(QStringLiteral("SELECT UitDienst FROM Users WHERE Id = ?"), {jan}).isNull());
    EXPECT_EQ(button->text(), QStringLiteral("Uit dienst"));
}

TEST(EmployeeWindow, EachControlIsNamedByItsCaption)
{
    // The save callback returns an empty string, so no save is refused. Only the controls' names
    // are checked.
    EmployeeDialog dialog(QStringLiteral("Nieuwe werknemer"), QString(), false,
                          [](const QString &, const PhotoChange &) { return QString(); });
    const struct {
        const char *control;
        QString name;
    } cases[] = {
        {"EdNaam", QStringLiteral("Naam")},
        {"EdFoto", QStringLiteral("Foto")},
        {"BtnKiesFoto", QStringLiteral("Kies foto...")},
        {"BtnGeenFoto", QStringLiteral("Geen foto")},
        {"BtnOK", QStringLiteral("Bewaar")},
        {"BtnCancel", QStringLiteral("Annuleer")},
    };
    for (const auto &c : cases) {
        auto *control = dialog.findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_TRUE(control) << c.control;
        // The accessible name each control reports must equal its visible caption.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), c.name) << c.control;
    }
}
