#include "db/PendingEdit.h"

namespace tavisko {

PendingEdit::PendingEdit(TableDataset &table) : m_table(table)
{
    m_table.edit();
}

PendingEdit::~PendingEdit()
{
    // After a post that saved, the dataset is browsing and cancel does nothing.
    m_table.cancel();
}

bool PendingEdit::post(const TableDataset::Expectations &expect)
{
    return m_table.post(expect);
}

} // namespace tavisko
