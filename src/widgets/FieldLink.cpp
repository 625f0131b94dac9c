/*
 * Caches in m_shown the value last announced and announces it anew through changed on current
 * moves, resets, changes to the current row and pending changes. write puts a browsing table into
 * edit and stores the text through setFieldText under guarded, setting m_writing so that the
 * pendingChanged signals it causes do not redraw the control.
 */
#include "widgets/FieldLink.h"

#include "db/DataSource.h"
#include "db/TableDataset.h"
#include "widgets/FieldText.h"
#include "widgets/Guard.h"

#include <QScopedValueRollback>
#include <QWidget>

namespace tavisko {

namespace {
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal whatever their types, and a null never equals a non-null, e.g. null and
    // 0 differ.
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}
}

FieldLink::FieldLink(const DataSource &source, const QString &fieldName, QWidget *control)
    : QObject(control), m_dataset(source.dataset), m_table(qobject_cast<TableDataset *>(source.dataset)), m_fieldName(fieldName),
      m_control(control)
{
    m_dataset->fieldIndex(fieldName); // an unknown name fails here, not at the first record
    connect(m_dataset, &Dataset::currentChanged, this, &FieldLink::refresh);
    connect(m_dataset, &Dataset::reset, this, &FieldLink::refresh);
    connect(m_dataset, &Dataset::rowChanged, this, &FieldLink::rowChanged);
    if (m_table)
        connect(m_table, &TableDataset::pendingChanged, this, &FieldLink::pendingChanged);
}

const Field &FieldLink::field() const
{
    return m_dataset->field(m_fieldName);
}

void FieldLink::refresh()
{
    m_shown = m_dataset->value(m_fieldName);
    // Editable while editing or inserting, or while browsing a non-empty open table; an empty
    // table in Browse gives false.
    const bool editable =
        m_table && m_table->isOpen() && (m_table->state() != TableDataset::State::Browse || !m_table->isEmpty());
    emit changed(fieldText(field(), m_shown), editable);
}

void FieldLink::rowChanged(int row)
{
    // Whole datasets name the row by position, on-demand ones announce their current one.
    if (row < 0 || row == m_dataset->currentRow())
        refresh();
}

void FieldLink::pendingChanged()
{
    if (m_writing)
        return;
    // After a post or cancel (Browse) the control always redraws; while editing only when its own
    // field's value differs from m_shown, so a change to another field keeps the text typed here.
    if (m_table->state() == TableDataset::State::Browse || !sameValue(m_dataset->value(m_fieldName), m_shown))
        refresh();
}

void FieldLink::write(const QString &text)
{
    if (!m_table)
        return;
    // Makes pendingChanged ignore the signals this write causes.
    const QScopedValueRollback writing(m_writing, true);
    guarded(m_control, [this, &text] {
        if (m_table->state() == TableDataset::State::Browse)
            m_table->edit();
        setFieldText(*m_table, m_fieldName, text);
    });
    // After an invalid text the value is unchanged, so m_shown stays the same and the control
    // keeps the typed text.
    m_shown = m_dataset->value(m_fieldName);
}

} // namespace tavisko
