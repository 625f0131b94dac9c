#pragma once

#include "print/Report.h"

namespace tavisko {

// The rows of a data module's dataset as a report reads them: by moving the dataset
// itself from its first record to its last, so that afterwards it stands on its last
// record, where the screens that show it then mark it. Borrows the dataset; works for
// table and query datasets alike.
template <typename Dataset>
class DatasetRows : public RowSource {
public:
    explicit DatasetRows(Dataset &dataset) : m_dataset(dataset) {}

    void first() override { m_dataset.first(); }
    void next() override { m_dataset.next(); }
    bool eof() const override { return m_dataset.isEmpty() || m_dataset.eof(); }
    QVariant value(const QString &column) const override { return m_dataset.value(column); }

private:
    Dataset &m_dataset;
};

} // namespace tavisko
