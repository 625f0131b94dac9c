#pragma once

#include "data/Punch.h"
#include "db/ConnectionSettings.h"

#include <QHash>
#include <QObject>
#include <QVariantList>

#include <memory>

class QTimer;

namespace tavisko {

class Database;
class PunchJournal;
class Punches;
class TableDataset;

// The floor's database work, on a thread of its own with a connection of its own, so
// that no server (hung, gone, cut off from its cluster) ever holds up the screen:
// every second it applies the journal's pending punches in order and reads the
// employees; on request it reads projects, categories, defaults and photos; every 30
// seconds it seals what the time lines' queue holds (data/Seals.h). What it
// reads goes to the screen by signals and into the journal, for a start without a
// server. Made on the screen's thread and moved to its own; begin() and the rest run
// there, called through queued invocations.
class FloorWorker : public QObject {
    Q_OBJECT
public:
    FloorWorker(ConnectionSettings settings, QString journalPath, QString terminal);
    ~FloorWorker() override;

    void begin();
    // What each second brings: the pending punches applied, the employees read (and
    // the tables when asked for). Public so that a benchmark can time it on its own.
    void round();
    // A punch the screen has just written to the journal: applied now, after those
    // before it, and then the employees read.
    void take(const Punch &punch);
    // Projects, categories, defaults and photos with the next round.
    void wantTables();
    // Lets go of the connections; the thread may end.
    void finish();

signals:
    // Users in key order, each password replaced by its digest.
    void employeesRead(const QList<QVariantList> &rows);
    // "Tijdreg", "Categorie" or "Default", in key order.
    void tableRead(const QString &table, const QList<QVariantList> &rows);
    void photosRead(const QHash<int, QByteArray> &photos);
    void settled(const QString &punchId, const PunchResult &result);
    void answered();
    void unreachable(const QString &message);

private:
    void drain();
    void readEmployees();
    void readTables();
    void readTable(TableDataset &dataset);
    void seal();

    ConnectionSettings m_settings;
    QString m_journalPath;
    QString m_terminal;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<PunchJournal> m_journal;
    std::unique_ptr<Punches> m_punches;
    std::unique_ptr<TableDataset> m_users;
    std::unique_ptr<TableDataset> m_projects;
    std::unique_ptr<TableDataset> m_categories;
    std::unique_ptr<TableDataset> m_defaults;
    QTimer *m_timer = nullptr;
    QTimer *m_sealTimer = nullptr;
    // The journal's pending punches in press order, read from it once at the start and
    // then kept here as the screen hands them on.
    QList<Punch> m_queue;
    bool m_tablesWanted = true;
    // Each employee's password and its digest, so that an unchanged password keeps its
    // digest instead of costing a new one every second.
    QHash<int, std::pair<QString, QString>> m_digests;
    QList<QVariantList> m_keptUsers;
};

} // namespace tavisko
