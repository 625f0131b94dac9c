#pragma once

#include "floor/Floor.h"

#include <QString>
#include <QTemporaryDir>

namespace tavisko::bench {

// Timing the floor: a punch from the press until the database has it.

// A folder for floors' journals beside the benchmark program, on the disk the
// benchmark's servers write to (not in memory, where a durable write would cost
// nothing); removed at the end.
class JournalFolder {
public:
    JournalFolder();
    // A journal file in the folder; a floor made on it creates it.
    QString journal(const QString &name = QStringLiteral("prikken.sqlite")) const;

private:
    QTemporaryDir m_dir;
};

// Handles events until the floor's worker has done its first round: the employees,
// every table and the photos read, which takes a while at 200 photos. Throws after
// 30 s.
void untilReady(Floor &floor);

// One punch as the floor takes it, in milliseconds from just before Floor::punch().
struct Press {
    // Floor::punch() itself: the durable write to the journal, the hand-off to the
    // worker; what the screen's thread spends on a press.
    double journalMs = 0;
    // Until the floor's settled signal for it has reached this thread: applied by the
    // server, noted in the journal.
    double committedMs = 0;
};
// Presses, then handles events until the worker's round that applied the punch has
// read the employees too, so that the next press finds the worker idle, as a press
// that comes seconds after another does. A punch set aside, or not settled within
// 30 s, ends the benchmark: the punches a benchmark makes are all meant to apply.
Press press(Floor &floor, const Punch &punch);

// Handles events until the floor has nothing pending; false when `ms` ran out first.
bool untilSettled(Floor &floor, int ms);

} // namespace tavisko::bench
