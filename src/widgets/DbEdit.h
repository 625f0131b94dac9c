#pragma once

#include <QLineEdit>

namespace tavisko {

class FieldLink;
struct DataSource;

// A one-line text box bound to a field of a data source's current record. It shows
// the field as grids do (fieldText), also the pending value while the record is being
// edited or appended, and follows every move and change of the dataset. What the user
// types goes into the record's pending change at once (the dataset goes into edit at
// the first keystroke), so that a navigator's Post or the dataset's post saves it; a
// number or date that does not read as one makes that post fail with the platform's
// message. Takes at most the field's declared number of characters (CharLimit). Read-only while
// there is no record to edit. Borrows the data source's dataset.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(const DataSource &source, const QString &fieldName, QWidget *parent = nullptr);

private:
    void showField(const QString &text, bool editable);

    FieldLink *m_link;
};

} // namespace tavisko
