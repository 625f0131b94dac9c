#pragma once

#include "print/Layout.h"
#include "print/Report.h"

#include <QDateTime>

class QWidget;

namespace tavisko {

class TDm1;

// The employee name cards (QuickRep2): one card per employee in service of TKopieUsers, six to
// an A4 page, each with the name and the password as a Code 128 symbol that the
// terminal's scanner reads into the password window. An employee without a password
// gets a card with his name only. Runs through TKopieUsers itself, which afterwards
// stands on its last employee. Belongs to the administration window; borrows the data
// module, which outlives it.
class NameCards {
public:
    explicit NameCards(TDm1 &dm);

    // The cards' page, band and items, in millimetres.
    static ReportDescription description();

    // The cards of every employee, laid out; a password that Code 128 cannot carry
    // gets a note in its symbol's place, and the other cards print as ever.
    Document layout(const QDateTime &printedAt = QDateTime::currentDateTime());

    // "Print naamkaartjes" (BitBtn4Click): the cards in the modal preview, from which
    // they are printed; returns when it is closed.
    void BitBtn4Click(QWidget *parent);

    // Whether the current employee of TKopieUsers gets a card: one in service does.
    bool currentHasCard() const;
    // The card of the current employee of TKopieUsers alone, at the sheet's first
    // place, so that a newcomer's card is printed without a sheet of everyone's; no
    // card when currentHasCard() says none. Leaves TKopieUsers where it stands.
    Document layoutCurrent(const QDateTime &printedAt = QDateTime::currentDateTime());
    // "Print dit naamkaartje": that card in the modal preview.
    void printCurrent(QWidget *parent);

private:
    TDm1 &m_dm;
};

} // namespace tavisko
