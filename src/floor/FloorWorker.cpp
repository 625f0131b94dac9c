#include "floor/FloorWorker.h"

#include "data/Punches.h"
#include "data/Seals.h"
#include "data/Tables.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/TableDataset.h"
#include "floor/PasswordDigest.h"
#include "floor/PunchJournal.h"

#include <QHash>
#include <QThread>

#include <QTimer>
#include <algorithm>

namespace tavisko {

namespace {
using Fetch = TableDataset::Fetch;
// Rows are sealed within a minute of being written. A sealing round takes what one
// seal of a small batch takes, so that a punch pressed meanwhile is hardly held up;
// a backlog (after a bulk load) goes a batch or so per round and terminal.
constexpr int sealIntervalMs = 30000;
constexpr int sealRoundMs = 300;
constexpr int sealRows = 1000;
}

FloorWorker::FloorWorker(ConnectionSettings settings, QString journalPath, QString terminal)
    : m_settings(std::move(settings)), m_journalPath(std::move(journalPath)), m_terminal(std::move(terminal))
{}

FloorWorker::~FloorWorker() = default;

void FloorWorker::begin()
{
    m_db = std::make_unique<Database>(m_settings);
    m_journal = std::make_unique<PunchJournal>(m_journalPath, QStringLiteral("floor-worker-%1").arg(quintptr(this)),
                                               PunchJournal::Writes::Relaxed);
    m_punches = std::make_unique<Punches>(*m_db, m_terminal);
    m_users = std::make_unique<TableDataset>(*m_db, TableName::Users, usersFields(), UsersField::Id, Fetch::Whole);
    m_projects = std::make_unique<TableDataset>(*m_db, TableName::Tijdreg, tijdregFields(), TijdregField::id, Fetch::Whole);
    m_categories =
        std::make_unique<TableDataset>(*m_db, TableName::Categorie, categorieFields(), CategorieField::Id, Fetch::Whole);
    m_defaults = std::make_unique<TableDataset>(*m_db, TableName::Default, defaultFields(), DefaultField::Id, Fetch::Whole);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FloorWorker::round);
    m_timer->start();
    m_sealTimer = new QTimer(this);
    m_sealTimer->setInterval(sealIntervalMs);
    connect(m_sealTimer, &QTimer::timeout, this, &FloorWorker::seal);
    m_sealTimer->start();
    m_queue = m_journal->pending();
    round();
}

void FloorWorker::take(const Punch &punch)
{
    // A punch pressed while the worker began was read from the journal already.
    const bool queued = std::any_of(m_queue.cbegin(), m_queue.cend(), [&punch](const Punch &p) { return p.id == punch.id; });
    if (!queued)
        m_queue << punch;
    round();
}

void FloorWorker::wantTables()
{
    m_tablesWanted = true;
    round();
}

void FloorWorker::finish()
{
    m_timer->stop();
    m_sealTimer->stop();
    m_users.reset();
    m_projects.reset();
    m_categories.reset();
    m_defaults.reset();
    m_punches.reset();
    m_journal.reset();
    m_db.reset();
    QThread::currentThread()->quit();
}

void FloorWorker::round()
{
    if (!m_db)
        return;
    try {
        // Connects when not connected: a server that was away is tried again each round.
        m_db->open();
        drain();
        readEmployees();
        if (m_tablesWanted)
            readTables();
        emit answered();
    } catch (const DbError &error) {
        emit unreachable(error.userText());
    }
}

void FloorWorker::seal()
{
    // Connecting is the round's: a server that is away is not waited for twice.
    if (!m_db || !m_db->isOpen())
        return;
    try {
        sealPending(*m_db, QDeadlineTimer(sealRoundMs), sealRows);
    } catch (const DbError &error) {
        // What is queued stays queued: the next round seals it. The punches go on.
        qWarning("Verzegelen lukte niet: %s", qPrintable(error.userText()));
    }
}

void FloorWorker::drain()
{
    while (!m_queue.isEmpty()) {
        const Punch &punch = m_queue.first();
        PunchResult result;
        try {
            result = m_punches->apply(punch);
        } catch (const DbError &error) {
            // The punch waits for a server that answers; those after it wait behind it,
            // so that they are applied in the order they were pressed.
            if (error.isTransient())
                throw;
            // A server that refuses the punch itself refuses it every time: it is set
            // aside, with the server's word for why, rather than holding up the floor.
            result = m_punches->setAside(punch, error.userText());
        }
        // The database has it: the tile need not wait for the journal's note, which a
        // failure may yet keep from being written (the punch then finds itself in the
        // database the next time).
        emit settled(punch.id, result);
        // A long replay is the database answering, punch after punch.
        emit answered();
        m_journal->settle(punch.id, result);
        m_queue.removeFirst();
    }
}

namespace {
// Every employee's id with his photo's version: a new employee, and a photo changed
// since the last reading, each change the map.
QHash<int, int> photoVersions(const QList<QVariantList> &rows, int idColumn, int versionColumn)
{
    QHash<int, int> versions;
    for (const QVariantList &row : rows)
        versions.insert(row.value(idColumn).toInt(), row.value(versionColumn).toInt());
    return versions;
}
}

void FloorWorker::readEmployees()
{
    const int idColumn = m_users->fieldIndex(UsersField::Id);
    const int passwordColumn = m_users->fieldIndex(UsersField::Paswoord);
    const int photoColumn = m_users->fieldIndex(UsersField::Fotoversie);
    // Who left is off the floor: no tile of his, and no scan finds his password. The
    // server leaves him out, so that a workshop's former staff cost no reading.
    QList<QVariantList> rows =
        m_users->select(QStringLiteral("`%1` IS NULL").arg(UsersField::UitDienst), {}, TableDataset::Direction::Forward, 0);
    for (QVariantList &row : rows) {
        const QString password = row.at(passwordColumn).toString();
        auto &[known, digest] = m_digests[row.at(idColumn).toInt()];
        if (digest.isEmpty() || known != password) {
            known = password;
            digest = passwordDigest(password);
        }
        row[passwordColumn] = digest;
    }
    if (rows != m_keptUsers) {
        // A new employee's photo, or one the office changed, comes with this round's
        // reading of the tables, so that the password window shows it at once.
        if (photoVersions(rows, idColumn, photoColumn) != photoVersions(m_keptUsers, idColumn, photoColumn))
            m_tablesWanted = true;
        m_journal->keep(m_users->tableName(), rows);
        m_keptUsers = rows;
    }
    emit employeesRead(rows);
}

void FloorWorker::readTables()
{
    for (TableDataset *dataset : {m_projects.get(), m_categories.get(), m_defaults.get()})
        readTable(*dataset);
    QHash<int, QByteArray> photos;
    const SqlResult found =
        m_db->read(QStringLiteral("SELECT `Id`, `Foto` FROM `Users` WHERE `Foto` IS NOT NULL AND `UitDienst` IS NULL"));
    for (const QVariantList &row : found.rows)
        photos.insert(row.at(0).toInt(), row.at(1).toByteArray());
    emit photosRead(photos);
    m_tablesWanted = false;
}

void FloorWorker::readTable(TableDataset &dataset)
{
    if (dataset.isOpen())
        dataset.refresh();
    else
        dataset.open();
    QList<QVariantList> rows;
    for (int i = 0; i < dataset.rowCount(); ++i)
        rows << dataset.rowValues(i);
    m_journal->keep(dataset.tableName(), rows);
    emit tableRead(dataset.tableName(), rows);
}

} // namespace tavisko
