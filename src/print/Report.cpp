/*
 * Implements the report model's helpers. ListRowSource lowers the column names of its rows once
 * when it is built, and lowers the asked name on each lookup, so names match in any case.
 * printFont turns a FontSpec into a QFont built on the substituted family. The page geometry
 * follows from the page size, orientation and margins, and the item builders give the bands of a
 * report description their contents.
 */
#include "print/Report.h"

namespace tavisko {

ListRowSource::ListRowSource(const QList<QVariantHash> &rows)
{
    m_rows.reserve(rows.size());
    for (const QVariantHash &row : rows) {
        QVariantHash lowered;
        // When two keys of one row differ only in case, they collapse into one entry, and which
        // value survives follows QHash's iteration order.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            lowered.insert(it.key().toLower(), it.value());
        m_rows.append(lowered);
    }
}

QVariant ListRowSource::value(const QString &column) const
{
    // Past the last row, the result is the same null value as for an unknown column.
    return eof() ? QVariant() : m_rows[m_row].value(column.toLower());
}

QString printFamily(const QString &family)
{
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return family;
}

QString cjkFamily()
{
    return QStringLiteral("WenQuanYi Zen Hei");
}

QFont printFont(const FontSpec &spec)
{
    QFont font;
    // The second family is where Qt looks for a character the first lacks, before
    // whatever fontconfig would offer.
    font.setFamilies({printFamily(spec.family), cjkFamily()});
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QSizeF ReportDescription::pageSizeMm() const
{
    const QSizeF portrait = QPageSize(pageSize).size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4's 210 × 297 mm becomes 297 × 210.
    return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

double ReportDescription::bandWidth() const
{
    // For example, landscape A4 with 12 and 10 mm side margins gives 297 − 12 − 10 = 275 mm.
    return pageSizeMm().width() - margins.left() - margins.right();
}

const Band *ReportDescription::band(BandKind kind) const
{
    // Returns the first band of the kind, as a pointer into bands that stays valid only while
    // bands is unchanged.
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Item reportItem(ItemKind kind, double left, double top, const QString &text, const FontSpec &font)
{
    Item item;
    item.kind = kind;
    item.pos = {left, top};
    item.text = text;
    item.font = font;
    return item;
}

Item fieldItem(double left, double top, double width, const QString &column, const FontSpec &font)
{
    Item item = reportItem(ItemKind::Field, left, top, column, font);
    // Only the width is set; a height of 0 makes the field one line high.
    item.size.setWidth(width);
    return item;
}

Item labelItem(double left, double top, const QString &text, const FontSpec &font)
{
    return reportItem(ItemKind::Label, left, top, text, font);
}

} // namespace tavisko
