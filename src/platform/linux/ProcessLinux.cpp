/*
 * Process queries on Linux: this process's id, the effective user's account name from the passwd
 * database, whether a pid is alive (with unreaped zombies counted as ended), and a polling wait
 * that keeps the Qt event loop running.
 */
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace mero {

qint64 CurrentProcessId() {
    return qint64(::getpid());
}

QString ProcessAccountName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it sets no limit; 16384 bytes are used then.
    if (size <= 0) size = 16384;
    std::vector<char> buf(size_t(size), 0);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

bool ProcessIsRunning(qint64 pid) {
    if (pid <= 0) return false;
    // EPERM means the process exists but belongs to another user, so it still counts.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A process that has ended but was not yet reaped by its parent still answers kill();
    // its state in /proc is 'Z'.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The state follows the last ')', since the command name may itself hold ')' and spaces:
        // in "7 (a) b) Z 1" the character two past it is 'Z'.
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
