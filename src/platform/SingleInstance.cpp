#include "platform/SingleInstance.h"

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
    heldByAnother_ = !held_ && lock_->error() == QLockFile::LockFailedError;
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
