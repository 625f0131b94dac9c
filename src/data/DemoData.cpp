/*
 * Fills a newly created database with a demonstration workshop: a company with three categories,
 * forty projects, two hundred articles, twelve employees of whom four are at work, and three weeks
 * of time lines. All rows go in through insertRows as multi-row INSERTs with bound values, inside
 * one transaction. A single generator with a fixed seed is drawn from by the articles, then by the
 * employee passwords, then by the time lines, so changing that order or any count changes every
 * later value. prepareLocalDatabase applies the schema every time, but loads the demo only into a
 * database it has just created.
 */
#include "data/DemoData.h"

#include "core/DayNumber.h"
#include "core/Text.h"
#include "core/WorkedTime.h"
#include "data/Schema.h"
#include "data/Stints.h"
#include "data/Tables.h"
#include "db/Database.h"

#include <QRandomGenerator>
#include <QStringList>

namespace tavisko {

namespace {
// A small portrait for a demo employee, as a 24-bit BMP: a head and shoulders on a
// coloured background. Made by hand so that the data layer needs no image library.
QByteArray demoPhoto(int seed)
{
    const int width = 100, height = 84;
    // Each BMP pixel row is padded to a multiple of four bytes. 100 pixels take 300 bytes, already
    // a multiple, so the file is 54 + 300 × 84 = 25254 bytes.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 size = 54 + rowBytes * height;
    QByteArray bmp(int(size), '\0');
    auto put16 = [&](int at, quint16 v) {
        bmp[at] = char(v & 0xff);
        bmp[at + 1] = char(v >> 8);
    };
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xff);
    };
    // The 14-byte file header and the 40-byte info header make up the 54 bytes before the pixels.
    // Fields not set here keep the zero the array was filled with.
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, rowBytes * height);
    const QList<QList<int>> backgrounds = {{170, 200, 230}, {200, 225, 190}, {235, 215, 180}, {215, 195, 230}};
    const QList<QList<int>> shirts = {{40, 70, 140}, {140, 40, 40}, {50, 110, 60}, {90, 90, 90}};
    const QList<QList<int>> skins = {{240, 205, 175}, {200, 150, 110}, {150, 105, 75}, {225, 185, 150}};
    // The three picks divide seed differently, so neighbouring seeds look different: seed 5 gives
    // background 1, shirt 1 and skin 2.
    const QList<int> &back = backgrounds.at(seed % 4);
    const QList<int> &shirt = shirts.at((seed / 4) % 4);
    const QList<int> &skin = skins.at((seed / 2) % 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The head is a circle of radius 17 around (50, 30). The shirt is an ellipse with
            // half-axes 36 and 30 around (50, 90), below the picture, so only its top shows. The
            // head is tested first and covers the shirt.
            const double hx = x - 50, hy = y - 30, sx = (x - 50) / 36.0, sy = (y - 90) / 30.0;
            const QList<int> &c = hx * hx + hy * hy <= 17 * 17 ? skin : (sx * sx + sy * sy <= 1.0 ? shirt : back);
            // A positive height stores rows bottom up, hence height - 1 - y, and each pixel's
            // bytes go blue, green, red.
            const int at = 54 + (height - 1 - y) * rowBytes + x * 3;
            bmp[at] = char(c.at(2));
            bmp[at + 1] = char(c.at(1));
            bmp[at + 2] = char(c.at(0));
        }
    }
    return bmp;
}

// Inserts rows of equal width in batches with bound values.
void insertRows(Database &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // 200 articles make two statements of 100 rows each. params takes each row's values in column
    // order, so every row must hold exactly columns.size() values.
    const int batch = 100;
    QString marks = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (int from = 0; from < rows.size(); from += batch) {
        const int to = qMin(int(rows.size()), from + batch);
        QStringList groups;
        QVariantList params;
        for (int i = from; i < to; ++i) {
            groups << marks;
            params << rows.at(i);
        }
        QStringList quoted;
        for (const QString &c : columns)
            quoted << u'`' + c + u'`';
        // Table and column names are written into the text between backticks; only the values are
        // bound.
        db.exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES %3").arg(table, quoted.join(u','), groups.join(u',')), params);
    }
}

// The company, with the administrator password of the demo, and three categories.
void insertCompany(Database &db)
{
    // The demo password goes into A1_15, the column AdminPassword reads as an older version's
    // plain-text password; no Paswoordhash is written here.
    insertRows(db, TableName::Default,
               {DefaultField::Naam, DefaultField::Adres, DefaultField::Postcode, DefaultField::Woonplaats,
                DefaultField::Paswoordcheck, DefaultField::A1_15, DefaultField::AantalWerkfiches, DefaultField::ProjectKlaar},
               {{QStringLiteral("Carrosserie Vermeulen NV"), QStringLiteral("Industrieweg 12"), QStringLiteral("9000"),
                 QStringLiteral("Gent"), 0, demoAdminPassword, 1, QStringLiteral("admin")}});

    // Category ids are given explicitly, because employees and time lines draw their categories
    // from 1 to 3.
    insertRows(db, TableName::Categorie,
               {CategorieField::Id, CategorieField::Categorie, CategorieField::Kostprijs, CategorieField::Verkprijs},
               {{1, QStringLiteral("Montage"), 38.5, 55.0},
                {2, QStringLiteral("Onderhoud"), 36.0, 52.0},
                {3, QStringLiteral("Herstelling"), 40.0, 60.0}});
}

// Forty projects for ten customers; returns their rows as inserted.
QList<QVariantList> insertProjects(Database &db)
{
    const QStringList customers = {
        QStringLiteral("Garage De Smet"),      QStringLiteral("Transport Willems BV"),    QStringLiteral("Boerderij 't Hof"),
        QStringLiteral("Van Acker & Zonen"),   QStringLiteral("Stad Gent - Groendienst"), QStringLiteral("Brouwerij Het Anker"),
        QStringLiteral("Bakkerij Goossens"),   QStringLiteral("Loonbedrijf Verhaegen"),   QStringLiteral("Taxi Élise"),
        QStringLiteral("Aannemer Desmet N.V.")};
    const QStringList works = {QStringLiteral("Laadbak herstellen"),  QStringLiteral("Trekhaak monteren"),
                               QStringLiteral("Onderhoud 60.000 km"), QStringLiteral("Schade linkerflank"),
                               QStringLiteral("Koelwagen ombouw"),    QStringLiteral("Remmen vervangen"),
                               QStringLiteral("Kipper hydrauliek"),   QStringLiteral("Zeilen vervangen")};
    QList<QVariantList> projects;
    // Projects run from P26100 to P26139, with customer number 1000 + i % 10 and the matching
    // name, plates padded to three digits, and two projects per day. Later code reads index 0 as
    // the number, 3 as the work text and 5 as the DelTekens form of the customer name.
    for (int i = 0; i < 40; ++i) {
        const QString klant = customers.at(i % customers.size());
        projects.append({QStringLiteral("P%1").arg(26100 + i), 1000 + i % customers.size(), klant, works.at(i % works.size()),
                         QStringLiteral("1-ABC-%1").arg(100 + i, 3, 10, QLatin1Char('0')), DelTekens(klant),
                         QDate(2026, 11, 1).addDays(i / 2)});
    }
    insertRows(db, TableName::Tijdreg,
               {TijdregField::Nummer, TijdregField::Klantnummer, TijdregField::Klantnaam, TijdregField::Chassisnummer,
                TijdregField::Nummerplaat, TijdregField::Naampure, TijdregField::Datum},
               projects);
    return projects;
}

void insertArticles(Database &db, QRandomGenerator &random)
{
    const QStringList parts = {QStringLiteral("Bout"),           QStringLiteral("Moer"),         QStringLiteral("Rubber ring"),
                               QStringLiteral("Remblok"),        QStringLiteral("Oliefilter"),   QStringLiteral("Lamp H7"),
                               QStringLiteral("Slang 12 mm"),    QStringLiteral("Zekering 10A"), QStringLiteral("Scharnier"),
                               QStringLiteral("Dichting \"XL\"")};
    QList<QVariantList> articles;
    for (int i = 0; i < 200; ++i) {
        // bounded(20000) gives 0 to 19999, so selling prices run from 0.50 to 200.49, purchase
        // prices are 60% of them, and stock is 0 to 49.
        const double price = 0.5 + random.bounded(20000) / 100.0;
        // Article numbers cycle through the letters A to F with 100 + 7i (A-100, B-107, ...). Each
        // of the ten part names appears twenty times, numbered 1 to 20.
        articles.append({QStringLiteral("%1-%2").arg(QChar(u'A' + i % 6)).arg(100 + i * 7),
                         QStringLiteral("%1 %2").arg(parts.at(i % parts.size())).arg(i / parts.size() + 1), price, price * 0.6,
                         QStringLiteral("Rek %1").arg(1 + i % 12), double(random.bounded(50))});
    }
    insertRows(db, TableName::Parts,
               {PartsField::nummer, PartsField::omschrijving, PartsField::verkoopprijs, PartsField::aankoopprijs,
                PartsField::lokatie, PartsField::instock},
               articles);
}

// Twelve employees, every third of them working on a project; returns their names in
// the order of their ids.
QStringList insertEmployees(Database &db, const QList<QVariantList> &projects, QRandomGenerator &random, const QDateTime &now)
{
    const QStringList names = {
        QStringLiteral("Jan Peeters"),   QStringLiteral("Zoë Dubois"),     QStringLiteral("Benoît Lambert"),
        QStringLiteral("Maïté Jacobs"),  QStringLiteral("Jürgen Wouters"), QStringLiteral("Hélène Mertens"),
        QStringLiteral("Noël Janssens"), QStringLiteral("Sofie Claes"),    QStringLiteral("Çetin Yılmaz"),
        QStringLiteral("Lotte Maes"),    QStringLiteral("François Leroy"), QStringLiteral("Ward Verstraete")};
    const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QList<QVariantList> users;
    for (int i = 0; i < names.size(); ++i) {
        QString password;
        // These draws come before those of the time lines, so they shape every random value that
        // follows.
        for (int c = 0; c < 6; ++c)
            password += alphabet.at(random.bounded(int(alphabet.size())));
        // Employees 0, 3, 6 and 9 are at work. For example, employee 3 works on project (3 × 7) %
        // 40 = 21, started 3600 + 3 × 300 seconds (75 minutes) before now.
        const bool working = i % 3 == 0;
        const QVariantList &project = projects.at((i * 7) % projects.size());
        // The running stints are as a terminal's start leaves them: with an
        // identity and the clock's offset from UTC.
        const QDateTime start = now.addSecs(-3600 - i * 300);
        // A working employee gets project fields 0, 5 and 3 as Projectnummer, Projectnaam and
        // Omschrijving, with the start cut to a whole second and that start's own UTC offset. A
        // stopped employee leaves start, stint and offset null.
        users.append({names.at(i), password, demoPhoto(i), 1 + i % 3, working ? statusWorking : statusStopped,
                      working ? QVariant(toWholeSecond(start)) : QVariant(), QString(), working ? project.at(0) : QString(),
                      working ? project.at(5) : QString(), working ? project.at(3) : QString(),
                      working ? QVariant(Stints::newWerkbeurt()) : QVariant(),
                      working ? QVariant(clockOffset(start)) : QVariant()});
    }
    insertRows(db, TableName::Users,
               {UsersField::Naam, UsersField::Paswoord, UsersField::Foto, UsersField::CatId, UsersField::Status,
                UsersField::Start, UsersField::Artikelnummer, UsersField::Projectnummer, UsersField::Projectnaam,
                UsersField::Omschrijving, UsersField::Werkbeurt, UsersField::StartOffset},
               users);
    return names;
}

// Two stints a day for every employee over the last three working weeks.
void insertTimeLines(Database &db, const QStringList &names, const QList<QVariantList> &projects, QRandomGenerator &random,
                     const QDateTime &now)
{
    QList<QVariantList> lines;
    // Runs from 21 days back to yesterday; dayOfWeek above 5 skips Saturday and Sunday, which
    // leaves fifteen working days.
    for (int day = 21; day >= 1; --day) {
        const QDate date = now.date().addDays(-day);
        if (date.dayOfWeek() > 5)
            continue;
        for (int u = 0; u < names.size(); ++u) {
            // The day starts at 07:30 plus up to 1799 seconds. Each stint lasts one hour to four
            // hours less a second, with half an hour between the two, so the second stint ends by
            // about 16:30. The worked seconds come from plain day numbers, with no offsets.
            QDateTime start(date, QTime(7, 30).addSecs(random.bounded(1800)));
            for (int stint = 0; stint < 2; ++stint) {
                const QDateTime stop = start.addSecs(3600 + random.bounded(3 * 3600));
                const QVariantList &project = projects.at(random.bounded(int(projects.size())));
                const double tijd = workedSeconds(toDayNumber(start), toDayNumber(stop));
                // UserID u + 1 assumes the employees' ids are 1 to 12 in insertion order, as in a
                // freshly created Users table. Tijd2 holds the hours rounded to hundredths.
                lines.append({project.at(0), 1 + random.bounded(3), u + 1, names.at(u), project.at(5), project.at(3), start, stop,
                              QString(), tijd, workedHours(tijd)});
                start = stop.addSecs(1800);
            }
        }
    }
    insertRows(db, TableName::Tijdreglijn,
               {TijdreglijnField::Ordernummer, TijdreglijnField::CatID, TijdreglijnField::UserID, TijdreglijnField::Usernaam,
                TijdreglijnField::Klantnaam, TijdreglijnField::Chassisnummer, TijdreglijnField::Start, TijdreglijnField::Stop,
                TijdreglijnField::Artikelnummer, TijdreglijnField::Tijd, TijdreglijnField::Tijd2},
               lines);
}
}

void loadDemoData(Database &db, const QDateTime &now)
{
    // One seed, drawn from in this order, makes the same workshop every time.
    QRandomGenerator random(20261211);
    // Projects go in first, because employees and time lines pick from them.
    db.transaction([&](int) {
        insertCompany(db);
        const QList<QVariantList> projects = insertProjects(db);
        insertArticles(db, random);
        const QStringList names = insertEmployees(db, projects, random, now);
        insertTimeLines(db, names, projects, random, now);
    });
}

void prepareLocalDatabase(Database &serverConnection, const QString &database, const QDateTime &now)
{
    // The schema name is looked up as a bound value; CREATE and USE must instead write it into the
    // text between backticks.
    const SqlResult found = serverConnection.exec(
        QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {database});
    const bool created = found.rows.isEmpty();
    if (created)
        serverConnection.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(database));
    serverConnection.exec(QStringLiteral("USE `%1`").arg(database));
    // The local database is the program's own: a newer program brings it up to date
    // itself, where a shared database waits for its administrator's --init-db.
    applySchema(serverConnection);
    if (created)
        loadDemoData(serverConnection, now);
}

} // namespace tavisko
