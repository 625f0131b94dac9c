#pragma once

#include "print/Layout.h"
#include "print/Report.h"

#include <QDateTime>

class QWidget;

namespace tavisko {

class TDm1;

// The work order sheet (TFrmWerkopdracht): the current project of TTijdreg on one A4
// page, its number and second description also as Code 128 symbols. Created once at
// program start and kept until the end; borrows the data module, which outlives it,
// and reads only the current project record.
class TFrmWerkopdracht {
public:
    explicit TFrmWerkopdracht(TDm1 &dm);

    // The sheet's page, bands and items, in millimetres.
    static ReportDescription description();

    // The sheet of the current project as it stands (pending values included), laid
    // out; a value that Code 128 cannot carry gets a note in its symbol's place and
    // prints as stored in its field.
    Document layout(const QDateTime &printedAt = QDateTime::currentDateTime()) const;

    // "Print werkopdracht": stores a pending edit or new record of TTijdreg first, so
    // that the sheet shows what the projects tab shows, then opens the sheet in the
    // modal preview and returns when it is closed. When storing fails, the database's
    // message is shown, the preview does not open, the record stays in edit and the
    // result is false.
    bool BitBtn2Click(QWidget *parent);

private:
    TDm1 &m_dm;
};

} // namespace tavisko
