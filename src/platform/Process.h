#pragma once

#include <QString>
#include <QtGlobal>

namespace mero {

// This process's id.
qint64 CurrentProcessId();

// The name of the account this process runs under, from the system's user database (not
// from the environment); empty when the system does not know it.
QString ProcessAccountName();

// True while a process with this id exists (a zombie counts as ended).
bool ProcessIsRunning(qint64 pid);

// Waits until the process `pid` has ended or `timeoutMs` milliseconds have passed, keeping the
// event queue alive meanwhile. True when the process is gone. A pid of 0 or less is "gone".
bool WaitForProcessEnd(qint64 pid, int timeoutMs);

} // namespace mero
