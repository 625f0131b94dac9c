#pragma once

#include <QComboBox>

#include <functional>

namespace tavisko {

class TableDataset;
struct DataSource;

// A pick list over the records of a whole table dataset: it drops down one field of
// every record, in the dataset's order, and knows each entry by its key field. It
// starts with nothing chosen and does not follow the dataset's current record;
// choosing an entry makes that record the dataset's current one (saving a pending
// change first, as every move does) and then announces closedUp. When the dataset's
// records are read anew the list is filled again and keeps the chosen entry by its key.
// Borrows the data source's dataset.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    DbLookupCombo(const DataSource &listSource, const QString &keyField, const QString &listField, QWidget *parent = nullptr);

    // Which records the list offers, by their values; every record without one.
    using Offered = std::function<bool(const QVariantList &values)>;
    // Offers only the records `offered` accepts, from now and after every reading.
    void setOffered(Offered offered);

    // The key of the chosen entry; null when none is chosen.
    QVariant chosenKey() const;

signals:
    // The user chose an entry and its record is now the dataset's current one.
    void closedUp();

private:
    void fill();
    void rowChanged(int row);
    void choose(int index);

    TableDataset *m_table;
    int m_keyIndex;
    int m_listIndex;
    Offered m_offered;
};

} // namespace tavisko
