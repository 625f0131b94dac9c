#pragma once

#include <QList>
#include <QVariant>

#include <vector>

class QSqlQuery;

namespace tavisko {

// The rows of a statement's result held column by column, each value given back as
// the very QVariant the driver read (type, value, null or not). A list can hold
// hundreds of thousands of rows: a QVariant per value would take several times the
// bytes the server sent, so whole numbers are packed, texts held once per column, and
// nulls kept as bits. Filled once, row by row, straight from the driver, then read by
// position. A value type that moves; empty (no columns, no rows) when made.
class ColumnStore {
public:
    ColumnStore();
    // One column for each entry of `sources`: the index of the result's column it
    // holds, or -1 for one the result lacks, which reads as null in every row.
    // `expectedRows` (the driver's count, -1 when it has none) reserves the room.
    ColumnStore(const QList<int> &sources, qsizetype expectedRows);
    ~ColumnStore();
    ColumnStore(ColumnStore &&) noexcept;
    ColumnStore &operator=(ColumnStore &&) noexcept;
    ColumnStore(const ColumnStore &) = delete;
    ColumnStore &operator=(const ColumnStore &) = delete;

    // Takes the row the query stands on.
    void appendRow(const QSqlQuery &query);
    // All rows are in: the lookups that found repeated texts are let go.
    void finish();

    int rowCount() const { return m_rowCount; }
    QVariant value(int row, int column) const;
    // Every column's value in one row.
    QVariantList row(int row) const;

private:
    class Column;

    std::vector<Column> m_columns;
    int m_rowCount = 0;
};

} // namespace tavisko
