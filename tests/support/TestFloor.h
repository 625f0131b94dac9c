#pragma once

#include "floor/Floor.h"
#include "support/Modal.h"

#include <QTemporaryDir>

#include <memory>

namespace tavisko {

// A terminal's floor with a journal of its own in a temporary folder (or at a given
// path, to start a terminal again on the journal another left), its worker started.
class TestFloor {
public:
    explicit TestFloor(const ConnectionSettings &settings, const QString &journalPath = QString())
        : m_path(journalPath.isEmpty() ? m_dir.filePath(QStringLiteral("prikken.sqlite")) : journalPath),
          m_floor(std::make_unique<Floor>(settings, m_path, QStringLiteral("test")))
    {
        m_floor->start();
    }

    Floor &operator*() { return *m_floor; }
    Floor *operator->() { return m_floor.get(); }
    const QString &journalPath() const { return m_path; }

    // Whether every punch taken has been settled within `ms`.
    bool settles(int ms = 10000)
    {
        return waitFor([this] { return m_floor->pending().isEmpty(); }, ms);
    }
    // Ends the floor now, as a terminal that is switched off: what was pending stays
    // in the journal.
    void end() { m_floor.reset(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Floor> m_floor;
};

} // namespace tavisko
