/*
 * Reads the time-line history rows written within a period and lays them out as the landscape list
 * of corrections. readCorrections runs correctionsStatement with the period's bounds and keeps
 * each row's old and new JSON as text. changeWords turns that JSON into words only when
 * Correction::changes or changeText asks for them. CorrectionsReport holds its own list and builds
 * a ReportDescription whose bands read the list through CorrectionRows, which maps the report's
 * column names to Correction members. layout and preview each make a CorrectionRows that refers to
 * m_corrections, so the report must outlive it.
 */
#include "reports/Corrections.h"

#include "core/Format.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "print/Preview.h"
#include "print/Renderer.h"
#include "reports/PageSetup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tavisko {

namespace {
// The column of a time line as the list grid titles it.
QString columnTitle(const QString &field)
{
    // Only these two fields are renamed to the grid's titles; every other field keeps its own
    // name.
    if (field == TijdreglijnField::Klantnaam)
        return QStringLiteral("Omschr1");
    if (field == TijdreglijnField::Chassisnummer)
        return QStringLiteral("Omschr2");
    return field;
}

// "yyyy-MM-dd hh:mm:ss" read digit by digit, any fraction left out; invalid for another
// text. A format string would be parsed anew for each of thousands of values.
QDateTime storedDateTime(QStringView text)
{
    const auto number = [text](qsizetype from, qsizetype length) {
        int value = 0;
        // The lambda returns −1 at the first non-digit in its span, so a −1 month, day, hour,
        // minute or second makes the date or the time invalid.
        for (qsizetype i = from; i < from + length; ++i) {
            if (!text.at(i).isDigit())
                return -1;
            value = value * 10 + text.at(i).digitValue();
        }
        return value;
    };
    // The separators must sit at positions 4, 7, 10, 13 and 16; anything after the first 19
    // characters, such as a fraction, is ignored.
    if (text.size() < 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' ' || text.at(13) != u':'
        || text.at(16) != u':')
        return {};
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// A value of the history's JSON as the screens show the column's values. The server
// writes a date-time as "yyyy-MM-dd hh:mm:ss", with a fraction when it has one.
QString valueWords(const Field &field, const QJsonValue &value)
{
    const QString empty = QStringLiteral("(leeg)");
    // A key missing from the JSON is undefined and prints as "(leeg)" too, so a column that the
    // new JSON lacks shows "(leeg)" after the arrow.
    if (value.isNull() || value.isUndefined())
        return empty;
    if (value.isDouble())
        return formatNumber(value.toDouble());
    const QString text = value.toString();
    if (text.isEmpty())
        return empty;
    // Only a date-time column in the stored format is reformatted; any other text, including an
    // unreadable date, is shown as it is.
    if (field.kind == FieldKind::DateTime) {
        const QDateTime dateTime = storedDateTime(text);
        if (dateTime.isValid())
            return formatDateTime(dateTime);
    }
    return text;
}

QJsonObject jsonObject(const QString &json)
{
    // JSON that does not parse, or is not an object, gives an empty object, so the change produces
    // no column words.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

const QString deleted = QStringLiteral("verwijderd");
}

QStringList changeWords(const QString &kind, const QString &oldJson, const QString &newJson)
{
    const QJsonObject before = jsonObject(oldJson);
    const QJsonObject after = jsonObject(newJson);
    // Any kind other than "verwijderd" is treated as a change.
    const bool isDelete = kind == deleted;
    QStringList words;
    if (isDelete)
        words << deleted;
    // The table's order, not the JSON's: a reader finds Start before Stop and Tijd.
    static const FieldList columns = tijdreglijnFields();
    for (const Field &field : columns) {
        // The old JSON decides which columns are listed; a column that only the new JSON holds is
        // not shown.
        if (!before.contains(field.name))
            continue;
        const QString name = columnTitle(field.name) + QStringLiteral(": ");
        if (isDelete) {
            // A delete leaves out the line's id and every column that was null.
            if (field.name != TijdreglijnField::id && !before.value(field.name).isNull())
                words << name + valueWords(field, before.value(field.name));
        } else {
            // Each column of the old JSON is listed with both of its values, whether or not they
            // differ.
            words << name + valueWords(field, before.value(field.name)) + QStringLiteral(" → ")
                    + valueWords(field, after.value(field.name));
        }
    }
    return words;
}

QStringList Correction::changes() const
{
    return changeWords(kind, before, after);
}

QString Correction::changeText() const
{
    // For example, the words "Start: a → b" and "Stop: c → d" become "Start: a → b; Stop: c → d".
    return changes().join(QStringLiteral("; "));
}

// A deleted line's project and employee are in its last values. Ordered by the time
// key; the id keeps changes of one instant in the order they were made.
QString correctionsStatement()
{
    // The two placeholders take begin and end in that order, and the range is half-open. The LEFT
    // JOIN keeps history rows whose line no longer exists.
    return QStringLiteral("SELECT h.Id, h.LijnId, h.Soort, h.Oud, h.Nieuw, h.Tijdstip, h.Beheerder, h.Account, h.Reden, "
                          "CASE WHEN l.id IS NULL THEN JSON_VALUE(h.Oud, '$.Ordernummer') ELSE l.Ordernummer END AS Ordernummer, "
                          "CASE WHEN l.id IS NULL THEN JSON_VALUE(h.Oud, '$.Usernaam') ELSE l.Usernaam END AS Usernaam "
                          "FROM Tijdreglijnhistoriek h LEFT JOIN Tijdreglijn l ON l.id = h.LijnId "
                          "WHERE h.Tijdstip >= ? AND h.Tijdstip < ? "
                          "ORDER BY h.Tijdstip, h.Id");
}

QList<Correction> readCorrections(Database &db, const QString &begin, const QString &end)
{
    namespace H = TijdreglijnhistoriekField;
    QList<Correction> list;
    // The column lambda fills these positions and the row lambda reads them; they are looked up by
    // name in the result rather than fixed.
    int id = 0, line = 0, kind = 0, before = 0, after = 0, when = 0, administrator = 0, account = 0, reason = 0, order = 0,
        employee = 0;
    db.select(
        correctionsStatement(), {begin, end},
        [&](const QSqlRecord &columns, int rows) {
            id = columns.indexOf(H::Id);
            line = columns.indexOf(H::LijnId);
            kind = columns.indexOf(H::Soort);
            before = columns.indexOf(H::Oud);
            after = columns.indexOf(H::Nieuw);
            when = columns.indexOf(H::Tijdstip);
            administrator = columns.indexOf(H::Beheerder);
            account = columns.indexOf(H::Account);
            reason = columns.indexOf(H::Reden);
            // The two CASE columns are aliased to the line table's field names, so they are found
            // by those names.
            order = columns.indexOf(TijdreglijnField::Ordernummer);
            employee = columns.indexOf(TijdreglijnField::Usernaam);
            if (rows > 0)
                list.reserve(rows);
        },
        [&](const QSqlQuery &row) {
            Correction c;
            c.id = row.value(id).toLongLong();
            c.lineId = row.value(line).toInt();
            c.when = row.value(when).toDateTime();
            c.account = row.value(account).toString();
            c.by = row.value(administrator).toString();
            // Without an administrator's name, the database account stands in.
            if (c.by.isEmpty())
                c.by = c.account;
            c.reason = row.value(reason).toString();
            c.order = row.value(order).toString();
            c.employee = row.value(employee).toString();
            c.kind = row.value(kind).toString();
            // The JSON is kept as raw text; it is put into words only when the grid or the report
            // asks for it.
            c.before = row.value(before).toString();
            c.after = row.value(after).toString();
            list.append(std::move(c));
        });
    return list;
}

namespace {
// The report's columns, read from a correction.
namespace Column {
const QString when = QStringLiteral("Tijdstip");
const QString by = QStringLiteral("Door");
const QString line = QStringLiteral("Lijn");
const QString order = QStringLiteral("Ordernummer");
const QString employee = QStringLiteral("Usernaam");
const QString reason = QStringLiteral("Reden");
const QString change = QStringLiteral("Wijziging");
// 1 for every entry: their sum is their number.
const QString one = QStringLiteral("Een");
}

// Holds a reference to the list, so it must not outlive the list it was built over.
class CorrectionRows : public RowSource {
public:
    explicit CorrectionRows(const QList<Correction> &list) : m_list(list) {}
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_list.size(); }
    QVariant value(const QString &column) const override
    {
        // Each known name is compared in turn; any other name gives a null value.
        const Correction &c = m_list.at(m_row);
        if (column == Column::when)
            return c.when;
        if (column == Column::by)
            return c.by;
        if (column == Column::line)
            return c.lineId;
        if (column == Column::order)
            return c.order;
        if (column == Column::employee)
            return c.employee;
        if (column == Column::reason)
            return c.reason;
        // Wrapped where it is too long: a delete names many values.
        if (column == Column::change)
            return c.changeText();
        if (column == Column::one)
            return 1;
        return {};
    }

private:
    const QList<Correction> &m_list;
    qsizetype m_row = 0;
};
}

CorrectionsReport::CorrectionsReport(QList<Correction> corrections, const QDate &beginPicker, const QDate &endPicker)
    : m_corrections(std::move(corrections))
{
    const QLocale locale = QLocale::system();
    // The title is built once here; both dates use the system locale's short format.
    m_title = QStringLiteral(" CORRECTIES VAN ") + locale.toString(beginPicker, QLocale::ShortFormat) + QStringLiteral(" TOT ")
        + locale.toString(endPicker, QLocale::ShortFormat) + QStringLiteral(" ");
}

ReportDescription CorrectionsReport::description() const
{
    const QString arial = QStringLiteral("Arial");
    const FontSpec titleFont{QStringLiteral("Verdana"), 14, true};
    const FontSpec small{arial, 10, false};
    const FontSpec column{arial, 11, true};
    const FontSpec line{arial, 10, false};
    // The margins are 12 left, 15 top, 10 right and 10 bottom, so the band spans 297 − 22 = 275
    // mm.
    ReportDescription report = a4Report(QPageLayout::Landscape, QMarginsF(12, 15, 10, 10));
    const double bandWidth = report.bandWidth();

    // The places of the columns, in millimetres from the band's left edge.
    const double byAt = 37.0, lineAt = 84.0, orderAt = 99.0, employeeAt = 131.0, reasonAt = 171.0, changeAt = 10.0;
    Item title = labelItem(0, 2.1, m_title, titleFont);
    title.frame = true;
    // The framed title grows to at most 213.3 mm, which ends it 0.5 mm before the "Uitgeprint op
    // :" label at 213.8.
    title.maxWidth = 213.8 - fieldGap;
    // The header holds two rows of column titles: the first at 13.0 mm, and "Wijziging" on its own
    // row at 18.3 mm, above the change lines.
    const Band header{
        BandKind::PageHeader,
        24.0,
        {title, labelItem(213.8, 0.3, QStringLiteral("Uitgeprint op :"), small),
         reportItem(ItemKind::PrintTime, 237.1, 0.3, {}, small), labelItem(250.3, 6.3, QStringLiteral("Pagina :"), small),
         reportItem(ItemKind::PageNumber, 266.7, 6.3, {}, small), labelItem(0, 13.0, QStringLiteral("Tijdstip"), column),
         labelItem(byAt, 13.0, QStringLiteral("Door"), column), labelItem(lineAt, 13.0, QStringLiteral("Lijn"), column),
         labelItem(orderAt, 13.0, QStringLiteral("Ordernr"), column),
         labelItem(employeeAt, 13.0, QStringLiteral("Medewerker"), column),
         labelItem(reasonAt, 13.0, QStringLiteral("Reden"), column),
         labelItem(changeAt, 18.3, QStringLiteral("Wijziging"), column)}};

    // One line of the 10 pt font, as lineHeight gives it, sets every vertical step of the detail
    // band.
    const double step = lineHeight(line);
    Item reason = reportItem(ItemKind::Memo, reasonAt, 0.5, Column::reason, line);
    // The reason runs to the band's right edge (275 − 171 = 104 mm) and is two lines high.
    reason.size = QSizeF(bandWidth - reasonAt, 2 * step);
    // The change starts two lines lower, under the reason, and takes three lines across 265 mm.
    Item change = reportItem(ItemKind::Memo, changeAt, 0.5 + 2 * step, Column::change, line);
    change.size = QSizeF(bandWidth - changeAt, 3 * step);
    // A 0.5 mm gap above and below the five lines; the rule is drawn at this height, on the band's
    // lower edge.
    const double height = 1.0 + 5 * step;
    const Band detail{BandKind::Detail,
                      height,
                      {fieldItem(0, 0.5, byAt - fieldGap, Column::when, line),
                       fieldItem(byAt, 0.5, lineAt - byAt - fieldGap, Column::by, line),
                       fieldItem(lineAt, 0.5, orderAt - lineAt - fieldGap, Column::line, line),
                       fieldItem(orderAt, 0.5, employeeAt - orderAt - fieldGap, Column::order, {arial, 10, true}),
                       fieldItem(employeeAt, 0.5, reasonAt - employeeAt - fieldGap, Column::employee, line), reason, change,
                       // The line under every correction, across the whole band.
                       reportItem(ItemKind::Rule, 0, height, {}, {})}};

    const Band summary{BandKind::Summary,
                       10.6,
                       {labelItem(0, 2.1, QStringLiteral("Aantal correcties : "), column),
                        reportItem(ItemKind::Sum, 45.0, 2.1, Column::one, column)}};

    // band() looks a band up by its kind, so the order of this list does not choose which band is
    // used.
    report.bands = {header, detail, summary};
    return report;
}

Document CorrectionsReport::layout(const QDateTime &printedAt) const
{
    // The row source lives only for this call, so layoutReport must read every row before it
    // returns.
    CorrectionRows rows(m_corrections);
    return layoutReport(description(), rows, printedAt);
}

void CorrectionsReport::saveAsPdf(const QString &fileName, const QDateTime &printedAt) const
{
    // Any error from writing the file passes to the caller as a PrintError.
    renderToPdf(layout(printedAt), fileName);
}

void CorrectionsReport::preview(QWidget *parent) const
{
    CorrectionRows rows(m_corrections);
    previewReport(description(), rows, parent);
}

} // namespace tavisko
