#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace tavisko {

// A report that cannot be produced as described, for instance a file that cannot be
// written. Thrown to the caller, never turned into a silently empty box.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The rows a report runs through: a forward cursor over named columns. The report
// engine knows rows only through this; the caller adapts its dataset to it.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The named column of the current row; a null value for an unknown column.
    virtual QVariant value(const QString &column) const = 0;
};

// Rows held in memory, column names matched without regard to case ("NAAM" finds
// "Naam"). For one-record reports and tests. Owns its copies of the rows.
class ListRowSource : public RowSource {
public:
    explicit ListRowSource(const QList<QVariantHash> &rows = {});
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows.size(); }
    QVariant value(const QString &column) const override;

private:
    QList<QVariantHash> m_rows; // keys in lower case
    qsizetype m_row = 0;
};

// A font as a report names it ("Arial", 10 pt, bold); resolved to an installed face
// at drawing time by printFamily().
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;

    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// The installed face that stands in for a font a report names: Arial is printed in
// Liberation Sans (metric-compatible), Verdana, which has no free metric twin, in
// DejaVu Sans (the face it was modelled on by its width). Other names pass unchanged.
QString printFamily(const QString &family);

// The face that draws Chinese, Japanese and Korean characters, which the faces above
// lack: WenQuanYi Zen Hei (Debian's fonts-wqy-zenhei). Named, so that fontconfig never
// picks one by chance; and one whose characters read back from a PDF as printed: Noto
// Sans CJK draws an ideograph such as 山 with the glyph of its Kangxi radical, and
// Qt's PDF writer then names the radical (U+2F2D) as the text.
QString cjkFamily();

// The font a report's text is measured and drawn in: the installed face, its size and
// weight, unhinted so that a text measures the same on every device, and the CJK face
// for the characters the face lacks.
QFont printFont(const FontSpec &spec);

enum class ItemKind {
    Label,      // text: the label's text
    Field,      // text: the column read from the current row; mask optional
    PrintTime,  // the moment the report is produced, as formatDateTime gives it
    PageNumber, // the page's number counted from 1
    Sum,        // text: the column summed over the rows so far, divided by divisor
    Code128,    // text: the column whose text the symbol holds; size is the box, which
                // holds the quiet zones; a text Code 128 cannot carry leaves a note there
    Rule,       // a horizontal line at pos, size.width() long, lineWidth thick
    Memo,       // text: the column whose lines print one under another in the box; the
                // last line ends in "…" when the box cannot hold the rest
};

// One thing on a band. Lengths in millimetres from the band's top-left corner.
// A text item with width 0 sizes itself to its text and is anchored at pos.x by its
// horizontal alignment (left edge, centre or right edge), but grows no wider than
// maxWidth when that is set, nor past the band's edges; height 0 is one line. A text
// wider than its box is cut and ends in "…", so that it never runs into a neighbour.
struct Item {
    ItemKind kind = ItemKind::Label;
    QPointF pos;
    QSizeF size;
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool frame = false;     // a thin line on all four sides of the text's box
    double maxWidth = 0;    // for a text sized to itself: its widest, 0 for the band's edges
    QString mask;           // a number mask such as "#.##"; empty: shown as is
    double divisor = 1;     // for Sum: the sum of seconds / 3600 gives hours
    double lineWidth = 0.2; // rules and frames
};

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary };

// A horizontal strip of a report, the whole width between the margins.
struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0; // millimetres
    QList<Item> items;
};

// A report description: page and bands in millimetres. Copies freely.
struct ReportDescription {
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // millimetres
    QList<Band> bands; // at most one of each kind

    QSizeF pageSizeMm() const;
    // The width between the margins, which every band spans.
    double bandWidth() const;
    const Band *band(BandKind kind) const;
};

// An item of a report page at its top-left corner, in millimetres from its band's; a
// text item sizes itself to its text, a rule runs to the band's right edge.
Item reportItem(ItemKind kind, double left, double top, const QString &text, const FontSpec &font = {});
// A field of the column in a box `width` mm wide from its left edge: a longer value
// ends in "…" instead of running into its neighbour.
Item fieldItem(double left, double top, double width, const QString &column, const FontSpec &font = {});
// A label with its text, sized to the text.
Item labelItem(double left, double top, const QString &text, const FontSpec &font = {});

} // namespace tavisko
