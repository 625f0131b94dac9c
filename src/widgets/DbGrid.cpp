#include "widgets/DbGrid.h"

#include "db/DataSource.h"
#include "db/TableDataset.h"
#include "widgets/CharLimit.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/Guard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace tavisko {

namespace {
// The cell editor of an editable grid: a line edit that writes every keystroke into
// the pending change at once, as the bound edits do, so that a navigator's Post or a
// move saves what the cell shows even while its editor is still open.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(DbGrid *grid, DatasetTableModel *model) : QStyledItemDelegate(grid), m_grid(grid), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        if (const int size = m_model->fieldSize(index.column()); size > 0)
            editor->setValidator(new CharLimit(size, editor));
        auto *self = const_cast<CellDelegate *>(this);
        connect(editor, &QLineEdit::textEdited, self, [self, editor] { emit self->commitData(editor); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Views load a cell's editor again when the cell changes; what the user has
        // typed there must stay.
        auto *line = static_cast<QLineEdit *>(editor);
        if (!line->isModified())
            line->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        guarded(m_grid, [&] { model->setData(index, static_cast<QLineEdit *>(editor)->text()); });
    }

private:
    DbGrid *m_grid;
    DatasetTableModel *m_model;
};
}

DbGrid::DbGrid(const DataSource &source, const QStringList &fieldNames, QWidget *parent)
    : QTableView(parent), m_model(new DatasetTableModel(source.dataset, fieldNames, this)),
      m_table(qobject_cast<TableDataset *>(source.dataset)), m_fieldNames(fieldNames)
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(this, m_model));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    // One scroll step is one row, so that the scroll position names the top row and
    // rows added above can be scrolled past exactly.
    setVerticalScrollMode(ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // A title wider than its column reads from its first letter, cut at the right,
    // instead of losing letters at both ends.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The current record stays visible as such while another control has the focus,
    // and a disabled grid (one that shows rows but takes no input) shows them as legibly
    // as an enabled one.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
        colours.setColor(group, QPalette::HighlightedText, colours.color(QPalette::Active, QPalette::HighlightedText));
    }
    colours.setColor(QPalette::Disabled, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
    setPalette(colours);

    connect(m_model, &DatasetTableModel::currentRowChanged, this, &DbGrid::showCurrent);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::showCurrent);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DbGrid::followView);
    if (m_table)
        connect(m_table, &TableDataset::pendingChanged, this, &DbGrid::pendingChanged);
    // Queued: a reset moves the scroll bar to the top before the grid scrolls to the
    // current row; only a top that stays reached asks for earlier rows.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, &DbGrid::fetchAtTop, Qt::QueuedConnection);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &DbGrid::fetchAtTop, Qt::QueuedConnection);
    showCurrent();
}

void DbGrid::setFieldWidth(const QString &fieldName, int width)
{
    const int column = m_fieldNames.indexOf(fieldName);
    if (column >= 0)
        setColumnWidth(column, width);
}

void DbGrid::setEditable(bool editable)
{
    const bool canEdit = editable && m_table;
    m_model->setEditable(canEdit);
    setEditTriggers(canEdit ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void DbGrid::setFieldTitle(const QString &fieldName, const QString &title)
{
    const int column = m_fieldNames.indexOf(fieldName);
    if (column >= 0)
        m_model->setTitle(column, title);
}

void DbGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    showCurrent();
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_model->isEditable()) {
        if (key == Qt::Key_Escape && m_table->state() != TableDataset::State::Browse) {
            cancelPending();
            return;
        }
        if ((key == Qt::Key_Home || key == Qt::Key_End) && event->modifiers() == Qt::ControlModifier) {
            guarded(this, [this, key] {
                m_table->postPending();
                if (key == Qt::Key_Home)
                    m_table->first();
                else
                    m_table->last();
            });
            return;
        }
    }
    if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && currentIndex().row() == 0)
        fetchAtTop();
    QTableView::keyPressEvent(event);
}

bool DbGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the current record is edited in place: the click or key that makes another
    // row current first posts the change pending on the row left.
    if (index.isValid() && index.row() != m_model->currentRow())
        return false;
    if (!QTableView::edit(index, trigger, event))
        return false;
    m_editing = index;
    return true;
}

void DbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::RevertModelCache)
        cancelPending();
}

void DbGrid::pendingChanged()
{
    // Saved or cancelled from elsewhere (a navigator, the window's own code): the open
    // editor would otherwise go on showing what it held and start a new change.
    if (m_table->state() != TableDataset::State::Browse || state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(m_editing))
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DbGrid::cancelPending()
{
    guarded(this, [this] { m_table->cancel(); });
}

void DbGrid::showCurrent()
{
    const QScopedValueRollback following(m_following, true);
    const int row = m_model->currentRow();
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    executeDelayedItemsLayout();
    scrollTo(index);
}

void DbGrid::followView(const QModelIndex &current)
{
    if (m_following || !current.isValid())
        return;
    guarded(this, [this, &current] { m_model->setCurrentRow(current.row()); });
    // A move the dataset refused (or failed) leaves its record highlighted, also once
    // the view has done its own selecting for the key or click that asked for the move.
    if (m_model->currentRow() != current.row()) {
        showCurrent();
        QMetaObject::invokeMethod(this, &DbGrid::showCurrent, Qt::QueuedConnection);
    }
}

void DbGrid::fetchAtTop()
{
    QScrollBar *bar = verticalScrollBar();
    if (m_following || bar->value() != bar->minimum())
        return;
    const int before = m_model->rowCount();
    if (!m_model->fetchBefore())
        return;
    // The rows came in above the shown ones: keep the same rows in view.
    executeDelayedItemsLayout();
    bar->setValue(bar->value() + m_model->rowCount() - before);
}

} // namespace tavisko
