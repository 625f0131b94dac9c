#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

namespace tavisko {

class DatasetTableModel;
class TableDataset;
struct DataSource;

// A grid over a data source: whole rows selected, the current record's row
// highlighted also without focus (and when the grid is disabled) and kept in view, a
// click making the clicked row's record current, column titles that do nothing when
// clicked. Owns its model.
//
// Read-only unless made editable. An editable grid over a table dataset edits the
// current record in place: a double click, F2 or typing opens a cell's editor, and
// every keystroke goes into the record's pending change at once (putting the dataset
// into edit); Enter closes the editor, Tab goes on to the next cell. The change is
// posted when the current row moves to another row (by click, arrow keys, Tab past
// the last column, a navigator) or by a navigator's Post; Escape cancels it. A record
// appended by a navigator shows as a row of its own to type into. A failed post shows
// the general error box and leaves the row pending, to correct or cancel. Ctrl+Home
// and Ctrl+End go to the table's first and last records, also of an on-demand
// dataset, whose rows the grid holds only around the current one.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    DbGrid(const DataSource &source, const QStringList &fieldNames, QWidget *parent = nullptr);

    DatasetTableModel *datasetModel() const { return m_model; }
    // Sets the width in pixels of the column of a field.
    void setFieldWidth(const QString &fieldName, int width);
    // Titles the column of a field with `title` instead of the field's name.
    void setFieldTitle(const QString &fieldName, const QString &title);
    void setEditable(bool editable);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void showCurrent();
    void followView(const QModelIndex &current);
    void fetchAtTop();
    void pendingChanged();
    void cancelPending();

    DatasetTableModel *m_model;
    TableDataset *m_table; // null over a query
    QStringList m_fieldNames;
    QPersistentModelIndex m_editing; // the cell whose editor is open
    bool m_following = false;        // the view is being moved to the dataset, not by the user
};

} // namespace tavisko
