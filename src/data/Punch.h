#pragma once

#include "data/Stints.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavisko {

// What the floor can press.
enum class PunchKind { Start, Stop, StopAll, Booking };

// The kind as the table Prikken and the terminal's journal name it.
QString punchKindName(PunchKind kind);
std::optional<PunchKind> punchKindFromName(const QString &name);

// One key press or tap of the floor that changes the record: taken at the moment it is
// pressed, with what the screen showed then, and applied later (at once when a server
// answers, else when one answers again). Its identity, made at the press, is what the
// database remembers of it, so that it is never applied twice.
struct Punch {
    QString id;
    PunchKind kind = PunchKind::Start;
    QDateTime pressed; // the terminal's clock at the press, local time, to the millisecond
    int userId = 0;    // none for stop all
    QString userName;

    // Start: the project and category chosen, and the identity its stint gets when the
    // start begins a new stint.
    QString projectnummer;
    QString projectnaam;
    QString omschrijving;
    int catId = 0;
    QString werkbeurt;

    // Stop and booking: the stint the screen showed the employee in (none when it
    // showed him idle).
    std::optional<StintRef> seen;

    // Booking: the articles to add to the stint's.
    QString articles;

    // A fresh identity for a punch.
    static QString newId();
};

enum class PunchOutcome {
    Applied,  // the record holds what the punch says (or it had nothing to change)
    SetAside, // the punch no longer made sense when it arrived; the record is untouched
};

// The outcome as the punches' table and the floor's journal store it.
QString outcomeText(PunchOutcome outcome);
PunchOutcome outcomeFromText(const QString &text);

struct PunchResult {
    PunchOutcome outcome = PunchOutcome::Applied;
    QString reason; // why it was set aside, or what an applied punch found
};

} // namespace tavisko
