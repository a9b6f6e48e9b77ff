#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace mero {

SingleInstance::SingleInstance(const QString& folder)
    : path_(folder + QStringLiteral("/mero.lock")), lock_(std::make_unique<QLockFile>(path_)) {
    // Never treat a lock as stale by its age: the program may run for days. A dead owner is
    // still detected by its process id.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    release();
}

bool SingleInstance::tryAcquire() {
    if (held_) return true;
    held_ = lock_->tryLock(0);
    const bool taken = !held_ && lock_->error() == QLockFile::LockFailedError;
    // A lock file of another program is a plain file; a folder of that name only looks taken.
    const QFileInfo at(path_);
    blocked_ = taken && at.exists() && !at.isFile();
    heldByAnother_ = taken && !blocked_;
    // A note left by a program that died while closing.
    if (held_) QFile::remove(closingPath());
    return held_;
}

QString SingleInstance::closingPath() const {
    return QFileInfo(path_).absolutePath() + QStringLiteral("/mero.zamykanie");
}

void SingleInstance::MarkClosing() {
    if (!held_ || markedClosing_) return;
    QFile note(closingPath());
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    note.write(QByteArray::number(QCoreApplication::applicationPid()));
    markedClosing_ = note.flush();
}

bool SingleInstance::holderIsClosing() const {
    qint64 pid = 0;
    if (!heldByAnother_ || !lock_->getLockInfo(&pid, nullptr, nullptr)) return false;
    QFile note(closingPath());
    if (!note.open(QIODevice::ReadOnly)) return false;
    bool ok = false;
    // Only the holder's own note counts: one of an earlier program says nothing about this one.
    return note.read(32).trimmed().toLongLong(&ok) == pid && ok;
}

void SingleInstance::release() {
    if (held_ && markedClosing_) QFile::remove(closingPath());
    markedClosing_ = false;
    if (held_) lock_->unlock();
    held_ = false;
}

QString SecondInstanceMessage() {
    return QStringLiteral("Program MERO 2.0 został już wcześniej uruchomiony.");
}

} // namespace mero
