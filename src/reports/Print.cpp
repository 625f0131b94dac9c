#include "reports/Print.h"

#include "data/Dm.h"

namespace tavisko {

namespace {

Item label(double left, double top, const QString &text, const FontSpec &font)
{
    return reportItem(ItemKind::Label, left, top, text, font);
}

} // namespace

TQuickReportPrint::TQuickReportPrint(TDm1 &dm)
    : QueryReport(dm.QPrinten, QStringLiteral("QRLTitel"), QStringLiteral("QRLTitel2"))
{
}

ReportDescription TQuickReportPrint::description() const
{
    const QString arial = QStringLiteral("Arial");
    const FontSpec title{QStringLiteral("Verdana"), 14, true};
    const FontSpec small{arial, 10, false};
    const FontSpec column{arial, 12, true};
    const FontSpec line{arial, 11, false};
    // Landscape A4 between the margins of 12 and 10 mm; a field's column ends half a
    // millimetre before the next one begins.
    const double bandWidth = 297 - 12 - 10;
    const double gap = 0.5;

    Item titel = label(130.0, 2.1, m_titel, title);
    titel.alignment = Qt::AlignHCenter;
    titel.frame = true;
    // Clear of "Uitgeprint op :" at 213.8 on either side of 130.
    titel.maxWidth = 2 * (213.8 - gap - 130.0);
    Item titel2 = label(0, 15.9, m_titel2, title);
    titel2.frame = true;
    const Band header{BandKind::PageHeader, 34.7,
                      {titel, titel2,
                       label(213.8, 0.3, QStringLiteral("Uitgeprint op :"), small),
                       reportItem(ItemKind::PrintTime, 237.1, 0.3, {}, small),
                       label(250.3, 6.3, QStringLiteral("Pagina :"), small),
                       reportItem(ItemKind::PageNumber, 266.7, 6.3, {}, small),
                       label(0, 28.3, QStringLiteral("Ordernr"), column),
                       label(29.1, 28.0, QStringLiteral("Gestart"), column),
                       label(71.4, 28.0, QStringLiteral("Gestopt"), column),
                       label(116.9, 27.5, QStringLiteral("Seconden"), column),
                       label(146.1, 23.3, QStringLiteral("Tijd in Uren,"), column),
                       label(146.8, 28.3, QStringLiteral("hondersten"), column),
                       label(190.5, 27.5, QStringLiteral("Medewerker"), column),
                       label(241.3, 27.5, QStringLiteral("Categorie"), column)}};

    const Band detail{BandKind::Detail, 9.8,
                      {fieldItem(0, 0.3, 30.2 - gap, QStringLiteral("Ordernummer"), {arial, 11, true}),
                       fieldItem(30.2, 0, bandWidth - 30.2, QStringLiteral("Klantnaam"), line),
                       fieldItem(29.9, 4.5, 72.0 - 29.9 - gap, QStringLiteral("Start"), line),
                       fieldItem(72.0, 4.2, 117.2 - 72.0 - gap, QStringLiteral("Stop"), line),
                       fieldItem(117.2, 4.2, 146.1 - 117.2 - gap, QStringLiteral("Tijd"), line),
                       fieldItem(146.1, 4.0, 190.5 - 146.1 - gap, QStringLiteral("Tijd2"), {arial, 12, false}),
                       fieldItem(190.5, 4.2, 243.4 - 190.5 - gap, QStringLiteral("Usernaam"), small),
                       fieldItem(243.4, 4.0, bandWidth - 243.4, QStringLiteral("CatID"), small),
                       // The line under every time line, across the whole band.
                       reportItem(ItemKind::Rule, 0, 9.8, {}, {})}};

    // The total comes from the summed seconds, not from the rounded hours per line.
    Item total = reportItem(ItemKind::Sum, 146.1, 2.1, QStringLiteral("Tijd"), column);
    total.divisor = 3600;
    total.mask = QStringLiteral("#.##");
    const Band summary{BandKind::Summary, 10.6,
                       {label(120.7, 1.9, QStringLiteral("Totaaltijd : "), column), total,
                        label(171.4, 2.1, QStringLiteral("Uren , honderdsten"), {arial, 8, false})}};

    ReportDescription report;
    report.pageSize = QPageSize::A4;
    report.orientation = QPageLayout::Landscape;
    report.margins = QMarginsF(12, 15, 10, 10);
    report.bands = {header, detail, summary};
    return report;
}

} // namespace tavisko
