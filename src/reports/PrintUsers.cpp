/*
 * Builds the employee totals report. totalsQuery() states the grouped sum of hours per employee,
 * and openTotals() reruns `QOverzichtPerDag` with it for one period. setPeriodTitles() writes both
 * titles, and description() lays out an A4 portrait page whose detail band reads that query's
 * columns. The overviews tab calls openTotals and setPeriodTitles before preview(), because
 * description() uses the titles as they stand and the base class reads whatever rows the query
 * holds.
 */
#include "reports/PrintUsers.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "reports/PageSetup.h"

#include <QLocale>

namespace tavisko {

// The same query is the base class's row source and, through `m_dm`, the one that openTotals
// reopens.
TFrmPrintAUsers::TFrmPrintAUsers(TDm1 &dm)
    : QueryReport(dm.QOverzichtPerDag, QStringLiteral("QrLabelTitel"), QStringLiteral("QRLabelTitel2")), m_dm(dm)
{}

QStringList TFrmPrintAUsers::totalsQuery()
{
    // Each line's seconds become hours before summing, so `Dagtotaal` is already in hours; Par1 is
    // an inclusive bound and Par2 an exclusive one.
    return {QStringLiteral("Select UserId, Usernaam,Sum(Tijd/3600)as Dagtotaal from Tijdreglijn"),
            QStringLiteral("Where start >=:Par1"), QStringLiteral("and start <:Par2"),
            QStringLiteral("Group by UserId,Usernaam")};
}

void TFrmPrintAUsers::openTotals(const QString &begin, const QString &end)
{
    QueryDataset &totals = m_dm.QOverzichtPerDag;
    // The query is closed, restated and rebound before it opens, so it holds only the rows within
    // the new bounds.
    totals.close();
    totals.setSql(totalsQuery());
    totals.setParam(QStringLiteral("Par1"), begin);
    totals.setParam(QStringLiteral("Par2"), end);
    totals.open();
}

void TFrmPrintAUsers::setPeriodTitles(const QDate &beginPicker, const QDate &endPicker)
{
    const QLocale locale = QLocale::system();
    m_title = QStringLiteral(" Overzicht van de werknemers die gewerkt hebben van  ");
    // Both titles keep their leading and trailing blanks; the second reads " begin T/M end " with
    // both dates in the system's short format.
    m_title2 = QStringLiteral(" ") + locale.toString(beginPicker, QLocale::ShortFormat) + QStringLiteral(" T/M ")
        + locale.toString(endPicker, QLocale::ShortFormat) + QStringLiteral(" ");
}

ReportDescription TFrmPrintAUsers::description() const
{
    const QString arial = QStringLiteral("Arial");
    const FontSpec titleFont{QStringLiteral("Verdana"), 12, true};
    const FontSpec small{arial, 10, false};
    const FontSpec bold{arial, 11, true};
    ReportDescription report = a4Report(QPageLayout::Portrait, QMarginsF(20, 10, 0, 10));
    const double bandWidth = report.bandWidth();

    Item title = labelItem(0, 5.0, m_title, titleFont);
    title.frame = true;
    Item title2 = labelItem(0, 12.7, m_title2, titleFont);
    title2.frame = true;
    const Band header{BandKind::PageHeader,
                      22.0,
                      {title, title2, labelItem(129.1, 0.3, QStringLiteral("Uitgeprint op :"), small),
                       reportItem(ItemKind::PrintTime, 152.4, 0.3, {}, small)}};
    const Band columns{BandKind::ColumnHeader,
                       13.5,
                       {labelItem(0.8, 4.2, QStringLiteral("Nr."), bold), labelItem(16.9, 4.2, QStringLiteral("Naam"), bold),
                        labelItem(84.7, 4.2, QStringLiteral("Uren, hondersten"), bold)}};
    // The hours are the statement's own column, summed over the employee's time lines.
    Item hours = fieldItem(84.7, 0.3, bandWidth - 84.7, OverzichtField::Dagtotaal, bold);
    hours.mask = QStringLiteral("###.##");
    // Number, name and hours sit side by side: the name gets 84.7 − 16.9 = 67.8 mm less fieldGap,
    // and the hours take the rest of the band.
    const Band detail{BandKind::Detail,
                      6.3,
                      {fieldItem(0, 0.3, 16.9 - fieldGap, OverzichtField::UserId, bold),
                       fieldItem(16.9, 0.3, 84.7 - 16.9 - fieldGap, OverzichtField::Usernaam, bold), hours,
                       // The line under every employee, across the whole band.
                       reportItem(ItemKind::Rule, 0, 6.3, {}, {})}};

    // The column captions have their own band between the page header and the rows.
    report.bands = {header, columns, detail};
    return report;
}

} // namespace tavisko
