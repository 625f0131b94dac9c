#pragma once

#include "print/Report.h"

namespace tavisko {

// The page of every report this program prints: A4 in the report's orientation, with
// its margins in millimetres. The report adds its bands, which span the width between
// the margins (ReportDescription::bandWidth).
inline ReportDescription a4Report(QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    ReportDescription report;
    report.pageSize = QPageSize::A4;
    report.orientation = orientation;
    report.margins = margins;
    return report;
}

// How far a field's box ends before the next item on its line begins, in millimetres:
// a long value ends in "…" clear of its neighbour.
constexpr double fieldGap = 0.5;

} // namespace tavisko
