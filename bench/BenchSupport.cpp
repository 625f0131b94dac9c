/*
 * Supports the benchmark programs: it builds and fills benchmark databases on a private server,
 * times and summarises runs, formats figures for the result tables and reads command lines.
 * createWorkshop creates one database through createDatabase, fills it over a SeedConnection with
 * seedWorkshop, seedArticles and, when asked, replaceTimeLines, then analyses its tables.
 * seedWorkshops does that for three databases and calls settle once at the end, so that the loads'
 * background writes are done before anything is measured. Failures travel as exceptions up to
 * reportFailures, which turns them into a message on stderr and exit status 1.
 */
#include "BenchSupport.h"

#include "data/Schema.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tavisko::bench {

namespace {
// The same eight prefixes in SQL (ELT is 1-based) and in articleNumber().
const char *const prefixSql = "ELT(1 + seq % 8, 'BOUT', 'MOER', 'RING', 'SLANG', 'FILTER', 'LAMP', 'KABEL', 'PLAAT')";
// Index seq % 8 here picks the same word as ELT(1 + seq % 8) in prefixSql, so articleNumber(seq)
// gives the key seedArticles stores for that seq: seq 1 gives "MOER-0007919".
const char *const prefixes[] = {"BOUT", "MOER", "RING", "SLANG", "FILTER", "LAMP", "KABEL", "PLAAT"};
// seq * 7919 modulo a prime above 1,000,000 is one-to-one for seq below it.
constexpr qint64 scatterFactor = 7919;
constexpr qint64 scatterModulus = 1000003;

// Each SeedConnection takes the next value as its Qt connection name, because QSqlDatabase
// connections are registered by name for the whole process. The atomic keeps names distinct even
// when connections are made on several threads.
QAtomicInteger<int> seedConnections;

// Every SQL failure in this file becomes a std::runtime_error with the driver's text, which
// reportFailures prints.
[[noreturn]] void fail(const QSqlError &error)
{
    throw std::runtime_error(error.text().toStdString());
}
}

// The first connection is named "tavisko-seed-0", the next "tavisko-seed-1", and so on.
SeedConnection::SeedConnection(const ConnectionSettings &settings)
    : m_name(QStringLiteral("tavisko-seed-%1").arg(seedConnections.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    db.setHostName(QStringLiteral("localhost"));
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // The host is localhost, but UNIX_SOCKET makes the driver connect through the socket named in
    // the settings.
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(settings.socket));
    if (!db.open())
        fail(db.lastError());
    // Sets the session's character set to utf8mb4, the set that createDatabase gives each
    // database.
    exec(QStringLiteral("SET NAMES utf8mb4"));
}

SeedConnection::~SeedConnection()
{
    // The QSqlDatabase handle here is a temporary that is gone by the end of the statement, so no
    // handle to the connection is left when removeDatabase runs.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

void SeedConnection::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    bool ok;
    // Without parameters the text is executed as it is; with them it is prepared and the values
    // are bound to the ? placeholders in list order.
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant &p : params)
            query.addBindValue(p);
        // If prepare failed, exec is skipped and lastError reports the prepare's error.
        ok = ok && query.exec();
    }
    if (!ok)
        fail(query.lastError());
}

QVariant SeedConnection::value(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!query.exec(sql))
        fail(query.lastError());
    // A query with no row gives an invalid QVariant, which reads as 0 or as an empty string. In
    // settle, an empty result counts as no dirty pages and ends the wait.
    return query.next() ? query.value(0) : QVariant();
}

// Takes the list by value, so sorting leaves the caller's list alone. An empty list gives a
// Summary of zeros with runs 0.
Summary summarise(QList<double> samples)
{
    Summary s;
    if (samples.isEmpty())
        return s;
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    s.runs = int(n);
    s.min = samples.first();
    s.max = samples.last();
    // Odd count: {3, 1, 2} sorts to {1, 2, 3}, and the median is index 1, which is 2. Even count:
    // {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
    s.median = n % 2 ? samples.at(n / 2) : (samples.at(n / 2 - 1) + samples.at(n / 2)) / 2;
    return s;
}

double percentile(QList<double> samples, double p)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank, 1-based, clamped to the list. With 10 samples, p 0.5 gives rank 5, the fifth
    // smallest. p 0 gives rank 0, which is clamped to the smallest sample.
    const qsizetype rank = qsizetype(std::ceil(p * double(samples.size())));
    return samples.at(qBound<qsizetype>(0, rank - 1, samples.size() - 1));
}

double msSince(Stopwatch::time_point start)
{
    // A double duration in milliseconds keeps the fractions of a millisecond.
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

void progress(const QString &text)
{
    // The flush makes the line appear before the work that follows starts.
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

void timed(const QString &what, const std::function<void()> &work)
{
    progress(what + QStringLiteral(" ..."));
    const auto start = Stopwatch::now();
    work();
    // The time is shown in seconds with one decimal: 2340 ms prints "  2.3 s".
    progress(QStringLiteral("  %1 s").arg(msSince(start) / 1000, 0, 'f', 1));
}

void alternate(int runs, int warmUpRuns, const QList<std::function<void(bool record)>> &steps)
{
    // Rounds with a negative run are warm-ups and pass record false. With runs 5 and warmUpRuns 2
    // there are 7 rounds, and the first two are not recorded. Within each round the steps run in
    // list order.
    for (int run = -warmUpRuns; run < runs; ++run) {
        for (const auto &step : steps)
            step(run >= 0);
    }
}

QString number(qint64 n)
{
    QString digits = QString::number(n);
    // Commas are inserted from the right, every three digits. The bound stops a comma from landing
    // before the first digit or right after a minus sign. 1234567 gives "1,234,567"; -1234 gives
    // "-1,234"; -123 stays "-123".
    for (int i = int(digits.size()) - 3; i > (n < 0 ? 1 : 0); i -= 3)
        digits.insert(i, u',');
    return digits;
}

QString fixed(double value)
{
    // Two decimals below 10 and one from 10 up: 3.456 gives "3.46" and 12.34 gives "12.3".
    return QString::number(value, 'f', value < 10 ? 2 : 1);
}

QString figure(const Summary &s)
{
    // Median 4.2, min 3.9 and max 12.5 give "4.20 (3.90–12.5)".
    return QStringLiteral("%1 (%2–%3)").arg(fixed(s.median), fixed(s.min), fixed(s.max));
}

QString met(bool ok)
{
    return ok ? QStringLiteral("met") : QStringLiteral("**not met**");
}

QString ratio(double value)
{
    return QString::number(value, 'f', 2) + u'x';
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line reads like "VmHWM:   123456 kB". Matching with the colon keeps one field name from
    // matching a longer one. After the key, the text is trimmed and its first space-separated
    // token, 123456, is returned. A file that cannot be opened, or a missing field, gives 0.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return 0;
}

long peakRssKb()
{
    // Not getrusage: its ru_maxrss survives fork and exec, so a child started by a
    // big parent reports the parent's size. VmHWM belongs to this program's own
    // address space, which exec made new.
    return statusKb("VmHWM");
}

void seedWorkshop(SeedConnection &db, int employeeCount, int photoSize, int projectCount)
{
    // Five categories with Id 1 to 5, which is the range of the employees' CatId, 1 + seq % 5.
    db.exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie, Kostprijs, Verkprijs) "
                           "SELECT seq, CONCAT('Categorie ', seq), 30 + seq, 45 + seq FROM seq_1_to_5"));
    // The table name is backquoted because DEFAULT is a reserved word in SQL.
    db.exec(QStringLiteral("INSERT INTO `Default` (Naam, Adres, Postcode, Woonplaats, Paswoordcheck, AantalWerkfiches) "
                           "VALUES ('Werkplaats Tavisko', 'Industrieweg 12', '9000', 'Gent', 0, 1)"));
    // Employee ids are not set here but left to the table. The photo loop below assumes they come
    // out as 1 to employeeCount, as on a fresh table on one server. The password is the number
    // padded to four digits: employee 7 gets "0007".
    db.exec(QStringLiteral("INSERT INTO Users (Naam, Aanwezig, Paswoord, CatId, Status, Artikelnummer, Projectnummer, "
                           "Projectnaam, proj_groep_id, Omschrijving) "
                           "SELECT CONCAT('Werknemer ', seq), 'True', LPAD(seq, 4, '0'), 1 + seq % 5, 'False', '', '', '', 0, '' "
                           "FROM seq_1_to_%1")
                .arg(employeeCount));
    // Photos of random bytes: the connection compresses, and a photo that shrank on
    // the wire would hide in the byte counts of the employee reload.
    QRandomGenerator random(20260302);
    // One UPDATE per employee, each binding its own blob.
    for (int id = 1; id <= employeeCount; ++id) {
        QByteArray photo(photoSize, Qt::Uninitialized);
        // Fills photoSize / 4 words of 32 bits: 25,600 words for 102,400 bytes. The fixed seed
        // gives the same photos on every run.
        random.fillRange(reinterpret_cast<quint32 *>(photo.data()), photoSize / int(sizeof(quint32)));
        db.exec(QStringLiteral("UPDATE Users SET Foto = ? WHERE Id = ?"), {photo, id});
    }
    // Projects numbered P00001 and up, spread over 700 customers (Klantnummer 1000 to 1699), every
    // fifth one closed, dated over 2500 days from 2019-01-01. The chassis number is scattered with
    // the same factor and modulus as the article keys.
    db.exec(QStringLiteral(
                "INSERT INTO Tijdreg (Nummer, Klantnummer, Klantnaam, Chassisnummer, Gesloten, Wagennummer, "
                "Nummerplaat, Datum, Omschrijving, Kostprijs, Verkprijs, Adres, Postcode, Woonplaats, Naampure, proj_groep_id) "
                "SELECT CONCAT('P', LPAD(seq, 5, '0')), 1000 + seq % 700, CONCAT('Klant ', seq % 700), "
                "CONCAT('WDB', LPAD(seq * 7919 % 1000003, 10, '0')), IF(seq % 5 = 0, 'True', 'False'), seq, "
                "CONCAT('1-ABC-', LPAD(seq % 1000, 3, '0')), DATE '2019-01-01' + INTERVAL seq % 2500 DAY, "
                "CONCAT('Herstelling en onderhoud ', seq), 0, 0, 'Industrieweg 12', '9000', 'Gent', "
                "CONCAT('Klant', seq % 700), 0 FROM seq_1_to_%1")
                .arg(projectCount));
}

QString articleNumber(qint64 seq)
{
    // The key is the prefix, a dash and the scattered number padded to seven digits, the same text
    // as LPAD(..., 7, '0') in seedArticles.
    return QStringLiteral("%1-%2")
        .arg(QLatin1String(prefixes[seq % 8]))
        .arg(seq * scatterFactor % scatterModulus, 7, 10, QLatin1Char('0'));
}

void seedArticles(SeedConnection &db, int first, int last)
{
    // %1 becomes the ELT expression and %2 to %5 become numbers; the "% 8" and "% 500" inside stay
    // as they are because a space follows the percent sign. first 1 and last 100000 select from
    // seq_1_to_100000. Seq 3 gets sale price 1 + 3 × 0.37 = 2.11 and purchase price 0.6 + 3 × 0.25
    // = 1.35. Stock is seq % 90, so some articles have none.
    db.exec(QStringLiteral("INSERT INTO parts (nummer, omschrijving, verkoopprijs, aankoopprijs, lokatie, instock) "
                           "SELECT CONCAT(%1, '-', LPAD(seq * %2 % %3, 7, '0')), CONCAT('Artikel ', seq), "
                           "ROUND(1 + seq % 500 * 0.37, 2), ROUND(0.6 + seq % 500 * 0.25, 2), "
                           "CONCAT('R', seq % 40, '-', seq % 7), seq % 90 FROM seq_%4_to_%5")
                .arg(QLatin1String(prefixSql))
                .arg(scatterFactor)
                .arg(scatterModulus)
                .arg(first)
                .arg(last));
}

void replaceTimeLines(SeedConnection &db, int count, int employeeCount, int projectCount)
{
    // TRUNCATE empties the table, so that the count that follows is the table's whole content.
    db.exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
    // Into an empty table, with these checks off, InnoDB builds the indexes by
    // sorting instead of row by row.
    db.exec(QStringLiteral("SET SESSION unique_checks = 0, foreign_key_checks = 0"));
    // Four stints a day per employee. With 200 employees, seq 0 to 199 are the first stint of day
    // 0 for users 1 to 200, 07:00 to 08:45. Seq 200 to 399 start 150 minutes later, at 09:30. Seq
    // 800 begins day 1. The project is 1 + seq × 37 % projectCount: seq 1 gives P00038. Every
    // tenth line carries an article. The range ends at count - 1 because seq_0_to_N includes both
    // ends.
    const int perDay = employeeCount * 4;
    db.exec(QStringLiteral(
                "INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam, Klantnaam, Chassisnummer, Start, Stop, "
                "Artikelnummer, Tijd, Tijd2) "
                "SELECT CONCAT('P', LPAD(1 + seq * 37 % %2, 5, '0')), 1 + seq % 5, 1 + seq % %1, "
                "CONCAT('Werknemer ', 1 + seq % %1), CONCAT('Klant', seq * 37 % %2 % 700), 'Onderhoud', "
                "TIMESTAMP '2019-01-01 07:00:00' + INTERVAL seq DIV %3 DAY + INTERVAL (seq DIV %1 % 4) * 150 MINUTE, "
                "TIMESTAMP '2019-01-01 07:00:00' + INTERVAL seq DIV %3 DAY + INTERVAL (seq DIV %1 % 4) * 150 + 105 MINUTE, "
                "IF(seq % 10 = 0, ',\"1;BOUT-0007919;Bout M8\"', NULL), 6300, 1.75 FROM seq_0_to_%4")
                .arg(employeeCount)
                .arg(projectCount)
                .arg(perDay)
                .arg(count - 1));
    // Turns the checks back on, so that later statements on this connection are checked again.
    db.exec(QStringLiteral("SET SESSION unique_checks = 1, foreign_key_checks = 1"));
}

void settle(SeedConnection &db)
{
    const QStringList names = {QStringLiteral("innodb_max_dirty_pages_pct"), QStringLiteral("innodb_io_capacity_max"),
                               QStringLiteral("innodb_io_capacity")};
    // Each variable's current global value is read before anything changes, so the restore puts
    // back exactly what the server had.
    QStringList restore;
    for (const QString &name : names)
        restore << QStringLiteral("SET GLOBAL %1 = %2").arg(name, db.value(QStringLiteral("SELECT @@GLOBAL.") + name).toString());
    // Write as fast as the disk takes it, then go back to the server's own pace.
    db.exec(QStringLiteral("SET GLOBAL innodb_io_capacity_max = 100000"));
    db.exec(QStringLiteral("SET GLOBAL innodb_io_capacity = 50000"));
    db.exec(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = 0"));
    // The wait is capped at 300,000 ms, five minutes. The restore runs afterwards whether or not
    // the pages were all written.
    QDeadlineTimer deadline(300000);
    // Polls every 200 ms while more than 64 dirty pages remain in the buffer pool.
    while (!deadline.hasExpired()
           && db.value(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                      "WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_PAGES_DIRTY'"))
                   .toLongLong()
               > 64)
        QThread::msleep(200);
    for (const QString &statement : restore)
        db.exec(statement);
}

BenchServer::BenchServer(const QString &folder, bool keep)
    : m_server(folder,
               {QStringLiteral("--innodb-buffer-pool-size=2G"), QStringLiteral("--innodb-log-file-size=1G"),
                QStringLiteral("--innodb-flush-log-at-trx-commit=1")}),
      m_keep(keep)
{
    // A server still running in the folder, for example one left by --keep, is stopped before its
    // files are removed. Start then begins from an empty folder.
    m_server.stop();
    QDir(folder).removeRecursively();
    timed(QStringLiteral("starting the server in %1").arg(folder), [this] { m_server.start(); });
}

BenchServer::~BenchServer()
{
    // With keep set, the server keeps running and its folder stays.
    if (m_keep)
        return;
    m_server.stop();
    QDir(m_server.folder()).removeRecursively();
}

qint64 serverPid(const QString &folder)
{
    QFile file(folder + QStringLiteral("/mysqld.pid"));
    // The pid file's text is trimmed of its newline. A missing or unreadable file gives 0, and so
    // does text that is not a number.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

ConnectionSettings createDatabase(const ConnectionSettings &server, const QString &label)
{
    {
        // The root connection, which names no database, lives only inside this block, so it is
        // closed before the connection into the new database opens.
        Database root(server);
        root.open();
        root.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(label));
    }
    ConnectionSettings inside = server;
    inside.database = label;
    Database schema(inside);
    schema.open();
    applySchema(schema);
    return inside;
}

Workshop createWorkshop(const PrivateServer &server, const QString &label, int timeLines, int articleCount)
{
    // The fields are label, time lines, articles and settings, in the order Workshop declares
    // them.
    Workshop workshop{label, timeLines, articleCount, createDatabase(server.connection(), label)};
    SeedConnection seed(workshop.settings);
    timed(QStringLiteral("%1: %2 employees with %3 KiB photos, %4 projects, %5 articles")
              .arg(label)
              .arg(employees)
              .arg(photoBytes / 1024)
              .arg(number(projects), number(articleCount)),
          [&] {
              seedWorkshop(seed, employees, photoBytes, projects);
              seedArticles(seed, 1, articleCount);
          });
    // With 0, Tijdreglijn stays empty.
    if (timeLines > 0)
        timed(QStringLiteral("%1: %2 time lines").arg(label, number(timeLines)),
              [&] { replaceTimeLines(seed, timeLines, employees, projects); });
    // Refreshes the index statistics, so that the query planner sees the loaded sizes before
    // anything is measured.
    seed.exec(QStringLiteral("ANALYZE TABLE Users, Tijdreg, Tijdreglijn, parts"));
    return workshop;
}

Workshops seedWorkshops(const PrivateServer &server)
{
    // The brace order must follow Workshops' members: none, many, parts.
    Workshops w{createWorkshop(server, QStringLiteral("bench_lines_0"), 0, articles),
                createWorkshop(server, QStringLiteral("bench_lines_2m"), timeLinesLarge, articles),
                createWorkshop(server, QStringLiteral("bench_articles_1m"), 0, articlesLarge)};
    // One connection is enough: dirty pages and global variables belong to the server, so settling
    // once covers all three databases.
    SeedConnection any(w.none.settings);
    timed(QStringLiteral("writing the loaded pages to disk"), [&] { settle(any); });
    return w;
}

qint64 counterDuring(Database &connection, const QString &pattern, const std::function<void()> &work)
{
    // A reading is taken before the statement that reads it answers, so each
    // reading's own share lands in the next difference: one bare reading's share is
    // subtracted.
    const auto read = [&] {
        qint64 sum = 0;
        // Each row is a name and a value. A LIKE pattern with a wildcard can match several
        // counters, and all of them are summed.
        for (const QVariantList &row : connection.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(pattern)).rows)
            sum += row.at(1).toLongLong();
        return sum;
    };
    const qint64 a = read();
    const qint64 b = read();
    work();
    const qint64 c = read();
    // a and b are bare readings; c - b is the work plus one reading's share. With a = 10, b = 13
    // and c = 50 the result is 37 - 3 = 34.
    return (c - b) - (b - a);
}

BenchOptions::BenchOptions(const QStringList &args, const QString &program, const QString &folderName, QList<Count> counts,
                           Keep keep, QStringList switches)
    : m_program(program), m_folder(QCoreApplication::applicationDirPath() + u'/' + folderName), m_counts(std::move(counts)),
      m_keepOffered(keep == Keep::Offered), m_switches(std::move(switches))
{
    // Starts at 1 to skip the program's path.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option that needs a value but comes last has none, so it falls through to the throw.
        const bool hasValue = i + 1 < args.size();
        const auto count =
            std::find_if(m_counts.begin(), m_counts.end(), [&](const Count &c) { return a == QStringLiteral("--") + c.name; });
        if (a == u"--folder" && hasValue)
            m_folder = args.at(++i);
        else if (count != m_counts.end() && hasValue)
            count->value = args.at(++i).toInt();
        else if (a == u"--keep" && m_keepOffered)
            m_keep = true;
        else if (a.startsWith(u"--") && m_switches.contains(a.mid(2)))
            m_set << a.mid(2);
        else
            throw std::invalid_argument(usage().toStdString());
    }
    // The message names every count, not only the one that failed: "--runs and --warmup need a
    // positive number", or "--runs needs a positive number" when there is one. With no counts,
    // positive stays true and takeLast never runs on an empty list.
    QStringList names;
    bool positive = true;
    for (const Count &c : std::as_const(m_counts)) {
        names << QStringLiteral("--") + c.name;
        positive = positive && c.value >= 1;
    }
    if (!positive) {
        const QString last = names.takeLast();
        throw std::invalid_argument(
            names.isEmpty()
                ? (last + QStringLiteral(" needs a positive number")).toStdString()
                : QStringLiteral("%1 and %2 need a positive number").arg(names.join(QStringLiteral(", ")), last).toStdString());
    }
}

int BenchOptions::count(const QString &name) const
{
    for (const Count &c : m_counts) {
        if (c.name == name)
            return c.value;
    }
    throw std::logic_error(QStringLiteral("%1 has no option --%2").arg(m_program, name).toStdString());
}

bool BenchOptions::isSet(const QString &name) const
{
    if (!m_switches.contains(name))
        throw std::logic_error(QStringLiteral("%1 has no switch --%2").arg(m_program, name).toStdString());
    return m_set.contains(name);
}

// The usage line lists --folder, then the counts, then --keep when offered, then the switches.
QString BenchOptions::usage() const
{
    QString line = QStringLiteral("usage: %1 [--folder DIR]").arg(m_program);
    for (const Count &c : m_counts)
        line += QStringLiteral(" [--%1 N]").arg(c.name);
    if (m_keepOffered)
        line += QStringLiteral(" [--keep]");
    for (const QString &name : m_switches)
        line += QStringLiteral(" [--%1]").arg(name);
    return line;
}

int reportFailures(const std::function<int()> &work)
{
    // On success, work's own return value is the exit status. DbError is caught first and gets a
    // "database error" prefix; other std::exception types print their what(). Both catches return
    // 1.
    try {
        return work();
    } catch (const DbError &error) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(error.message()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}

} // namespace tavisko::bench
