#pragma once

#include "data/Stints.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tavisko {

class TDm1;

// What the registration core asks of the screen it serves.
struct RegistrationUi {
    std::function<void(const QString &)> showMessage; // a plain message box
    std::function<void()> visible;                    // back to the employee grid
    std::function<void(bool)> busy;                   // the wait pointer on or off
};

// Start, switch, restart, stop, stop all and the booking of articles, for the
// employee on whom TUsers stands, the project of TTijdreg and the category of
// TCategorie. Each is one transaction that reads the employee under a lock and decides
// on what is stored then, never on the copy the screen shows, which another terminal
// may have made stale up to a second ago. Holds no state between two operations; the
// clock is injectable so that a stop at 08:17:42.6 can be tested.
class Registration {
public:
    Registration(TDm1 &dm, Clock clock, RegistrationUi ui);

    // F1 on the current project: a start when the employee does not work; a switch
    // (the running stint's time line, then the new stint) when he works on another
    // project; a restart (a new start, no time line) when he works on this one.
    void startRequest();
    // F4: ends the employee's running stint, if he works, with one time line. Returns
    // false when the stop failed (the database is then as it was before).
    bool stoppen();
    // The write of a stop alone, without the reloads that follow it. Returns false
    // when it failed, after saying so.
    bool writeStop();
    // Stops every working employee.
    void stopAll();

    // The current employee as stored now, when he works: the stint a booking made now
    // belongs to, with the articles booked on it so far. None when he does not work.
    std::optional<EmployeeState> runningStint();
    // Books the articles of `bookingText` onto the stint of `searchOpened` (what
    // runningStint() gave when the search began): onto the employee's record while
    // that stint runs, onto its time line once another terminal has stopped it.
    // Returns false, after saying why, when they could be placed nowhere or the write
    // failed; nothing was written then.
    bool boeken(const EmployeeState &searchOpened, const QString &bookingText);

private:
    int currentEmployee() const;
    // The current employee as the screen shows him (read up to a second ago).
    EmployeeState shownEmployee() const;
    // A start of an employee the screen shows idle, in one statement that holds only
    // while he is idle as stored; false when he is not, or a cluster refused it.
    bool startIdle(int userId, const NewStint &stint);
    // Stops the employee; `shown`, when the screen shows him working, is tried first.
    bool stopEmployee(int userId, const EmployeeState *shown);

    TDm1 &m_dm;
    Stints m_stints;
    Clock m_clock;
    RegistrationUi m_ui;
};

} // namespace tavisko
