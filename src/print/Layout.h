#pragma once

#include "print/Code128.h"
#include "print/Report.h"

#include <QDateTime>
#include <QLineF>
#include <QRectF>

#include <variant>
#include <vector>

namespace tavisko {

// Drawing primitives of a laid-out page, in millimetres from the page's top-left
// corner (margins included). Every renderer draws them unchanged.
struct TextPrimitive {
    QRectF rect;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;
};
struct FramePrimitive {
    QRectF rect;
    double lineWidth = 0.2;
};
struct LinePrimitive {
    QLineF line;
    double lineWidth = 0.2;
};
// A symbol in its box, which holds the symbol and its quiet zones from its left edge;
// the device decides the module size, as whole dots.
struct SymbolPrimitive {
    QRectF box;
    Code128Symbol symbol;
};
using Primitive = std::variant<TextPrimitive, FramePrimitive, LinePrimitive, SymbolPrimitive>;

struct Page {
    std::vector<Primitive> primitives;
};

// A laid-out report: the paper and its pages. Value type.
struct Document {
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;

    QSizeF pageSizeMm() const;
};

// Lays the report out over the rows, read from first to eof. Each band is measured
// before it is placed: one that does not fit starts a new page, which opens with the
// page header and the column header. The title comes once under the first page header,
// the summary once after the last detail. No rows still give one page with one detail
// band of empty fields. printedAt is the time the print-time items show. A value that
// Code 128 cannot carry gets a note in its symbol's box instead of the symbol.
Document layoutReport(const ReportDescription &report, RowSource &rows, const QDateTime &printedAt);

// The width in millimetres of one line of text in the font, measured without hinting
// so that it holds on every device.
double textWidth(const QString &text, const FontSpec &font);
// The height in millimetres of one line in the font.
double lineHeight(const FontSpec &font);

} // namespace tavisko
