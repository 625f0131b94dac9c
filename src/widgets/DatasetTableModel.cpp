#include "widgets/DatasetTableModel.h"

#include "db/DbError.h"
#include "db/TableDataset.h"
#include "widgets/FieldText.h"

namespace tavisko {

namespace {
using Direction = TableDataset::Direction;
using Bound = TableDataset::Bound;

// Rows read around the current record when the window is laid, and added at an end.
constexpr int windowHalf = 30;
constexpr int growth = 50;
}

struct DatasetTableModel::Private {
    Dataset *dataset = nullptr;
    TableDataset *table = nullptr; // null for a query
    bool onDemand = false;         // the dataset holds its current record alone
    bool editable = false;
    QList<int> columns; // field index of each model column

    // On-demand only: the window of rows in key order, and whether it reaches the
    // table's first and last rows.
    QList<QVariantList> window;
    bool atStart = true;
    bool atEnd = true;

    // Editable only: the model rows of the record being appended and of the record
    // being edited (-1 when there is none). The appended row is not in the window or
    // the dataset's rows: the rows after it shift down by one.
    int pendingAt = -1;
    int editAt = -1;

    int windowIndexOf(const QVariant &key) const
    {
        if (key.isNull())
            return -1;
        const int keyIndex = table->keyIndex();
        for (int i = 0; i < window.size(); ++i) {
            if (window.at(i).at(keyIndex) == key)
                return i;
        }
        return -1;
    }
    // The position in the window or the dataset's rows of a model row other than the
    // appended one, and back.
    int sourceRow(int row) const { return pendingAt >= 0 && row > pendingAt ? row - 1 : row; }
    int modelRow(int source) const { return pendingAt >= 0 && source >= pendingAt ? source + 1 : source; }
    // The model row of the current record, leaving an appended one aside.
    int currentRecordRow() const
    {
        if (onDemand)
            return modelRow(windowIndexOf(table->currentKey()));
        return dataset->isEmpty() ? -1 : modelRow(dataset->currentRow());
    }
    int sourceCount() const { return onDemand ? window.size() : dataset->rowCount(); }
    // Where a record being appended shows.
    int appendRow() const
    {
        if (!onDemand)
            return dataset->rowCount();
        const int current = windowIndexOf(table->currentKey());
        return current >= 0 ? current + 1 : window.size();
    }
};

DatasetTableModel::DatasetTableModel(Dataset *dataset, QStringList fieldNames, QObject *parent)
    : QAbstractTableModel(parent), d(std::make_unique<Private>()), m_fieldNames(std::move(fieldNames)), m_titles(m_fieldNames)
{
    d->dataset = dataset;
    d->table = qobject_cast<TableDataset *>(dataset);
    d->onDemand = !dataset->holdsEveryRow();
    // The rows of a dataset that reads on demand are read by key: a table's.
    Q_ASSERT(!d->onDemand || d->table);
    for (const QString &name : std::as_const(m_fieldNames))
        d->columns.append(dataset->fieldIndex(name));
    connect(dataset, &Dataset::reset, this, &DatasetTableModel::datasetReset);
    connect(dataset, &Dataset::rowChanged, this, &DatasetTableModel::datasetRowChanged);
    connect(dataset, &Dataset::currentChanged, this, &DatasetTableModel::datasetCurrentChanged);
    if (d->table)
        connect(d->table, &TableDataset::pendingChanged, this, &DatasetTableModel::datasetPendingChanged);
    if (d->onDemand)
        layWindow();
}

DatasetTableModel::~DatasetTableModel() = default;

Dataset *DatasetTableModel::dataset() const
{
    return d->dataset;
}

void DatasetTableModel::setEditable(bool editable)
{
    if (editable == d->editable)
        return;
    beginResetModel();
    d->editable = editable;
    placePending();
    endResetModel();
}

bool DatasetTableModel::isEditable() const
{
    return d->editable;
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return d->sourceCount() + (d->pendingAt >= 0 ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fieldNames.size();
}

QVariant DatasetTableModel::fieldValue(int row, int field) const
{
    if (row == d->pendingAt || row == d->editAt)
        return d->table->value(d->dataset->fields().at(field).name);
    const int source = d->sourceRow(row);
    return d->onDemand ? d->window.at(source).at(field) : d->dataset->rowValue(source, field);
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Field &field = d->dataset->fields().at(d->columns.at(index.column()));
    if (role == Qt::TextAlignmentRole) {
        const bool numeric = field.kind == FieldKind::AutoInc || field.kind == FieldKind::Integer
            || field.kind == FieldKind::SmallInt || field.kind == FieldKind::Float;
        return QVariant::fromValue(Qt::Alignment(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return fieldText(field, fieldValue(index.row(), d->columns.at(index.column())));
}

void DatasetTableModel::setTitle(int column, const QString &title)
{
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (d->editable && d->table && index.isValid()) {
        // The server numbers auto-increment keys, and blobs are no text.
        const FieldKind kind = d->dataset->fields().at(d->columns.at(index.column())).kind;
        if (kind != FieldKind::AutoInc && kind != FieldKind::Blob)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool DatasetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() != currentRow())
        return false;
    const QString text = value.toString();
    if (d->table->state() == TableDataset::State::Browse) {
        if (text == data(index, Qt::EditRole).toString())
            return false;
        d->table->edit();
    }
    setFieldText(*d->table, m_fieldNames.at(index.column()), text);
    return true;
}

int DatasetTableModel::fieldSize(int column) const
{
    const Field &field = d->dataset->fields().at(d->columns.at(column));
    return field.kind == FieldKind::Text ? field.size : 0;
}

bool DatasetTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && d->onDemand && !d->atEnd;
}

void DatasetTableModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent) || d->window.isEmpty())
        return;
    QList<QVariantList> rows;
    try {
        rows = d->table->fetchRows(d->window.last().at(d->table->keyIndex()), Direction::Forward, growth, Bound::Exclusive);
    } catch (const DbError &) {
        // Views call this while laying out; the next scroll to the end asks again.
        return;
    }
    d->atEnd = rows.size() < growth;
    if (rows.isEmpty())
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + rows.size() - 1);
    d->window.append(rows);
    endInsertRows();
}

bool DatasetTableModel::fetchBefore()
{
    if (!d->onDemand || d->atStart || d->window.isEmpty())
        return false;
    QList<QVariantList> rows;
    try {
        rows = d->table->fetchRows(d->window.first().at(d->table->keyIndex()), Direction::Backward, growth, Bound::Exclusive);
    } catch (const DbError &) {
        return false;
    }
    d->atStart = rows.size() < growth;
    if (rows.isEmpty())
        return false;
    const int added = rows.size();
    beginInsertRows(QModelIndex(), 0, added - 1);
    rows.append(d->window);
    d->window = std::move(rows);
    for (int *row : {&d->pendingAt, &d->editAt}) {
        if (*row >= 0)
            *row += added;
    }
    endInsertRows();
    return true;
}

int DatasetTableModel::currentRow() const
{
    return d->pendingAt >= 0 ? d->pendingAt : d->currentRecordRow();
}

void DatasetTableModel::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || row == currentRow())
        return;
    if (d->table && d->table->state() != TableDataset::State::Browse) {
        // A read-only grid leaves a pending change to its owner, who saves or cancels
        // it. An editable one saves it, as leaving a row does in every editable grid;
        // the rows may then be read anew, so the record to go to is known by its key.
        if (!d->editable)
            return;
        const QVariant key = fieldValue(row, d->table->keyIndex());
        d->table->post();
        if (d->onDemand)
            d->table->findNearest(key);
        else
            d->table->locate(d->table->keyField(), key);
        return;
    }
    if (d->onDemand)
        d->table->findNearest(fieldValue(row, d->table->keyIndex()));
    else
        d->dataset->setCurrentRow(d->sourceRow(row));
}

void DatasetTableModel::layWindow()
{
    const QVariant key = d->table->isOpen() ? d->table->currentKey() : QVariant();
    QList<QVariantList> rows;
    bool atStart = true;
    bool atEnd = true;
    if (!key.isNull()) {
        rows = d->table->fetchRows(key, Direction::Backward, windowHalf, Bound::Exclusive);
        atStart = rows.size() < windowHalf;
        const QList<QVariantList> after = d->table->fetchRows(key, Direction::Forward, windowHalf, Bound::Inclusive);
        atEnd = after.size() < windowHalf;
        rows.append(after);
    }
    beginResetModel();
    d->window = std::move(rows);
    d->atStart = atStart;
    d->atEnd = atEnd;
    placePending();
    endResetModel();
}

void DatasetTableModel::placePending()
{
    d->pendingAt = -1;
    d->editAt = -1;
    if (!d->editable || !d->table)
        return;
    if (d->table->state() == TableDataset::State::Insert)
        d->pendingAt = d->appendRow();
    else if (d->table->state() == TableDataset::State::Edit)
        d->editAt = d->currentRecordRow();
}

void DatasetTableModel::datasetReset()
{
    if (d->onDemand) {
        layWindow();
        return;
    }
    beginResetModel();
    placePending();
    endResetModel();
}

void DatasetTableModel::emitRowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetTableModel::datasetRowChanged(int row)
{
    if (d->onDemand) {
        // An on-demand dataset announces its current record, which it holds itself.
        const int source = d->windowIndexOf(d->table->currentKey());
        if (source < 0)
            return;
        QVariantList &values = d->window[source];
        for (int i = 0; i < values.size(); ++i)
            values[i] = d->table->value(d->table->fields().at(i).name);
        row = source;
    }
    emitRowChanged(d->modelRow(row));
}

void DatasetTableModel::datasetCurrentChanged()
{
    if (d->onDemand && d->windowIndexOf(d->table->currentKey()) < 0)
        layWindow();
    emit currentRowChanged(currentRow());
}

void DatasetTableModel::datasetPendingChanged()
{
    if (!d->editable)
        return;
    const bool inserting = d->table->state() == TableDataset::State::Insert;
    if (inserting != (d->pendingAt >= 0)) {
        if (inserting) {
            const int at = d->appendRow();
            beginInsertRows(QModelIndex(), at, at);
            d->pendingAt = at;
            d->editAt = -1;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), d->pendingAt, d->pendingAt);
            d->pendingAt = -1;
            endRemoveRows();
            placePending();
        }
        emit currentRowChanged(currentRow());
        return;
    }
    const int edited = d->editAt;
    placePending();
    emitRowChanged(edited);
    if (d->editAt != edited)
        emitRowChanged(d->editAt);
    emitRowChanged(d->pendingAt);
}

} // namespace tavisko
