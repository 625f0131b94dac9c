#include "print/Renderer.h"

#include <QFile>
#include <QFont>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tavisko {

namespace {

struct PageDrawer {
    QPainter &painter;
    double dotsPerMmX;
    double dotsPerMmY;
    // The page's fonts, each made once: a page repeats a few fonts on every line, and
    // a new font looks its faces up again.
    std::vector<std::pair<FontSpec, QFont>> fonts;

    const QFont &fontOf(const FontSpec &spec)
    {
        for (const auto &[known, made] : fonts)
            if (known == spec)
                return made;
        return fonts.emplace_back(spec, printFont(spec)).second;
    }

    void operator()(const TextPrimitive &text)
    {
        // Text is drawn in the device's own dots at its true point size: a font
        // scaled down into millimetre units (0.42 pt at 600 dpi) is rounded to whole
        // pixels and prints at the wrong size, longer or shorter than laid out.
        painter.save();
        painter.scale(1 / dotsPerMmX, 1 / dotsPerMmY);
        painter.setFont(fontOf(text.font));
        painter.setPen(Qt::black);
        const QRectF rect(text.rect.left() * dotsPerMmX, text.rect.top() * dotsPerMmY, text.rect.width() * dotsPerMmX,
                          text.rect.height() * dotsPerMmY);
        painter.drawText(rect, int(text.alignment | Qt::AlignTop) | Qt::TextDontClip, text.text);
        painter.restore();
    }

    void operator()(const FramePrimitive &frame) const
    {
        painter.setPen(QPen(Qt::black, frame.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.rect);
    }

    void operator()(const LinePrimitive &line) const
    {
        painter.setPen(QPen(Qt::black, line.lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line.line);
    }

    // Bars on whole dots: the quiet zone starts on the box's first whole dot, and each
    // module is k dots, as many as make it about Code128Symbol::moduleMm, fewer only
    // where the symbol with its quiet zones would not fit its box. On a device too
    // coarse for one dot a module the symbol is scaled into its box instead: it never
    // spills over its neighbours, and a finer device reads it.
    void operator()(const SymbolPrimitive &s) const
    {
        const int total = s.symbol.modulesWithQuietZones();
        const double left = std::ceil(s.box.left() * dotsPerMmX - 1e-6);
        const double boxDots = std::floor(s.box.right() * dotsPerMmX + 1e-6) - left;
        const double wanted = std::max(1.0, std::round(Code128Symbol::moduleMm * dotsPerMmX));
        const double wholeDots = std::floor(boxDots / total);
        const double k = wholeDots >= 1 ? std::min(wanted, wholeDots) : boxDots / total;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const Code128Symbol::Bar &bar : s.symbol.bars) {
            const double x = left + double(Code128Symbol::quietZone + bar.start) * k;
            painter.drawRect(QRectF(x / dotsPerMmX, s.box.top(), double(bar.width) * k / dotsPerMmX, s.box.height()));
        }
    }
};

} // namespace

void renderPage(const Page &page, QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    PageDrawer drawer{painter, device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4, {}};
    painter.save();
    painter.scale(drawer.dotsPerMmX, drawer.dotsPerMmY);
    for (const Primitive &primitive : page.primitives)
        std::visit(drawer, primitive);
    painter.restore();
}

void renderDocument(const Document &document, QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(document.pageSize), document.orientation, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError(QStringLiteral("Het afdrukken kan niet beginnen"));
    // The device's page range (a printer's "pages 2 to 4"), else every page.
    const QPageRanges ranges = device.pageRanges();
    bool first = true;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(int(i) + 1))
            continue;
        if (!first)
            device.newPage();
        first = false;
        renderPage(document.pages[i], painter);
    }
}

void renderToPdf(const Document &document, const QString &fileName, int dpi)
{
    QPdfWriter writer(fileName);
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Tavisko"));
    // The writer's own check: QPainter::begin says only that it failed.
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("%1: %2").arg(fileName, probe.errorString()));
    probe.close();
    renderDocument(document, writer);
}

} // namespace tavisko
