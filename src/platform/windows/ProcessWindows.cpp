/*
 * Process queries on Windows: this process's id, the user name, whether a pid is alive, and a wait
 * that keeps the Qt event loop running.
 */
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <iterator>
#include <windows.h>

namespace mero {

qint64 CurrentProcessId() {
    return qint64(::GetCurrentProcessId());
}

QString ProcessAccountName() {
    wchar_t name[257] = {};
    DWORD size = DWORD(std::size(name));
    if (!::GetUserNameW(name, &size) || size == 0) return {};
    // On success size counts the terminating null, hence the -1.
    return QString::fromWCharArray(name, int(size) - 1);
}

bool ProcessIsRunning(qint64 pid) {
    if (pid <= 0) return false;
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    // A pid that cannot be opened, whether ended or not accessible, is reported as not running.
    if (!h) return false;
    const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return running;
}

bool WaitForProcessEnd(qint64 pid, int timeoutMs) {
    if (pid <= 0) return true;
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    // A process that cannot be opened counts as already ended.
    if (!h) return true;
    QDeadlineTimer deadline(timeoutMs);
    bool ended = false;
    // Wait in short slices so the window stays alive meanwhile.
    for (;;) {
        const DWORD r = ::WaitForSingleObject(h, 50);
        // Any result other than a timeout, whether the process's end or a failed wait, ends the
        // loop as ended.
        if (r != WAIT_TIMEOUT) {
            ended = true;
            break;
        }
        if (deadline.hasExpired()) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ::CloseHandle(h);
    return ended;
}

} // namespace mero
