#pragma once

#include "db/TableDataset.h"

namespace tavisko {

// A change to one record of a table dataset that is saved only by post(): when the
// scope ends without it (a value refused, the post failing, an early return), the
// change is cancelled, so that the dataset is never left in edit state and the next
// move or refresh does not save half a change. What happens to the failure itself
// stays with the caller.
class PendingEdit {
public:
    explicit PendingEdit(TableDataset &table);
    ~PendingEdit();
    PendingEdit(const PendingEdit &) = delete;
    PendingEdit &operator=(const PendingEdit &) = delete;

    void setValue(const QString &name, const QVariant &value) { m_table.setValue(name, value); }
    // As TableDataset::post; a change that was not saved is cancelled when the scope ends.
    bool post(const TableDataset::Expectations &expect = {});

private:
    TableDataset &m_table;
};

} // namespace tavisko
