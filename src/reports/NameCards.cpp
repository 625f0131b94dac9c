#include "reports/NameCards.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "print/Preview.h"
#include "reports/DatasetRows.h"
#include "reports/PageSetup.h"

namespace tavisko {

NameCards::NameCards(TDm1 &dm) : m_dm(dm)
{}

ReportDescription NameCards::description()
{
    ReportDescription report = a4Report(QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));

    // The name's box grows to its text; its height is the design's one line.
    Item name = reportItem(ItemKind::Field, 2.1, 2.1, UsersField::Naam, {QStringLiteral("Arial"), 12, true});
    name.size = {0, 5.3};

    // The box holds a password of ten characters, the most the column stores (165
    // modules with the quiet zones, 41.9 mm), at 0.254 mm a module: a scanner reads
    // that from a label printer's 203 dpi as well as from 300 and 600 dpi.
    Item symbol;
    symbol.kind = ItemKind::Code128;
    symbol.pos = {2.1, 10.6};
    symbol.size = {42.5, 15.9};
    symbol.text = UsersField::Paswoord;

    // 41.0 mm a card: six fill 246 of the 277 mm between the margins.
    report.bands = {Band{BandKind::Detail, 41.0, {name, symbol}}};
    return report;
}

namespace {
bool outOfService(const QVariant &uitDienst)
{
    return uitDienst.toDateTime().isValid();
}

// The employees as the copy walks them, those out of service passed over: who left
// gets no card.
class InServiceRows : public RowSource {
public:
    explicit InServiceRows(Dataset &users) : m_rows(users) {}
    void first() override
    {
        m_rows.first();
        passOver();
    }
    void next() override
    {
        m_rows.next();
        passOver();
    }
    bool eof() const override { return m_rows.eof(); }
    QVariant value(const QString &column) const override { return m_rows.value(column); }

private:
    void passOver()
    {
        while (!m_rows.eof() && outOfService(m_rows.value(UsersField::UitDienst)))
            m_rows.next();
    }

    DatasetRows m_rows;
};
}

Document NameCards::layout(const QDateTime &printedAt)
{
    InServiceRows rows(m_dm.TKopieUsers);
    return layoutReport(description(), rows, printedAt);
}

void NameCards::BitBtn4Click(QWidget *parent)
{
    InServiceRows rows(m_dm.TKopieUsers);
    previewReport(description(), rows, parent);
}

bool NameCards::currentHasCard() const
{
    return !m_dm.TKopieUsers.isEmpty() && !outOfService(m_dm.TKopieUsers.value(UsersField::UitDienst));
}

namespace {
ListRowSource currentEmployee(const TDm1 &dm)
{
    if (dm.TKopieUsers.isEmpty() || outOfService(dm.TKopieUsers.value(UsersField::UitDienst)))
        return ListRowSource();
    return ListRowSource({{{UsersField::Naam, dm.TKopieUsers.value(UsersField::Naam)},
                           {UsersField::Paswoord, dm.TKopieUsers.value(UsersField::Paswoord)}}});
}
}

Document NameCards::layoutCurrent(const QDateTime &printedAt)
{
    ListRowSource rows = currentEmployee(m_dm);
    return layoutReport(description(), rows, printedAt);
}

void NameCards::printCurrent(QWidget *parent)
{
    ListRowSource rows = currentEmployee(m_dm);
    previewReport(description(), rows, parent);
}

} // namespace tavisko
