/*
 * Keeps a plain text edit in step with a FieldLink: the link's changed signal sets the text and
 * the read-only state, and each text change the user makes goes back through the link's write.
 */
#include "widgets/DbMemo.h"

#include "widgets/FieldLink.h"

#include <QScopedValueRollback>

namespace tavisko {

DbMemo::DbMemo(const DataSource &source, const QString &fieldName, QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(source, fieldName, this))
{
    connect(m_link, &FieldLink::changed, this, &DbMemo::showField);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::typed);
    m_link->refresh();
}

void DbMemo::showField(const QString &text, bool editable)
{
    if (toPlainText() != text) {
        // Makes typed ignore the textChanged that setPlainText emits.
        const QScopedValueRollback showing(m_showing, true);
        setPlainText(text);
    }
    setReadOnly(!editable);
}

void DbMemo::typed()
{
    if (!m_showing)
        m_link->write(toPlainText());
}

} // namespace tavisko
