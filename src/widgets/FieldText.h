#pragma once

#include "db/Field.h"

namespace tavisko {

class TableDataset;

// How a field's value reads on screen, the same in grids and in bound edits: texts as
// stored, numbers in the locale's general number format, dates and date-times in its
// short date and long time; a null or a blob reads as an empty text.
QString fieldText(const Field &field, const QVariant &value);

// Writes text typed for a field into the pending change of the table's current record
// (which must be in edit or insert state). An empty text is null for numbers and
// dates. A text that is no value of the field's kind does not change the value: the
// field keeps the message for it ("'x' is geen geldig geheel getal") and the post
// fails with that message until the text is corrected.
void setFieldText(TableDataset &table, const QString &fieldName, const QString &text);

} // namespace tavisko
