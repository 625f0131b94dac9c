#pragma once

#include <QPlainTextEdit>

namespace tavisko {

class FieldLink;
struct DataSource;

// A multi-line text area bound to a text field of a data source's current record,
// with the bound edit's behaviour (DbEdit): it shows the field, pending values
// included, and writes what the user types into the record's pending change at once.
// Borrows the data source's dataset.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(const DataSource &source, const QString &fieldName, QWidget *parent = nullptr);

private:
    void showField(const QString &text, bool editable);
    void typed();

    FieldLink *m_link;
    bool m_showing = false; // the text is being set from the dataset, not typed
};

} // namespace tavisko
