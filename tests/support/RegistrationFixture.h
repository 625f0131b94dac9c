#pragma once

#include "data/Dm.h"
#include "data/Punches.h"
#include "support/TestDatabase.h"

#include <memory>

namespace tavisko {

// What a terminal's keys do, at once and on the terminal's own connection: the punch
// a press makes from what the data module shows (as the screen makes it), applied by
// the rules the floor applies it by. A punch set aside, or one the database could not
// take, adds a message saying why and returns false.
class Keys {
public:
    Keys(TDm1 &dm, Clock clock, QStringList &messages);

    bool startRequest();
    bool stoppen();
    bool stopAll();
    // The current employee as stored now, when he works: the stint a booking made now
    // belongs to.
    std::optional<EmployeeState> runningStint();
    bool boeken(const EmployeeState &searchOpened, const QString &bookingText);
    // Applies a punch as pressed; what the database stores is read again after it.
    bool press(const Punch &punch);

private:
    TDm1 &m_dm;
    Punches m_punches;
    Clock m_clock;
    QStringList &m_messages;
};

// A terminal's data module and keys on a small workshop: categories 1 and 2, projects
// P1 and P2, employees Jan, Piet and Joris, a clock the test sets.
class RegistrationTest : public DbTest {
protected:
    RegistrationTest();

    // Another terminal on the same database.
    struct Terminal {
        std::unique_ptr<TDm1> dm;
        std::unique_ptr<Keys> core;
    };
    Terminal terminal();
    Terminal terminal(const ConnectionSettings &settings);

    void chooseEmployee(const QString &name, TDm1 &on);
    void chooseProject(const QString &nummer, TDm1 &on);
    void chooseEmployee(const QString &name) { chooseEmployee(name, *dm); }
    void chooseProject(const QString &nummer) { chooseProject(nummer, *dm); }
    int timeLines() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Tijdreglijn")).toInt(); }
    QVariant user(const QString &name, const QString &column);

    QDateTime now;
    std::function<void()> onClock; // runs at every clock reading
    QStringList messages;
    std::unique_ptr<TDm1> dm;
    std::unique_ptr<Keys> core;
};

} // namespace tavisko
