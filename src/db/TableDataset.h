#pragma once

#include "db/Dataset.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>

namespace tavisko {

class Database;

// A cursor over one table in the order of its key, with a current record that can be
// edited in place or appended to, and saved by key.
//
// Two ways of holding rows, chosen per table: Whole reads every row at open and at
// each refresh (employees, projects, categories: few rows); OnDemand holds only the
// current record and fetches each record it moves to by key (time lines, articles:
// rows that grow without end), so that opening, a move and a refresh cost the same
// whatever the table's size. Blob fields are never read with the rows; blob()
// fetches the current record's value when something shows it.
class TableDataset final : public Dataset {
    Q_OBJECT
public:
    enum class Fetch { Whole, OnDemand };
    enum class State { Inactive, Browse, Edit, Insert };
    // Which way rows are read from a key: towards larger keys or smaller ones.
    enum class Direction { Forward, Backward };
    // Whether the key's own row is among the rows read from it.
    enum class Bound { Inclusive, Exclusive };
    using Expectations = QList<QPair<QString, QVariant>>;

    TableDataset(Database &db, QString table, FieldList fields, QString keyField, Fetch fetch, QObject *parent = nullptr);

    const QString &tableName() const { return m_table; }
    const QString &keyField() const { return m_keyField; }
    State state() const { return m_state; }

    void open();
    void close();
    bool isOpen() const override { return m_state != State::Inactive; }
    bool isEmpty() const override { return !m_hasCurrent; }

    void first() override;
    void last() override;
    void next() override;
    void prior() override;
    // Exact match of one field's value; false (and no move) when no record has it.
    bool locate(const QString &fieldName, const QVariant &value);
    // The first record whose key is >= key in the server's collation and order, or
    // the last record when every key is smaller.
    void findNearest(const QVariant &key);
    // Reads the rows again from the server and keeps the current record by its key;
    // when that record is gone, the record after it (or the last) becomes current.
    void refresh();
    // Whole datasets: takes `rows` (in key order, as the server would give them) as a
    // refresh takes the server's; opens the dataset with them when it is closed. For a
    // table read elsewhere (by another thread's connection, or kept on disk).
    void load(QList<QVariantList> rows);

    void edit();
    // A new record to set the values of; post fails until every required field
    // (other than an auto-increment key) has one.
    void append();
    // A required field set to null, or a required text set to an empty or blank one,
    // makes post fail until it is set again or the change is cancelled.
    void setValue(const QString &name, const QVariant &value);
    // Marks the pending value of a field as typed text that is not of the field's kind:
    // post fails with `message` until the field is set again or the change is cancelled.
    void setInvalid(const QString &name, const QString &message);
    // Saves the pending change: an edit writes only the changed columns, by key; an
    // append inserts and reads back an auto-increment key. `expect` makes an edit
    // conditional on the stored values of other columns (the optimistic check of a
    // stop); when no row matched, the edit is cancelled and post returns false.
    // Without expectations, an edit whose record is gone (deleted by another PC since
    // it was read) is cancelled, the records are read again, and RecordGone is thrown.
    bool post(const Expectations &expect = {});
    // Saves a pending edit or append, as every move away from a record does in the
    // controls; nothing in Browse state.
    void postPending();
    void cancel();
    // Deletes the current record by key. The record after it becomes current, or the
    // one before it when it was the last, or none when it was the only one.
    void remove();

    // Whether the current record's key equals `value` as the server compares keys
    // (its collation decides case and trailing spaces).
    bool currentKeyEquals(const QVariant &value) const;

    // The current record's value of a blob field, read from the server.
    QByteArray blob(const QString &name) const;

    // Whole datasets hold every row, in key order.
    bool holdsEveryRow() const override { return m_fetch == Fetch::Whole; }
    int rowCount() const override { return m_rows.size(); }
    QVariant rowValue(int row, int field) const override { return m_rows.at(row).at(field); }
    QVariantList rowValues(int row) const override { return m_rows.at(row); }
    int currentRow() const override { return m_index; }
    // Throws DbError unless the dataset is browsing.
    void setCurrentRow(int row) override;
    bool hasPendingChange() const override { return m_state == State::Edit || m_state == State::Insert; }

    // On-demand datasets: up to `count` rows after (or, backward, before) the given key
    // in key order, read without moving the current record; for views that page
    // through a large table.
    QList<QVariantList> fetchRows(const QVariant &fromKey, Direction direction, int count, Bound bound) const;
    QVariant currentKey() const;
    int keyIndex() const { return m_keyIndex; }
    // The rows that meet `where` (SQL over the table's columns; empty: every row), in
    // `direction`'s key order, at most `limit` (0: all); read without holding them or
    // moving the current record, for a reader that wants part of a table.
    QList<QVariantList> select(const QString &where, const QVariantList &params, Direction direction, int limit) const;

signals:
    // The state moved between browsing, editing and appending, or a pending value was
    // set: controls that show the pending record or depend on the state read them again.
    void pendingChanged();

protected:
    const QVariantList *currentValues() const override;

private:
    QString selectList() const;
    // Makes the first row in `direction`'s key order that meets `where` current;
    // false when there is none.
    bool fetchOne(const QString &where, const QVariantList &params, Direction direction);
    void setCurrent(const QVariantList &values);
    void clearCurrent();
    void requireState(State state, const char *operation) const;
    void loadWhole();
    bool postEdit(const Expectations &expect);
    void postInsert();
    bool rowExists(const QString &where, const QVariantList &params) const;
    int indexOfKey(const QVariant &key) const;
    void notifyPendingChanged();

    Database &m_db;
    QString m_table;
    QString m_keyField;
    int m_keyIndex = 0;
    Fetch m_fetch;
    State m_state = State::Inactive;

    QList<QVariantList> m_rows; // Whole: every row in key order
    int m_index = -1;           // Whole: position of the current record
    QVariantList m_current;     // the current record's values
    bool m_hasCurrent = false;
    QVariantList m_buffer;        // pending values while editing or appending
    QMap<int, QString> m_invalid; // field index -> why its pending value cannot be saved
};

} // namespace tavisko
