#pragma once

#include "db/Field.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

namespace tavisko {

class DbError;

// What a table dataset and a query dataset have in common: declared fields, a
// current record read by field name and moved through the records, bof/eof, the rows
// it holds, and change notifications that bound controls follow. Notifications can be
// suspended around a series of operations (disableControls/enableControls, nesting);
// one summary notification follows.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(FieldList fields, QObject *parent = nullptr);

    const FieldList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // throws DbError for an unknown name
    const Field &field(const QString &name) const { return m_fields.at(fieldIndex(name)); }

    virtual bool isOpen() const = 0;
    virtual bool isEmpty() const = 0;
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    virtual void first() = 0;
    virtual void last() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;

    // Whether every row is held in memory (a query's result, a table read whole), so
    // that views and reports read any row by its position without moving the current
    // record. A dataset that reads on demand holds its current record alone: the
    // calls below see no rows in it.
    virtual bool holdsEveryRow() const = 0;
    virtual int rowCount() const = 0;
    // A held row's value of the declared field at `field`, as the driver read it.
    virtual QVariant rowValue(int row, int field) const = 0;
    // A held row's values of every declared field.
    virtual QVariantList rowValues(int row) const = 0;
    // The held row of the current record; -1 for none.
    virtual int currentRow() const = 0;
    // Makes the held row the current record; a row out of range changes nothing.
    virtual void setCurrentRow(int row) = 0;
    // Whether a change to the current record is pending (an edit or an append): views
    // and reports then leave the record where it is, to the change's owner.
    virtual bool hasPendingChange() const { return false; }

    // The current record's values; while editing or appending, the pending values.
    // Null reads as 0, empty text, or day number 0.
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const;
    int asInteger(const QString &name) const;
    double asFloat(const QString &name) const;
    QString asString(const QString &name) const;
    QDateTime asDateTime(const QString &name) const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    // The current record moved to another record.
    void currentChanged();
    // The values of row `row` (a position for whole datasets, -1 for the current
    // record of an on-demand dataset) changed in place.
    void rowChanged(int row);
    // The set of records changed: bound views read everything again.
    void reset();

protected:
    // The values shown for the current record, or nullptr when there is none.
    virtual const QVariantList *currentValues() const = 0;

    void notifyCurrentChanged();
    void notifyRowChanged(int row);
    void notifyReset();

    FieldList m_fields;
    bool m_bof = true;
    bool m_eof = true;

private:
    int m_disabled = 0;
    bool m_pendingReset = false;
};

} // namespace tavisko
