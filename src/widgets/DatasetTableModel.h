#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

namespace tavisko {

class Dataset;

// A table model over a dataset, one column per named field, titled with the field
// names. A dataset that holds every row shows all of them. An on-demand table
// dataset (articles: hundreds of thousands of rows) shows a window of rows
// around its current record, fetched by key, which grows at either end when the view
// scrolls there (fetchMore at the end, fetchBefore at the start) and is laid anew
// around the current record when that moves outside it. Display values as
// fieldText() gives them. Borrows the dataset.
//
// Read-only unless made editable. An editable model over a table dataset shows the
// pending values of the record being edited, and a record being appended as a row of
// its own: after the last row of a whole dataset, right below the current record of
// an on-demand one (so that it appears where the user looks without reading the
// table's end). setData writes into the pending change of the current record only.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetTableModel(Dataset *dataset, QStringList fieldNames, QObject *parent = nullptr);
    ~DatasetTableModel() override;

    Dataset *dataset() const;
    void setEditable(bool editable);
    bool isEditable() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Puts the current record into edit when the text differs from what the cell shows
    // and writes it (setFieldText). False for any other row. Throws DbError.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // On-demand datasets: prepends rows before the window's first row; false when
    // there are none.
    bool fetchBefore();
    // A column's title in place of its field name.
    void setTitle(int column, const QString &title);
    // The model row of the dataset's current record, or of the record being appended
    // (-1 when there is none).
    int currentRow() const;
    // Makes the record at the model row the dataset's current record. A pending change
    // of the record left is posted first when the model is editable (throws DbError
    // when that fails); a read-only model does not move then.
    void setCurrentRow(int row);
    // The declared text size of a column's field (0 when it has none).
    int fieldSize(int column) const;

signals:
    // The dataset's current record moved to this model row.
    void currentRowChanged(int row);

private:
    struct Private;
    QVariant fieldValue(int row, int field) const;
    void datasetReset();
    void datasetRowChanged(int row);
    void datasetCurrentChanged();
    void datasetPendingChanged();
    void layWindow();
    void placePending();
    void emitRowChanged(int row);

    std::unique_ptr<Private> d;
    QStringList m_fieldNames;
    QStringList m_titles; // the column titles: the field names unless set
};

} // namespace tavisko
