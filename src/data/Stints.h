#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tavisko {

class Database;

// Where a stop and a start take the time from; tests set it.
using Clock = std::function<QDateTime()>;

// Which stint a booking belongs to: the employee, and the stint's identity
// (Users.Werkbeurt, new with every start that is not a restart). A stint started by a
// terminal that writes no identity is known by its start instead, and only while it
// runs.
struct StintRef {
    int userId = 0;
    QString werkbeurt;
    QVariant start;
};

// An employee's work state as his record stores it. Texts read as empty where the
// column holds NULL.
struct EmployeeState {
    int id = 0;
    QString naam;
    QString status;
    QVariant start; // null when none is stored
    QString projectnummer;
    QString projectnaam;
    QString omschrijving;
    QVariant catId;
    QString artikelnummer;
    QString werkbeurt;
    QVariant startOffset; // the start's offset from UTC in seconds; null when no clock said
    bool outOfService = false;

    // Only the exact text "True" is working.
    bool working() const;
    StintRef stint() const { return {id, werkbeurt, start}; }
    // Whether this is the running stint `ref` names.
    bool runs(const StintRef &ref) const;
};

// What a start writes into the employee's record.
struct NewStint {
    QDateTime start;
    QString projectnummer;
    QString projectnaam;
    QString omschrijving;
    int catId = 0;
    QString werkbeurt;
};

// A finished stint's time line, as a late booking finds it.
struct StintLine {
    QVariant id;
    QString artikelnummer;
};

// The statements with which the floor starts, stops and books on one employee: his
// record and his time lines, nothing else. The writes run inside the caller's
// transaction, after lock() has read the employee under a lock that holds until the
// transaction ends, so that what they write follows from what is stored and never
// from a copy another terminal has since made stale. Texts are cut to their columns'
// sizes as every write of the program cuts them. Borrows the connection.
class Stints {
public:
    explicit Stints(Database &db) : m_db(db) {}

    // A fresh identity for a stint.
    static QString newWerkbeurt();

    // The employee's record, locked until the transaction ends; none when he is gone.
    std::optional<EmployeeState> lock(int userId);
    // The same without a lock, outside a transaction.
    std::optional<EmployeeState> read(int userId);

    // Puts the employee to work on `stint`. His booked articles stay as they are.
    void start(int userId, const NewStint &stint);
    // The same in one statement of its own, only when he is not working as stored;
    // false when he is.
    bool startIdle(int userId, const NewStint &stint);
    // Ends the employee's running stint: resets his record (articles too) and writes
    // the stint's time line, whose stop and worked time come from one reading of
    // `clock`, taken between the two.
    void stop(const EmployeeState &employee, const Clock &clock);
    // The same without a lock, only when his record still holds every value of
    // `asRead` that the time line takes; false, with nothing written, otherwise.
    bool stopIfUnchanged(const EmployeeState &asRead, const Clock &clock);

    // Replaces the running stint's booked articles.
    void setArticles(int userId, const QString &artikelnummer);
    // The same in one statement of its own, only when the employee still works in the
    // stint `asRead` describes and his articles are still the ones it holds; false
    // otherwise.
    bool setArticlesIfUnchanged(const EmployeeState &asRead, const QString &artikelnummer);
    // The time line of a stint that has ended, locked; none when no line holds it.
    std::optional<StintLine> lockLine(const StintRef &stint);
    std::optional<StintLine> readLine(const StintRef &stint);
    void setLineArticles(const QVariant &lineId, const QString &artikelnummer);

private:
    // A read for a decision locks the rows until the transaction ends; a read for the
    // screen takes them as they stand.
    enum class Lock { None, ForUpdate };

    std::optional<EmployeeState> employee(int userId, Lock lock);
    // The statements of a start and of a stop's reset, with `guard` added to their
    // WHERE; they return the number of rows changed.
    qint64 writeStart(int userId, const NewStint &stint, const QString &guard, const QVariantList &guardParams);
    qint64 reset(int userId, const QString &guard, const QVariantList &guardParams);
    void writeLine(const EmployeeState &employee, const Clock &clock);
    std::optional<StintLine> line(const StintRef &stint, Lock lock);

    Database &m_db;
};

} // namespace tavisko
