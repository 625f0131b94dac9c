#pragma once

#include <QObject>
#include <QVariant>

class QWidget;

namespace tavisko {

class Dataset;
class TableDataset;
struct DataSource;
struct Field;

// The tie between a control that shows one field and the current record of a data
// source, for the bound edit and memo. It tells the control what to show whenever the
// record, its values or the dataset's state change, and writes what the user types
// into the record's pending change at once (putting a table dataset into edit), so
// that any post saves it. While a record is being edited it leaves alone a control
// whose field did not change, so that text being typed (even text that is no value
// yet) stays. Owned by its control; borrows the dataset.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(const DataSource &source, const QString &fieldName, QWidget *control);

    const Field &field() const;
    // Announces what the control shows now.
    void refresh();
    // Text the user typed; a failure shows in the general error box.
    void write(const QString &text);

signals:
    // The control shows `text`, and takes typing only when `editable`: a table dataset
    // with a record to edit or one being appended.
    void changed(const QString &text, bool editable);

private:
    void rowChanged(int row);
    void pendingChanged();

    Dataset *m_dataset;
    TableDataset *m_table; // null for a query: never edited
    QString m_fieldName;
    QWidget *m_control;
    QVariant m_shown; // the value the control stands for
    bool m_writing = false;
};

} // namespace tavisko
