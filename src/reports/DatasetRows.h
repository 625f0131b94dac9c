#pragma once

#include "db/QueryDataset.h"
#include "db/TableDataset.h"
#include "print/Report.h"

namespace tavisko {

// Where a dataset holds every row of its result, so that a report can read them
// without moving it.
inline bool holdsEveryRow(const QueryDataset &) { return true; }
inline bool holdsEveryRow(const TableDataset &table) { return table.fetchMode() == TableDataset::Fetch::Whole; }
inline QVariant heldValue(const QueryDataset &query, int row, int field) { return query.rowValue(row, field); }
inline QVariant heldValue(const TableDataset &table, int row, int field) { return table.rowValues(row).at(field); }
inline void moveTo(QueryDataset &query, int row) { query.setCurrentRow(row); }
inline void moveTo(TableDataset &table, int row)
{
    if (table.state() == TableDataset::State::Browse)
        table.setCurrentRow(row);
}

// The rows of a data module's dataset as a report reads them. The dataset is moved to
// its first record when the report starts and to its last when the report has read
// them all, so that afterwards it stands on its last record, where the screens that
// show it then mark it; a report that stops early (a row that cannot be read) leaves
// it on the row it stopped at. The rows in between are read where the dataset
// holds them, without moving it: every move is announced to the bound controls, and a
// grid scrolling to each time line or a photo read for each employee would cost more
// than the report itself. A table dataset that fetches on demand is moved row by row.
// Borrows the dataset; works for table and query datasets alike.
template <typename Dataset>
class DatasetRows : public RowSource {
public:
    explicit DatasetRows(Dataset &dataset) : m_dataset(dataset), m_held(holdsEveryRow(dataset)) {}
    ~DatasetRows() override
    {
        if (m_held && m_row > 0 && m_row < m_dataset.rowCount())
            moveTo(m_dataset, m_row);
    }
    DatasetRows(const DatasetRows &) = delete;
    DatasetRows &operator=(const DatasetRows &) = delete;

    void first() override
    {
        m_dataset.first();
        m_row = 0;
    }
    void next() override
    {
        if (!m_held) {
            m_dataset.next();
        } else if (++m_row == m_dataset.rowCount()) {
            m_dataset.last();
        }
    }
    bool eof() const override
    {
        if (m_dataset.isEmpty())
            return true;
        return m_held ? m_row >= m_dataset.rowCount() : m_dataset.eof();
    }
    QVariant value(const QString &column) const override
    {
        return m_held ? heldValue(m_dataset, m_row, m_dataset.fieldIndex(column)) : m_dataset.value(column);
    }

private:
    Dataset &m_dataset;
    const bool m_held;
    int m_row = 0;
};

} // namespace tavisko
