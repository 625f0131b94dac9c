#pragma once

#include "print/Layout.h"

class QPagedPaintDevice;
class QPainter;

namespace tavisko {

// The one painter path for preview, printer and PDF. Primitives are in millimetres;
// they reach device units only through the painter's scale by the device's own
// resolution (dots per inch / 25.4), never by the screen's.

// Draws one page with the painter, which stands at the page's top-left corner in
// device units. A symbol's module is a whole number of the device's dots: those
// nearest to Code128Symbol::moduleMm, fewer where the symbol with its quiet zones
// would not fit its box otherwise (at least one).
void renderPage(const Page &page, QPainter &painter);

// Sets the device to the document's paper without margins and draws its pages: those
// of the device's page ranges when it has any, else all.
void renderDocument(const Document &document, QPagedPaintDevice &device);

// Writes the document to a PDF file through QPdfWriter at the given resolution (a
// symbol's module is then a whole number of those dots); throws PrintError when the
// file cannot be written.
void renderToPdf(const Document &document, const QString &fileName, int dpi = 600);

} // namespace tavisko
