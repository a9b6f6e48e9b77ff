#include "platform/Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace mero {

qint64 CurrentProcessId() {
    return qint64(::getpid());
}

bool ProcessIsRunning(qint64 pid) {
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A process that has ended but was not yet reaped by its parent still answers kill();
    // its state in /proc is 'Z'.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z') return false;
    }
    return true;
}

bool WaitForProcessEnd(qint64 pid, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (ProcessIsRunning(pid)) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
    }
    return true;
}

} // namespace mero
