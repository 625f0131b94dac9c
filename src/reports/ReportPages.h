#pragma once

#include "reports/Print.h"
#include "reports/PrintUsers.h"
#include "reports/PrintWerkopdracht.h"

namespace tavisko {

class TDm1;

// The report pages the program creates at start, after its main screen, and keeps
// until it ends: their titles outlive the administration window that sets them, so a
// preview shows the titles of the last one until new ones are set. Owned by the
// program (main), lent to the windows that open them; borrows the data module.
struct ReportPages {
    explicit ReportPages(TDm1 &dm) : FrmPrintAUsers(dm), QuickReportPrint(dm), FrmWerkopdracht(dm) {}

    TFrmPrintAUsers FrmPrintAUsers;
    TQuickReportPrint QuickReportPrint;
    TFrmWerkopdracht FrmWerkopdracht;
};

} // namespace tavisko
