#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QTimer>

namespace tavisko {

// Watches a terminal while it works, from its own event loop: the longest the loop did
// not come round, every modal window that opened, how often the outage notice
// appeared, and each different text the clock showed.
class Liveness : public QObject {
public:
    explicit Liveness(const QLabel *notice = nullptr, const QLabel *clock = nullptr) : m_notice(notice), m_clock(clock)
    {
        m_since.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = qMax(m_longest, m_since.restart());
            if (QApplication::activeModalWidget())
                ++m_modals;
            const bool shown = m_notice && m_notice->isVisible();
            if (shown && !m_noticeShown)
                ++m_notices;
            m_noticeShown = shown;
            if (m_clock && !m_clockTexts.contains(m_clock->text()))
                m_clockTexts << m_clock->text();
        });
        m_timer.start();
    }
    qint64 longestGap() const { return m_longest; }
    int modals() const { return m_modals; }
    int notices() const { return m_notices; }
    qsizetype clockTexts() const { return m_clockTexts.size(); }

private:
    const QLabel *m_notice;
    const QLabel *m_clock;
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_modals = 0;
    int m_notices = 0;
    bool m_noticeShown = false;
    QStringList m_clockTexts;
};

} // namespace tavisko
