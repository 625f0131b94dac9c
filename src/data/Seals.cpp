#include "data/Seals.h"

#include "data/Tables.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <charconv>
#include <exception>
#include <limits>
#include <thread>

namespace tavisko {

namespace {
// Rows read per statement while verifying: QMYSQL holds a whole result until its last
// row is read, so a range is what the verifier holds at a time.
constexpr int rangeRows = 10000;
constexpr int sealsPerRead = 1000;
// Rows per INSERT or DELETE statement of a seal.
constexpr int rowsPerStatement = 1000;
// A seal is one transaction; on a cluster its certification may fail a few times in a
// row while other nodes seal.
constexpr int sealAttempts = 5;
// The server's number for a deadlock, which Database::transaction() answers by running
// the work again.
constexpr int conflict = 1213;
// The server's number for a key that is already there.
constexpr int duplicateKey = 1062;

const QByteArray noPreviousSeal(64, '0');

enum class Kind { Number, Text, Double, DateTime, DateTime6 };

void addField(QByteArray &form, const QByteArray &value)
{
    form += QByteArray::number(value.size());
    form += ':';
    form += value;
}

QByteArray field(const QString &text)
{
    QByteArray bytes;
    addField(bytes, text.toUtf8());
    return bytes;
}

struct Column {
    Column(const QString &columnName, Kind columnKind) : name(columnName), kind(columnKind), nameField(field(name)) {}
    QString name;
    Kind kind;
    // The name as a field of the canonical form, made once for every row.
    QByteArray nameField;
};

// A table whose rows are sealed: its key and the columns of its canonical form.
struct SealedTable {
    SealedTable(const QString &tableName, QList<Column> tableColumns)
        : name(tableName), columns(std::move(tableColumns)), nameField(field(name))
    {}
    QString name;
    QList<Column> columns; // the key first
    QByteArray nameField;
    QString key() const { return columns.first().name; }
};

const QList<SealedTable> &sealedTables()
{
    namespace F = TijdreglijnField;
    namespace H = TijdreglijnhistoriekField;
    static const QList<SealedTable> tables = {
        {TableName::Tijdreglijn,
         {{F::id, Kind::Number},
          {F::Ordernummer, Kind::Text},
          {F::CatID, Kind::Number},
          {F::UserID, Kind::Number},
          {F::Usernaam, Kind::Text},
          {F::Klantnaam, Kind::Text},
          {F::Chassisnummer, Kind::Text},
          {F::Start, Kind::DateTime},
          {F::Stop, Kind::DateTime},
          {F::Artikelnummer, Kind::Text},
          {F::Tijd, Kind::Double},
          {F::Tijd2, Kind::Double},
          {F::Werkbeurt, Kind::Text},
          {F::StartOffset, Kind::Number},
          {F::StopOffset, Kind::Number}}},
        {TableName::Tijdreglijnhistoriek,
         {{H::Id, Kind::Number},
          {H::LijnId, Kind::Number},
          {H::Soort, Kind::Text},
          {H::Oud, Kind::Text},
          {H::Nieuw, Kind::Text},
          {H::Tijdstip, Kind::DateTime6},
          {H::Beheerder, Kind::Text},
          {H::Account, Kind::Text},
          {H::Reden, Kind::Text}}},
    };
    return tables;
}

const SealedTable *sealedTable(const QString &name)
{
    // The server compares table names in the queue without regard to case.
    for (const SealedTable &table : sealedTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// The server writes date-times as text, so that the form is the stored value whatever
// the time zone of the machine that reads it (Qt calls a wall-clock time of the hour
// the spring night skips invalid).
QString selected(const Column &column)
{
    switch (column.kind) {
    case Kind::DateTime:
        return QStringLiteral("DATE_FORMAT(`%1`, '%Y-%m-%d %H:%i:%s')").arg(column.name);
    case Kind::DateTime6:
        return QStringLiteral("DATE_FORMAT(`%1`, '%Y-%m-%d %H:%i:%s.%f')").arg(column.name);
    case Kind::Number:
    case Kind::Text:
    case Kind::Double:
        break;
    }
    return QStringLiteral("`%1`").arg(column.name);
}

// The canonical form's columns of `table`, for a SELECT.
QString selectList(const SealedTable &table)
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << selected(column);
    return columns.join(QStringLiteral(", "));
}

void addNull(QByteArray &form)
{
    form += '-';
}

QByteArray doubleText(double value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, int(written.ptr - text));
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The hash of the row `query` is on, read with selectList(table).
QByteArray rowHash(const SealedTable &table, const QSqlQuery &query)
{
    QByteArray form;
    form.reserve(512);
    form += table.nameField;
    for (int i = 0; i < table.columns.size(); ++i) {
        const Column &column = table.columns.at(i);
        form += column.nameField;
        // Only the driver's own flag tells an empty text from NULL.
        if (query.isNull(i)) {
            addNull(form);
            continue;
        }
        switch (column.kind) {
        case Kind::Number:
            addField(form, QByteArray::number(query.value(i).toLongLong()));
            break;
        case Kind::Double:
            addField(form, doubleText(query.value(i).toDouble()));
            break;
        case Kind::Text:
        case Kind::DateTime:
        case Kind::DateTime6:
            addField(form, query.value(i).toString().toUtf8());
            break;
        }
    }
    return sha256Hex(form);
}

// One row version of a seal; an empty hash for a row that was gone.
struct SealedRow {
    QString table;
    qint64 id = 0;
    QByteArray hash;
};

// A seal's hash is computed as its rows come, so that the verifier need not hold them.
class SealHash {
public:
    SealHash(const QByteArray &previous, qint64 number, const QString &time, qint64 rows)
    {
        QByteArray head;
        addField(head, previous);
        addField(head, QByteArray::number(number));
        addField(head, time.toUtf8());
        addField(head, QByteArray::number(rows));
        m_hash.addData(head);
    }
    void add(const SealedRow &row)
    {
        QByteArray fields;
        addField(fields, row.table.toUtf8());
        addField(fields, QByteArray::number(row.id));
        if (row.hash.isEmpty())
            addNull(fields);
        else
            addField(fields, row.hash);
        m_hash.addData(fields);
    }
    QByteArray result() const { return m_hash.result().toHex(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

QString placeholders(qsizetype count)
{
    QString list;
    list.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        list += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return list;
}

QVariant orNull(const QByteArray &hash)
{
    return hash.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromLatin1(hash));
}

// One seal of at most `batchRows` queued rows, in one transaction. Returns how many
// rows it sealed; `more` tells whether the queue may hold more.
qint64 sealBatch(Database &db, int batchRows, bool &more)
{
    qint64 sealed = 0;
    db.transaction(
        [&](int) {
            sealed = 0;
            more = false;
            try {
                // The chain's end is locked before the queue is read: the queue is then read
                // as the sealer before this one left it. Another sealer at work holds the
                // lock; it seals what is queued, and this one need not wait for it.
                const SqlResult head =
                    db.exec(QStringLiteral("SELECT `Zegel`, `Hash`, `Rijen`, DATE_FORMAT(NOW(6), '%Y-%m-%d %H:%i:%s.%f') "
                                           "FROM `Zegelkop` WHERE `Id` = 1 FOR UPDATE SKIP LOCKED"));
                if (head.rows.isEmpty())
                    return;
                // A plain read, that locks nothing: a terminal adding to the queue meanwhile
                // never waits for the seal.
                const SqlResult queue = db.exec(QStringLiteral("SELECT `Id`, `Tabel`, `RijId` FROM `Zegelwachtrij` "
                                                               "WHERE `Tabel` IN (?, ?) ORDER BY `Id` LIMIT ?"),
                                                {TableName::Tijdreglijn, TableName::Tijdreglijnhistoriek, batchRows});
                if (queue.rows.isEmpty())
                    return;
                more = queue.rows.size() == batchRows;

                QList<SealedRow> rows;
                QHash<QString, QHash<qint64, qsizetype>> where;
                QVariantList queueIds;
                for (const QVariantList &entry : queue.rows) {
                    queueIds << entry.at(0);
                    const QString table = sealedTable(entry.at(1).toString())->name;
                    const qint64 id = entry.at(2).toLongLong();
                    QHash<qint64, qsizetype> &ofTable = where[table];
                    if (!ofTable.contains(id)) {
                        ofTable.insert(id, rows.size());
                        rows << SealedRow{table, id, {}};
                    }
                }
                for (auto table = where.cbegin(); table != where.cend(); ++table) {
                    const SealedTable *sealedAs = sealedTable(table.key());
                    QVariantList ids;
                    for (auto id = table->cbegin(); id != table->cend(); ++id)
                        ids << id.key();
                    db.select(
                        QStringLiteral("SELECT %1 FROM `%2` WHERE `%3` IN (%4)")
                            .arg(selectList(*sealedAs), sealedAs->name, sealedAs->key(), placeholders(ids.size())),
                        ids, [](const QSqlRecord &, int) {},
                        [&](const QSqlQuery &row) {
                            rows[table->value(row.value(0).toLongLong())].hash = rowHash(*sealedAs, row);
                        });
                }

                const QVariantList &end = head.rows.first();
                const qint64 number = end.at(0).toLongLong() + 1;
                const QString time = end.at(3).toString();
                const qint64 firstRow = end.at(2).toLongLong() + 1;
                SealHash hash(end.at(1).toString().toLatin1(), number, time, rows.size());
                for (const SealedRow &row : rows)
                    hash.add(row);
                const QByteArray sealHash = hash.result();
                db.exec(
                    QStringLiteral("INSERT INTO `Zegels` (`Id`, `Tijdstip`, `Vorige`, `Hash`, `Rijen`) VALUES (?, ?, ?, ?, ?)"),
                    {number, time, end.at(1), QString::fromLatin1(sealHash), rows.size()});
                for (qsizetype from = 0; from < rows.size(); from += rowsPerStatement) {
                    const qsizetype count = qMin<qsizetype>(rowsPerStatement, rows.size() - from);
                    QVariantList values;
                    QStringList tuples;
                    for (qsizetype i = from; i < from + count; ++i) {
                        const SealedRow &row = rows.at(i);
                        values << firstRow + i << number << row.table << row.id << orNull(row.hash);
                        tuples << QStringLiteral("(?, ?, ?, ?, ?)");
                    }
                    db.exec(QStringLiteral("INSERT INTO `Zegelrijen` (`Id`, `Zegel`, `Tabel`, `RijId`, `Rijhash`) VALUES ")
                                + tuples.join(QStringLiteral(", ")),
                            values);
                }
                qint64 taken = 0;
                for (qsizetype from = 0; from < queueIds.size(); from += rowsPerStatement) {
                    const QVariantList ids = queueIds.mid(from, rowsPerStatement);
                    taken +=
                        db.exec(QStringLiteral("DELETE FROM `Zegelwachtrij` WHERE `Id` IN (%1)").arg(placeholders(ids.size())),
                                ids)
                            .rowsAffected;
                }
                // Another sealer took some of these rows after this one read the queue: this
                // seal would take them twice. It gives way and reads again.
                if (taken != queueIds.size())
                    throw DbError(QStringLiteral("Een andere verzegeling nam dezelfde rijen."), conflict);
                db.exec(QStringLiteral("UPDATE `Zegelkop` SET `Zegel` = ?, `Hash` = ?, `Rijen` = ? WHERE `Id` = 1"),
                        {number, QString::fromLatin1(sealHash), firstRow + rows.size() - 1});
                sealed = rows.size();
            } catch (const DbError &error) {
                // On a cluster the lock on the chain's end holds on this node alone: a
                // sealer on another node may have written the same seal number, and
                // its seal reaches this one as a duplicate key. This seal gives way and
                // reads the chain's end again.
                if (error.code() == duplicateKey)
                    throw DbError(error.message(), conflict);
                throw;
            }
        },
        // Read committed: a statement over a list of keys that covers most of a small
        // queue is run as a scan, and at the server's default isolation a scan locks
        // the gaps too, the one where every stop's trigger adds its row; a seal that
        // hung would then hold up the floor.
        sealAttempts, Database::OnLostServer::Fail, Database::Isolation::ReadCommitted);
    return sealed;
}

// Verifying ------------------------------------------------------------------

using Report = std::function<void(RecordFinding)>;

QString range(qint64 first, qint64 last, const QString &one, const QString &many)
{
    return first == last ? one.arg(first) : many.arg(first).arg(last);
}

// The sealed rows in their order, read a range at a time.
class SealedRows {
public:
    struct Row {
        qint64 number = 0;
        qint64 seal = 0;
        SealedRow row;
    };
    explicit SealedRows(Database &db) : m_db(db) {}

    const Row *peek()
    {
        if (m_at == m_rows.size() && !m_done)
            readMore();
        return m_at < m_rows.size() ? &m_rows.at(m_at) : nullptr;
    }
    Row take() { return m_rows.at(m_at++); }

private:
    void readMore()
    {
        m_rows.clear();
        m_at = 0;
        const SqlResult read = m_db.exec(QStringLiteral("SELECT `Id`, `Zegel`, `Tabel`, `RijId`, `Rijhash` FROM `Zegelrijen` "
                                                        "WHERE `Id` > ? ORDER BY `Id` LIMIT ?"),
                                         {m_last, rangeRows});
        for (const QVariantList &r : read.rows)
            m_rows << Row{r.at(0).toLongLong(), r.at(1).toLongLong(),
                          SealedRow{r.at(2).toString(), r.at(3).toLongLong(), r.at(4).toString().toLatin1()}};
        m_done = m_rows.size() < rangeRows;
        if (!m_rows.isEmpty())
            m_last = m_rows.last().number;
    }

    Database &m_db;
    QList<Row> m_rows;
    qsizetype m_at = 0;
    qint64 m_last = 0;
    bool m_done = false;
};

// Tells each run of sealed rows that stand where their seal is not, once per run.
class StrayRows {
public:
    explicit StrayRows(const Report &report) : m_report(report) {}
    ~StrayRows() { flush(); }
    void add(qint64 number, qint64 seal)
    {
        if (m_count > 0 && (number != m_last + 1 || seal != m_seal))
            flush();
        if (m_count == 0) {
            m_first = number;
            m_seal = seal;
        }
        m_last = number;
        ++m_count;
    }
    void flush()
    {
        if (m_count == 0)
            return;
        m_report({RecordFinding::Kind::Chain, TableName::Zegelrijen, m_first,
                  range(m_first, m_last, QStringLiteral("Zegelrij %1 hoort bij zegel %2, dat daar niet staat."),
                        QStringLiteral("Zegelrijen %1 tot en met %2 horen bij zegel %3, dat daar niet staat."))
                      .arg(m_seal)});
        m_count = 0;
    }

private:
    const Report &m_report;
    qint64 m_first = 0;
    qint64 m_last = 0;
    qint64 m_seal = 0;
    qint64 m_count = 0;
};

// Seals and sealed rows are numbered from 1; one numbered below stands outside the
// chain, where the walk along it would pass it by.
void checkNumbering(Database &db, const QString &table, const QString &text, const Report &report)
{
    qint64 from = std::numeric_limits<qint64>::min();
    for (bool more = true; more;) {
        const SqlResult outside =
            db.exec(QStringLiteral("SELECT `Id` FROM `%1` WHERE `Id` > ? AND `Id` < 1 ORDER BY `Id` LIMIT ?").arg(table),
                    {from, rangeRows});
        for (const QVariantList &row : outside.rows) {
            from = row.first().toLongLong();
            report({RecordFinding::Kind::Chain, table, from, text.arg(from)});
        }
        more = outside.rows.size() == rangeRows;
    }
}

void checkChain(Database &db, RecordSummary &summary, const Report &report)
{
    checkNumbering(db, TableName::Zegels, QStringLiteral("Zegel %1 staat buiten de keten."), report);
    checkNumbering(db, TableName::Zegelrijen, QStringLiteral("Zegelrij %1 staat buiten de keten."), report);

    const auto missingSeals = [&](qint64 first, qint64 last) {
        report({RecordFinding::Kind::Chain, TableName::Zegels, first,
                range(first, last, QStringLiteral("Zegel %1 ontbreekt."), QStringLiteral("Zegels %1 tot en met %2 ontbreken."))});
    };
    const auto missingRows = [&](qint64 first, qint64 last) {
        report({RecordFinding::Kind::Chain, TableName::Zegelrijen, first,
                range(first, last, QStringLiteral("Zegelrij %1 ontbreekt."),
                      QStringLiteral("Zegelrijen %1 tot en met %2 ontbreken."))});
    };
    SealedRows sealedRows(db);
    StrayRows stray(report);
    qint64 nextRow = 1;
    // Rows of seals that are missing (told already) are not told again.
    qint64 missingFrom = 0, missingTo = -1;
    const auto takeRow = [&]() {
        const SealedRows::Row row = sealedRows.take();
        if (row.number != nextRow) {
            stray.flush();
            missingRows(nextRow, row.number - 1);
        }
        nextRow = row.number + 1;
        return row;
    };
    const auto strayRow = [&](const SealedRows::Row &row) {
        if (row.seal < missingFrom || row.seal > missingTo)
            stray.add(row.number, row.seal);
    };

    // The last seal's hash as stored and as its rows give it. The next seal follows it
    // when it names either: when only one of the two was altered, that seal is told and
    // not the next one too.
    QByteArray previous = noPreviousSeal;
    QByteArray previousStored = noPreviousSeal;
    qint64 expected = 1;
    for (bool more = true; more;) {
        const SqlResult seals =
            db.exec(QStringLiteral(
                        "SELECT `Id`, DATE_FORMAT(`Tijdstip`, '%Y-%m-%d %H:%i:%s.%f'), `Vorige`, `Hash`, `Rijen` FROM `Zegels` "
                        "WHERE `Id` >= ? ORDER BY `Id` LIMIT ?"),
                    {expected, sealsPerRead});
        more = seals.rows.size() == sealsPerRead;
        for (const QVariantList &seal : seals.rows) {
            const qint64 number = seal.at(0).toLongLong();
            const QString time = seal.at(1).toString();
            const QByteArray named = seal.at(2).toString().toLatin1();
            const QByteArray stored = seal.at(3).toString().toLatin1();
            const qint64 count = seal.at(4).toLongLong();
            ++summary.seals;
            if (number != expected) {
                stray.flush();
                missingSeals(expected, number - 1);
                missingFrom = expected;
                missingTo = number - 1;
            } else if (named != previous && named != previousStored) {
                report({RecordFinding::Kind::Chain, TableName::Zegels, number,
                        QStringLiteral("Zegel %1 volgt niet op het zegel ervoor.").arg(number)});
            }
            SealHash hash(named, number, time, count);
            qint64 found = 0;
            for (const SealedRows::Row *next = sealedRows.peek(); next && next->seal <= number; next = sealedRows.peek()) {
                const SealedRows::Row row = takeRow();
                if (row.seal == number) {
                    stray.flush();
                    hash.add(row.row);
                    ++found;
                } else {
                    strayRow(row);
                }
            }
            previous = hash.result();
            previousStored = stored;
            if (previous != stored || found != count) {
                stray.flush();
                report({RecordFinding::Kind::Chain, TableName::Zegels, number,
                        QStringLiteral("Zegel %1 klopt niet met zijn rijen.").arg(number)});
            }
            summary.lastSeal = number;
            summary.lastSealTime = time;
            summary.lastSealHash = QString::fromLatin1(stored);
            expected = number + 1;
        }
    }

    const SqlResult head = db.exec(QStringLiteral("SELECT `Zegel`, `Hash`, `Rijen` FROM `Zegelkop` WHERE `Id` = 1"));
    const qint64 end = head.rows.isEmpty() ? summary.lastSeal : head.rows.first().at(0).toLongLong();
    if (end > summary.lastSeal) {
        missingSeals(summary.lastSeal + 1, end);
        missingFrom = summary.lastSeal + 1;
        missingTo = end;
    }
    while (sealedRows.peek())
        strayRow(takeRow());
    stray.flush();
    if (head.rows.isEmpty()) {
        report({RecordFinding::Kind::Chain, TableName::Zegelkop, 1, QStringLiteral("Het einde van de keten ontbreekt.")});
        return;
    }
    const qint64 rows = head.rows.first().at(2).toLongLong();
    if (rows >= nextRow)
        missingRows(nextRow, rows);
    if (end < summary.lastSeal)
        report({RecordFinding::Kind::Chain, TableName::Zegels, end + 1,
                range(end + 1, summary.lastSeal, QStringLiteral("Zegel %1 staat na het einde van de keten."),
                      QStringLiteral("Zegels %1 tot en met %2 staan na het einde van de keten."))});
    else if (const QByteArray named = head.rows.first().at(1).toString().toLatin1();
             end == summary.lastSeal && named != previous && named != previousStored)
        report({RecordFinding::Kind::Chain, TableName::Zegelkop, 1,
                QStringLiteral("Het einde van de keten klopt niet met zegel %1.").arg(end)});
}

QString rowName(const QString &table, qint64 id)
{
    return (table == TableName::Tijdreglijn ? QStringLiteral("Tijdlijn %1") : QStringLiteral("Historiekrij %1")).arg(id);
}

// Holds every row of `table` against its last seal and the queue, a range of keys at a
// time: the rows, their last seals and the queued keys each in key order, merged.
void checkRows(Database &db, const SealedTable &table, qint64 &rowCount, qint64 &unsealed, const Report &report)
{
    constexpr qint64 last = std::numeric_limits<qint64>::max();
    qint64 from = std::numeric_limits<qint64>::min();
    while (from != last) {
        QList<std::pair<qint64, QByteArray>> rows;
        rows.reserve(rangeRows);
        db.select(
            QStringLiteral("SELECT %1 FROM `%2` WHERE `%3` > ? ORDER BY `%3` LIMIT %4")
                .arg(selectList(table), table.name, table.key())
                .arg(rangeRows),
            {from}, [](const QSqlRecord &, int) {},
            [&](const QSqlQuery &row) {
                rows.append({row.value(0).toLongLong(), rowHash(table, row)});
            });
        // The last version sealed of each row.
        const SqlResult sealed =
            db.exec(QStringLiteral("SELECT z.`RijId`, z.`Rijhash` FROM (SELECT `RijId`, MAX(`Id`) AS `Laatste` FROM `Zegelrijen` "
                                   "WHERE `Tabel` = ? AND `RijId` > ? GROUP BY `RijId` ORDER BY `RijId` LIMIT %1) l "
                                   "JOIN `Zegelrijen` z ON z.`Id` = l.`Laatste` ORDER BY z.`RijId`")
                        .arg(rangeRows),
                    {table.name, from});
        const SqlResult queued = db.exec(QStringLiteral("SELECT DISTINCT `RijId` FROM `Zegelwachtrij` WHERE `Tabel` = ? AND "
                                                        "`RijId` > ? ORDER BY `RijId` LIMIT %1")
                                             .arg(rangeRows),
                                         {table.name, from});
        // Up to where all three are read whole.
        qint64 to = last;
        if (rows.size() == rangeRows)
            to = qMin(to, rows.last().first);
        if (sealed.rows.size() == rangeRows)
            to = qMin(to, sealed.rows.last().first().toLongLong());
        if (queued.rows.size() == rangeRows)
            to = qMin(to, queued.rows.last().first().toLongLong());

        qsizetype r = 0, s = 0, q = 0;
        for (;;) {
            qint64 key = last;
            if (r < rows.size())
                key = qMin(key, rows.at(r).first);
            if (s < sealed.rows.size())
                key = qMin(key, sealed.rows.at(s).first().toLongLong());
            if (q < queued.rows.size())
                key = qMin(key, queued.rows.at(q).first().toLongLong());
            if (key > to || key == last)
                break;
            const bool present = r < rows.size() && rows.at(r).first == key;
            const bool wasSealed = s < sealed.rows.size() && sealed.rows.at(s).first().toLongLong() == key;
            const bool isQueued = q < queued.rows.size() && queued.rows.at(q).first().toLongLong() == key;
            const QByteArray hash = present ? rows.at(r++).second : QByteArray();
            const QByteArray sealedHash = wasSealed ? sealed.rows.at(s++).at(1).toString().toLatin1() : QByteArray();
            if (isQueued)
                ++q;
            if (present)
                ++rowCount;
            if (isQueued) {
                ++unsealed;
                continue;
            }
            if (present && sealedHash.isEmpty())
                report({RecordFinding::Kind::Inserted, table.name, key,
                        QStringLiteral("%1 is toegevoegd buiten de registratie om.").arg(rowName(table.name, key))});
            else if (present && sealedHash != hash)
                report({RecordFinding::Kind::Changed, table.name, key,
                        QStringLiteral("%1 is gewijzigd buiten de registratie om.").arg(rowName(table.name, key))});
            else if (!present && !sealedHash.isEmpty())
                report({RecordFinding::Kind::Removed, table.name, key,
                        QStringLiteral("%1 is verwijderd buiten de registratie om.").arg(rowName(table.name, key))});
        }
        from = to;
    }
}

QString counted(qint64 n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}
}

qint64 sealPending(Database &db, QDeadlineTimer until, int batchRows)
{
    qint64 sealed = 0;
    for (bool more = true; more && !(sealed > 0 && until.hasExpired());)
        sealed += sealBatch(db, batchRows, more);
    return sealed;
}

QString RecordSummary::text() const
{
    const QString counts = QStringLiteral("%1, %2, %3")
                               .arg(counted(timeLines, QStringLiteral("tijdlijn"), QStringLiteral("tijdlijnen")),
                                    counted(historyRows, QStringLiteral("historiekrij"), QStringLiteral("historiekrijen")),
                                    counted(seals, QStringLiteral("zegel"), QStringLiteral("zegels")));
    if (findings == 0)
        return QStringLiteral("De registratie is ongeschonden: %1 (%2 nog niet verzegeld).").arg(counts).arg(unsealed);
    return QStringLiteral("De registratie is geschonden: %1 in %2 (%3 nog niet verzegeld).")
        .arg(counted(findings, QStringLiteral("afwijking"), QStringLiteral("afwijkingen")), counts)
        .arg(unsealed);
}

QString RecordSummary::lastSealText() const
{
    if (lastSeal == 0)
        return QString();
    return QStringLiteral("Het laatste zegel is zegel %1 van %2, met hash %3.").arg(lastSeal).arg(lastSealTime, lastSealHash);
}

RecordSummary verifyRecords(Database &db, const std::function<void(const RecordFinding &)> &found)
{
    RecordSummary summary;
    const Report report = [&](const RecordFinding &finding) {
        ++summary.findings;
        found(finding);
    };
    // The chain is walked on a connection of its own while this one holds the rows
    // against it: each reads as much as the other, and the server and this program
    // each get a second core to do it with. Each walk is one transaction, so that all
    // its ranges are read in the same view, whatever terminals and sealers write
    // meanwhile; reads never conflict, so it runs once. The chain's findings, fewer
    // than the rows' in any case, are told after the rows'.
    RecordSummary chain;
    QList<RecordFinding> chainFindings;
    std::exception_ptr chainFailed;
    std::thread walk([&] {
        try {
            Database own(db.settings());
            own.open();
            own.transaction([&](int) { checkChain(own, chain, [&](const RecordFinding &f) { chainFindings << f; }); }, 1);
        } catch (...) {
            chainFailed = std::current_exception();
        }
    });
    try {
        db.transaction(
            [&](int) {
                checkRows(db, sealedTables().at(0), summary.timeLines, summary.unsealed, report);
                checkRows(db, sealedTables().at(1), summary.historyRows, summary.unsealed, report);
            },
            1);
    } catch (...) {
        walk.join();
        throw;
    }
    walk.join();
    if (chainFailed)
        std::rethrow_exception(chainFailed);
    for (const RecordFinding &finding : chainFindings)
        report(finding);
    summary.seals = chain.seals;
    summary.lastSeal = chain.lastSeal;
    summary.lastSealTime = chain.lastSealTime;
    summary.lastSealHash = chain.lastSealHash;
    return summary;
}

} // namespace tavisko
