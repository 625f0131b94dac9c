#pragma once

#include <QtGlobal>

namespace tavisko {

// Database servers run detached and are known by the process id in their pid file.

// The process runs; one that has ended but was not yet reaped counts as gone.
bool processAlive(qint64 pid);
// Sends the signal to a running process and waits up to `milliseconds` until it has
// gone. Returns false when it is still there.
bool endProcess(qint64 pid, int signal, int milliseconds);

} // namespace tavisko
