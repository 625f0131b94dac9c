// A new workshop from an empty database to its first time line, on the program's own
// windows, as its installer and its administrator go through it: the program's
// --init-db makes the tables and the company, the first entry into the administration
// chooses the administrator password, the employees and a project are added there, and
// an employee starts and stops work on the floor. With TAVISKO_WALK_SHOTS naming a
// folder, each step leaves a picture of its window there (the README's walk-through
// shows them); without it the walk saves nothing.
#include "admin/Employees.h"
#include "admin/LegeWerkfiche.h"
#include "admin/Parameters.h"
#include "app/Look.h"
#include "data/AdminPassword.h"
#include "data/Dm.h"
#include "data/InstallSettings.h"
#include "data/Tables.h"
#include "reports/ReportPages.h"
#include "support/Modal.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Paswoord.h"
#include "widgets/AdminPasswordDialog.h"
#include "widgets/DbGrid.h"
#include "widgets/TileGrid.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <optional>

using namespace tavisko;

namespace {

// The pictures of the walk, numbered in its order, in the folder TAVISKO_WALK_SHOTS
// names.
class WalkShots {
public:
    WalkShots() : m_folder(qEnvironmentVariable("TAVISKO_WALK_SHOTS"))
    {
        if (!m_folder.isEmpty())
            QDir().mkpath(m_folder);
    }

    // A picture of the window `widget` stands in, as it shows now.
    void take(QWidget *widget, const char *step)
    {
        if (m_folder.isEmpty())
            return;
        // What the last key or click changed is painted first.
        QCoreApplication::processEvents();
        const QString file = QDir(m_folder).filePath(
            QStringLiteral("workshop-%1-%2.png").arg(++m_taken, 2, 10, QLatin1Char('0')).arg(QLatin1String(step)));
        EXPECT_TRUE(widget->window()->grab().save(file)) << qPrintable(file);
    }

private:
    QString m_folder;
    int m_taken = 0;
};

// An empty database and a user of its own who may do anything in it, on the test run's
// server, made with the statements the README gives a new workshop's server; dropped
// again at the end.
class EmptyDatabase {
public:
    EmptyDatabase()
        : m_name(QStringLiteral("werkplaats_%1").arg(QCoreApplication::applicationPid())), m_socket(testServer().socketPath()),
          m_root(testServer().connection())
    {
        m_root.open();
        drop();
        m_root.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name));
        m_root.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(m_name, password()));
        m_root.exec(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%1'@'localhost'").arg(m_name));
    }
    ~EmptyDatabase()
    {
        try {
            drop();
        } catch (const std::exception &) {
            // Left for the next run, which drops it before it starts.
        }
    }

    // The installation's settings file, as the README shows it.
    QByteArray settingsFile() const
    {
        return QStringLiteral("[database]\nsocket=%1\nname=%2\nuser=%2\npassword=%3\n")
            .arg(m_socket, m_name, password())
            .toUtf8();
    }
    // Read back, as a person reading the database behind the program's back.
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        const SqlResult result = m_root.exec(sql.arg(m_name), params);
        return result.rows.isEmpty() ? QVariant() : result.rows.first().first();
    }
    SqlResult rows(const QString &sql) { return m_root.exec(sql.arg(m_name)); }

private:
    static QString password() { return QStringLiteral("Werkplaats-2025"); }
    void drop()
    {
        m_root.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        m_root.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_name));
    }

    QString m_name;
    QString m_socket;
    Database m_root;
};

template <typename T = QWidget>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

void typeOver(QWidget *window, const char *name, const QString &text)
{
    auto *box = child<QLineEdit>(window, name);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void click(QWidget *window, const char *name)
{
    QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton);
}

// Lets `person` use the next modal window of the kind when it opens; a window the
// person left open is a failure, and is closed, so that the walk goes on.
template <typename Window>
void whenOpens(std::type_identity_t<std::function<void(Window *)>> person)
{
    whenModalOpens<Window>([person](Window *window) {
        person(window);
        if (window->isVisible()) {
            ADD_FAILURE() << qPrintable(window->windowTitle()) << " is still open";
            static_cast<QDialog *>(window)->done(QDialog::Rejected);
        }
    });
}

void showTab(QWidget *administration, const char *name)
{
    auto *tabs = child<QTabWidget>(administration, "PageControl1");
    const int index = tabs->indexOf(child(administration, name));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    EXPECT_EQ(tabs->currentIndex(), index) << name;
}

// A portrait as a phone takes it, larger than the stored photo and of other proportions.
QString portraitFile(const QTemporaryDir &folder)
{
    QImage portrait(900, 1200, QImage::Format_RGB32);
    portrait.fill(QColor(190, 214, 232));
    QPainter painter(&portrait);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(62, 84, 120));
    painter.drawEllipse(QRect(150, 760, 600, 700));
    painter.setBrush(QColor(226, 184, 150));
    painter.drawEllipse(QRect(300, 330, 300, 380));
    painter.end();
    const QString file = folder.filePath(QStringLiteral("jan.png"));
    EXPECT_TRUE(portrait.save(file, "PNG"));
    return file;
}

int tileOf(TileGrid *grid, const QString &firstLine)
{
    for (int row = 0; row < grid->tileCount(); ++row) {
        if (grid->tileText(row).value(0) == firstLine)
            return row;
    }
    return -1;
}

void tap(TileGrid *grid, int row)
{
    ASSERT_TRUE(grid->isVisible());
    ASSERT_GE(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
}

void press(QWidget *main, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : main, key);
}

} // namespace

TEST(NewWorkshop, FromAnEmptyDatabaseToTheFirstTimeLine)
{
    applyLook(*qApp);
    WalkShots shots;
    const QString company = QStringLiteral("Schrijnwerkerij Wouters");
    const QString adminPassword = QStringLiteral("werkplaats1");
    const QString jan = QStringLiteral("Jan Peeters");
    const QString els = QStringLiteral("Els Wouters");
    const QString project = QStringLiteral("2025-014");

    EmptyDatabase database;
    ASSERT_EQ(database.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'")).toInt(),
              0);

    // The installer writes the settings file and runs the program once, from a console.
    QTemporaryDir home;
    const QString settingsPath = home.filePath(QStringLiteral("config/tavisko/tavisko.conf"));
    QDir().mkpath(QFileInfo(settingsPath).path());
    {
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(database.settingsFile());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    for (const QString &name : env.keys()) {
        if (name.startsWith(QLatin1String("TAVISKO_DB_")))
            env.remove(name);
    }
    QProcess initDb;
    initDb.setProcessEnvironment(env);
    initDb.start(QStringLiteral(TAVISKO_EXECUTABLE), {QStringLiteral("--init-db"), QStringLiteral("--company"), company});
    ASSERT_TRUE(initDb.waitForFinished(60000));
    ASSERT_EQ(initDb.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(initDb.readAllStandardError()));
    EXPECT_EQ(
        database.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`.`Default` WHERE Naam = ? AND Paswoordcheck = 0"), {company})
            .toInt(),
        1);
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT GROUP_CONCAT(Categorie) FROM `%1`.Categorie")).toString(),
              QStringLiteral("Algemeen"));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`.Users")).toInt(), 0);

    // The terminal, wired to its administration as the program wires it, on the same
    // settings file.
    InstallSettings install;
    install.readFile(settingsPath);
    TDm1 dm(install.settings());
    TestFloor floor(install.settings());
    std::optional<ReportPages> reports;
    int administrations = 0;
    TFrmMain main(dm, *floor, [&](QWidget *parent, const Administrator &) {
        ++administrations;
        dm.open();
        TFrmParameters administration(dm, *reports, parent);
        administration.exec();
    });
    reports.emplace(dm);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The header's clock starts with the screen's first second.
    EXPECT_TRUE(waitFor([&] { return child<QLabel>(&main, "Label3")->text() != QStringLiteral("tijd"); }, 3000));
    auto *employees = child<TileGrid>(&main, "GridUsers");
    auto *projects = child<TileGrid>(&main, "GridOrders");
    EXPECT_EQ(employees->tileCount(), 0);
    shots.take(&main, "empty-floor");

    QAction *parameters = nullptr;
    for (QAction *action : main.menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Parameters en Printen"))
            parameters = action;
    }
    ASSERT_TRUE(parameters);

    QTemporaryDir photos;
    const QString photo = portraitFile(photos);
    // The first entry: no password yet, so one is chosen; nothing opens on an empty one.
    whenOpens<AdminPasswordDialog>([&](AdminPasswordDialog *dialog) {
        const QStringList refusals = messageBoxesDuring([&] { click(dialog, "BtnOK"); });
        EXPECT_EQ(refusals, QStringList{QStringLiteral("Het nieuwe paswoord moet minstens 6 tekens hebben.")});
        EXPECT_TRUE(dialog->isVisible());
        typeOver(dialog, "EdNieuw", adminPassword);
        typeOver(dialog, "EdNogEens", adminPassword);
        shots.take(dialog, "choose-password");
        click(dialog, "BtnOK");
    });
    whenOpens<TFrmParameters>([&](TFrmParameters *administration) {
        shots.take(administration, "administration");

        showTab(administration, "TSUsers");
        const struct {
            const QString &name;
            QString photo;
        } newEmployees[] = {{els, QString()}, {jan, photo}};
        for (const auto &employee : newEmployees) {
            whenOpens<EmployeeDialog>([&](EmployeeDialog *dialog) {
                typeOver(dialog, "EdNaam", employee.name);
                if (!employee.photo.isEmpty()) {
                    typeOver(dialog, "EdFoto", employee.photo);
                    shots.take(dialog, "new-employee");
                }
                click(dialog, "BtnOK");
            });
            click(administration, "NieuweWerknemer");
        }
        EXPECT_EQ(child<DbGrid>(administration, "DBGrid1")->model()->rowCount(), 2);
        shots.take(administration, "employees");

        showTab(administration, "TSCategorie");
        shots.take(administration, "categories");

        showTab(administration, "TSProjecten");
        whenOpens<TFrmLegeWerkfiche>([&](TFrmLegeWerkfiche *dialog) {
            // Typed in small letters; the window makes them capitals.
            typeOver(dialog, "EdOrdernummer", project);
            typeOver(dialog, "EdNaam", QStringLiteral("keuken de smet"));
            typeOver(dialog, "EdNummerplaat", QStringLiteral("kasten plaatsen"));
            shots.take(dialog, "new-project");
            click(dialog, "BitBtn1");
        });
        click(administration, "Button1");
        EXPECT_EQ(child<QLineEdit>(administration, "DBEdit7")->text(), project);
        shots.take(administration, "projects");

        click(administration, "BitBtn1");
    });
    parameters->trigger();
    ASSERT_EQ(administrations, 1);
    EXPECT_TRUE(adminPasswordHashMatches(database.scalar(QStringLiteral("SELECT Paswoordhash FROM `%1`.`Default`")).toString(),
                                         adminPassword));

    const SqlResult added = database.rows(QStringLiteral("SELECT Naam, Paswoord, Foto FROM `%1`.Users ORDER BY Naam"));
    ASSERT_EQ(added.rows.size(), 2);
    EXPECT_EQ(added.rows.at(0).at(0).toString(), els);
    EXPECT_EQ(added.rows.at(1).at(0).toString(), jan);
    // Each drew a password of his own at once.
    EXPECT_FALSE(added.rows.at(0).at(1).toString().isEmpty());
    EXPECT_FALSE(added.rows.at(1).at(1).toString().isEmpty());
    EXPECT_NE(added.rows.at(0).at(1).toString(), added.rows.at(1).at(1).toString());
    EXPECT_TRUE(added.rows.at(0).at(2).toByteArray().isEmpty());
    EXPECT_EQ(QImage::fromData(added.rows.at(1).at(2).toByteArray()).size(), storedPhotoSize);
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT Klantnaam FROM `%1`.Tijdreg WHERE Nummer = ?"), {project}).toString(),
              QStringLiteral("KEUKEN DE SMET"));

    // The floor shows the new employees within its next reading.
    ASSERT_TRUE(waitFor([&] { return employees->tileCount() == 2; }, 10000));
    shots.take(&main, "floor");
    tap(employees, tileOf(employees, jan));
    ASSERT_TRUE(projects->isVisible()) << "a password was asked, with password checking off";
    ASSERT_EQ(projects->tileCount(), 1);
    EXPECT_EQ(projects->tileText(0).value(0), project);
    shots.take(&main, "projects-of-jan");
    tap(projects, 0);
    press(&main, Qt::Key_F1);
    ASSERT_TRUE(floor.settles());
    ASSERT_TRUE(waitFor([&] { return employees->tileText(tileOf(employees, jan)).contains(project); }, 10000));
    shots.take(&main, "working");
    tap(employees, tileOf(employees, jan));
    press(&main, Qt::Key_F4);
    ASSERT_TRUE(floor.settles());

    const SqlResult lines =
        database.rows(QStringLiteral("SELECT UserID, Usernaam, Ordernummer, Stop, CatID FROM `%1`.Tijdreglijn"));
    ASSERT_EQ(lines.rows.size(), 1);
    const QVariantList &line = lines.rows.first();
    EXPECT_EQ(line.at(0).toInt(), database.scalar(QStringLiteral("SELECT Id FROM `%1`.Users WHERE Naam = ?"), {jan}).toInt());
    EXPECT_EQ(line.at(1).toString(), jan);
    EXPECT_EQ(line.at(2).toString(), project);
    EXPECT_FALSE(line.at(3).isNull());
    // The workshop's one category, the one --init-db made.
    EXPECT_EQ(line.at(4).toInt(),
              database.scalar(QStringLiteral("SELECT Id FROM `%1`.Categorie WHERE Categorie = 'Algemeen'")).toInt());

    // From now on the administration asks for the chosen password, and an empty
    // entry does not open it.
    whenOpens<TFormPAS>([&](TFormPAS *prompt) {
        auto *entry = child<QLineEdit>(prompt, "Edit1");
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        const QStringList wrong = messageBoxesDuring([&] { QTest::keyClick(entry, Qt::Key_Return); });
        EXPECT_EQ(wrong.size(), 1);
        EXPECT_TRUE(prompt->isVisible());
        QTest::keyClicks(entry, adminPassword);
        shots.take(prompt, "password-prompt");
        QTest::keyClick(entry, Qt::Key_Return);
    });
    whenOpens<TFrmParameters>([](TFrmParameters *administration) { click(administration, "BitBtn1"); });
    parameters->trigger();
    EXPECT_EQ(administrations, 2);
}
