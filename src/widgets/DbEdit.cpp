/*
 * Ties a line edit to a field through a FieldLink: link changes set the text and read-only state,
 * and user edits go back to the link.
 */
#include "widgets/DbEdit.h"

#include "db/Field.h"
#include "widgets/CharLimit.h"
#include "widgets/FieldLink.h"

namespace tavisko {

DbEdit::DbEdit(const DataSource &source, const QString &fieldName, QWidget *parent)
    : QLineEdit(parent), m_link(new FieldLink(source, fieldName, this))
{
    const Field &field = m_link->field();
    if (field.kind == FieldKind::Text && field.size > 0)
        setValidator(new CharLimit(field.size, this));
    connect(m_link, &FieldLink::changed, this, &DbEdit::showField);
    // textEdited, unlike textChanged, comes from the user only.
    connect(this, &QLineEdit::textEdited, m_link, &FieldLink::write);
    // This runs after the connections so the starting value reaches showField.
    m_link->refresh();
}

void DbEdit::showField(const QString &text, bool editable)
{
    // Equal text is not set again, which keeps the cursor and undo history.
    if (this->text() != text)
        setText(text);
    setReadOnly(!editable);
}

} // namespace tavisko
