/*
 * Implements a cursor over one keyed table. In Whole mode every row is held in m_rows and the
 * position is kept in m_index; in OnDemand mode each move fetches one row by comparing keys on the
 * server. State runs Inactive to Browse through open or load, then Browse to Edit or Insert
 * through edit or append, and back through post or cancel; moves require Browse. Pending values
 * sit in m_buffer, and m_invalid keeps per field why post refuses them. post writes an UPDATE of
 * the changed columns or an INSERT of the non-null ones, updates what is held, and views learn of
 * it through reset, current, row and pending notifications.
 */
#include "db/TableDataset.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QStringList>

namespace tavisko {

namespace {
// The server numbers an auto-increment key itself.
bool needsValue(const Field &field)
{
    // A required auto-increment key needs no value from the user because the server assigns it.
    return field.required && field.kind != FieldKind::AutoInc;
}

bool isMissing(const Field &field, const QVariant &value)
{
    const bool textual = field.kind == FieldKind::Text || field.kind == FieldKind::Memo;
    // A text or memo value counts as missing when it is null or only blanks, such as "  "; any
    // other kind counts as missing only when null.
    return value.isNull() || (textual && value.toString().trimmed().isEmpty());
}

QString missingValueMessage(const Field &field)
{
    return QStringLiteral("Het veld '%1' moet ingevuld zijn.").arg(field.name);
}
}

TableDataset::TableDataset(Database &db, QString table, FieldList fields, QString keyField, Fetch fetch, QObject *parent)
    : Dataset(std::move(fields), parent), m_db(db), m_table(std::move(table)), m_keyField(std::move(keyField)), m_fetch(fetch)
{
    m_keyIndex = fieldIndex(m_keyField);
}

QString TableDataset::selectList() const
{
    QStringList columns;
    for (const Field &f : m_fields)
        columns << (f.kind == FieldKind::Blob ? QStringLiteral("NULL") : quoteName(f.name));
    return columns.join(QStringLiteral(", "));
}

QList<QVariantList> TableDataset::select(const QString &where, const QVariantList &params, Direction direction, int limit) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), quoteName(m_table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const QString order = direction == Direction::Backward ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // Ordering by key keeps Whole rows in key order, and it lets an OnDemand `key > ?` with LIMIT
    // 1 find the neighbouring record.
    sql += QStringLiteral(" ORDER BY %1 %2").arg(quoteName(m_keyField), order);
    // A limit of 0 adds no LIMIT clause, so every matching row is read.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return m_db.read(sql, params).rows;
}

void TableDataset::open()
{
    if (isOpen())
        return;
    // The state must be Browse before first(), which requires it; the catch puts it back to
    // Inactive, so a failed open leaves the dataset closed.
    m_state = State::Browse;
    try {
        if (m_fetch == Fetch::Whole)
            loadWhole();
        first();
    } catch (...) {
        m_state = State::Inactive;
        throw;
    }
    notifyReset();
}

void TableDataset::close()
{
    m_state = State::Inactive;
    m_rows.clear();
    clearCurrent();
    notifyReset();
}

void TableDataset::loadWhole()
{
    m_rows = select(QString(), {}, Direction::Forward, 0);
}

void TableDataset::clearCurrent()
{
    m_current.clear();
    m_hasCurrent = false;
    m_index = -1;
    m_bof = m_eof = true;
}

void TableDataset::setCurrent(const QVariantList &values)
{
    m_current = values;
    m_hasCurrent = true;
}

const QVariantList *TableDataset::currentValues() const
{
    // While a change is pending, controls read the buffer, so they show the values being typed
    // instead of the stored record.
    if (hasPendingChange())
        return &m_buffer;
    return m_hasCurrent ? &m_current : nullptr;
}

QVariant TableDataset::currentKey() const
{
    // A null QVariant when there is no current record.
    return m_hasCurrent ? m_current.at(m_keyIndex) : QVariant();
}

void TableDataset::requireState(State state, const char *operation) const
{
    if (m_state != state)
        throw DbError(QStringLiteral("%1: kan in deze toestand niet %2").arg(m_table, QLatin1String(operation)));
}

bool TableDataset::fetchOne(const QString &where, const QVariantList &params, Direction direction)
{
    // Only one row is needed, so the server stops at the first in key order.
    const QList<QVariantList> rows = select(where, params, direction, 1);
    if (rows.isEmpty())
        return false;
    setCurrent(rows.first());
    return true;
}

void TableDataset::first()
{
    requireState(State::Browse, "naar een ander record gaan");
    if (m_fetch == Fetch::Whole) {
        // An empty table leaves no current record, and clearCurrent sets both bof and eof.
        if (m_rows.isEmpty()) {
            clearCurrent();
        } else {
            m_index = 0;
            setCurrent(m_rows.first());
        }
    } else if (!fetchOne(QString(), {}, Direction::Forward)) {
        clearCurrent();
    }
    // first always sets bof; eof is set only when there is no record.
    m_bof = true;
    m_eof = !m_hasCurrent;
    notifyCurrentChanged();
}

void TableDataset::last()
{
    requireState(State::Browse, "naar een ander record gaan");
    if (m_fetch == Fetch::Whole) {
        if (m_rows.isEmpty()) {
            clearCurrent();
        } else {
            m_index = m_rows.size() - 1;
            setCurrent(m_rows.last());
        }
    } else if (!fetchOne(QString(), {}, Direction::Backward)) {
        clearCurrent();
    }
    // last always sets eof; bof is set only when there is no record.
    m_eof = true;
    m_bof = !m_hasCurrent;
    notifyCurrentChanged();
}

void TableDataset::next()
{
    requireState(State::Browse, "naar een ander record gaan");
    // With no current record there is nothing to move from, so even eof is left as it is.
    if (!m_hasCurrent)
        return;
    bool moved;
    if (m_fetch == Fetch::Whole) {
        moved = m_index + 1 < m_rows.size();
        if (moved)
            setCurrent(m_rows.at(++m_index));
    } else {
        // OnDemand takes the smallest key above the current one: with keys 3, 7, 9 and 7 current
        // it reads 9; at 9 nothing is found, the record stays current and eof is set.
        moved = fetchOne(QStringLiteral("%1 > ?").arg(quoteName(m_keyField)), {currentKey()}, Direction::Forward);
    }
    m_bof = false;
    m_eof = !moved;
    // A move is announced only when the current record changed.
    if (moved)
        notifyCurrentChanged();
}

void TableDataset::prior()
{
    requireState(State::Browse, "naar een ander record gaan");
    if (!m_hasCurrent)
        return;
    bool moved;
    if (m_fetch == Fetch::Whole) {
        moved = m_index > 0;
        if (moved)
            setCurrent(m_rows.at(--m_index));
    } else {
        // The mirror of next: the largest key below the current one, or bof when there is none.
        moved = fetchOne(QStringLiteral("%1 < ?").arg(quoteName(m_keyField)), {currentKey()}, Direction::Backward);
    }
    m_eof = false;
    m_bof = !moved;
    if (moved)
        notifyCurrentChanged();
}

void TableDataset::setCurrentRow(int row)
{
    requireState(State::Browse, "naar een ander record gaan");
    // Row positions exist only in Whole mode, so an OnDemand call does nothing.
    if (m_fetch != Fetch::Whole || row < 0 || row >= m_rows.size() || row == m_index)
        return;
    m_index = row;
    setCurrent(m_rows.at(row));
    m_bof = m_eof = false;
    notifyCurrentChanged();
}

int TableDataset::indexOfKey(const QVariant &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // An in-memory QVariant comparison, not the server's collation.
        if (m_rows.at(i).at(m_keyIndex) == key)
            return i;
    }
    return -1;
}

bool TableDataset::locate(const QString &fieldName, const QVariant &value)
{
    requireState(State::Browse, "naar een ander record gaan");
    const int column = fieldIndex(fieldName);
    if (m_fetch == Fetch::Whole) {
        for (int i = 0; i < m_rows.size(); ++i) {
            // Whole mode compares in memory for exact equality, and the first match in key order
            // wins.
            if (m_rows.at(i).at(column) == value) {
                m_index = i;
                setCurrent(m_rows.at(i));
                m_bof = m_eof = false;
                notifyCurrentChanged();
                return true;
            }
        }
        return false;
    }
    // OnDemand asks the server, with the value converted as it would be for a write, and takes the
    // lowest key that matches.
    const QList<QVariantList> rows = select(QStringLiteral("%1 = ?").arg(quoteName(fieldName)),
                                            {valueForWrite(m_fields.at(column), value)}, Direction::Forward, 1);
    if (rows.isEmpty())
        return false;
    setCurrent(rows.first());
    m_bof = m_eof = false;
    notifyCurrentChanged();
    return true;
}

void TableDataset::findNearest(const QVariant &key)
{
    requireState(State::Browse, "naar een ander record gaan");
    // Every key is >= nothing; the server would compare with NULL and find none.
    if (key.isNull()) {
        first();
        return;
    }
    const QString keyName = quoteName(m_keyField);
    if (m_fetch == Fetch::Whole) {
        // Even in Whole mode the server picks the key, so the comparison follows its collation;
        // the key is then looked up among the held rows.
        const SqlResult found = m_db.read(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? ORDER BY %1 LIMIT 1").arg(keyName, quoteName(m_table)), {key});
        // With no key >= the one asked for, the last row is taken; with keys "A" and "C", "B"
        // finds "C" at row 1. With no rows, row is -1 and nothing moves.
        const int row = found.rows.isEmpty() ? m_rows.size() - 1 : indexOfKey(found.rows.first().first());
        if (row >= 0) {
            m_index = row;
            setCurrent(m_rows.at(row));
            m_bof = m_eof = false;
        }
    } else if (!fetchOne(QStringLiteral("%1 >= ?").arg(keyName), {key}, Direction::Forward)) {
        // last announces the move itself, hence the early return.
        last();
        return;
    } else {
        m_bof = m_eof = false;
    }
    notifyCurrentChanged();
}

void TableDataset::refresh()
{
    requireState(State::Browse, "vernieuwen");
    // The key is taken before any read replaces the current record.
    const QVariant key = currentKey();
    if (m_fetch == Fetch::OnDemand) {
        // The current record is read again by `key >= old key`, so a deleted one gives way to the
        // next: with keys 3, 7, 9 and 7 gone, 9; with 9 gone, the backward read gives 7; with an
        // empty table, none.
        if (!m_hasCurrent || !fetchOne(QStringLiteral("%1 >= ?").arg(quoteName(m_keyField)), {key}, Direction::Forward)) {
            if (!fetchOne(QString(), {}, Direction::Backward))
                clearCurrent();
        }
        // Both notifications are sent because any value of the reread record may differ.
        notifyReset();
        notifyCurrentChanged();
        return;
    }

    // A Whole refresh goes through load, the same path as rows read elsewhere.
    load(select(QString(), {}, Direction::Forward, 0));
}

void TableDataset::load(QList<QVariantList> rows)
{
    if (m_fetch != Fetch::Whole)
        throw DbError(QStringLiteral("%1: alleen een volledig gelezen tabel krijgt zijn rijen van elders").arg(m_table));
    // Rows kept on disk by an older version lack the columns later versions added:
    // those read as empty, as on a server that has them but not yet their values.
    for (QVariantList &row : rows)
        row.resize(m_fields.size());
    if (m_state == State::Inactive) {
        // The state is set before first(), which requires Browse.
        m_state = State::Browse;
        m_rows = std::move(rows);
        first();
        notifyReset();
        return;
    }
    requireState(State::Browse, "vernieuwen");
    const QVariant key = currentKey();
    // The key sequences are compared position by position; any difference in count or order takes
    // the full reset below.
    bool sameKeys = rows.size() == m_rows.size();
    for (int i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).at(m_keyIndex) == m_rows.at(i).at(m_keyIndex);

    if (sameKeys) {
        // The usual one-second reload: only rows whose values differ are announced,
        // so views repaint what another terminal changed and nothing else.
        for (int i = 0; i < rows.size(); ++i) {
            // A row is replaced and announced only when some value differs.
            if (rows.at(i) != m_rows.at(i)) {
                m_rows[i] = rows.at(i);
                // The current record follows its row, so the shown values update too.
                if (i == m_index)
                    setCurrent(rows.at(i));
                notifyRowChanged(i);
            }
        }
        return;
    }

    const int oldIndex = m_index;
    m_rows = std::move(rows);
    // The current record is kept by key; when it is gone, the same position is clamped to the new
    // size: index 4 of five rows becomes row 2 of three.
    int row = m_hasCurrent ? indexOfKey(key) : -1;
    if (row < 0 && !m_rows.isEmpty())
        row = qBound(0, oldIndex, int(m_rows.size()) - 1);
    if (row < 0) {
        clearCurrent();
    } else {
        m_index = row;
        setCurrent(m_rows.at(row));
        m_bof = m_eof = false;
    }
    notifyReset();
    notifyCurrentChanged();
}

void TableDataset::edit()
{
    requireState(State::Browse, "wijzigen");
    if (!m_hasCurrent)
        throw DbError(QStringLiteral("%1: er is geen record om te wijzigen").arg(m_table));
    // The buffer starts as a copy of the stored values; postEdit finds the changed columns by
    // comparing it with m_current.
    m_buffer = m_current;
    // Marks left from an earlier change are dropped.
    m_invalid.clear();
    m_state = State::Edit;
    notifyPendingChanged();
}

void TableDataset::append()
{
    requireState(State::Browse, "toevoegen");
    // Every field starts null, so postInsert leaves the unset ones to the server.
    m_buffer = QVariantList(m_fields.size());
    m_invalid.clear();
    // A new record has none of its required values until they are set.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (needsValue(m_fields.at(i)))
            m_invalid.insert(i, missingValueMessage(m_fields.at(i)));
    }
    m_state = State::Insert;
    notifyPendingChanged();
}

void TableDataset::setValue(const QString &name, const QVariant &value)
{
    if (!hasPendingChange())
        throw DbError(QStringLiteral("%1: er wordt geen record gewijzigd of toegevoegd").arg(m_table));
    const int i = fieldIndex(name);
    const Field &field = m_fields.at(i);
    // The value is stored in the form it will be written in.
    m_buffer[i] = valueForWrite(field, value);
    // The server takes an empty or blank text in a NOT NULL column, and a server
    // without a strict SQL mode even a null: a required value is checked here.
    if (needsValue(field) && isMissing(field, m_buffer.at(i)))
        m_invalid.insert(i, missingValueMessage(field));
    else
        m_invalid.remove(i);
    notifyPendingChanged();
}

void TableDataset::setInvalid(const QString &name, const QString &message)
{
    if (!hasPendingChange())
        throw DbError(QStringLiteral("%1: er wordt geen record gewijzigd of toegevoegd").arg(m_table));
    m_invalid.insert(fieldIndex(name), message);
}

bool TableDataset::post(const Expectations &expect)
{
    // Only Edit and Insert pass; any other state makes requireState throw.
    if (m_state != State::Edit)
        requireState(State::Insert, "opslaan");
    // The message of the lowest field index is thrown, and the change stays pending so the user
    // can correct it.
    if (!m_invalid.isEmpty())
        throw DbError(m_invalid.first());
    if (m_state == State::Edit) {
        // A failed expectation has cancelled the edit, which announced it.
        if (!postEdit(expect))
            return false;
    } else {
        postInsert();
    }
    notifyPendingChanged();
    return true;
}

void TableDataset::postPending()
{
    // Plain post without expectations, so a failure throws.
    if (hasPendingChange())
        post();
}

bool TableDataset::postEdit(const Expectations &expect)
{
    QStringList assignments;
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i) {
        // A change between null and non-null counts even where the two values would compare equal.
        const bool changed = m_buffer.at(i).isNull() != m_current.at(i).isNull() || m_buffer.at(i) != m_current.at(i);
        if (changed) {
            assignments << quoteName(m_fields.at(i).name) + QStringLiteral(" = ?");
            params << m_buffer.at(i);
        }
    }
    // The row is found by the stored key, not the buffered one, so an edit that changes the key
    // still reaches its row.
    QString where = QStringLiteral("%1 = ?").arg(quoteName(m_keyField));
    QVariantList whereParams = {m_current.at(m_keyIndex)};
    for (const auto &[name, expected] : expect) {
        const Field &expectedField = field(name);
        if (expectedField.kind == FieldKind::Text || expectedField.kind == FieldKind::Memo) {
            // The driver reads an empty text as it reads NULL, so the check must take
            // the two alike: a stored '' is what a read null may stand for.
            where += QStringLiteral(" AND COALESCE(%1, '') = ?").arg(quoteName(name));
            // A null expectation becomes '', which COALESCE matches against a stored NULL or ''.
            whereParams << (expected.isNull() ? QVariant(QStringLiteral("")) : valueForWrite(expectedField, expected));
        } else {
            where += QStringLiteral(" AND %1 <=> ?").arg(quoteName(name));
            whereParams << valueForWrite(expectedField, expected);
        }
    }
    // With nothing changed, no UPDATE is sent.
    if (!assignments.isEmpty()) {
        const SqlResult result = m_db.exec(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteName(m_table), assignments.join(QStringLiteral(", ")), where),
            params + whereParams);
        // The server counts changed rows only: a row that met the expectations but
        // already held every value written is told apart by looking for it.
        if (result.rowsAffected == 0 && !rowExists(where, whereParams)) {
            // Cancelling first returns the state to Browse, which refresh requires.
            cancel();
            // With expectations, a missing match can mean changed values, not a deleted row, so
            // only false is returned.
            if (!expect.isEmpty())
                return false;
            // Gone by its key: the change has nothing to be saved to, and the screen
            // must not go on showing a record that is no longer there.
            refresh();
            throw RecordGone();
        }
    } else if (!expect.isEmpty() && !rowExists(where, whereParams)) {
        cancel();
        return false;
    }
    // Blob fields are not held with the rows, whatever was written to them.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).kind == FieldKind::Blob)
            m_buffer[i] = QVariant();
    }
    m_state = State::Browse;
    // An unchanged edit leaves the held rows alone and announces only the state change in post.
    if (assignments.isEmpty())
        return true;
    setCurrent(m_buffer);
    if (m_fetch == Fetch::Whole)
        m_rows[m_index] = m_buffer;
    // OnDemand has no row positions, so -1 is announced.
    notifyRowChanged(m_fetch == Fetch::Whole ? m_index : -1);
    return true;
}

bool TableDataset::rowExists(const QString &where, const QVariantList &params) const
{
    return !m_db.read(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(quoteName(m_table), where), params).rows.isEmpty();
}

void TableDataset::postInsert()
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Null values are left out so the server applies its defaults and numbers an
        // auto-increment key.
        if (m_buffer.at(i).isNull())
            continue;
        columns << quoteName(m_fields.at(i).name);
        marks << QStringLiteral("?");
        params << m_buffer.at(i);
    }
    // When every value is null, the form with empty lists inserts a row of defaults.
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quoteName(m_table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quoteName(m_table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const SqlResult result = m_db.exec(sql, params);
    // The server's id is read back only when the key was left null.
    if (m_fields.at(m_keyIndex).kind == FieldKind::AutoInc && m_buffer.at(m_keyIndex).isNull())
        m_buffer[m_keyIndex] = result.lastInsertId.toInt();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).kind == FieldKind::Blob)
            m_buffer[i] = QVariant();
    }
    m_state = State::Browse;
    if (m_fetch == Fetch::Whole) {
        // Text keys sort by the server's collation, which only the server knows.
        if (m_fields.at(m_keyIndex).kind == FieldKind::AutoInc) {
            // An auto-increment row is put at the end without a reread.
            m_rows.append(m_buffer);
            m_index = m_rows.size() - 1;
            setCurrent(m_buffer);
        } else {
            const QVariant key = m_buffer.at(m_keyIndex);
            // All rows are read again so the new key sits where the server's order puts it; qMax
            // turns a key not found into row 0.
            loadWhole();
            m_index = qMax(0, indexOfKey(key));
            setCurrent(m_rows.at(m_index));
        }
    } else {
        setCurrent(m_buffer);
    }
    m_bof = m_eof = false;
    // A reset is needed because the row count changed.
    notifyReset();
    notifyCurrentChanged();
}

bool TableDataset::currentKeyEquals(const QVariant &value) const
{
    // No current record or a null value gives false without asking the server.
    if (!m_hasCurrent || value.isNull())
        return false;
    const QString key = quoteName(m_keyField);
    // The row exists only when the server finds the stored key equal to both; under a
    // case-insensitive collation "abc" matches "ABC".
    return rowExists(QStringLiteral("%1 = ? AND %1 = ?").arg(key), {currentKey(), value});
}

void TableDataset::cancel()
{
    // In Browse state cancel does nothing, so it can be called without checking, for instance
    // after a post that saved.
    if (!hasPendingChange())
        return;
    m_state = State::Browse;
    m_buffer.clear();
    m_invalid.clear();
    notifyPendingChanged();
}

void TableDataset::remove()
{
    requireState(State::Browse, "verwijderen");
    if (!m_hasCurrent)
        throw DbError(QStringLiteral("%1: er is geen record om te verwijderen").arg(m_table));
    const QVariant key = currentKey();
    // The row is deleted on the server first; only then is the held state changed.
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteName(m_table), quoteName(m_keyField)), {key});
    if (m_fetch == Fetch::Whole) {
        m_rows.removeAt(m_index);
        if (m_rows.isEmpty()) {
            clearCurrent();
        } else {
            // eof is set when the removed record was the last: with three rows, removing row 2
            // leaves row 1 current and eof set.
            m_eof = m_index == m_rows.size();
            m_index = qMin(m_index, int(m_rows.size()) - 1);
            setCurrent(m_rows.at(m_index));
            m_bof = false;
        }
    } else {
        const QString keyName = quoteName(m_keyField);
        // OnDemand takes the next larger key, else the previous smaller one with eof set, else
        // clears the current record.
        if (fetchOne(QStringLiteral("%1 > ?").arg(keyName), {key}, Direction::Forward)) {
            m_bof = m_eof = false;
        } else if (fetchOne(QStringLiteral("%1 < ?").arg(keyName), {key}, Direction::Backward)) {
            m_bof = false;
            m_eof = true;
        } else {
            clearCurrent();
        }
    }
    notifyReset();
    notifyCurrentChanged();
}

void TableDataset::notifyPendingChanged()
{
    // While notifications are suspended the summary reset stands for this one too:
    // every control reads the state again on a reset.
    if (controlsDisabled())
        notifyReset();
    else
        emit pendingChanged();
}

QByteArray TableDataset::blob(const QString &name) const
{
    // Without a current record, no query is sent and an empty array is returned.
    if (!m_hasCurrent)
        return {};
    const SqlResult result = m_db.read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(quoteName(field(name).name), quoteName(m_table), quoteName(m_keyField)),
                                       {currentKey()});
    return result.rows.isEmpty() ? QByteArray() : result.rows.first().first().toByteArray();
}

QList<QVariantList> TableDataset::fetchRows(const QVariant &fromKey, Direction direction, int count, Bound bound) const
{
    const bool backward = direction == Direction::Backward;
    const bool inclusive = bound == Bound::Inclusive;
    const QString op = backward ? (inclusive ? QStringLiteral("<=") : QStringLiteral("<"))
                                : (inclusive ? QStringLiteral(">=") : QStringLiteral(">"));
    // A null key adds no condition, so reading starts at one end of the table.
    const QString where = fromKey.isNull() ? QString() : QStringLiteral("%1 %2 ?").arg(quoteName(m_keyField), op);
    QList<QVariantList> rows = select(where, fromKey.isNull() ? QVariantList{} : QVariantList{fromKey}, direction, count);
    // Backward rows arrive in descending order and are reversed: from key 10, backward, 3 rows,
    // exclusive reads 9, 8, 7 and returns 7, 8, 9.
    if (backward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace tavisko
