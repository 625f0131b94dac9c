#pragma once

#include "data/Punch.h"
#include "db/ConnectionSettings.h"
#include "floor/PunchJournal.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <optional>

class QThread;

namespace tavisko {

class FloorWorker;

// The screen's side of the floor: takes each punch into the journal at the press and
// hands it to the worker thread, which applies it; hands on what the worker reads;
// and tells whether the database answers. Nothing here waits on the network. A
// terminal's punches that were not applied when it last stopped are pending again
// from the start.
class Floor : public QObject {
    Q_OBJECT
public:
    // `journalPath`: the terminal's file of punches (made when absent). `terminal`: the
    // name the table Prikken keeps with each punch. Throws DbError when the journal
    // cannot be opened.
    Floor(const ConnectionSettings &settings, const QString &journalPath, const QString &terminal, QObject *parent = nullptr);
    ~Floor() override;

    // Starts the worker: the first round reads the employees and every table.
    void start();

    // Keeps a punch durably in the journal, then has it applied. Throws DbError when the
    // journal cannot be written; the punch is not taken then.
    void punch(const Punch &punch);
    // The punches taken and not yet settled by the database, in the order pressed.
    const QList<Punch> &pending() const { return m_pending; }

    // Projects, categories, defaults and photos are read again with the next round.
    void readTables();
    // A table as the worker last read it, kept in the journal; none when it never was.
    std::optional<QList<QVariantList>> kept(const QString &table) const;

    // Whether the database answers: false from the first failed or silent round until
    // it has answered again for a while, so that one outage makes one notice.
    bool answering() const { return m_answering; }
    // What the last failure said.
    const QString &outageText() const { return m_outageText; }

signals:
    void employeesRead(const QList<QVariantList> &rows);
    void tableRead(const QString &table, const QList<QVariantList> &rows);
    void photosRead(const QHash<int, QByteArray> &photos);
    // A punch has left pending: applied, or set aside (listed for the office).
    void settled(const Punch &punch, const PunchResult &result);
    void answeringChanged(bool answering);

private:
    void onAnswered();
    void onUnreachable(const QString &message);
    void onSettled(const QString &punchId, const PunchResult &result);
    void watch();
    void setAnswering(bool answering);

    PunchJournal m_journal;
    QThread *m_thread;
    FloorWorker *m_worker;
    QList<Punch> m_pending;
    QTimer m_watch;
    // Since the last round that answered, and since the first of an unbroken run of
    // answering rounds.
    QElapsedTimer m_sinceAnswer;
    QElapsedTimer m_answeringFor;
    bool m_answering = true;
    QString m_outageText;
};

} // namespace tavisko
