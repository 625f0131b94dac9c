#pragma once

#include "support/Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace tavisko {

// What a person in front of a terminal's window sees of the database's troubles,
// looked at every 10 ms from the window's own event loop: how often the notice beside
// the scan field appeared, whether a message box or another modal window ever opened,
// whether the clock runs, and the longest the loop did not come round.
class ScreenWatch {
public:
    explicit ScreenWatch(const QWidget &window)
        : m_notice(window.findChild<QLabel *>(QStringLiteral("lblVerbinding"))),
          m_clock(window.findChild<QLabel *>(QStringLiteral("Label3")))
    {
        m_since.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestGap = qMax(m_longestGap, m_since.restart());
            const bool shown = m_notice->isVisible();
            if (shown && !m_shown)
                ++m_appearances;
            m_shown = shown;
            if (QApplication::activeModalWidget() || qobject_cast<QMessageBox *>(QApplication::activeWindow()))
                m_boxSeen = true;
            if (!m_clockTexts.contains(m_clock->text()))
                m_clockTexts << m_clock->text();
        });
        m_timer.start(10);
    }

    const QLabel &notice() const { return *m_notice; }
    int noticeAppearances() const { return m_appearances; }
    bool boxSeen() const { return m_boxSeen; }
    // Whether the clock's text changes within a few seconds.
    bool clockRuns() const
    {
        const QString shown = m_clock->text();
        return waitFor([&] { return m_clock->text() != shown; }, 2500);
    }
    // How many different times the clock has shown so far.
    qsizetype clockTexts() const { return m_clockTexts.size(); }
    qint64 longestGap() const { return m_longestGap; }

private:
    const QLabel *m_notice;
    const QLabel *m_clock;
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestGap = 0;
    bool m_shown = false;
    int m_appearances = 0;
    bool m_boxSeen = false;
    QStringList m_clockTexts;
};

} // namespace tavisko
