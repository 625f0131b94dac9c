#include "db/PendingEdit.h"

namespace tavisko {

PendingEdit::PendingEdit(TableDataset &table, Kind kind) : m_table(table)
{
    if (kind == Kind::Append)
        m_table.append();
    else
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
