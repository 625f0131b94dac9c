/*
 * Runs one SQL statement with named parameters and holds its entire result as a navigable dataset.
 * toPositional rewrites each `:Name` outside quotes to `?`; paramNames uses it to list the names,
 * and open uses it to build the text that is executed, so m_params holds one value per occurrence,
 * in statement order. open streams rows from Database::select into a ColumnStore whose columns
 * resultColumns matches to the declared fields. Every move goes through setIndex, which copies the
 * row into m_current, while the bof and eof flags are kept beside it.
 */
#include "db/QueryDataset.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QSqlRecord>

namespace tavisko {

namespace {
// The statement with every `:Name` outside quotes replaced by `?`, and the names in order.
QString toPositional(const QString &sql, QStringList *names)
{
    // Inside a quoted literal, everything up to the same quote character is copied unchanged, so
    // "a = ':x' AND b = :Id" becomes "a = ':x' AND b = ?" with names ["Id"].
    QString out;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            out += c;
        } else if (c == u':' && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            int end = i + 1;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
                ++end;
            // open passes null because it needs only the rewritten text; a name used twice is
            // listed twice.
            if (names)
                names->append(sql.mid(i + 1, end - i - 1));
            out += u'?';
            // The loop's ++i then resumes at the first character after the name.
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// For each declared field, the index of the result's column of the same name; -1 for
// a field the result lacks.
QList<int> resultColumns(const FieldList &fields, const QSqlRecord &record)
{
    QList<int> columns;
    for (const Field &f : fields) {
        int column = -1;
        for (int c = 0; c < record.count(); ++c) {
            // The match ignores case, and the first matching column wins.
            if (record.fieldName(c).compare(f.name, Qt::CaseInsensitive) == 0) {
                column = c;
                break;
            }
        }
        columns.append(column);
    }
    return columns;
}
}

QueryDataset::QueryDataset(Database &db, FieldList fields, QStringList sql, QObject *parent)
    : Dataset(std::move(fields), parent), m_db(db)
{
    // setSql also sizes m_params to the parameter count of the statement.
    setSql(sql);
}

void QueryDataset::setSql(const QStringList &lines)
{
    // Closing first drops any result of the previous statement, so views never show rows of a
    // statement that no longer applies.
    close();
    m_sql = lines;
    // Every slot starts as a null QVariant; "... :Id OR x = :Id" gets two slots.
    m_params = QVariantList(paramNames().size());
}

QStringList QueryDataset::paramNames() const
{
    QStringList names;
    toPositional(m_sql.join(u'\n'), &names);
    return names;
}

void QueryDataset::setParam(int position, const QVariant &value)
{
    if (position < 0 || position >= m_params.size())
        throw DbError(QStringLiteral("Parameter %1 bestaat niet").arg(position));
    m_params[position] = value;
}

void QueryDataset::setParam(const QString &name, const QVariant &value)
{
    const QStringList names = paramNames();
    bool found = false;
    // Every occurrence of the name is set, not only the first, and the match ignores case.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            m_params[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("Parameter '%1' niet gevonden").arg(name));
}

void QueryDataset::open()
{
    // Closing first releases the old result and resets views before the new read.
    close();
    ColumnStore rows;
    // The rows go straight from the driver into the columns: a result read whole
    // first would hold every value twice at the end of the read.
    m_db.select(
        toPositional(m_sql.join(u'\n'), nullptr), m_params,
        [&](const QSqlRecord &record, int expected) { rows = ColumnStore(resultColumns(m_fields, record), expected); },
        [&](const QSqlQuery &row) { rows.appendRow(row); });
    // Called after the last row, before the store is moved into m_rows.
    rows.finish();
    m_rows = std::move(rows);
    m_open = true;
    // After open the first row is current and bof is set; eof is set only for an empty result.
    setIndex(m_rows.rowCount() == 0 ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.rowCount() == 0;
    notifyReset();
    notifyCurrentChanged();
}

void QueryDataset::close()
{
    const bool wasOpen = m_open;
    m_open = false;
    m_rows = ColumnStore();
    setIndex(-1);
    m_bof = m_eof = true;
    // Closing an already closed dataset sends no reset.
    if (wasOpen)
        notifyReset();
}

void QueryDataset::setIndex(int row)
{
    m_index = row;
    // The row is copied into m_current so that currentValues can hand out a pointer that stays
    // valid.
    m_current = row < 0 ? QVariantList() : m_rows.row(row);
}

const QVariantList *QueryDataset::currentValues() const
{
    return m_index >= 0 ? &m_current : nullptr;
}

void QueryDataset::setCurrentRow(int row)
{
    // An out-of-range row or the current one is ignored without notification.
    if (row < 0 || row >= m_rows.rowCount() || row == m_index)
        return;
    setIndex(row);
    m_bof = m_eof = false;
    notifyCurrentChanged();
}

void QueryDataset::first()
{
    if (m_rows.rowCount() == 0)
        return;
    setIndex(0);
    m_bof = true;
    m_eof = false;
    notifyCurrentChanged();
}

void QueryDataset::last()
{
    if (m_rows.rowCount() == 0)
        return;
    setIndex(m_rows.rowCount() - 1);
    m_eof = true;
    m_bof = false;
    notifyCurrentChanged();
}

void QueryDataset::next()
{
    // At the last row, next only sets eof and announces nothing.
    if (m_index + 1 < m_rows.rowCount()) {
        setIndex(m_index + 1);
        m_bof = false;
        notifyCurrentChanged();
    } else {
        m_eof = true;
    }
}

void QueryDataset::prior()
{
    // At the first row, prior only sets bof.
    if (m_index > 0) {
        setIndex(m_index - 1);
        m_eof = false;
        notifyCurrentChanged();
    } else {
        m_bof = true;
    }
}

} // namespace tavisko
