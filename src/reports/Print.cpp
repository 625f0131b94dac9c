/*
 * Describes the time-line list as an A4 landscape page over the rows of `QPrinten`. It has a page
 * header with the two framed titles, print time, page number and column captions, a detail band of
 * two rows per time line ending in a rule, and a summary with a legend and the total hours.
 * description() takes the titles as they stand when it is called, so setTitle and setTitle2 must
 * come before layout or preview.
 */
#include "reports/Print.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "reports/PageSetup.h"

namespace tavisko {

// The query and the two default title texts go to the base class, and the titles keep these texts
// until the overviews tab sets others.
TQuickReportPrint::TQuickReportPrint(TDm1 &dm) : QueryReport(dm.QPrinten, QStringLiteral("QRLTitel"), QStringLiteral("QRLTitel2"))
{}

ReportDescription TQuickReportPrint::description() const
{
    const QString arial = QStringLiteral("Arial");
    const FontSpec titleFont{QStringLiteral("Verdana"), 14, true};
    const FontSpec small{arial, 10, false};
    const FontSpec column{arial, 12, true};
    const FontSpec line{arial, 11, false};
    ReportDescription report = a4Report(QPageLayout::Landscape, QMarginsF(12, 15, 10, 10));
    // The fields at the right end of a row (customer name, category) run to this edge instead of
    // to a fixed width.
    const double bandWidth = report.bandWidth();

    Item title = labelItem(130.0, 2.1, m_title, titleFont);
    title.alignment = Qt::AlignHCenter;
    title.frame = true;
    // Clear of "Uitgeprint op :" at 213.8 on either side of 130.
    title.maxWidth = 2 * (213.8 - fieldGap - 130.0);
    Item title2 = labelItem(0, 15.9, m_title2, titleFont);
    title2.frame = true;
    const Band header{
        BandKind::PageHeader,
        34.7,
        {title, title2, labelItem(213.8, 0.3, QStringLiteral("Uitgeprint op :"), small),
         reportItem(ItemKind::PrintTime, 237.1, 0.3, {}, small), labelItem(250.3, 6.3, QStringLiteral("Pagina :"), small),
         reportItem(ItemKind::PageNumber, 266.7, 6.3, {}, small), labelItem(0, 28.3, QStringLiteral("Ordernr"), column),
         labelItem(29.1, 28.0, QStringLiteral("Gestart"), column), labelItem(71.4, 28.0, QStringLiteral("Gestopt"), column),
         labelItem(116.9, 27.5, QStringLiteral("Seconden"), column),
         labelItem(146.1, 23.3, QStringLiteral("Tijd in Uren,"), column),
         labelItem(146.8, 28.3, QStringLiteral("hondersten"), column),
         labelItem(190.5, 27.5, QStringLiteral("Medewerker"), column),
         labelItem(241.3, 27.5, QStringLiteral("Categorie"), column)}};

    // Each field is as wide as the next column's left edge less fieldGap. For example, the start
    // time gets 72.0 − 29.9 = 42.1 mm less the gap. The first row holds the order number and
    // customer, and the second row, about 4 mm lower, holds the times, employee and category.
    const Band detail{BandKind::Detail,
                      9.8,
                      {fieldItem(0, 0.3, 30.2 - fieldGap, TijdreglijnField::Ordernummer, {arial, 11, true}),
                       fieldItem(30.2, 0, bandWidth - 30.2, TijdreglijnField::Klantnaam, line),
                       fieldItem(29.9, 4.5, 72.0 - 29.9 - fieldGap, TijdreglijnField::Start, line),
                       fieldItem(72.0, 4.2, 117.2 - 72.0 - fieldGap, TijdreglijnField::Stop, line),
                       fieldItem(117.2, 4.2, 146.1 - 117.2 - fieldGap, TijdreglijnField::Tijd, line),
                       fieldItem(146.1, 4.0, 190.5 - 146.1 - fieldGap, TijdreglijnField::Tijd2, {arial, 12, false}),
                       fieldItem(190.5, 4.2, 243.4 - 190.5 - fieldGap, TijdreglijnField::Usernaam, small),
                       fieldItem(243.4, 4.0, bandWidth - 243.4, TijdreglijnField::CatID, small),
                       // Under the order number, where a corrected line says so.
                       fieldItem(0, 4.8, 29.9 - fieldGap, ListField::Correctie, {arial, 8, false}),
                       // The line under every time line, across the whole band.
                       reportItem(ItemKind::Rule, 0, 9.8, {}, {})}};

    // The total comes from the summed seconds, not from the rounded hours per line.
    Item total = reportItem(ItemKind::Sum, 146.1, 2.1, TijdreglijnField::Tijd, column);
    // Worked: 5400 seconds summed over all rows print as 1.5 hours under the mask.
    total.divisor = 3600;
    total.mask = QStringLiteral("#.##");
    Item legend =
        labelItem(0, 2.1, QStringLiteral("gecorrigeerd: gewijzigd na het schrijven; zie de lijst Correcties"), {arial, 8, false});
    // The legend stops before the "Totaaltijd" label at 120.7 mm.
    legend.maxWidth = 120.7 - fieldGap;
    const Band summary{BandKind::Summary,
                       10.6,
                       {legend, labelItem(120.7, 1.9, QStringLiteral("Totaaltijd : "), column), total,
                        labelItem(171.4, 2.1, QStringLiteral("Uren , honderdsten"), {arial, 8, false})}};

    // The summary band follows the last detail row.
    report.bands = {header, detail, summary};
    return report;
}

} // namespace tavisko
