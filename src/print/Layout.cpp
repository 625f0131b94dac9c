#include "print/Layout.h"

#include "core/Format.h"
#include "print/NumberMask.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace tavisko {

namespace {

// Text measured on an image of 2540 dots per inch, so that one dot is 0.01 mm:
// the measure of a text is then the same whatever device later draws it.
class Measurer {
public:
    Measurer() : m_device(1, 1, QImage::Format_Mono)
    {
        m_device.setDotsPerMeterX(100000);
        m_device.setDotsPerMeterY(100000);
    }
    double width(const QString &text, const FontSpec &spec)
    {
        Face &f = face(spec);
        const auto known = f.widths.constFind(text);
        if (known != f.widths.cend())
            return *known;
        const double width = f.metrics.horizontalAdvance(text) / 100.0;
        f.widths.insert(text, width);
        return width;
    }
    double height(const FontSpec &spec) { return face(spec).metrics.height() / 100.0; }
    // The text as it fits `width` mm: whole, or cut with "…" at its end.
    QString elide(const QString &text, const FontSpec &spec, double width)
    {
        if (this->width(text, spec) <= width + 1e-9)
            return text;
        return face(spec).metrics.elidedText(text, Qt::ElideRight, width * 100.0);
    }
    // The line with "…" at its end, cut so that both fit `width` mm: the sign that
    // more follows than the box holds.
    QString withEllipsis(const QString &line, const FontSpec &spec, double width)
    {
        const QString ellipsis(QChar(0x2026));
        const QString room = face(spec).metrics.elidedText(line, Qt::ElideRight, (width - this->width(ellipsis, spec)) * 100.0);
        return room.endsWith(ellipsis) ? room : room + ellipsis;
    }
    // The text broken into lines no wider than `width` mm, between words where it
    // can, inside a word only where the word alone is wider.
    QStringList wrap(const QString &text, const FontSpec &spec, double width) const
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextLayout layout(text, printFont(spec), &m_device);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * 100.0);
            QString piece = text.mid(line.textStart(), line.textLength());
            while (piece.endsWith(u' '))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
        return lines;
    }

private:
    // A font's metrics and the widths measured in it so far: a report repeats its texts
    // (dates, names, hours) from line to line, and shaping a text is most of a layout's
    // time.
    struct Face {
        FontSpec spec;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };

    Face &face(const FontSpec &spec)
    {
        for (Face &f : m_faces)
            if (f.spec == spec)
                return f;
        return m_faces.emplace_back(Face{spec, QFontMetricsF(printFont(spec), &m_device), {}});
    }
    QImage m_device;
    std::deque<Face> m_faces; // a deque, so that a face found stays where it is
};

QString fieldText(const QVariant &value, const QString &mask)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (!mask.isEmpty())
        return formatMask(value.toDouble(), mask);
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return formatDateTime(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    default:
        return value.toString();
    }
}

// Places bands on pages; one per layoutReport call.
class Layouter {
public:
    Layouter(const ReportDescription &report, const QDateTime &printedAt)
        : m_report(report), m_printedAt(printedAt), m_pageSize(report.pageSizeMm()), m_bandWidth(report.bandWidth())
    {
        m_document.pageSize = report.pageSize;
        m_document.orientation = report.orientation;
    }

    Document run(RowSource &rows)
    {
        startPage();
        const Band *detail = m_report.band(BandKind::Detail);
        rows.first();
        if (rows.eof()) {
            if (detail)
                flow(*detail, nullptr);
        } else {
            for (; !rows.eof(); rows.next()) {
                addToSums(rows);
                if (detail)
                    flow(*detail, &rows);
            }
        }
        if (const Band *summary = m_report.band(BandKind::Summary))
            flow(*summary, nullptr);
        return std::move(m_document);
    }

private:
    void startPage()
    {
        const bool first = m_document.pages.empty();
        m_document.pages.emplace_back();
        m_y = m_report.margins.top();
        if (const Band *b = m_report.band(BandKind::PageHeader))
            place(*b, nullptr);
        if (first)
            if (const Band *b = m_report.band(BandKind::Title))
                place(*b, nullptr);
        if (const Band *b = m_report.band(BandKind::ColumnHeader))
            place(*b, nullptr);
        m_bodyTop = m_y;
    }

    // A band that does not fit goes to a new page, unless the page holds nothing but
    // its headers: a band taller than a page is then placed anyway, overrunning.
    void flow(const Band &band, const RowSource *row)
    {
        const double bottom = m_pageSize.height() - m_report.margins.bottom();
        if (m_y + band.height > bottom + 1e-9 && m_y > m_bodyTop)
            startPage();
        place(band, row);
    }

    void addToSums(const RowSource &rows)
    {
        for (const Band &band : m_report.bands)
            for (const Item &item : band.items)
                if (item.kind == ItemKind::Sum)
                    m_sums[item.text] += rows.value(item.text).toDouble();
    }

    void place(const Band &band, const RowSource *row)
    {
        const QPointF origin(m_report.margins.left(), m_y);
        for (const Item &item : band.items) {
            const QPointF at = origin + item.pos;
            switch (item.kind) {
            case ItemKind::Label:
                addText(item, at, item.text);
                break;
            case ItemKind::Field:
                addText(item, at, row ? fieldText(row->value(item.text), item.mask) : QString());
                break;
            case ItemKind::PrintTime:
                addText(item, at, formatDateTime(m_printedAt));
                break;
            case ItemKind::PageNumber:
                addText(item, at, QString::number(m_document.pages.size()));
                break;
            case ItemKind::Sum: {
                const auto sum = m_sums.find(item.text);
                const double value = sum == m_sums.end() ? 0.0 : sum->second / item.divisor;
                addText(item, at, item.mask.isEmpty() ? formatNumber(value) : formatMask(value, item.mask));
                break;
            }
            case ItemKind::Code128:
                addSymbol(item, at, row ? row->value(item.text).toString() : QString());
                break;
            case ItemKind::Rule: {
                const double length = item.size.width() > 0 ? item.size.width() : m_bandWidth - item.pos.x();
                page().primitives.push_back(LinePrimitive{QLineF(at, at + QPointF(length, 0)), item.lineWidth});
                break;
            }
            case ItemKind::Memo:
                addLines(QRectF(at, item.size), item.font, item.alignment, row ? row->value(item.text).toString() : QString());
                break;
            }
        }
        m_y += band.height;
    }

    void addText(const Item &item, QPointF at, QString text)
    {
        // One line: a stored line break would print the rest under the box.
        if (text.contains(u'\n') || text.contains(u'\r')) {
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            text.replace(u'\n', u' ');
            text.replace(u'\r', u' ');
        }
        QRectF rect(at, item.size);
        if (rect.height() <= 0)
            rect.setHeight(m_measure.height(item.font));
        if (rect.width() > 0) {
            text = m_measure.elide(text, item.font, rect.width());
        } else {
            // Sized to the text and anchored by the alignment: a centred title grows to
            // both sides of its position, as far as the band and its widest let it.
            const double left = at.x() - m_report.margins.left();
            const double right = m_pageSize.width() - m_report.margins.right() - at.x();
            double room = item.alignment & Qt::AlignHCenter ? 2 * std::min(left, right)
                : item.alignment & Qt::AlignRight           ? left
                                                            : right;
            if (item.maxWidth > 0)
                room = std::min(room, item.maxWidth);
            text = m_measure.elide(text, item.font, std::max(room, 0.0));
            const double width = m_measure.width(text, item.font);
            rect.setWidth(width);
            if (item.alignment & Qt::AlignHCenter)
                rect.moveLeft(at.x() - width / 2);
            else if (item.alignment & Qt::AlignRight)
                rect.moveLeft(at.x() - width);
        }
        if (!text.isEmpty())
            page().primitives.push_back(TextPrimitive{rect, item.font, item.alignment, text});
        if (item.frame && rect.width() > 0)
            page().primitives.push_back(FramePrimitive{rect, item.lineWidth});
    }

    // The symbol of the value in its box. No value, no symbol (an employee without a
    // password). A value that Code 128 cannot carry leaves the box to a note that says
    // why, so that the rest of the sheet still prints with every text as stored.
    void addSymbol(const Item &item, QPointF at, const QString &text)
    {
        if (text.isEmpty())
            return;
        const QRectF box(at, item.size);
        try {
            page().primitives.push_back(SymbolPrimitive{box, encodeCode128(text)});
        } catch (const PrintError &refused) {
            addLines(box, {QStringLiteral("Arial"), 8, false}, Qt::AlignLeft, refused.message());
        }
    }

    // The text's lines one under another, each wrapped to the box's width so that
    // nothing runs past its edge, as many as the box holds; when the rest does not fit,
    // the last line ends in "…".
    void addLines(const QRectF &box, const FontSpec &font, Qt::Alignment alignment, const QString &text)
    {
        const double step = m_measure.height(font);
        QStringList lines;
        for (QString paragraph : text.split(u'\n')) {
            paragraph.remove(u'\r');
            if (paragraph.trimmed().isEmpty())
                lines.append(QString());
            else
                lines.append(m_measure.wrap(paragraph, font, box.width()));
        }
        // Blank lines at the end print nothing: leaving them out loses nothing.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        const qsizetype fits = qsizetype(std::floor(box.height() / step + 1e-9));
        if (lines.size() > fits) {
            lines.resize(fits);
            if (!lines.isEmpty())
                lines.last() = m_measure.withEllipsis(lines.last(), font, box.width());
        }
        double y = box.top();
        for (const QString &line : std::as_const(lines)) {
            if (!line.isEmpty())
                page().primitives.push_back(TextPrimitive{QRectF(box.left(), y, box.width(), step), font, alignment, line});
            y += step;
        }
    }

    Page &page() { return m_document.pages.back(); }

    const ReportDescription &m_report;
    const QDateTime m_printedAt;
    const QSizeF m_pageSize;
    const double m_bandWidth;
    Measurer m_measure;
    Document m_document;
    std::map<QString, double> m_sums;
    double m_y = 0;
    double m_bodyTop = 0;
};

} // namespace

QSizeF Document::pageSizeMm() const
{
    const QSizeF portrait = QPageSize(pageSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

Document layoutReport(const ReportDescription &report, RowSource &rows, const QDateTime &printedAt)
{
    return Layouter(report, printedAt).run(rows);
}

double textWidth(const QString &text, const FontSpec &font)
{
    return Measurer().width(text, font);
}

double lineHeight(const FontSpec &font)
{
    return Measurer().height(font);
}

} // namespace tavisko
