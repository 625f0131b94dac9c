#include "reports/PrintUsers.h"

#include "data/Dm.h"
#include "reports/Print.h"

#include <QLocale>

namespace tavisko {

TFrmPrintAUsers::TFrmPrintAUsers(TDm1 &dm)
    : QueryReport(dm.QOverzichtPerDag, QStringLiteral("QrLabelTitel"), QStringLiteral("QRLabelTitel2")), m_dm(dm)
{
}

QStringList TFrmPrintAUsers::totalsQuery()
{
    return {QStringLiteral("Select UserId, Usernaam,Sum(Tijd/3600)as Dagtotaal from Tijdreglijn"),
            QStringLiteral("Where start >=:Par1"), QStringLiteral("and start <:Par2"),
            QStringLiteral("Group by UserId,Usernaam")};
}

void TFrmPrintAUsers::openTotals(const QString &begin, const QString &end)
{
    QueryDataset &totals = m_dm.QOverzichtPerDag;
    totals.close();
    totals.setSql(totalsQuery());
    totals.setParam(QStringLiteral("Par1"), begin);
    totals.setParam(QStringLiteral("Par2"), end);
    totals.open();
}

void TFrmPrintAUsers::setPeriodTitles(const QDate &beginPicker, const QDate &endPicker)
{
    const QLocale locale = QLocale::system();
    m_titel = QStringLiteral(" Overzicht van de werknemers die gewerkt hebben van  ");
    m_titel2 = QStringLiteral(" ") + locale.toString(beginPicker, QLocale::ShortFormat) + QStringLiteral(" T/M ")
        + locale.toString(endPicker, QLocale::ShortFormat) + QStringLiteral(" ");
}

ReportDescription TFrmPrintAUsers::description() const
{
    const QString arial = QStringLiteral("Arial");
    const FontSpec title{QStringLiteral("Verdana"), 12, true};
    const FontSpec small{arial, 10, false};
    const FontSpec bold{arial, 11, true};
    // Portrait A4 between the margins of 20 and 0 mm; a field's column ends half a
    // millimetre before the next one begins.
    const double bandWidth = 210 - 20;
    const double gap = 0.5;

    Item titel = reportItem(ItemKind::Label, 0, 5.0, m_titel, title);
    titel.frame = true;
    Item titel2 = reportItem(ItemKind::Label, 0, 12.7, m_titel2, title);
    titel2.frame = true;
    const Band header{BandKind::PageHeader, 22.0,
                      {titel, titel2, reportItem(ItemKind::Label, 129.1, 0.3, QStringLiteral("Uitgeprint op :"), small),
                       reportItem(ItemKind::PrintTime, 152.4, 0.3, {}, small)}};
    const Band columns{BandKind::ColumnHeader, 13.5,
                       {reportItem(ItemKind::Label, 0.8, 4.2, QStringLiteral("Nr."), bold),
                        reportItem(ItemKind::Label, 16.9, 4.2, QStringLiteral("Naam"), bold),
                        reportItem(ItemKind::Label, 84.7, 4.2, QStringLiteral("Uren, hondersten"), bold)}};
    Item hours = fieldItem(84.7, 0.3, bandWidth - 84.7, QStringLiteral("Dagtotaal"), bold);
    hours.mask = QStringLiteral("###.##");
    const Band detail{BandKind::Detail, 6.3,
                      {fieldItem(0, 0.3, 16.9 - gap, QStringLiteral("UserId"), bold),
                       fieldItem(16.9, 0.3, 84.7 - 16.9 - gap, QStringLiteral("Usernaam"), bold), hours,
                       // The line under every employee, across the whole band.
                       reportItem(ItemKind::Rule, 0, 6.3, {}, {})}};

    ReportDescription report;
    report.pageSize = QPageSize::A4;
    report.orientation = QPageLayout::Portrait;
    report.margins = QMarginsF(20, 10, 0, 10);
    report.bands = {header, columns, detail};
    return report;
}

} // namespace tavisko
