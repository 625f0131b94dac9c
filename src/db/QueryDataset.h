#pragma once

#include "db/ColumnStore.h"
#include "db/Dataset.h"

#include <QStringList>

namespace tavisko {

class Database;

// A statement written as a list of text lines (joined with line breaks) with
// `:Name` parameters, bound by position as text or integer; open runs it and holds
// the whole result, whose columns are matched to the declared fields by name.
class QueryDataset final : public Dataset {
    Q_OBJECT
public:
    QueryDataset(Database &db, FieldList fields, QStringList sql, QObject *parent = nullptr);

    const QStringList &sql() const { return m_sql; }
    // Replacing the statement closes the dataset and forgets the parameter values.
    void setSql(const QStringList &lines);
    // Parameter names in the order they stand in the statement.
    QStringList paramNames() const;
    void setParam(int position, const QVariant &value);
    void setParam(const QString &name, const QVariant &value);

    void open();
    void close();
    bool isOpen() const override { return m_open; }
    bool isEmpty() const override { return m_rows.rowCount() == 0; }

    void first() override;
    void last() override;
    void next() override;
    void prior() override;

    // The whole result is held while the dataset is open.
    bool holdsEveryRow() const override { return true; }
    int rowCount() const override { return m_rows.rowCount(); }
    QVariant rowValue(int row, int field) const override { return m_rows.value(row, field); }
    QVariantList rowValues(int row) const override { return m_rows.row(row); }
    int currentRow() const override { return m_index; }
    void setCurrentRow(int row) override;

    // A bookmark is a position in the held result, valid until the next open.
    int bookmark() const { return m_index; }
    void gotoBookmark(int bookmark) { setCurrentRow(bookmark); }

protected:
    const QVariantList *currentValues() const override;

private:
    // Moves to `row` (-1: none) and copies its values out for currentValues().
    void setIndex(int row);

    Database &m_db;
    QStringList m_sql;
    QVariantList m_params;
    ColumnStore m_rows; // the held result, one column per declared field
    QVariantList m_current;
    int m_index = -1;
    bool m_open = false;
};

} // namespace tavisko
