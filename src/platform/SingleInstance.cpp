#include "platform/SingleInstance.h"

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
    return held_;
}

void SingleInstance::release() {
    if (held_) lock_->unlock();
    held_ = false;
}

QString SecondInstanceMessage() {
    return QStringLiteral("Program MERO 2.0 został już wcześniej uruchomiony.");
}

} // namespace mero
