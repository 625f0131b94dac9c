#pragma once

#include "db/Dataset.h"
#include "print/Report.h"

namespace tavisko {

// The rows of a data module's dataset as a report reads them. The dataset is moved to
// its first record when the report starts and to its last when the report has read
// them all, so that afterwards it stands on its last record, where the screens that
// show it then mark it; a report that stops early (a row that cannot be read) leaves
// it on the row it stopped at. The rows in between are read where the dataset
// holds them, without moving it: every move is announced to the bound controls, and a
// grid scrolling to each time line or a photo read for each employee would cost more
// than the report itself. A dataset that reads on demand is moved row by row.
// Borrows the dataset.
class DatasetRows : public RowSource {
public:
    explicit DatasetRows(Dataset &dataset) : m_dataset(dataset), m_held(dataset.holdsEveryRow()) {}
    ~DatasetRows() override
    {
        if (m_held && m_row > 0 && m_row < m_dataset.rowCount() && !m_dataset.hasPendingChange())
            m_dataset.setCurrentRow(m_row);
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
        return m_held ? m_dataset.rowValue(m_row, m_dataset.fieldIndex(column)) : m_dataset.value(column);
    }

private:
    Dataset &m_dataset;
    const bool m_held;
    int m_row = 0;
};

} // namespace tavisko
