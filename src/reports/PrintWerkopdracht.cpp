#include "reports/PrintWerkopdracht.h"

#include "data/Dm.h"
#include "db/DbError.h"
#include "print/Preview.h"

#include <QApplication>
#include <QMessageBox>

namespace tavisko {

namespace {

const QStringList printedFields = {
    QStringLiteral("Nummer"),       QStringLiteral("Klantnaam"),   QStringLiteral("Adres"),
    QStringLiteral("Postcode"),     QStringLiteral("Woonplaats"),  QStringLiteral("Klantnummer"),
    QStringLiteral("Nummerplaat"),  QStringLiteral("Chassisnummer"), QStringLiteral("Omschrijving"),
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

TFrmWerkopdracht::TFrmWerkopdracht(TDm1 &dm) : m_dm(dm) {}

ReportDescription TFrmWerkopdracht::description()
{
    // The block of the one project is the detail band of the one row: the page layer
    // gives a title band no row to read fields from. Printed once at the top of the
    // page, it lands where a title band would; the closing rule's band follows it.
    ReportDescription report;
    report.pageSize = QPageSize::A4;
    report.orientation = QPageLayout::Portrait;
    report.margins = QMarginsF(10, 10, 10, 10);

    Band block{BandKind::Detail, 80.9, {}};
    block.items = {
        reportItem(ItemKind::Label, 4.2, 5.3, QStringLiteral("Projectnummer")),
        reportItem(ItemKind::Field, 31.8, 5.3, QStringLiteral("Nummer"), {QStringLiteral("Arial"), 12, true}),
        box(ItemKind::Code128, 12.7, 12.3, {40.4, 15.9}, QStringLiteral("Nummer")),
        reportItem(ItemKind::Label, 6.4, 31.6, QStringLiteral("Klant")),
        reportItem(ItemKind::Field, 16.1, 31.8, QStringLiteral("Klantnaam")),
        reportItem(ItemKind::Field, 52.9, 31.8, QStringLiteral("Adres")),
        reportItem(ItemKind::Field, 95.2, 31.8, QStringLiteral("Postcode")),
        reportItem(ItemKind::Field, 111.9, 31.8, QStringLiteral("Woonplaats")),
        reportItem(ItemKind::Label, 6.4, 37.8, QStringLiteral("Klantnummer")),
        reportItem(ItemKind::Field, 34.0, 37.8, QStringLiteral("Klantnummer")),
        reportItem(ItemKind::Label, 86.2, 37.8, QStringLiteral("Nummerplaat")),
        reportItem(ItemKind::Field, 108.9, 37.8, QStringLiteral("Nummerplaat")),
        reportItem(ItemKind::Label, 6.4, 44.2, QStringLiteral("Omschrijving 2")),
        reportItem(ItemKind::Field, 34.0, 44.2, QStringLiteral("Chassisnummer")),
        box(ItemKind::Code128, 6.0, 51.4, {53.1, 6.2}, QStringLiteral("Chassisnummer")),
        // No width is given for the free description: it may use the rest of the band.
        box(ItemKind::Memo, 6.0, 59.0, {190 - 6.0, 27.4}, QStringLiteral("Omschrijving")),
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
