/*
 * Fills a non-editable combo box from the rows of a table dataset that holds every row: each entry
 * shows the list field as fieldText renders it and carries the key field's value as item data. A
 * reset of the dataset rebuilds the list, and a single row change updates its entry in place when
 * positions line up. Activating an entry posts any pending change and locates the chosen key. The
 * chosen entry lives only in the combo's current item data, so each rebuild restores it by key.
 */
#include "widgets/DbLookupCombo.h"

#include "db/DataSource.h"
#include "db/TableDataset.h"
#include "widgets/FieldText.h"
#include "widgets/Guard.h"

namespace tavisko {

DbLookupCombo::DbLookupCombo(const DataSource &listSource, const QString &keyField, const QString &listField, QWidget *parent)
    : QComboBox(parent), m_table(qobject_cast<TableDataset *>(listSource.dataset)),
      m_keyIndex(listSource.dataset->fieldIndex(keyField)), m_listIndex(listSource.dataset->fieldIndex(listField))
{
    setEditable(false);
    if (m_table) {
        connect(m_table, &Dataset::reset, this, &DbLookupCombo::fill);
        connect(m_table, &Dataset::rowChanged, this, &DbLookupCombo::rowChanged);
    }
    connect(this, &QComboBox::activated, this, &DbLookupCombo::choose);
    // Nothing is chosen yet, so chosenKey is null and the list starts with no current entry.
    fill();
}

void DbLookupCombo::setOffered(Offered offered)
{
    m_offered = std::move(offered);
    // Applies the new filter at once rather than at the next reading.
    fill();
}

QVariant DbLookupCombo::chosenKey() const
{
    return currentData();
}

void DbLookupCombo::fill()
{
    const QVariant chosen = chosenKey();
    clear();
    // Without a table dataset, or while the table does not hold every row, the list stays empty.
    if (!m_table || !m_table->holdsEveryRow())
        return;
    const Field &listField = m_table->fields().at(m_listIndex);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QVariantList &values = m_table->rowValues(row);
        if (m_offered && !m_offered(values))
            continue;
        addItem(fieldText(listField, values.at(m_listIndex)), values.at(m_keyIndex));
    }
    // A key that is no longer offered makes findData return -1, so the box ends with nothing
    // chosen, as it does for a null key.
    setCurrentIndex(chosen.isNull() ? -1 : findData(chosen));
}

void DbLookupCombo::rowChanged(int row)
{
    // A reload announces each changed record by its position, which is its entry's
    // while every record is offered.
    if (m_offered || row < 0 || row >= count()) {
        // An out-of-range or negative row names no entry either, so the whole list is rebuilt.
        fill();
        return;
    }
    const QVariantList &values = m_table->rowValues(row);
    setItemText(row, fieldText(m_table->fields().at(m_listIndex), values.at(m_listIndex)));
    setItemData(row, values.at(m_keyIndex));
}

void DbLookupCombo::choose(int index)
{
    if (!m_table || index < 0)
        return;
    // By key: saving a pending change may read the records anew in another order.
    const QVariant key = itemData(index);
    // Returns false after showing the error box if the post or the locate throws, so closedUp is
    // emitted only when both succeeded.
    const bool moved = guarded(this, [this, &key] {
        m_table->postPending();
        m_table->locate(m_table->fields().at(m_keyIndex).name, key);
    });
    if (moved)
        emit closedUp();
}

} // namespace tavisko
