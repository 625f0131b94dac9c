#include "reports/PrintWerkopdracht.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "db/DbError.h"
#include "print/Preview.h"
#include "reports/PageSetup.h"

#include <QApplication>
#include <QMessageBox>

namespace tavisko {

namespace {

const QStringList printedFields = {
    TijdregField::Nummer,      TijdregField::Klantnaam,     TijdregField::Adres,
    TijdregField::Postcode,    TijdregField::Woonplaats,    TijdregField::Klantnummer,
    TijdregField::Nummerplaat, TijdregField::Chassisnummer, TijdregField::Omschrijving,
};

Item box(ItemKind kind, double left, double top, QSizeF size, const QString &column)
{
    Item i = reportItem(kind, left, top, column);
    i.size = size;
    return i;
}

// The one current project as the sheet's only row; none when there are no projects.
ListRowSource currentProject(const TDm1 &dm)
{
    if (dm.TTijdreg.isEmpty())
        return ListRowSource();
    QVariantHash row;
    for (const QString &field : printedFields)
        row.insert(field, dm.TTijdreg.value(field));
    return ListRowSource({row});
}

} // namespace

TFrmWerkopdracht::TFrmWerkopdracht(TDm1 &dm) : m_dm(dm)
{}

ReportDescription TFrmWerkopdracht::description()
{
    // The block of the one project is the detail band of the one row: the page layer
    // gives a title band no row to read fields from. Printed once at the top of the
    // page, it lands where a title band would; the closing rule's band follows it.
    ReportDescription report = a4Report(QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    // Each field runs up to the next item on its line (less the gap), or to the band's
    // right edge.
    const double bandWidth = report.bandWidth();

    // The symbols' boxes hold their quiet zones and modules of 0.254 mm, which a
    // scanner reads from paper, for the longest value the column stores: 15 characters
    // of a project number (220 modules, 55.9 mm) and 50 of the second description
    // (605 modules, 153.7 mm), which takes the rest of the band.
    Band block{BandKind::Detail, 80.9, {}};
    block.items = {
        labelItem(4.2, 5.3, QStringLiteral("Projectnummer")),
        fieldItem(31.8, 5.3, bandWidth - 31.8, TijdregField::Nummer, {QStringLiteral("Arial"), 12, true}),
        box(ItemKind::Code128, 12.7, 12.3, {56.5, 15.9}, TijdregField::Nummer),
        labelItem(6.4, 31.6, QStringLiteral("Klant")),
        fieldItem(16.1, 31.8, 52.9 - 16.1 - fieldGap, TijdregField::Klantnaam),
        fieldItem(52.9, 31.8, 95.2 - 52.9 - fieldGap, TijdregField::Adres),
        fieldItem(95.2, 31.8, 111.9 - 95.2 - fieldGap, TijdregField::Postcode),
        fieldItem(111.9, 31.8, bandWidth - 111.9, TijdregField::Woonplaats),
        labelItem(6.4, 37.8, QStringLiteral("Klantnummer")),
        fieldItem(34.0, 37.8, 86.2 - 34.0 - fieldGap, TijdregField::Klantnummer),
        labelItem(86.2, 37.8, QStringLiteral("Nummerplaat")),
        fieldItem(108.9, 37.8, bandWidth - 108.9, TijdregField::Nummerplaat),
        labelItem(6.4, 44.2, QStringLiteral("Omschrijving 2")),
        fieldItem(34.0, 44.2, bandWidth - 34.0, TijdregField::Chassisnummer),
        box(ItemKind::Code128, 6.0, 51.4, {bandWidth - 6.0, 6.2}, TijdregField::Chassisnummer),
        // No width is given for the free description: it may use the rest of the band.
        box(ItemKind::Memo, 6.0, 59.0, {bandWidth - 6.0, 27.4}, TijdregField::Omschrijving),
    };

    Item rule = reportItem(ItemKind::Rule, 0, 6.0, {});
    rule.lineWidth = 0.4; // twice the thin line of frames and rules
    Band closing{BandKind::Summary, 6.0, {rule}};

    report.bands = {block, closing};
    return report;
}

Document TFrmWerkopdracht::layout(const QDateTime &printedAt) const
{
    ListRowSource rows = currentProject(m_dm);
    return layoutReport(description(), rows, printedAt);
}

bool TFrmWerkopdracht::BitBtn2Click(QWidget *parent)
{
    try {
        m_dm.TTijdreg.postPending();
    } catch (const DbError &error) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(), error.userText());
        return false;
    }
    ListRowSource rows = currentProject(m_dm);
    previewReport(description(), rows, parent);
    return true;
}

} // namespace tavisko
