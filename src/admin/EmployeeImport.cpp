#include "admin/EmployeeImport.h"

#include "admin/Employees.h"
#include "core/Text.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace tavisko {

namespace {

// The stored size of a text column of Users, in characters, as the table declares it.
int columnSize(const QString &column)
{
    const FieldList fields = usersFields();
    const auto found = std::find_if(fields.cbegin(), fields.cend(), [&](const Field &field) { return field.name == column; });
    return found->size;
}

// Reading the file ---------------------------------------------------------------

// One record of the file: its cells as written, and the line it starts on.
struct Record {
    int line = 0;
    QStringList cells;
};

struct Records {
    QList<Record> records;
    int unclosedQuoteLine = 0; // the line of the record whose quote is never closed
};

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The separator of the file: of ";" and ",", the one that the first line holding
// either has more of outside quotes.
QChar separatorOf(QStringView text)
{
    bool quoted = false;
    int semicolons = 0;
    int commas = 0;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u';')
            ++semicolons;
        else if (c == u',')
            ++commas;
        else if (isLineEnd(c) && semicolons + commas > 0)
            break;
    }
    return commas > semicolons ? u',' : u';';
}

// The records of the text as spreadsheets write them: a quote opens a quoted cell only
// at the start of a cell, where a doubled quote stands for one, and what follows the
// closing quote up to the separator is kept as written. Records without any text are
// left out.
Records splitRecords(QStringView text, QChar separator)
{
    Records out;
    int line = 1;
    Record record{line, {}};
    QString cell;
    bool quoted = false;
    bool cellQuoted = false;
    const auto endCell = [&] {
        record.cells << cell;
        cell.clear();
        cellQuoted = false;
    };
    const auto endRecord = [&] {
        endCell();
        if (std::any_of(record.cells.cbegin(), record.cells.cend(), [](const QString &c) { return !c.trimmed().isEmpty(); }))
            out.records << record;
        record = {line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool crlf = c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (isLineEnd(c) && !crlf)
                    ++line;
                cell += c;
            }
        } else if (c == u'"' && !cellQuoted && cell.trimmed().isEmpty()) {
            quoted = cellQuoted = true;
            cell.clear();
        } else if (c == separator) {
            endCell();
        } else if (isLineEnd(c)) {
            if (crlf)
                ++i;
            ++line;
            endRecord();
        } else {
            cell += c;
        }
    }
    if (quoted)
        out.unclosedQuoteLine = record.line;
    else
        endRecord();
    return out;
}

enum Column { NameColumn, PasswordColumn, PhotoColumn, ColumnCount };

// The column a header cell names, or -1.
int headingColumn(const QString &cell)
{
    const QString heading = cell.trimmed().toCaseFolded();
    if (heading == u"naam" || heading == u"name")
        return NameColumn;
    if (heading == u"paswoord" || heading == u"wachtwoord" || heading == u"password")
        return PasswordColumn;
    if (heading == u"foto" || heading == u"photo")
        return PhotoColumn;
    return -1;
}

// The database -------------------------------------------------------------------

// A name as the server compares names: the weights of the name column's own collation,
// so that letter case and accents count exactly as they do for "WHERE Naam = ?". Both
// sides are weighed at the column's size: padded alike, trailing blanks count as
// little as they do in the comparison, and the result's declared size holds every
// name (a bound parameter would be declared at the size the statement was prepared
// with, and the driver cannot fetch a longer result).
QString nameWeight(const QString &name)
{
    return QStringLiteral("WEIGHT_STRING(%1 AS CHAR(%2))").arg(name).arg(columnSize(UsersField::Naam));
}

// The names weighed as nameWeight does. Empty for a name that is empty or longer than
// the column.
QList<QByteArray> nameKeys(Database &db, const QStringList &names)
{
    const SqlResult column = db.read(QStringLiteral("SELECT CHARACTER_SET_NAME, COLLATION_NAME FROM information_schema.COLUMNS "
                                                    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                                     {TableName::Users, UsersField::Naam});
    const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (column.rows.isEmpty() || !identifier.match(column.rows.first().at(0).toString()).hasMatch()
        || !identifier.match(column.rows.first().at(1).toString()).hasMatch())
        throw DbError(
            QStringLiteral("De sortering van de kolom %1.%2 is niet te lezen.").arg(TableName::Users, UsersField::Naam));
    const QString weight = nameWeight(QStringLiteral("CONVERT(? USING %1) COLLATE %2")
                                          .arg(column.rows.first().at(0).toString(), column.rows.first().at(1).toString()));

    const int nameSize = columnSize(UsersField::Naam);
    QList<QByteArray> keys(names.size());
    QList<qsizetype> asked;
    // A statement of one row with a column per name, a few hundred names at a time.
    const auto ask = [&] {
        if (asked.isEmpty())
            return;
        QStringList columns;
        QVariantList params;
        for (const qsizetype i : asked) {
            columns << weight;
            params << names.at(i);
        }
        const SqlResult weights = db.read(QStringLiteral("SELECT ") + columns.join(u','), params);
        for (qsizetype k = 0; k < asked.size(); ++k)
            keys[asked.at(k)] = weights.rows.first().at(k).toByteArray();
        asked.clear();
    };
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty() || countChars(names.at(i)) > nameSize)
            continue;
        asked << i;
        if (asked.size() == 500)
            ask();
    }
    ask();
    return keys;
}

// Every employee as the decisions need him.
struct Staff {
    struct Employee {
        int id = 0;
        QString name;
        QString password;
        QByteArray photoDigest; // SHA-256 of the stored photo, hexadecimal; empty without one
    };
    QList<Employee> employees;
    QHash<QByteArray, QList<qsizetype>> inServiceByName; // by name key
    QHash<QString, QList<qsizetype>> byPassword;         // all employees, in and out of service
};

enum class Reading { Plain, Locking };

Staff readStaff(Database &db, Reading reading)
{
    // The locking read is the write's lock on the employees (every row, no condition,
    // as lockEmployees takes it), and it sees the latest committed rows, whatever
    // snapshot the transaction holds.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4 IS NULL, %5, SHA2(%6, 256) FROM %7%8")
            .arg(UsersField::Id, UsersField::Naam, UsersField::Paswoord, UsersField::UitDienst, nameWeight(UsersField::Naam),
                 UsersField::Foto, TableName::Users, reading == Reading::Locking ? QStringLiteral(" FOR UPDATE") : QString());
    const SqlResult rows = reading == Reading::Locking ? db.exec(sql) : db.read(sql);
    Staff staff;
    staff.employees.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        const qsizetype index = staff.employees.size();
        staff.employees.append({row.at(0).toInt(), row.at(1).toString(), row.at(2).toString(), row.at(5).toByteArray()});
        const QByteArray key = row.at(4).toByteArray();
        if (row.at(3).toBool() && !key.isEmpty())
            staff.inServiceByName[key] << index;
        if (!row.at(2).toString().isEmpty())
            staff.byPassword[row.at(2).toString()] << index;
    }
    return staff;
}

// The decisions ------------------------------------------------------------------

// The file's other lines among `lines` (indexes into `all`), as "7" or "7, 12".
QString otherLines(const QList<ImportLine> &all, const QList<qsizetype> &lines, qsizetype own)
{
    QStringList numbers;
    for (const qsizetype i : lines) {
        if (i != own)
            numbers << QString::number(all.at(i).row.line);
    }
    return numbers.join(QStringLiteral(", "));
}

// Decides every line against the stored employees and the file's other lines.
void decide(QList<ImportLine> &lines, const Staff &staff)
{
    QHash<QByteArray, QList<qsizetype>> sameName;
    QHash<QString, QList<qsizetype>> samePassword;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).nameKey.isEmpty())
            sameName[lines.at(i).nameKey] << i;
        if (!lines.at(i).row.password.isEmpty())
            samePassword[lines.at(i).row.password] << i;
    }

    const int nameSize = columnSize(UsersField::Naam);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ImportLine &line = lines[i];
        const EmployeeCsvRow &row = line.row;
        line.reasons.clear();
        line.employeeId = 0;
        line.setsPassword = line.setsPhoto = false;

        if (row.name.isEmpty())
            line.reasons << QStringLiteral("De naam ontbreekt.");
        else if (countChars(row.name) > nameSize)
            line.reasons << QStringLiteral("Een naam heeft ten hoogste %1 tekens.").arg(nameSize);
        else if (sameName.value(line.nameKey).size() > 1)
            line.reasons
                << QStringLiteral("Dezelfde naam staat ook op regel %1.").arg(otherLines(lines, sameName.value(line.nameKey), i));

        const Staff::Employee *match = nullptr;
        const QList<qsizetype> holders = staff.inServiceByName.value(line.nameKey);
        if (holders.size() > 1)
            line.reasons << QStringLiteral("Er zijn meer werknemers in dienst met de naam %1.").arg(row.name);
        else if (holders.size() == 1)
            match = &staff.employees.at(holders.first());

        if (!row.password.isEmpty()) {
            const QString refused = passwordRefusal(row.password);
            if (!refused.isEmpty())
                line.reasons << refused;
            else if (samePassword.value(row.password).size() > 1)
                line.reasons << QStringLiteral("Hetzelfde paswoord staat ook op regel %1.")
                                    .arg(otherLines(lines, samePassword.value(row.password), i));
            for (const qsizetype holder : staff.byPassword.value(row.password)) {
                if (!match || staff.employees.at(holder).id != match->id) {
                    line.reasons << QStringLiteral("Werknemer %1 heeft dit paswoord al.").arg(staff.employees.at(holder).name);
                    break;
                }
            }
        }
        if (!line.photoRefused.isEmpty())
            line.reasons << line.photoRefused;

        if (!line.reasons.isEmpty()) {
            line.outcome = ImportOutcome::Error;
        } else if (!match) {
            line.outcome = ImportOutcome::New;
            line.setsPassword = !row.password.isEmpty();
            line.setsPhoto = line.photo.has_value();
        } else {
            line.employeeId = match->id;
            line.setsPassword = !row.password.isEmpty() && row.password != match->password;
            line.setsPhoto =
                line.photo && QCryptographicHash::hash(*line.photo, QCryptographicHash::Sha256).toHex() != match->photoDigest;
            line.outcome = line.setsPassword || line.setsPhoto ? ImportOutcome::Changed : ImportOutcome::Unchanged;
        }
    }
}

// The photo of each line that names one, as it is stored, or why there is none; on
// every core at once, since the conversion is what a large file costs. The lines must
// stay untouched until the returned work has finished.
QFuture<void> convertPhotos(QList<ImportLine> &lines)
{
    return QtConcurrent::map(lines, [](ImportLine &line) {
        if (line.row.photoFile.isEmpty())
            return;
        if (!QFileInfo(line.row.photoFile).isFile()) {
            line.photoRefused = QStringLiteral("De foto %1 is niet gevonden.").arg(QDir::toNativeSeparators(line.row.photoFile));
            return;
        }
        line.photo = photoForStorage(line.row.photoFile, &line.photoRefused);
    });
}

// A password for a newcomer that no employee holds (freePassword) and that no row of
// the file brings either: a row further down may give the one just drawn.
QString newcomerPassword(Database &db, const QSet<QString> &inFile, const RandomBelow &random)
{
    for (int draw = 0; draw < passwordDraws; ++draw) {
        const QString password = freePassword(db, random);
        if (!inFile.contains(password))
            return password;
    }
    throw DbError(QStringLiteral("Geen vrij paswoord gevonden na %1 trekkingen.").arg(passwordDraws));
}

QVariant photoValue(const std::optional<QByteArray> &photo)
{
    return photo ? QVariant(*photo) : QVariant(QMetaType::fromType<QByteArray>());
}

} // namespace

EmployeeCsv parseEmployeeCsv(const QByteArray &content, const QString &folder)
{
    EmployeeCsv csv;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(content);
    if (utf8.hasError()) {
        csv.refused = QStringLiteral("Het bestand is niet in UTF-8 geschreven. Bewaar het in het rekenblad als "
                                     "\"CSV UTF-8\" en importeer het opnieuw.");
        return csv;
    }
    Records read = splitRecords(text, separatorOf(text));
    if (read.unclosedQuoteLine > 0) {
        csv.refused = QStringLiteral("Op regel %1 wordt een aanhalingsteken niet gesloten.").arg(read.unclosedQuoteLine);
        return csv;
    }

    QList<qsizetype> columns{NameColumn, PasswordColumn, PhotoColumn};
    if (!read.records.isEmpty() && headingColumn(read.records.first().cells.first()) >= 0) {
        columns.fill(-1);
        const QStringList headings = read.records.takeFirst().cells;
        for (qsizetype i = 0; i < headings.size(); ++i) {
            const int column = headingColumn(headings.at(i));
            if (column < 0)
                continue;
            if (columns.at(column) >= 0) {
                csv.refused = QStringLiteral("De kopregel noemt de kolom %1 twee keer.").arg(headings.at(i).trimmed());
                return csv;
            }
            columns[column] = i;
        }
        if (columns.at(NameColumn) < 0) {
            csv.refused = QStringLiteral("De kopregel heeft geen kolom Naam.");
            return csv;
        }
    }

    const QDir base(folder);
    for (const Record &record : std::as_const(read.records)) {
        const auto cell = [&](int column) { return record.cells.value(columns.at(column)).trimmed(); };
        EmployeeCsvRow row{record.line, cell(NameColumn), cell(PasswordColumn), cell(PhotoColumn)};
        if (!row.photoFile.isEmpty())
            row.photoFile = QDir::cleanPath(base.absoluteFilePath(row.photoFile));
        csv.rows << row;
    }
    if (csv.rows.isEmpty())
        csv.refused = QStringLiteral("Het bestand heeft geen regels met werknemers.");
    return csv;
}

EmployeeCsv readEmployeeCsv(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        EmployeeCsv csv;
        csv.refused =
            QStringLiteral("Het bestand %1 kan niet gelezen worden: %2").arg(QDir::toNativeSeparators(file), in.errorString());
        return csv;
    }
    return parseEmployeeCsv(in.readAll(), QFileInfo(file).absolutePath());
}

QString passwordRefusal(const QString &password)
{
    const int size = columnSize(UsersField::Paswoord);
    if (countChars(password) > size)
        return QStringLiteral("Een paswoord heeft ten hoogste %1 tekens.").arg(size);
    for (const char32_t c : password.toUcs4()) {
        if (c >= U'a' && c <= U'z')
            return QStringLiteral("Het paswoord %1 heeft kleine letters: de terminal maakt van elke letter die getypt "
                                  "of gescand wordt een hoofdletter.")
                .arg(password);
        if (c < U' ' || c > U'~')
            return QStringLiteral("Het paswoord %1 heeft het teken '%2', dat aan de terminal niet getypt of gescand kan "
                                  "worden.")
                .arg(password, QString::fromUcs4(&c, 1));
    }
    return {};
}

bool ImportLine::sameDecision(const ImportLine &other) const
{
    return outcome == other.outcome && reasons == other.reasons && employeeId == other.employeeId
        && setsPassword == other.setsPassword && setsPhoto == other.setsPhoto;
}

int ImportPreview::count(ImportOutcome outcome) const
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [&](const ImportLine &line) { return line.outcome == outcome; }));
}

bool ImportPreview::writes() const
{
    return count(ImportOutcome::New) + count(ImportOutcome::Changed) > 0;
}

QString ImportPreview::summary() const
{
    const int errors = count(ImportOutcome::Error);
    return QStringLiteral("%1 nieuw, %2 gewijzigd, %3 ongewijzigd, %4 %5")
        .arg(count(ImportOutcome::New))
        .arg(count(ImportOutcome::Changed))
        .arg(count(ImportOutcome::Unchanged))
        .arg(errors)
        .arg(errors == 1 ? QStringLiteral("met een fout") : QStringLiteral("met fouten"));
}

QString outcomeText(ImportOutcome outcome)
{
    switch (outcome) {
    case ImportOutcome::New:
        return QStringLiteral("nieuw");
    case ImportOutcome::Changed:
        return QStringLiteral("gewijzigd");
    case ImportOutcome::Unchanged:
        return QStringLiteral("ongewijzigd");
    case ImportOutcome::Error:
        break;
    }
    return QStringLiteral("fout");
}

ImportPreview previewImport(Database &db, const QString &file)
{
    ImportPreview preview;
    preview.file = file;
    const EmployeeCsv csv = readEmployeeCsv(file);
    if (!csv.refused.isEmpty()) {
        preview.refused = csv.refused;
        return preview;
    }
    QStringList names;
    for (const EmployeeCsvRow &row : csv.rows) {
        ImportLine line;
        line.row = row;
        preview.lines << line;
        names << row.name;
    }

    // The database is read while the photos are converted; an error there waits for
    // the conversion before the lines go.
    QFuture<void> converting = convertPhotos(preview.lines);
    const auto finished = qScopeGuard([&converting] { converting.waitForFinished(); });
    const QList<QByteArray> keys = nameKeys(db, names);
    const Staff staff = readStaff(db, Reading::Plain);
    converting.waitForFinished();

    for (qsizetype i = 0; i < keys.size(); ++i)
        preview.lines[i].nameKey = keys.at(i);
    decide(preview.lines, staff);
    return preview;
}

ImportWrite writeImport(Database &db, const ImportPreview &preview, const RandomBelow &random)
{
    ImportWrite result;
    db.transaction([&](int) {
        result = {};
        QList<ImportLine> now = preview.lines;
        decide(now, readStaff(db, Reading::Locking));
        if (!std::equal(now.cbegin(), now.cend(), preview.lines.cbegin(), preview.lines.cend(),
                        [](const ImportLine &a, const ImportLine &b) { return a.sameDecision(b); })) {
            result.refused = QStringLiteral("Sinds het voorbeeld zijn werknemers gewijzigd. Er is niets geïmporteerd: "
                                            "kijk het nieuwe voorbeeld na en importeer opnieuw.");
            result.fresh = preview;
            result.fresh.lines = now;
            return;
        }

        QSet<QString> inFile;
        for (const ImportLine &line : preview.lines) {
            if (!line.row.password.isEmpty())
                inFile.insert(line.row.password);
        }
        for (const ImportLine &line : preview.lines) {
            if (line.outcome == ImportOutcome::New) {
                const QString password = line.setsPassword ? line.row.password : newcomerPassword(db, inFile, random);
                db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                            .arg(TableName::Users, UsersField::Naam, UsersField::Paswoord, UsersField::Status, UsersField::Foto),
                        {line.row.name, password, statusStopped, photoValue(line.photo)});
                ++result.added;
            } else if (line.outcome == ImportOutcome::Changed) {
                QStringList sets;
                QVariantList params;
                if (line.setsPassword) {
                    sets << QStringLiteral("%1 = ?").arg(UsersField::Paswoord);
                    params << line.row.password;
                }
                if (line.setsPhoto) {
                    // The terminals read an employee's photo again when its version
                    // changes.
                    sets << QStringLiteral("%1 = ?, %2 = COALESCE(%2, 0) + 1").arg(UsersField::Foto, UsersField::Fotoversie);
                    params << photoValue(line.photo);
                }
                params << line.employeeId;
                db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(TableName::Users, sets.join(QStringLiteral(", ")), UsersField::Id),
                        params);
                ++result.changed;
            }
        }
    });
    return result;
}

} // namespace tavisko
