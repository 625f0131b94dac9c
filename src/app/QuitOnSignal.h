#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavisko {

// Ends the event loop in order when the system asks the program to end (SIGTERM at
// shutdown, SIGHUP when the session goes, SIGINT from a terminal), so that main()
// returns and what it owns is released: the data module closes its connection and
// the last user of the local server stops it. A signal handler may do almost
// nothing, so it only writes a byte that the event loop reads. One per program.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavisko
