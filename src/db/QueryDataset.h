#pragma once

#include "db/Dataset.h"

#include <QStringList>

#include <vector>

namespace tavisko {

class Database;

// A statement written as a list of text lines (joined with line breaks) with
// `:Name` parameters, bound by position as text or integer; open runs it and holds
// the whole result, whose columns are matched to the declared fields by name.
class QueryDataset : public Dataset {
    Q_OBJECT
public:
    QueryDataset(Database &db, FieldList fields, QStringList sql, QObject *parent = nullptr);
    ~QueryDataset() override;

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
    bool isEmpty() const override { return m_rowCount == 0; }

    int rowCount() const { return m_rowCount; }
    int currentRow() const { return m_index; }
    void setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();

    // A bookmark is a position in the held result, valid until the next open.
    int bookmark() const { return m_index; }
    void gotoBookmark(int bookmark) { setCurrentRow(bookmark); }

    // The held row's value of a declared field, for views and reports: the value as
    // the driver read it, of the same type.
    QVariant rowValue(int row, int fieldIndex) const;

protected:
    const QVariantList *currentValues() const override;

private:
    class Column;
    // Moves to `row` (-1: none) and copies its values out for currentValues().
    void setIndex(int row);

    Database &m_db;
    QStringList m_sql;
    QVariantList m_params;
    // The held result, one column per declared field. A list can hold hundreds of
    // thousands of rows: a QVariant per value would take several times the bytes the
    // server sent.
    std::vector<Column> m_columns;
    int m_rowCount = 0;
    QVariantList m_current;
    int m_index = -1;
    bool m_open = false;
};

} // namespace tavisko
